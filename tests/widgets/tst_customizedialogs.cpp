// The settings and preferences dialogs against real stores, offscreen.

#include "customize/glowwidgets.h"
#include "customize/shellfolderbox.h"
#include "customize/tcustomizepreferences.h"
#include "customize/tcustomizesettings.h"
#include "stores/tvorlaprefs.h"
#include "stores/tvorlasettings.h"
#include "support/fakewindow.h"
#include "tabs/tdblclicktabcontrol.h"

#include "support/testmain.h"
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Searches the whole child tree by object name. A missing control stops the run with qFatal,
// because every caller uses the result at once.
template <typename T> T* child(QWidget* dialog, const char* name)
{
    T* found = dialog->findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

// Yellow pixels of the glow in a widget's picture.
int glowPixels(QWidget* widget)
{
    // Renders the widget and counts pixels with high red and green and low blue. The thresholds
    // 200, 180 and 140 pick out yellow.
    const QImage image = widget->grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 200 && c.green() > 180 && c.blue() < 140)
                ++count;
        }
    return count;
}

// Members are built in declaration order: the temporary folder, the host that records applied
// values, the store bound to that host, then the dialog. The constructor body initialises the
// store before filling the dialog from it.
struct SettingsFixture {
    QTemporaryDir dir;
    FakeWindow host;
    TVorlaSettings settings{&host};
    TCustomizeSettings dialog;
    SettingsFixture()
    {
        // The file does not yet exist in the new temporary folder, and the tests expect the
        // starting values from it.
        settings.Init(dir.filePath(QStringLiteral("settings.xml")));
        dialog.FillList(&settings);
    }
    // These accessors look up a control by name on every call instead of keeping pointers.
    QListWidget* list() { return child<QListWidget>(&dialog, "EditSettingsBox"); }
    GlowRadioButton* on() { return child<GlowRadioButton>(&dialog, "SettingTrueRadioBtn"); }
    GlowRadioButton* off() { return child<GlowRadioButton>(&dialog, "SettingFalseRadioBtn"); }
};

struct PrefsFixture {
    QTemporaryDir dir;
    FakeWindow host;
    TVorlaPrefs prefs{&host};
    TDblClickTabControl tabs;
    // Every colour the picker was started with, in call order.
    QList<QColor> pickerStarts;
    // The picker's reply; an empty value stands for a cancelled pick.
    std::optional<QColor> pickerAnswer;
    PrefsFixture() { prefs.Init(dir.filePath(QStringLiteral("prefs.xml"))); }
    // Each call builds a new dialog over the same store and tab control; the caller owns it
    // through the unique_ptr.
    std::unique_ptr<TCustomizePreferences> open(const QStringList& layouts = {})
    {
        auto dialog = std::make_unique<TCustomizePreferences>(nullptr, layouts, &tabs);
        // The picker is set before Init, so the dialog never opens a real colour dialog. The fake
        // records the start colour and returns pickerAnswer.
        dialog->setColorPicker([this](const QColor& initial, QWidget*) {
            pickerStarts << initial;
            return pickerAnswer;
        });
        dialog->Init(&prefs);
        return dialog;
    }
};

} // namespace

class TestCustomizeDialogs : public QObject {
    Q_OBJECT
private slots:
    void settingsOpensOnFirstLine();
    void settingsRowsShowValueAndDefault_data();
    void settingsRowsShowValueAndDefault();
    void settingsClickGoesToStoreOkApplies();
    void settingsRadioWithoutLineChangesNothing();
    void settingsGlowIsVisible();
    void settingsHasNoCancel();

    void prefsFactoryValues();
    void prefsColourPicker();
    void prefsColourReset();
    void prefsLayoutChoice_data();
    void prefsLayoutChoice();
    void prefsNoLayoutStoresEmpty();
    void prefsTabSide_data();
    void prefsTabSide();
    void prefsFolder_data();
    void prefsFolder();
    void prefsFolderChosenFromTree();
};

