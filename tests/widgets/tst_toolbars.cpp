// The main window's toolbars, the menu that shows and hides them, their buttons, the
// layouts and favorites boxes and the width dialog, on the offscreen platform.

#include "app/tappmanager.h"
#include "app/tform1.h"
#include "base/usermessage.h"
#include "chrome/buttonimages.h"
#include "chrome/drivebar.h"
#include "chrome/launcherbar.h"
#include "chrome/toolbarset.h"
#include "chrome/tresizetb.h"
#include "customize/tactionlist.h"
#include "filter/filterbox.h"
#include "panes/activepane.h"
#include "panes/browserpane.h"
#include "panes/pathbox.h"
#include "stores/ttablayout.h"
#include "stores/tvorlaprefs.h"
#include "stores/tvorlasettings.h"
#include "tabs/tdblclicktabcontrol.h"

#include "support/testmain.h"
#include "widgets/widgethelpers.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSlider>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

namespace {

// The widgets of a toolbar from left to right, by object name (the close button last).
QStringList contents(QToolBar* bar)
{
    // Actions with no widget of their own are skipped, so the list holds only the widgets actually
    // placed on the toolbar.
    QStringList names;
    for (QAction* item : bar->actions())
        if (QWidget* widget = bar->widgetForAction(item))
            names << widget->objectName();
    return names;
}

} // namespace

// init() builds a new main window on an empty data folder before every test, and cleanup() removes
// both afterwards.
class TestToolbars : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void designedToolbars_data();
    void designedToolbars();
    void menuBarHasItsThreeMenus();
    void toggleItemsHideAndShow();
    void closeButtonClearsTheCheckMark();
    void buttonsRunTheirCommands();
    void positionsAndVisibilityComeBack();
    void damagedToolbarsIniKeepsTheDesign();
    void layoutSavedAndRestored();
    void layoutDeletedEmptiesTheDefault();
    void favoriteOpensANewCurrentTab();
    void widthDialog_data();
    void widthDialog();
    void buttonPictures();
    void driveBarFollowsItsDock();
    void driveButtonBrowsesTheActivePane();
    void launcherButtonsComeBack();
    void launcherPopupDeletesThePressedButton();
    void emptyLauncherOnEachDock();
    void dropsOnTheLauncher();
    void damagedFilesAreKeptAside_data();
    void damagedFilesAreKeptAside();

private:
    // The catcher records each message instead of showing it, so tests can check both the text and
    // how many messages were shown.
    struct MessageCatcher : UserMessages {
        void showUserMessage(const QString& text) override { messages << text; }
        QStringList messages;
    };
    TAppManager* manager() const { return m_form->appManager(); }
    ToolbarSet* set() const { return m_form->toolbars(); }
    // The old window saves everything and is destroyed before the new one is built. The new one
    // then reads what was saved, and two windows never exist at once.
    void restart()
    {
        manager()->SaveAll();
        m_form.reset();
        m_form = std::make_unique<TForm1>(&m_catcher);
    }

    // The catcher is declared before the window, so it is destroyed after it. The window is given
    // a pointer to it and may use it until it is gone.
    MessageCatcher m_catcher;
    std::unique_ptr<TForm1> m_form;
};

// The data folder is removed first, so each test starts from the designed toolbars and no saved
// files.
void TestToolbars::init()
{
    QDir(dataFolder()).removeRecursively();
    m_catcher.messages.clear();
    m_form = std::make_unique<TForm1>(&m_catcher);
}

// The window is destroyed before the folder is removed, so any file written while it closes goes
// too.
void TestToolbars::cleanup()
{
    m_form.reset();
    QDir(dataFolder()).removeRecursively();
}