// No row is selected by the test; the list's state after FillList is checked as it stands.
void TestCustomizeDialogs::settingsOpensOnFirstLine()
{
    SettingsFixture f;
    QListWidget* list = f.list();
    QStringList titles;
    for (int i = 0; i < list->count(); ++i)
        titles << list->item(i)->text();
    QCOMPARE(titles, (QStringList{"始终置顶显示", "关闭到系统栏", "删除需要确认", "禁止多个VF实例",
                                  "显示隐藏文件", "显示完整路径", "显示在任务栏", "启动后最小化",
                                  "拖放激活标签", "使用双窗口模式"}));
    // The first line is current after filling. Its value is off and off is also its default, so
    // the off button and the default label glow while the on button does not.
    QCOMPARE(list->currentRow(), 0);
    QCOMPARE(child<QLabel>(&f.dialog, "DescriptionLabel")->text(),
             QStringLiteral("始终置顶显示窗口。"));
    QVERIFY(f.off()->isChecked());
    QVERIFY(f.off()->glow());
    QVERIFY(!f.on()->glow());
    QVERIFY(child<GlowLabel>(&f.dialog, "DefaultLabel")->glow());
    QCOMPARE(child<QPushButton>(&f.dialog, "SettingsOkButton")->text(), QStringLiteral("确定"));
    QCOMPARE(f.dialog.windowTitle(), QStringLiteral("设置"));
}

void TestCustomizeDialogs::settingsRowsShowValueAndDefault_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("value");
    // The four rows cover every pairing of default and current value, so the checked button and
    // the glowing button are tested apart.
    QTest::newRow("default on, now off") << "DualPanes" << false;
    QTest::newRow("default on, still on") << "ConfirmDelete" << true;
    QTest::newRow("default off, now on") << "CloseToTray" << true;
    QTest::newRow("default off, still off") << "StartMinimized" << false;
}

void TestCustomizeDialogs::settingsRowsShowValueAndDefault()
{
    QFETCH(QString, key);
    QFETCH(bool, value);
    SettingsFixture f;
    // The value is written before the row is selected, and the radios show it, so selecting a row
    // reads the store.
    f.settings.SetValue(key, value);
    const int row = f.settings.IndexOfSetting(key);
    f.list()->setCurrentRow(row);
    QCOMPARE(f.on()->isChecked(), value);
    QCOMPARE(f.off()->isChecked(), !value);
    // Glow follows the factory default, while the check follows the current value.
    const bool factory = f.settings.GetSettingAt(row).Default;
    QCOMPARE(f.on()->glow(), factory);
    QCOMPARE(f.off()->glow(), !factory);
    QCOMPARE(child<QLabel>(&f.dialog, "DescriptionLabel")->text(),
             f.settings.GetSettingAt(row).Description);
}

void TestCustomizeDialogs::settingsClickGoesToStoreOkApplies()
{
    SettingsFixture f;
    // Row 9 is the last of the ten titles.
    f.list()->setCurrentRow(9);
    QCOMPARE(f.list()->currentItem()->text(), QStringLiteral("使用双窗口模式"));
    QVERIFY(f.on()->isChecked() && f.on()->glow());
    f.dialog.show();
    // The click lands five pixels in from the left at mid-height, on the radio's own control, so
    // it toggles the button.
    QTest::mouseClick(f.off(), Qt::LeftButton, {}, QPoint(5, f.off()->height() / 2));
    QCOMPARE(f.settings.GetValue(SettingKey::DualPanes), false); // in the store at once
    QVERIFY(f.host.applied.isEmpty());                           // nothing else until OK
    QTest::mouseClick(child<QPushButton>(&f.dialog, "SettingsOkButton"), Qt::LeftButton);
    // At OK the host receives these five entries in this order. dualpanes=0 carries the change
    // just made.
    QCOMPARE(f.host.applied,
             (QStringList{"longpaths=0", "dualpanes=0", "taskbar=0", "hidden=1", "topmost=0"}));
    QVERIFY(!f.dialog.isVisible());
    QCOMPARE(f.dialog.result(), int(QDialog::Accepted));
}

// With no line selected (row -1), the radio handlers are called directly and must not change any
// value.
void TestCustomizeDialogs::settingsRadioWithoutLineChangesNothing()
{
    SettingsFixture f;
    f.list()->setCurrentRow(-1);
    // A copy of every setting taken by value, so later changes to the store do not alter it.
    const std::vector<TVorlaSetting> before = f.settings.Settings;
    f.dialog.SettingTrueRadioBtnClick();
    f.dialog.SettingFalseRadioBtnClick();
    for (size_t i = 0; i < before.size(); ++i)
        QCOMPARE(f.settings.Settings[i].Value, before[i].Value);
}

// The picture is checked, not only the flag: more than 10 yellow pixels where glow is set, none
// where it is not.
void TestCustomizeDialogs::settingsGlowIsVisible()
{
    SettingsFixture f;
    f.dialog.show();
    QVERIFY(glowPixels(f.off()) > 10);
    QCOMPARE(glowPixels(f.on()), 0);
    QVERIFY(glowPixels(child<GlowLabel>(&f.dialog, "DefaultLabel")) > 10);
    f.list()->setCurrentRow(2); // ConfirmDelete: on by default
    QVERIFY(glowPixels(f.on()) > 10);
    QCOMPARE(glowPixels(f.off()), 0);
}