// The tag is the index that both ToolbarSet and the manager use. anyDock allows all four docks,
// while false allows only top and bottom. widgets lists the toolbar's widget names from left to
// right.
void TestToolbars::designedToolbars_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("area");
    QTest::addColumn<bool>("anyDock");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QStringList>("widgets");
    QTest::addColumn<QString>("toggle");
    // Areas are kept as ints because the column type is int, and they are compared as ints in the
    // test.
    const int top = Qt::TopToolBarArea;
    const int bottom = Qt::BottomToolBarArea;
    // The menu toolbar may dock anywhere. Its toggle item exists but is hidden, so the menu cannot
    // be hidden from the menu.
    QTest::newRow("menu") << 1 << "MainMenuToolbar"
                          << "Main Menu" << top << true << true
                          << QStringList{"FileMenuTitle", "ToolbarsMenuTitle", "HelpMenuTitle"}
                          << "主菜单(&M)";
    QTest::newRow("filter") << 2 << "FilterToolbar"
                            << "Filter Toolbar" << top << false << true
                            << QStringList{"FilterToolbarCaption", "FilterBox", "ApplyFilterBitBtn",
                                           "FilterToolbarClose"}
                            << "过滤栏(&I)";
    QTest::newRow("path") << 3 << "PathToolbar"
                          << "Explorer Path Toolbar" << top << false << true
                          << QStringList{"PathToolbarCaption", "PathBox"} << "地址栏(&A)";
    QTest::newRow("buttons") << 4 << "ButtonsToolbar"
                             << "Buttons Toolbar" << top << true << true
                             << QStringList{"upDirBitBtn",    "goBackBitBtn", "goForwardBitBtn",
                                            "spawnNewBitBtn", "ViewBitBtn",   "ButtonsToolbarClose"}
                             << "按钮栏(&B)";
    QTest::newRow("favorites") << 5 << "FavoritesToolbar"
                               << "Favorites Toolbar" << top << false << true
                               << QStringList{"SaveFavoritesBitBtn", "FavoritesList",
                                              "DeleteFavoriteBitBtn"}
                               << "收藏夹(&F)";
    QTest::newRow("layouts") << 6 << "LayoutsToolbar"
                             << "Layouts Toolbar" << top << false << true
                             << QStringList{"SaveLayoutsBitBtn", "LayoutsList",
                                            "DeleteLayoutBitBtn"}
                             << "标签群组(&T)";
    // The drives and launcher toolbars start hidden on the bottom dock.
    QTest::newRow("drives") << 7 << "DrivesToolbar"
                            << "Drives Toolbar" << bottom << true << false
                            << QStringList{"Drives", "DrivesToolbarClose"} << "驱动器栏(&D)";
    QTest::newRow("launcher") << 8 << "LauncherToolbar"
                              << "Launcher Toolbar" << bottom << true << false
                              << QStringList{"Launcher", "LauncherToolbarClose"}
                              << "快速启动栏(&Q)";
}

void TestToolbars::designedToolbars()
{
    QFETCH(int, tag);
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(int, area);
    QFETCH(bool, anyDock);
    QFETCH(bool, shown);
    QFETCH(QStringList, widgets);
    QFETCH(QString, toggle);
    // The set and the manager must return the same toolbar for a tag.
    QToolBar* bar = set()->ToolbarByTag(tag);
    QVERIFY(bar);
    QCOMPARE(manager()->ToolbarByTag[tag], bar);
    QCOMPARE(bar->objectName(), name);
    QCOMPARE(bar->windowTitle(), caption);
    QCOMPARE(int(m_form->toolBarArea(bar)), area);
    // No toolbar may float: each one only moves between its allowed docks.
    QVERIFY(!bar->isFloatable());
    QCOMPARE(bar->allowedAreas(),
             anyDock ? Qt::AllToolBarAreas
                     : Qt::ToolBarAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea));
    // isHidden() is used instead of isVisible(), because it reports an explicit hide whether or
    // not the window is already on screen.
    QCOMPARE(!bar->isHidden(), shown);
    QCOMPARE(contents(bar), widgets);
    QAction* item = set()->toggleItem(tag);
    QCOMPARE(item->text(), toggle);
    QCOMPARE(item->isChecked(), shown);
    // Only the menu toolbar's item is invisible.
    QCOMPARE(item->isVisible(), tag != 1);
    // Every button shows a picture and says what it does.
    for (QToolButton* button : bar->findChildren<QToolButton*>())
        if (button->objectName().endsWith(QLatin1String("BitBtn"))) {
            QVERIFY2(!button->icon().isNull(), qPrintable(button->objectName()));
            QVERIFY2(!button->toolTip().isEmpty(), qPrintable(button->objectName()));
        }
    // The label items name their boxes in plain text.
    for (QLabel* label : bar->findChildren<QLabel*>()) {
        QVERIFY(!label->text().isEmpty());
        QCOMPARE(label->textFormat(), Qt::PlainText);
    }
}