// Neither Escape nor a direct close() hides the dialog, and the title bar has no close button.
void TestCustomizeDialogs::settingsHasNoCancel()
{
    SettingsFixture f;
    f.dialog.show();
    // Sent straight to the dialog widget, not through the window.
    QTest::keyClick(&f.dialog, Qt::Key_Escape);
    f.dialog.close();
    QVERIFY(f.dialog.isVisible());
    QVERIFY(!f.dialog.windowFlags().testFlag(Qt::WindowCloseButtonHint));
}

void TestCustomizeDialogs::prefsFactoryValues()
{
    PrefsFixture f;
    // Two layout names go in. The box lists them after a first entry for no layout, giving three
    // items.
    auto dialog = f.open({QStringLiteral("工作"), QStringLiteral("家")});
    QCOMPARE(dialog->windowTitle(), QStringLiteral("默认"));
    // In a fresh store, both the shape swatch and the default swatch start at 238,238,238.
    QCOMPARE(child<ColorSwatch>(dialog.get(), "InactiveBrowserColorShape")->color(),
             QColor(238, 238, 238));
    QCOMPARE(child<ColorSwatch>(dialog.get(), "InactiveBrowserDefault")->color(),
             QColor(238, 238, 238));
    auto* folder = child<ShellFolderBox>(dialog.get(), "NewTabDefaultPath");
    QCOMPARE(folder->folder(), ShellFolder::computer());
    QCOMPARE(folder->currentText(), QStringLiteral("我的电脑"));
    // The folder entry holds a display name in Value and a parsing name in Value2.
    const TVorlaPref entry = f.prefs.GetPref(PrefKey::NewTabDefaultFolder);
    QCOMPARE(prefText(entry.Value), QStringLiteral("我的电脑"));
    QCOMPARE(prefText(entry.Value2), QStringLiteral("::{20D04FE0-3AEA-1069-A2D8-08002B30309D}"));
    auto* layouts = child<QComboBox>(dialog.get(), "DefaultLayout");
    QCOMPARE(layouts->count(), 3);
    QCOMPARE(layouts->currentText(), QStringLiteral("<无群组>"));
    QCOMPARE(layouts->itemText(1), QStringLiteral("工作"));
    // Tab side starts at the top.
    QVERIFY(child<QRadioButton>(dialog.get(), "TOTopRadio")->isChecked());
}

void TestCustomizeDialogs::prefsColourPicker()
{
    PrefsFixture f;
    auto dialog = f.open();
    auto* swatch = child<ColorSwatch>(dialog.get(), "InactiveBrowserColorShape");
    dialog->show();

    // The answer is set before the press, so the fake returns it at once.
    f.pickerAnswer = QColor(0x12, 0x34, 0x56);
    QTest::mousePress(swatch, Qt::RightButton);             // any button
    QCOMPARE(f.pickerStarts.last(), QColor(221, 221, 221)); // 14540253, not the current colour
    QCOMPARE(swatch->color(), QColor(0x12, 0x34, 0x56));
    // The colour is stored with red in the low byte: 0x12,0x34,0x56 becomes 0x563412.
    QCOMPARE(f.prefs.GetValue(PrefKey::InactiveBrowserColor), PrefValue(0x563412));
    QVERIFY(f.host.applied.isEmpty()); // the pane takes it at OK

    // Cancelled: the swatch's colour is written all the same.
    f.prefs.SetValue(PrefKey::InactiveBrowserColor, QStringLiteral("junk"));
    f.pickerAnswer.reset();
    QTest::mousePress(swatch, Qt::LeftButton);
    QCOMPARE(f.pickerStarts.last(), QColor(0x12, 0x34, 0x56)); // the last colour chosen
    QCOMPARE(f.prefs.GetValue(PrefKey::InactiveBrowserColor), PrefValue(0x563412));

    QTest::mouseClick(child<QPushButton>(dialog.get(), "SettingsOkButton"), Qt::LeftButton);
    // At OK the host gets the colour once, as decimal text after colour=.
    QCOMPARE(f.host.applied, QStringList{QStringLiteral("colour=%1").arg(0x563412)});
}