// The three menu titles are read from the menu toolbar's buttons, in the order returned by
// contents().
void TestToolbars::menuBarHasItsThreeMenus()
{
    QToolBar* bar = set()->ToolbarByTag(1);
    QStringList titles;
    for (const QString& name : contents(bar))
        titles << bar->findChild<QToolButton*>(name)->text();
    QCOMPARE(titles, (QStringList{"文件(&F)", "工具栏(&T)", "帮助(&H)"}));
    QStringList toggles;
    // Only visible items are collected, which leaves out the menu toolbar's hidden toggle and
    // leaves seven.
    for (QAction* item : set()->toolbarsMenu()->actions())
        if (item->isVisible())
            toggles << item->text();
    QCOMPARE(toggles, (QStringList{"过滤栏(&I)", "地址栏(&A)", "按钮栏(&B)", "收藏夹(&F)",
                                   "标签群组(&T)", "驱动器栏(&D)", "快速启动栏(&Q)"}));
    QVERIFY(m_form->findChild<QAction*>(QStringLiteral("AboutMenuItem")));
}

void TestToolbars::toggleItemsHideAndShow()
{
    // Tag 1 is skipped because its item is hidden. Every other toolbar is hidden and shown again
    // by two triggers, and the check mark follows each time.
    for (int tag = 2; tag <= ToolbarSet::Count; ++tag) {
        QToolBar* bar = set()->ToolbarByTag(tag);
        QAction* item = set()->toggleItem(tag);
        const bool before = !bar->isHidden();
        item->trigger();
        QCOMPARE(bar->isHidden(), before);
        QCOMPARE(item->isChecked(), !before);
        item->trigger();
        QCOMPARE(bar->isHidden(), !before);
        QCOMPARE(item->isChecked(), before);
    }
}

void TestToolbars::closeButtonClearsTheCheckMark()
{
    // The filter toolbar's close button hides it and clears its check mark. The toggle item brings
    // it back and checks it again.
    QToolBar* filter = set()->ToolbarByTag(2);
    auto* close = filter->findChild<QToolButton*>(QStringLiteral("FilterToolbarClose"));
    QVERIFY(close);
    close->click();
    QVERIFY(filter->isHidden());
    QVERIFY(!set()->toggleItem(2)->isChecked());
    set()->toggleItem(2)->trigger();
    QVERIFY(!filter->isHidden());
    QVERIFY(set()->toggleItem(2)->isChecked());
    // The path toolbar has none.
    QCOMPARE(contents(set()->ToolbarByTag(3)), (QStringList{"PathToolbarCaption", "PathBox"}));
}

void TestToolbars::buttonsRunTheirCommands()
{
    // The test waits until the window is on screen before clicking.
    QTRY_VERIFY(m_form->isVisible());
    TDblClickTabControl* tabs = m_form->tabSet();
    const int before = tabs->Count();
    auto* spawn = m_form->findChild<QToolButton*>(QStringLiteral("spawnNewBitBtn"));
    // The button's tooltip is the hint of the SpawnNewTab command.
    QCOMPARE(spawn->toolTip(), m_form->actions()->find(QStringLiteral("SpawnNewTab"))->hint());
    spawn->click();
    QCOMPARE(tabs->Count(), before + 1);
}

void TestToolbars::positionsAndVisibilityComeBack()
{
    // The buttons move to the left dock, the favorites hide, the drive bar shows.
    m_form->addToolBar(Qt::LeftToolBarArea, set()->ToolbarByTag(4));
    set()->toggleItem(5)->trigger();
    set()->toggleItem(7)->trigger();
    // The test waits until the window is shown before the restart saves the toolbar state.
    QTRY_VERIFY(m_form->isVisible());
    // The state is saved and the window rebuilt, so the checks below see what was read back.
    restart();
    QCOMPARE(m_form->toolBarArea(set()->ToolbarByTag(4)), Qt::LeftToolBarArea);
    QVERIFY(set()->ToolbarByTag(5)->isHidden());
    QVERIFY(!set()->toggleItem(5)->isChecked());
    QVERIFY(!set()->ToolbarByTag(7)->isHidden());
    QVERIFY(set()->toggleItem(7)->isChecked());
    // The buttons toolbar's section in the saved file is checked byte for byte, including its CRLF
    // line ends and its "SideDock" value for the left dock.
    QVERIFY(readDataFile(QStringLiteral("toolbars.ini"))
                .contains("[ButtonsToolbar]\r\nRev=2000\r\n"
                          "Visible=1\r\nDockedTo=SideDock"));
}