void TestCustomizeDialogs::prefsColourReset()
{
    PrefsFixture f;
    // With red in the low byte, 255 shows as 255,0,0.
    f.prefs.SetValue(PrefKey::InactiveBrowserColor, 255);
    auto dialog = f.open();
    auto* swatch = child<ColorSwatch>(dialog.get(), "InactiveBrowserColorShape");
    QCOMPARE(swatch->color(), QColor(255, 0, 0));
    dialog->show();
    // A press on the default swatch copies its colour to the shape swatch and the store without
    // starting the picker. 238 in every byte is 15658734.
    QTest::mousePress(child<ColorSwatch>(dialog.get(), "InactiveBrowserDefault"), Qt::MiddleButton);
    QCOMPARE(swatch->color(), QColor(238, 238, 238));
    QCOMPARE(f.prefs.GetValue(PrefKey::InactiveBrowserColor), PrefValue(15658734));
    QVERIFY(f.pickerStarts.isEmpty());
}

// Index 0 is the no-layout entry, and the given names follow from index 1.
void TestCustomizeDialogs::prefsLayoutChoice_data()
{
    QTest::addColumn<QStringList>("layouts");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("selected");
    QTest::newRow("named") << QStringList{"a", "b"} << "b" << 2;
    // When two names are equal, the later one, index 3, is selected.
    QTest::newRow("equal names: the last") << QStringList{"a", "b", "a"} << "a" << 3;
    // Names match only in the same case; otherwise index 0 is selected.
    QTest::newRow("case differs") << QStringList{"Work"} << "work" << 0;
    // A name that is no longer listed falls back to index 0, as does an empty name.
    QTest::newRow("gone") << QStringList{"a"} << "old" << 0;
    QTest::newRow("empty") << QStringList{"a"} << "" << 0;
}

void TestCustomizeDialogs::prefsLayoutChoice()
{
    QFETCH(QStringList, layouts);
    QFETCH(QString, stored);
    QFETCH(int, selected);
    PrefsFixture f;
    f.prefs.SetValue(PrefKey::DefaultLayout, stored);
    auto dialog = f.open(layouts);
    QCOMPARE(child<QComboBox>(dialog.get(), "DefaultLayout")->currentIndex(), selected);
    // Showing a choice changes nothing: a vanished layout's name stays in the store.
    QCOMPARE(prefText(f.prefs.GetValue(PrefKey::DefaultLayout)), stored);
}

// setCurrentIndex does not emit activated, so the test emits it as a user's choice would.
void TestCustomizeDialogs::prefsNoLayoutStoresEmpty()
{
    PrefsFixture f;
    f.prefs.SetValue(PrefKey::DefaultLayout, QStringLiteral("b"));
    auto dialog = f.open({QStringLiteral("a"), QStringLiteral("b")});
    auto* box = child<QComboBox>(dialog.get(), "DefaultLayout");
    box->setCurrentIndex(1);
    // Index 1 stores the first name, "a".
    emit box->activated(1);
    QCOMPARE(prefText(f.prefs.GetValue(PrefKey::DefaultLayout)), QStringLiteral("a"));
    box->setCurrentIndex(0);
    emit box->activated(0);
    // Index 0 stores an empty string, not the entry's own text.
    QCOMPARE(f.prefs.GetValue(PrefKey::DefaultLayout), PrefValue(QString()));
}

void TestCustomizeDialogs::prefsTabSide_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("checked");
    QTest::addColumn<QString>("click");
    QTest::addColumn<int>("side");
    // The rows pair sides with radios: 0 top, 1 bottom, 2 left, 3 right.
    QTest::newRow("top to left") << 0 << "TOTopRadio"
                                 << "TOLeftRadio" << 2;
    QTest::newRow("right to bottom") << 3 << "TORightRadio"
                                     << "TOBottomRadio" << 1;
    // A stored 7 leaves every radio unchecked, because the empty name matches none of them.
    QTest::newRow("unknown side checks none") << 7 << ""
                                              << "TORightRadio" << 3;
}

void TestCustomizeDialogs::prefsTabSide()
{
    QFETCH(int, stored);
    QFETCH(QString, checked);
    QFETCH(QString, click);
    QFETCH(int, side);
    PrefsFixture f;
    f.prefs.SetValue(PrefKey::TabAlignment, stored);
    auto dialog = f.open();
    // Each radio is checked against the single expected name, so at most one may be checked.
    for (QRadioButton* radio : dialog->findChildren<QRadioButton*>())
        QCOMPARE(radio->isChecked(), radio->objectName() == checked);
    dialog->show();
    auto* radio = dialog->findChild<QRadioButton*>(click);
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(5, radio->height() / 2));
    // Before the dialog is closed: the store and the tab bar both have it.
    QCOMPARE(f.prefs.GetValue(PrefKey::TabAlignment), PrefValue(side));
    // The shared tab control's position changes at the click, not at OK.
    QCOMPARE(int(f.tabs.TabPosition()), side);
}