void TestToolbars::damagedToolbarsIniKeepsTheDesign()
{
    // Another revision, a dock that does not exist, a dock not allowed, junk.
    m_form.reset();
    // The file is written while no window exists, so the next window reads it at start-up.
    QDir().mkpath(dataFolder());
    QFile ini(dataFolder() + QStringLiteral("toolbars.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[FilterToolbar]\r\nRev=1999\r\nVisible=0\r\nDockedTo=BottomDock\r\n"
              "[ButtonsToolbar]\r\nRev=2000\r\nVisible=1\r\nDockedTo=Nowhere\r\n"
              "[PathToolbar]\r\nRev=2000\r\nVisible=1\r\nDockedTo=SideDock\r\n"
              "\x01\x02 junk ]]] [[\r\n");
    ini.close();
    m_form = std::make_unique<TForm1>(&m_catcher);
    // Despite Visible=0, the filter toolbar stays shown on the top dock, because its section
    // carries another revision.
    QVERIFY(!set()->ToolbarByTag(2)->isHidden());
    QCOMPARE(m_form->toolBarArea(set()->ToolbarByTag(2)), Qt::TopToolBarArea);
    // An unknown dock name and a side dock the path toolbar may not use both leave the toolbars on
    // the top dock.
    QCOMPARE(m_form->toolBarArea(set()->ToolbarByTag(4)), Qt::TopToolBarArea);
    QCOMPARE(m_form->toolBarArea(set()->ToolbarByTag(3)), Qt::TopToolBarArea);
}

void TestToolbars::layoutSavedAndRestored()
{
    // A new window starts with one tab. A second is added before saving.
    TDblClickTabControl* tabs = m_form->tabSet();
    QCOMPARE(tabs->Count(), 1);
    tabs->AddTab(ShellFolder::root());
    QComboBox* box = m_form->layoutsList();
    box->setEditText(QStringLiteral("Work"));
    m_form->findChild<QToolButton*>(QStringLiteral("SaveLayoutsBitBtn"))->click();
    // Saving writes the layout to layouts.xml, adds one entry to the box and records the layout as
    // the last one used.
    QVERIFY(readDataFile(QStringLiteral("layouts.xml")).contains("<layout name=\"Work\">"));
    QCOMPARE(box->count(), 1);
    QCOMPARE(manager()->VorlaSettings().LastActive, QStringLiteral("Work"));
    const QStringList saved = tabs->FullPaths();

    tabs->AddTab(ShellFolder::computer());
    // The lowercase name still loads "Work". Its tabs replace the extra Computer tab, so the full
    // paths match those saved.
    box->setEditText(QStringLiteral("work"));
    box->lineEdit()->returnPressed();
    QCOMPARE(tabs->FullPaths(), saved);
    // Both panes show: the last tab is in the second pane, the one before it current.
    QCOMPARE(tabs->TabIndex(), 0);
    // A name no layout has changes nothing.
    tabs->AddTab(ShellFolder::computer());
    // "Play" matches no layout, so the three open tabs stay and the box keeps its one entry.
    box->setEditText(QStringLiteral("Play"));
    box->lineEdit()->returnPressed();
    QCOMPARE(tabs->Count(), 3);
    QCOMPARE(box->count(), 1);

    // With "Work" the default, a restart opens its tabs.
    manager()->VorlaPrefs().SetValue(PrefKey::DefaultLayout, QStringLiteral("Work"));
    restart();
    QCOMPARE(m_form->tabSet()->FullPaths(), saved);
    QCOMPARE(m_form->layoutsList()->currentText(), QStringLiteral("Work"));
}

void TestToolbars::layoutDeletedEmptiesTheDefault()
{
    // The confirmation is turned off, so the first deletes run without a dialog.
    manager()->VorlaSettings().SetValue(SettingKey::ConfirmDelete, false);
    QComboBox* box = m_form->layoutsList();
    for (const char* name : {"b", "A", "c"}) {
        box->setEditText(QString::fromLatin1(name));
        m_form->SaveLayoutExecute();
    }
    // The box lists the layouts as A, b, c, not in the order they were saved.
    QCOMPARE(box->itemText(0) + box->itemText(1) + box->itemText(2), QStringLiteral("Abc"));
    manager()->VorlaPrefs().SetValue(PrefKey::DefaultLayout, QStringLiteral("b"));
    box->setEditText(QStringLiteral("c"));
    // Deleting a layout other than the default leaves the default as it was.
    m_form->DeleteLayoutExecute();
    QCOMPARE(prefText(manager()->VorlaPrefs().GetValue(PrefKey::DefaultLayout)),
             QStringLiteral("b"));
    box->setEditText(QStringLiteral("b"));
    // Deleting the default layout empties the default, leaves "A" as the only entry and clears the
    // edit text.
    m_form->DeleteLayoutExecute();
    QCOMPARE(prefText(manager()->VorlaPrefs().GetValue(PrefKey::DefaultLayout)), QString());
    QCOMPARE(box->count(), 1);
    QCOMPARE(box->currentText(), QString());

    // With the question on, No keeps the layout.
    manager()->VorlaSettings().SetValue(SettingKey::ConfirmDelete, true);
    box->setEditText(QStringLiteral("A"));
    QString asked;
    // The zero-delay timer fires inside the message box's own event loop. It finds the dialog,
    // records its question and answers No.
    QTimer::singleShot(0, this, [&] {
        auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(question);
        asked = question->text();
        question->button(QMessageBox::No)->click();
    });
    m_form->DeleteLayoutExecute();
    QCOMPARE(asked, QStringLiteral("确定要删除标签群组 'A' 吗？"));
    // The "A" layout is still in the layouts file after the No.
    QCOMPARE(manager()->TabLayout().ListLayouts(manager()->Files.layouts), QStringList{"A"});
}

void TestToolbars::favoriteOpensANewCurrentTab()
{
    TDblClickTabControl* tabs = m_form->tabSet();
    // The only tab's folder is what the favorite saves.
    const QString first = tabs->FullPaths().value(0);
    QComboBox* box = m_form->favoritesList();
    box->setEditText(QStringLiteral("Sys"));
    m_form->findChild<QToolButton*>(QStringLiteral("SaveFavoritesBitBtn"))->click();
    QVERIFY(readDataFile(QStringLiteral("favorites.xml")).contains("<favorite name=\"Sys\""));
    // Opening the favorite by its lowercase name adds a tab at index 1 on that folder and makes it
    // current.
    box->setEditText(QStringLiteral("sys"));
    box->lineEdit()->returnPressed();
    QCOMPARE(tabs->Count(), 2);
    QCOMPARE(tabs->TabIndex(), 1);
    QCOMPARE(tabs->FullPaths().value(1), first);
}

void TestToolbars::widthDialog_data()
{
    QTest::addColumn<int>("tag");
    // width is the box's fixed width before the dialog opens. typed is what is entered, with empty
    // meaning nothing. shown is the edit text after Return, and after is the box width once OK is
    // pressed.
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("after");
    // 285 / 200 is 142.5: the half goes to the even 142, and the box follows the slider.
    QTest::newRow("path box") << 3 << 285 << QString() << "142" << 284;
    // Typing 700 is brought down to 500 in the edit, and the box becomes 500 wide.
    QTest::newRow("too wide") << 2 << 100 << "700"
                              << "500" << 500;
    // Text that is not a number stays in the edit, and the width stays at 100.
    QTest::newRow("not a number") << 5 << 100 << "abc"
                                  << "abc" << 100;
    QTest::newRow("150 percent") << 3 << 285 << "150"
                                 << "150" << 300;
}

void TestToolbars::widthDialog()
{
    QFETCH(int, tag);
    QFETCH(int, width);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, after);
    // The box whose width the dialog changes for the toolbar with this tag.
    QWidget* box = m_form->toolbarBox(tag);
    box->setFixedWidth(width);
    manager()->SetResizeToolbarTag(tag);
    // The timer fires once the dialog is open inside ResizePathToolbarClick. It types, presses
    // Return, checks the edit and presses OK.
    QTimer::singleShot(0, this, [&] {
        TResizeTB* dialog = m_form->resizeDialog();
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("调整工具栏大小"));
        if (!typed.isEmpty()) {
            dialog->edit()->setText(typed);
            QTest::keyClick(dialog->edit(), Qt::Key_Return);
        }
        QCOMPARE(dialog->edit()->text(), shown);
        dialog->findChild<QPushButton*>(QStringLiteral("ResizeOkButton"))->click();
    });
    // The call returns only after OK has closed the dialog, so the width can be checked right
    // after it.
    m_form->ResizePathToolbarClick(tag);
    QCOMPARE(box->width(), after);
}

void TestToolbars::buttonPictures()
{
    // Each button has its own picture, lit up under the pointer.
    for (const char* name : {"upDirBitBtn", "goBackBitBtn", "goForwardBitBtn", "spawnNewBitBtn",
                             "ViewBitBtn", "SaveLayoutsBitBtn", "SaveFavoritesBitBtn",
                             "DeleteLayoutBitBtn", "DeleteFavoriteBitBtn", "ApplyFilterBitBtn"}) {
        auto* button = m_form->findChild<QToolButton*>(QString::fromLatin1(name));
        QVERIFY2(button, name);
        // Buttons show a picture and no text.
        QVERIFY2(button->text().isEmpty(), name);
        const QImage normal = button->icon().pixmap(16, 16, QIcon::Normal).toImage();
        const QImage lit = button->icon().pixmap(16, 16, QIcon::Active).toImage();
        QVERIFY2(!normal.isNull(), name);
        // The picture under the pointer (Active) must differ from the normal one.
        QVERIFY2(normal != lit, name);
    }
    // The path toolbar's label item shows its picture before its text.
    auto* caption = m_form->findChild<CaptionLabel*>(QStringLiteral("PathToolbarCaption"));
    QVERIFY(caption);
    QVERIFY(!caption->image().isNull());
    QCOMPARE(caption->text(), QStringLiteral("地址:"));
    // The left margin is at least 16 pixels, leaving room for the picture before the text.
    QVERIFY(caption->contentsMargins().left() >= 16);
    QCOMPARE(buttonimages::imageOf(QStringLiteral("upDirBitBtn")), 16);
    QCOMPARE(buttonimages::imageOf(QStringLiteral("DosPromptBitBtn")), 21);
}