void TestCustomizeDialogs::prefsFolder_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("taken");
    QTest::newRow("folder") << "<tmp>/sub" << true;
    // A path with a double slash and a trailing dot is still taken. The store then holds the
    // folder's own parsing name.
    QTest::newRow("unnormalised") << "<tmp>//sub/." << true;
    QTest::newRow("root") << "/" << true;
    QTest::newRow("missing") << "<tmp>/gone" << false;
    QTest::newRow("a file") << "<tmp>/file.txt" << false;
    // A drive path, a missing folder, a file and an empty path are all refused.
    QTest::newRow("windows path") << "C:\\Data" << false;
    QTest::newRow("empty") << "" << false;
}

void TestCustomizeDialogs::prefsFolder()
{
    QFETCH(QString, stored);
    QFETCH(bool, taken);
    PrefsFixture f;
    QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("sub")));
    QFile file(f.dir.filePath(QStringLiteral("file.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // The <tmp> placeholder becomes the temporary folder's path, so rows can name the folder and
    // file made above.
    stored.replace(QStringLiteral("<tmp>"), f.dir.path());
    // The marker name in Value shows whether opening the dialog rewrote the entry.
    f.prefs.SetValue(PrefKey::NewTabDefaultFolder, QStringLiteral("old name"));
    f.prefs.SetValue2(PrefKey::NewTabDefaultFolder, stored);
    auto dialog = f.open();
    auto* box = child<ShellFolderBox>(dialog.get(), "NewTabDefaultPath");
    const TVorlaPref entry = f.prefs.GetPref(PrefKey::NewTabDefaultFolder);
    // If the folder is taken, the box and both values use the folder's names. If it is refused,
    // the box is empty and the store keeps the marker and the stored path.
    if (taken) {
        const ShellFolder folder = ShellFolder::fromParsingName(stored);
        QCOMPARE(box->folder(), folder);
        QCOMPARE(prefText(entry.Value), folder.displayName());
        QCOMPARE(prefText(entry.Value2), folder.parsingName());
        QCOMPARE(box->currentText(), folder.parsingName());
    } else {
        QVERIFY(!box->folder().isValid());
        QCOMPARE(box->count(), 0);
        QCOMPARE(prefText(entry.Value), QStringLiteral("old name"));
        QCOMPARE(prefText(entry.Value2), stored);
    }
}

void TestCustomizeDialogs::prefsFolderChosenFromTree()
{
    PrefsFixture f;
    QDir dir(f.dir.path());
    QVERIFY(dir.mkdir(QStringLiteral("a")) && dir.mkdir(QStringLiteral("b")));
    // Only Value2, the path, is set; Value is filled in from the folder that gets chosen.
    f.prefs.SetValue2(PrefKey::NewTabDefaultFolder, f.dir.path());
    auto dialog = f.open();
    dialog->show();
    auto* box = child<ShellFolderBox>(dialog.get(), "NewTabDefaultPath");
    // The popup creates a tree named FolderTree inside the box.
    box->showPopup();
    auto* tree = box->findChild<QTreeWidget*>(QStringLiteral("FolderTree"));
    QVERIFY(tree && tree->isVisible());
    // The tree opens at the folder shown; its subfolders come when it is expanded.
    QTreeWidgetItem* shown = tree->currentItem();
    QVERIFY(shown);
    QCOMPARE(shown->text(0), QFileInfo(f.dir.path()).fileName());
    tree->expandItem(shown);
    QStringList names;
    for (int i = 0; i < shown->childCount(); ++i)
        names << shown->child(i)->text(0);
    QCOMPARE(names, (QStringList{"a", "b"}));
    // Activating the second child, "b", chooses it. The tree is then removed, which QTRY_VERIFY
    // waits for through the event loop.
    emit tree->itemActivated(shown->child(1), 0);
    QTRY_VERIFY(!box->findChild<QTreeWidget*>(QStringLiteral("FolderTree")));
    const TVorlaPref entry = f.prefs.GetPref(PrefKey::NewTabDefaultFolder);
    // Value gets the folder's short name, while Value2 and the box get its full path.
    QCOMPARE(prefText(entry.Value), QStringLiteral("b"));
    QCOMPARE(prefText(entry.Value2), dir.filePath(QStringLiteral("b")));
    QCOMPARE(box->currentText(), dir.filePath(QStringLiteral("b")));
}

VORLA_TEST_WIDGETS_MAIN(TestCustomizeDialogs)
#include "tst_customizedialogs.moc"