void TestToolbars::driveBarFollowsItsDock()
{
    QTRY_VERIFY(m_form->isVisible());
    // The drives toolbar is shown through its toggle item before the buttons are measured.
    QToolBar* bar = set()->ToolbarByTag(7);
    set()->toggleItem(7)->trigger();
    DriveBar& drives = m_form->drives();
    QVERIFY(drives.buttonCount() >= 3); // the root, the Computer folder, the Trash at least
    QToolButton* root = drives.button(0);
    QCOMPARE(root->text(), QStringLiteral("/"));
    // On the bottom dock the root button shows "/" and is 22 pixels high.
    QCOMPARE(root->height(), 22);
    // On the left dock: a column with the full names.
    m_form->addToolBar(Qt::LeftToolBarArea, bar);
    // On the left dock the bar switches to a column. The root then shows its full name, and the
    // next button stands below it at the same x.
    QTRY_VERIFY(drives.isSideLayout());
    QCOMPARE(root->text(), QStringLiteral("文件系统根目录 (/)"));
    QTRY_VERIFY(drives.button(1)->y() > root->y());
    QCOMPARE(drives.button(1)->x(), root->x());
    // Back on the bottom dock: a row with the short ones, 22 high.
    m_form->addToolBar(Qt::BottomToolBarArea, bar);
    // Back on the bottom dock, the buttons form a row again with the short name and a height of
    // 22.
    QTRY_VERIFY(!drives.isSideLayout());
    QCOMPARE(root->text(), QStringLiteral("/"));
    QTRY_VERIFY(drives.button(1)->x() > root->x());
    QCOMPARE(root->height(), 22);
}

void TestToolbars::driveButtonBrowsesTheActivePane()
{
    QTRY_VERIFY(m_form->isVisible());
    set()->toggleItem(7)->trigger();
    DriveBar& drives = m_form->drives();
    // The trash button is found through the bar's places, not by its position.
    int trash = -1;
    for (int i = 0; i < drives.buttonCount(); ++i)
        if (drives.places()[i].folder == ShellFolder::trash())
            trash = i;
    QVERIFY(trash >= 0);
    QCOMPARE(drives.button(trash)->text(), QStringLiteral("回收站"));
    // A click on a place browses the active pane. QTRY_COMPARE waits for the pane's root folder to
    // change.
    drives.button(trash)->click();
    const Pane active = manager()->activePane().ActiveIndex();
    QTRY_COMPARE(m_form->browser(active)->rootFolder(), ShellFolder::trash());
    drives.button(0)->click();
    QTRY_COMPARE(m_form->browser(active)->rootFolder(), ShellFolder::root());
    // The tab follows the pane.
    QTRY_COMPARE(m_form->tabSet()->FullPaths().value(m_form->tabSet()->TabIndex()),
                 QStringLiteral("/"));
    // The middle button opens the place in a new current tab.
    const int tabs = m_form->tabSet()->Count();
    // A middle click appends a new tab on the trash and makes it current.
    QTest::mouseClick(drives.button(trash), Qt::MiddleButton);
    QCOMPARE(m_form->tabSet()->Count(), tabs + 1);
    QCOMPARE(m_form->tabSet()->TabIndex(), tabs);
    QCOMPARE(m_form->tabSet()->FullPaths().last(), shellnames::trashPath());
}

void TestToolbars::launcherButtonsComeBack()
{
    QTemporaryDir dir;
    // The name holds '&' and a tag, so the test can check that the button shows it as plain text.
    const QString folder = dir.filePath(QStringLiteral("R&D <b>x"));
    QVERIFY(QDir().mkdir(folder));
    // Paths are given as encoded bytes. The bar then holds two buttons: the new folder and the
    // root.
    m_form->launcher().addPaths({QFile::encodeName(folder), QByteArray("/")});
    QCOMPARE(m_form->launcher().buttonCount(), 2);
    QToolButton* first = m_form->launcher().button(0);
    // The name is the hint, as plain text.
    QCOMPARE(first->accessibleName(), QStringLiteral("R&D <b>x"));
    QVERIFY(first->toolTip().contains(QStringLiteral("&lt;b&gt;")));
    // After the restart both buttons are read back from the saved file, in order and with the same
    // targets.
    restart();
    LauncherBar& launcher = m_form->launcher();
    QCOMPARE(launcher.buttonCount(), 2);
    QCOMPARE(launcher.item(0).target.path(), QFile::encodeName(folder));
    QCOMPARE(launcher.item(1).target, ShellFolder::root());
    // A click on a folder's button browses the active pane.
    QTRY_VERIFY(m_form->isVisible());
    // A click on the folder's button sets the active pane's root to that folder.
    launcher.button(0)->click();
    QTRY_COMPARE(m_form->browser(manager()->activePane().ActiveIndex())->rootFolder().path(),
                 QFile::encodeName(folder));
}

void TestToolbars::launcherPopupDeletesThePressedButton()
{
    QTRY_VERIFY(m_form->isVisible());
    set()->toggleItem(8)->trigger();
    LauncherBar& launcher = m_form->launcher();
    // No buttons: no menu.
    QVERIFY(!launcher.LauncherPopupPopup(launcher.mapToGlobal(QPoint(2, 2))));
    launcher.addPaths({QByteArray("/"), QByteArray("/usr"), QByteArray("/tmp")});
    QTRY_VERIFY(launcher.button(2)->isVisible());
    // Beside the buttons: no menu.
    const QRect last = launcher.button(2)->geometry();
    // This point is 5 pixels right of the last button's top-right corner, beside the buttons, and
    // it gets no menu.
    QVERIFY(!launcher.LauncherPopupPopup(launcher.mapToGlobal(last.topRight() + QPoint(5, 0))));
    // On the middle button: "删除" removes exactly that one.
    QVERIFY(
        launcher.LauncherPopupPopup(launcher.mapToGlobal(launcher.button(1)->geometry().center())));
    // The menu's delete action is found by its object name.
    QAction* remove = launcher.popupMenu()->findChild<QAction*>(QStringLiteral("DeleteLaunchItem"));
    QVERIFY(remove);
    QCOMPARE(remove->text(), QStringLiteral("删除"));
    // Deleting from the middle button removes "/usr" and keeps "/" and "/tmp" in their order.
    remove->trigger();
    QCOMPARE(launcher.buttonCount(), 2);
    QCOMPARE(launcher.item(0).target.path(), QByteArray("/"));
    QCOMPARE(launcher.item(1).target.path(), QByteArray("/tmp"));
}

void TestToolbars::emptyLauncherOnEachDock()
{
    QTRY_VERIFY(m_form->isVisible());
    QToolBar* bar = set()->ToolbarByTag(8);
    set()->toggleItem(8)->trigger();
    LauncherBar& launcher = m_form->launcher();
    QCOMPARE(launcher.buttonCount(), 0);
    // An empty launcher is 23 by 22 on both docks. Only the side flag changes, and it is true on
    // the right dock.
    for (Qt::ToolBarArea area : {Qt::RightToolBarArea, Qt::TopToolBarArea}) {
        m_form->addToolBar(area, bar);
        QTRY_COMPARE(launcher.isSideLayout(), area == Qt::RightToolBarArea);
        QTRY_COMPARE(launcher.size(), QSize(23, 22));
    }
    // Buttons stand in a column on a side dock, 23 wide.
    launcher.addPaths({QByteArray("/"), QByteArray("/usr")});
    // On the left dock two buttons stand in a column, each 23 wide.
    m_form->addToolBar(Qt::LeftToolBarArea, bar);
    QTRY_VERIFY(launcher.button(1)->y() > launcher.button(0)->y());
    QCOMPARE(launcher.button(0)->width(), 23);
}

void TestToolbars::dropsOnTheLauncher()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("inbox"));
    QVERIFY(QDir().mkdir(folder));
    const QString file = dir.filePath(QStringLiteral("report.txt"));
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("report\n");
    }
    QTRY_VERIFY(m_form->isVisible());
    set()->toggleItem(8)->trigger();
    LauncherBar& launcher = m_form->launcher();
    // The lambda sends enter, move and drop at one point, offering copy or link. It returns
    // whether the drop was accepted.
    auto drop = [&](const QString& path, QPoint at) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(&launcher, &enter);
        QDragMoveEvent move(at, Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton,
                            Qt::NoModifier);
        QApplication::sendEvent(&launcher, &move);
        QDropEvent dropped(QPointF(at), Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton,
                           Qt::NoModifier);
        QApplication::sendEvent(&launcher, &dropped);
        return dropped.isAccepted();
    };
    // Dropped on the empty bar: a button.
    QVERIFY(drop(folder, QPoint(5, 5)));
    QCOMPARE(launcher.buttonCount(), 1);
    QTRY_VERIFY(launcher.button(0)->isVisible());
    // A file dropped on the folder's button is copied into the folder.
    QVERIFY(drop(file, launcher.button(0)->geometry().center()));
    QCOMPARE(launcher.buttonCount(), 1);
    QTRY_VERIFY(QFileInfo::exists(folder + QStringLiteral("/report.txt")));
    QVERIFY(QFileInfo::exists(file));
    // Dropped again: nothing is replaced, and the user hears why.
    m_catcher.messages.clear();
    // The drop is still accepted, but the file already in the folder is not replaced, and one
    // message says so.
    QVERIFY(drop(file, launcher.button(0)->geometry().center()));
    QTRY_COMPARE(m_catcher.messages,
                 QStringList{QStringLiteral("1 个项目在目标文件夹中已存在，没有复制。")});
}

void TestToolbars::damagedFilesAreKeptAside_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    // buttons is the number of launcher buttons expected after start-up with the damaged file.
    QTest::addColumn<int>("buttons");
    // Two buttons: the root, then a list whose length runs past the end of the file.
    QTest::newRow("launcher.dat") << "launcher.dat"
                                  << QByteArray("\x02\0\0\0\x02\0\0\0\0\0\x7F\0\0\0junk", 18) << 1;
    // Plain text where XML is expected.
    QTest::newRow("layouts.xml") << "layouts.xml" << QByteArray("layouts: Work, Home\n") << 0;
    QTest::newRow("favorites.xml") << "favorites.xml" << QByteArray("\xff\xfe garbage") << 0;
    // Well-formed XML, but with a root meant for another file.
    QTest::newRow("another file's root") << "layouts.xml" << QByteArray("<favorites/>") << 0;
}

void TestToolbars::damagedFilesAreKeptAside()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(int, buttons);
    // The window is destroyed before the damaged file is written, so the next window finds it at
    // start-up.
    m_form.reset();
    QDir().mkpath(dataFolder());
    QFile damaged(dataFolder() + name);
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    damaged.write(content);
    damaged.close();
    m_catcher.messages.clear();
    m_form = std::make_unique<TForm1>(&m_catcher);
    // The damaged file is expected to be renamed with ".damaged-" and today's date as yyyyMMdd,
    // its bytes unchanged.
    const QString keptAs = dataFolder() + name + QStringLiteral(".damaged-")
                           + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    QVERIFY(QFileInfo::exists(keptAs));
    QFile kept(keptAs);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), content);
    // Told once, naming both files.
    QCOMPARE(m_catcher.messages.size(), 1);
    QVERIFY(m_catcher.messages[0].contains(keptAs));
    // The program goes on: a layout or favorite can be saved, the launcher has the
    // buttons before the damage.
    m_form->layoutsList()->setEditText(QStringLiteral("Work"));
    m_form->SaveLayoutExecute();
    m_form->favoritesList()->setEditText(QStringLiteral("Here"));
    m_form->AddToFavoritesExecute();
    QCOMPARE(manager()->TabLayout().ListLayouts(manager()->Files.layouts), QStringList{"Work"});
    QCOMPARE(manager()->TabFavorites().ListFavorites(manager()->Files.favorites),
             QStringList{"Here"});
    QCOMPARE(m_form->launcher().buttonCount(), buttons);
    // After a restart the launcher count is the same, and the message count stays at one, since
    // the catcher was not cleared. The kept file is still in place.
    restart();
    QCOMPARE(m_form->launcher().buttonCount(), buttons);
    QCOMPARE(m_catcher.messages.size(), 1);
    QVERIFY(QFileInfo::exists(keptAs));
}

VORLA_TEST_WIDGETS_MAIN(TestToolbars)
#include "tst_toolbars.moc"
