// The real tab bar with its commands: every operation keeps the captions, full
// paths, short names, identifiers and the strip itself in step; pointer handling,
// the pop-up menu, reorder drags and the hover switch under real drag events.

#include "base/plaintext.h"
#include "panes/pathbox.h"
#include "shell/fsname.h"
#include "shell/shellfolder.h"
#include "stores/tvorlaprefs.h"
#include "stores/tvorlasettings.h"
#include "tabs/tabcommandhandler.h"
#include "tabs/tdblclicktabcontrol.h"

#include <QAction>
#include <QMenu>
#include <QMimeData>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QtTest>

#include "support/testmain.h"
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A window with a tab bar, a path box and the tab commands on fresh stores, and
// folders named by tokens: A to E (real folders), Bad (a real folder whose name is
// not valid UTF-8), Odd (a real folder whose name holds '&', a newline and a tag),
// Gone (a folder that no longer exists), Long (a 4,096-byte path) and PC (the
// Computer folder).
class Fixture {
public:
    // Each fixture gets its own temporary folder, and both stores are initialised on files inside
    // it before the handler is built. This way no test sees settings or preferences that an
    // earlier test left behind. The members are all constructed before this body runs, so m_dir
    // already exists here even though it is declared last.
    Fixture()
    {
        settings.Init(m_dir.filePath(QStringLiteral("settings.xml")));
        prefs.Init(m_dir.filePath(QStringLiteral("prefs.xml")));

        // The layout is parented to the window, which owns it and both child widgets. The path box
        // sits above the strip, and the strip takes the stretch.
        auto* layout = new QVBoxLayout(&window);
        pathBox = new PathBox(&window);
        tabs = new TDblClickTabControl(&window);
        layout->addWidget(pathBox);
        layout->addWidget(tabs, 1);
        // The handler is built only after the strip and the path box exist, since it is handed
        // both pointers. It is held in a unique_ptr so that eventsAfterTheCommandsAreGone can
        // destroy it while the strip lives on.
        commands = std::make_unique<TabCommandHandler>(tabs, pathBox, settings, prefs);
        // The window is shown at a fixed 1000 pixel width. The few short captions used here then
        // end well before the strip's right edge, where emptyPoint() clicks.
        window.resize(1000, 400);
        window.show();

        // The base folder is taken as encoded bytes so that the next name can be built byte by
        // byte rather than through a QString.
        const QByteArray base = QFile::encodeName(m_dir.path());
        // A to E are real, empty subfolders. Each token maps to its full path, so test rows can
        // name folders by one letter.
        for (const char* name : {"A", "B", "C", "D", "E"}) {
            QDir(m_dir.path()).mkdir(QString::fromLatin1(name));
            m_paths[QString::fromLatin1(name)] = m_dir.filePath(QString::fromLatin1(name));
        }
        // The name is assembled from raw bytes and created with ::mkdir, because QDir only accepts
        // QString names. Mode 0700 keeps the folder to the current user.
        const QByteArray bad = base + "/bad\xff\xfe-\xc3";
        ::mkdir(bad.constData(), 0700);
        // The stored path is the decoded form. state() finds tokens by comparing this value with
        // FullPaths(), so a row like "Bad*" only matches when both use the same decoding.
        m_paths[QStringLiteral("Bad")] = fsname::decode(bad);
        // The name holds '&', a newline and a tag all at once. oddNamesShowAsTheyAre checks how
        // each of them reaches the caption and the tooltip.
        QDir(m_dir.path()).mkdir(QStringLiteral("a&b\n<b>c"));
        m_paths[QStringLiteral("Odd")] = m_dir.filePath(QStringLiteral("a&b\n<b>c"));
        // The folder is never created, so this path stands for a folder that is not there.
        m_paths[QStringLiteral("Gone")] = m_dir.filePath(QStringLiteral("gone"));
        // Each pass appends '/' plus 200 'x', which is 201 bytes. Twenty passes give 4,020 bytes,
        // still short of 4,096, so a twenty-first pass runs and reaches 4,221. The truncate then
        // cuts the path to exactly 4,096 bytes. The result is absolute, starts at '/', and lies
        // outside the temporary folder.
        QByteArray longPath;
        while (longPath.size() < 4096)
            longPath += '/' + QByteArray(200, 'x');
        longPath.truncate(4096);
        m_paths[QStringLiteral("Long")] = fsname::decode(longPath);
        // PC is the Computer folder's parsing name, which the close-all and new-tab rows expect as
        // their result.
        m_paths[QStringLiteral("PC")] = shellnames::computerPath();
    }

    // The body runs before any member is destroyed. The odd folder is therefore removed while
    // m_dir still exists, so QTemporaryDir's own clean-up afterwards finds it gone.
    ~Fixture()
    {
        // The temporary folder's clean-up goes by decoded names and misses this one.
        ::rmdir(fsname::encode(m_paths.value(QStringLiteral("Bad"))).constData());
    }

    // An unknown token, including the empty one used by rows that expect no path, yields an empty
    // QString. That is what an untouched path box is compared against.
    QString path(const QString& token) const { return m_paths.value(token); }
    // The reverse lookup is linear over the map. An unmatched path comes back as '?' plus the path
    // itself, so a failing state() comparison shows what the strip actually held.
    QString token(const QString& fullPath) const
    {
        for (auto it = m_paths.cbegin(); it != m_paths.cend(); ++it)
            if (it.value() == fullPath)
                return it.key();
        return QLatin1Char('?') + fullPath;
    }

    /// "A B* C": the tabs by token, the current one starred.
    void setTabs(const QString& script)
    {
        // With no starred token, current stays -1 and the final ActivateTab(-1) is passed as is.
        int current = -1;
        for (QString t : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (t.endsWith(QLatin1Char('*'))) {
                t.chop(1);
                // Count() taken before the tab is added is the index the starred tab is about to
                // get. For "A B* C", B is added when the count is 1, so tab 1 becomes current.
                current = tabs->Count();
            }
            tabs->AddTab(ShellFolder::fromParsingName(path(t)));
        }
        // The path box is cleared after the activation. Any path it shows at the end of a row was
        // therefore set by one of that row's steps, which is what rows expecting "" depend on.
        tabs->ActivateTab(current);
        pathBox->SetPath(QString());
        QApplication::processEvents(); // lays the strip out for its tabs
    }

    // The result reads like the script setTabs takes, for example "A B* C". It shows the full
    // paths turned back into tokens, with the current tab starred.
    QString state() const
    {
        QStringList out;
        for (int i = 0; i < tabs->Count(); ++i)
            out << token(tabs->FullPaths().at(i)) + (i == tabs->TabIndex() ? "*" : "");
        return out.join(QLatin1Char(' '));
    }

    // The centre of the tab's rectangle lies in the strip's own coordinates, as the QTest mouse
    // calls on the bar expect.
    QPoint tabCentre(int index) const { return tabs->tabBar()->tabRect(index).center(); }
    // The point sits 3 pixels in from the strip's right edge, halfway down. It lands on no tab as
    // long as the captions end before that edge.
    QPoint emptyPoint() const
    {
        QTabBar* bar = tabs->tabBar();
        return QPoint(bar->width() - 3, bar->height() / 2);
    }

    // The stores are passed to the handler and must outlive it. Being declared before commands,
    // they are destroyed after it.
    TVorlaSettings settings;
    TVorlaPrefs prefs;
    QWidget window;
    PathBox* pathBox;
    TDblClickTabControl* tabs;
    // Only the handler is owned through a pointer here, because one test destroys it early. The
    // widgets belong to the window.
    std::unique_ptr<TabCommandHandler> commands;

private:
    QTemporaryDir m_dir;
    // The map holds token to full path, for example "A" to the temporary folder plus "/A".
    QHash<QString, QString> m_paths;
};

// The four lists and the strip hold the same tabs in the same order.
void verifyInStep(const Fixture& f)
{
    // QCOMPARE returns only from this helper when it fails, not from the test that called it. For
    // that reason operations() checks QTest::currentTestFailed() after each call.
    const TDblClickTabControl* tabs = f.tabs;
    const QTabBar* bar = tabs->tabBar();
    const int n = tabs->Count();
    // The four parallel lists and the bar's own count must all equal Count(). A list that missed
    // an insert or a removal fails here first.
    QCOMPARE(tabs->Tabs().size(), n);
    QCOMPARE(tabs->FullPaths().size(), n);
    QCOMPARE(tabs->ShortPaths().size(), n);
    QCOMPARE(tabs->PIDLs().size(), n);
    QCOMPARE(bar->count(), n);
    for (int i = 0; i < n; ++i) {
        const QString full = tabs->FullPaths().at(i);
        // Each short path must equal the display name of the folder parsed from the full path, and
        // each PIDL must equal the parse of that full path.
        QCOMPARE(tabs->ShortPaths().at(i), ShellFolder::fromParsingName(full).displayName());
        QCOMPARE(tabs->PIDLs().at(i), parseDisplayName(full));
        // Captions equal short paths only while long paths are off. With them on, the caption
        // holds the full path, which longPathsCommand checks separately.
        if (!tabs->ShowLongPaths())
            QCOMPARE(tabs->Tabs().at(i), tabs->ShortPaths().at(i));
        // The strip's text is the caption after two steps: fsname::display, then the removal of
        // mnemonic meaning from '&'. The stored caption keeps its raw form.
        QCOMPARE(bar->tabText(i), plaintext::withoutMnemonic(fsname::display(tabs->Tabs().at(i))));
    }
    // After ClearAllTabs the index is -1, and the bar's own current index is not compared.
    if (tabs->TabIndex() >= 0)
        QCOMPARE(bar->currentIndex(), tabs->TabIndex());
}

} // namespace

// Each slot builds its own fixture, so no widget, store or folder carries over from one test to
// the next.
class TestTabBar : public QObject {
    Q_OBJECT
private slots:
    void valuesAtCreation();
    void operations_data();
    void operations();
    void popupMenuOrder();
    void longPathsCommand();
    void oddNamesShowAsTheyAre();
    void tabPositionCycles();
    void reorderByDragging();
    void hoverSwitch_data();
    void hoverSwitch();
    void hoverSwitchWhileResting();
    void droppedFilesAreRefused();
    void eventsAfterTheCommandsAreGone();
};

// This builds a bare control with no fixture, handler or window. The values checked are the ones
// it has before anything is added.
void TestTabBar::valuesAtCreation()
{
    TDblClickTabControl tabs;
    QCOMPARE(tabs.objectName(), QStringLiteral("TabSet"));
    QVERIFY(!tabs.ShowLongPaths());
    QVERIFY(tabs.FullPaths().isEmpty());
    QVERIFY(tabs.ShortPaths().isEmpty());
    QVERIFY(tabs.PIDLs().isEmpty());
    QVERIFY(tabs.Tabs().isEmpty());
    // The drag fields start at zero and false, and the hover-switch tab at -1, so that no drag or
    // hover is taken to be under way.
    QCOMPARE(tabs.DragStartIndex, 0);
    QCOMPARE(tabs.StartTabDragX, 0);
    QCOMPARE(tabs.StartTabDragY, 0);
    QCOMPARE(tabs.StartDrag, false);
    QCOMPARE(tabs.DragSwitchTab, -1);
    QCOMPARE(tabs.DragSwitchTickCount, 0u);
    // The 250 millisecond delay is the threshold the hoverSwitch rows test. A rest of 251 switches
    // the tab, while exactly 250 does not.
    QCOMPARE(tabs.DragSwitchDelay, 250);
    QCOMPARE(tabs.LastTabIndex, -1);
    QCOMPARE(tabs.TabClicked, -1);
    QCOMPARE(tabs.TabIndex(), -1);
    QCOMPARE(tabs.TabPosition(), TabSide::Top);
    QCOMPARE(tabs.tabBar()->focusPolicy(), Qt::NoFocus);
    QVERIFY(!tabs.DragAutomatic());
}

// The ops column is a little script of steps separated by ';'. Each step is a verb with up to two
// numbers or one token. Steps such as "result" and "last" check state instead of changing it.
void TestTabBar::operations_data()
{
    QTest::addColumn<QString>("tabs");
    QTest::addColumn<QString>("ops");
    QTest::addColumn<QString>("expected");
    // The path box column holds a token looked up through the fixture.
    QTest::addColumn<QString>("pathBox"); // the token the path box shows at the end, "" for none

    // Adding a folder that is already open gives a second tab. The add does not make it current
    // and does not set the path box.
    QTest::newRow("same folder twice") << "A*"
                                       << "add A"
                                       << "A* A"
                                       << "";
    // Closing a tab before the current one returns false, and B stays current even though its
    // index drops from 1 to 0.
    QTest::newRow("close before current") << "A B* C"
                                          << "closeIndex 0; result false"
                                          << "B* C"
                                          << "";
    // Closing the current tab returns true, and the new current tab is shown in the path box.
    QTest::newRow("close current activates last") << "A B* C"
                                                  << "closeIndex 1; result true"
                                                  << "A C*"
                                                  << "C";
    // Every way of closing a tab is tried on the only tab, and each one leaves it in place.
    QTest::newRow("last tab stays")
        << "A*"
        << "closeIndex 0; result false; closeCurrent; middle 0; rightClose 0"
        << "A*"
        << "";
    // Indexes of 2, 5 and 7 with two tabs, and -1, are all ignored without a change.
    QTest::newRow("indexes outside") << "A* B"
                                     << "closeIndex 2; closeIndex -1; dup 5; dup -1; move 0 7"
                                     << "A* B"
                                     << "";
    // After the current first tab closes, the last tab, C, becomes current rather than its
    // neighbour B.
    QTest::newRow("close current command") << "A* B C"
                                           << "closeCurrent"
                                           << "B C*"
                                           << "C";
    // Activating index 3 with three tabs wraps to tab 0. LastTabIndex then records 2, the tab that
    // was current before.
    QTest::newRow("activate past last wraps") << "A B C*"
                                              << "activate 3; last 2"
                                              << "A* B C"
                                              << "A";
    QTest::newRow("cycle on last") << "A B C*"
                                   << "cycle"
                                   << "A* B C"
                                   << "A";
    // Starting from A, the first cycle gives B and the second gives C, which the path box then
    // shows.
    QTest::newRow("cycle") << "A* B C"
                           << "cycle; cycle"
                           << "A B C*"
                           << "C";
    // The star moves with A: a moved tab that was current stays current at its new index.
    QTest::newRow("move first to last") << "A* B C"
                                        << "move 0 2"
                                        << "B C A*"
                                        << "";
    QTest::newRow("move last to first") << "A B* C"
                                        << "move 2 0"
                                        << "C A B*"
                                        << "";
    // The copy is appended after the last tab, and the current tab and the path box stay as they
    // were.
    QTest::newRow("duplicate") << "A B* C"
                               << "dup 1"
                               << "A B* C B"
                               << "";
    QTest::newRow("duplicate command") << "A B* C"
                                       << "dupCurrent"
                                       << "A B* C B"
                                       << "";
    // A right click stores the tab under the pointer in TabClicked. The command then acts on that
    // tab, here tab 2, not on the current one.
    QTest::newRow("right click close other") << "A* B C"
                                             << "rightClose 2"
                                             << "A* B"
                                             << "";
    // When the right-clicked tab is the current one, closing it goes the same way as closeCurrent
    // and makes C current.
    QTest::newRow("right click close current") << "A* B C"
                                               << "rightClose 0"
                                               << "B C*"
                                               << "C";
    QTest::newRow("right click duplicate") << "A* B C"
                                           << "rightDup 2"
                                           << "A* B C C"
                                           << "";
    // A right click beside the tabs sets TabClicked to -1, and both pop-up commands then do
    // nothing.
    QTest::newRow("right click on no tab") << "A* B"
                                           << "rightEmptyClose; rightEmptyDup"
                                           << "A* B"
                                           << "";
    QTest::newRow("middle click closes") << "A* B C"
                                         << "middle 1"
                                         << "A* C"
                                         << "";
    QTest::newRow("middle click on no tab") << "A* B"
                                            << "middleEmpty"
                                            << "A* B"
                                            << "";
    // Closing all tabs leaves one tab on the Computer folder, current and shown in the path box.
    QTest::newRow("close all") << "A B C D E*"
                               << "closeAll"
                               << "PC*"
                               << "PC";
    QTest::newRow("new tab") << "A*"
                             << "spawn"
                             << "A PC*"
                             << "PC";
    // A left click switches the tab and the path box. LastTabIndex keeps the index of the tab left
    // behind.
    QTest::newRow("click follows") << "A* B"
                                   << "click 1; last 0"
                                   << "A B*"
                                   << "B";
    // The test expects the path box to stay empty when switching between two tabs on the same
    // folder.
    QTest::newRow("click on same folder") << "A* A"
                                          << "click 1"
                                          << "A A*"
                                          << "";
    // The first click of the double click makes B current and sets the path box. The double click
    // then appends a copy of B.
    QTest::newRow("double click duplicates") << "A* B C"
                                             << "dblclick 1"
                                             << "A B* C B"
                                             << "B";
    // The folder of the current tab is replaced in place without setting the path box. This is the
    // path taken when the pane browses elsewhere.
    QTest::newRow("current tab follows pane") << "A* B"
                                              << "change C"
                                              << "C* B"
                                              << "";
    // After the clear, every step up to "add C" finds no tab and must change nothing. The final
    // activate then shows C in the path box.
    QTest::newRow("empty bar")
        << "A*"
        << "clear; activate 0; activate -1; closeCurrent; closeIndex 0; rename; cycle; "
           "dupCurrent; change B; middle 0; add C; activate 0"
        << "C*"
        << "C";
    QTest::newRow("clear and refill") << "A B*"
                                      << "clear; add C; activate 0"
                                      << "C*"
                                      << "C";
    // The undecodable name is duplicated, moved, clicked and closed. Then a gone folder replaces
    // the current tab, and the final cycle brings A back with A in the path box.
    QTest::newRow("name not UTF-8")
        << "Bad* A"
        << "dup 0; move 0 2; click 1; closeIndex 1; change Gone; rename; cycle"
        << "A* Gone"
        << "A";
    // A missing folder and a 4,096-byte path go through the same steps as real folders. The
    // Computer tab comes from the spawn command.
    QTest::newRow("gone and 4096 bytes")
        << "Gone* Long"
        << "click 1; dup 1; closeCurrent; change Long; rightClose 0; spawn; cycle"
        << "Long* PC"
        << "Long";
    // After closeAll the path box shows PC. The final change puts Bad into the only tab without
    // touching the path box, so the state reads "Bad*" while the box still reads PC.
    QTest::newRow("name not UTF-8 follows pane")
        << "A*"
        << "change Bad; dup 0; rename; closeAll; change Bad"
        << "Bad*"
        << "PC";
}

// Each row starts from a fresh fixture and waits until the window is exposed, so the mouse steps
// hit tabs that are laid out.
void TestTabBar::operations()
{
    QFETCH(QString, tabs);
    QFETCH(QString, ops);
    QFETCH(QString, expected);
    QFETCH(QString, pathBox);

    Fixture f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    f.setTabs(tabs);
    // The starting strip is checked before any step runs, so a later failure can be traced to a
    // step rather than to setTabs.
    verifyInStep(f);
    QTabBar* bar = f.tabs->tabBar();
    // result keeps the return value of the most recent activate or closeIndex step, for a
    // following "result" step to check.
    bool result = false;
    for (const QString& op : ops.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // simplified() drops the space that follows each ';'. A step such as " result false"
        // therefore splits into exactly two words.
        const QStringList w = op.simplified().split(QLatin1Char(' '));
        const QString& verb = w.at(0);
        // Steps without a number, such as "cycle", get 0. toInt() also gives 0 for a word that is
        // not a number.
        const int n = w.size() > 1 ? w.at(1).toInt() : 0;
        if (verb == "add")
            f.tabs->AddTab(ShellFolder::fromParsingName(f.path(w.at(1))));
        else if (verb == "activate")
            result = f.tabs->ActivateTab(n);
        else if (verb == "closeIndex")
            result = f.tabs->CloseTabIndex(n);
        else if (verb == "closeCurrent")
            f.commands->CloseCurrentTabExecute();
        else if (verb == "dup")
            f.tabs->DuplicateTab(n);
        else if (verb == "dupCurrent")
            f.commands->DuplicateTabExecute();
        else if (verb == "move")
            f.tabs->MoveTab(n, w.at(2).toInt());
        else if (verb == "change")
            f.tabs->ChangeCurrentTab(ShellFolder::fromParsingName(f.path(w.at(1))));
        else if (verb == "cycle")
            f.commands->CycleTabsExecute();
        else if (verb == "spawn")
            f.commands->SpawnNewTabExecute();
        else if (verb == "closeAll")
            f.commands->CloseAllTabsClick();
        else if (verb == "clear")
            f.tabs->ClearAllTabs();
        else if (verb == "rename")
            f.commands->RenameTabExecute();
        else if (verb == "middle")
            QTest::mouseClick(bar, Qt::MiddleButton, {}, f.tabCentre(n));
        else if (verb == "middleEmpty")
            QTest::mouseClick(bar, Qt::MiddleButton, {}, f.emptyPoint());
        else if (verb == "rightClose" || verb == "rightDup") {
            // The right press stores the tab under the pointer in TabClicked, which is checked
            // before the command runs.
            QTest::mousePress(bar, Qt::RightButton, {}, f.tabCentre(n));
            QTest::mouseRelease(bar, Qt::RightButton, {}, f.tabCentre(n));
            QCOMPARE(f.tabs->TabClicked, n);
            if (verb == "rightClose")
                f.commands->CloseTabFromTabBarExecute();
            else
                f.commands->DuplicateTabFromTabBarExecute();
        } else if (verb == "rightEmptyClose" || verb == "rightEmptyDup") {
            // The same sequence is sent at a point beside the tabs, where TabClicked must become
            // -1.
            QTest::mousePress(bar, Qt::RightButton, {}, f.emptyPoint());
            QTest::mouseRelease(bar, Qt::RightButton, {}, f.emptyPoint());
            QCOMPARE(f.tabs->TabClicked, -1);
            if (verb == "rightEmptyClose")
                f.commands->CloseTabFromTabBarExecute();
            else
                f.commands->DuplicateTabFromTabBarExecute();
        } else if (verb == "click")
            QTest::mouseClick(bar, Qt::LeftButton, {}, f.tabCentre(n));
        else if (verb == "dblclick") // press, release, press and double click, as a window system
                                     // sends them
            QTest::mouseDClick(f.window.windowHandle(), Qt::LeftButton, {},
                               bar->mapTo(&f.window, f.tabCentre(n)));
        else if (verb == "last")
            QCOMPARE(f.tabs->LastTabIndex, n);
        else if (verb == "result")
            QCOMPARE(result, w.at(1) == "true");
        else
            QFAIL(qPrintable("unknown step " + op));
        // The strip is checked after every step. Because a failed QCOMPARE inside verifyInStep
        // returns only from the helper, the failure flag ends the loop here and the warning names
        // the step that broke it.
        verifyInStep(f);
        if (QTest::currentTestFailed()) {
            qWarning("after step: %s", qPrintable(op));
            return;
        }
    }
    // The final state and path box are compared only after every step has passed the in-step
    // check.
    QCOMPARE(f.state(), expected);
    QCOMPARE(f.pathBox->Path(), f.path(pathBox));
}

void TestTabBar::popupMenuOrder()
{
    // The actions are parented to the window with the object names listed below. The menu is then
    // expected to show their captions.
    Fixture f;
    // The command table's actions, as the main window holds them.
    const QList<QPair<const char*, QString>> commands = {
        {"CloseTabFromTabBar", "关闭标签"},
        {"DuplicateTabFromTabBar", "复制标签"},
        {"SpawnNewTab", "新建标签"},
        {"ShowLongPaths", "显示完整路径"},
    };
    for (const auto& [name, caption] : commands) {
        auto* action = new QAction(caption, &f.window);
        action->setObjectName(QLatin1String(name));
    }
    // The menu is built from the window that holds the actions.
    f.commands->BuildPopupMenu(&f.window);
    QStringList shown;
    for (QAction* action : f.commands->TabSetPopupMenu()->actions())
        shown << (action->isSeparator() ? QStringLiteral("-") : action->text());
    // The expected order is three tab commands, a separator, the handler's own reorder item, the
    // long-path command, a separator and the close-all item.
    QCOMPARE(shown, (QStringList{"关闭标签", "复制标签", "新建标签", "-", "允许拖动排序",
                                 "显示完整路径", "-", "关闭所有标签"}));
    // The reorder item is a check item and starts unchecked, matching DragAutomatic() being false
    // on a new control.
    QVERIFY(f.commands->ArrangeTabs()->isCheckable());
    QVERIFY(!f.commands->ArrangeTabs()->isChecked());
    // The strip's pop-up menu is the handler's own menu.
    QCOMPARE(f.tabs->PopupMenu(), f.commands->TabSetPopupMenu());
}

// The long-path command toggles the setting, the check mark on the action named ShowLongPaths and
// the captions together. A second call undoes all three.
void TestTabBar::longPathsCommand()
{
    Fixture f;
    // The action is created before BuildPopupMenu, so that the handler finds it and keeps its
    // check mark in step.
    auto* command = new QAction(QStringLiteral("显示完整路径"), &f.window);
    command->setObjectName(QStringLiteral("ShowLongPaths"));
    f.commands->BuildPopupMenu(&f.window);
    f.setTabs(QStringLiteral("A* PC Bad"));
    f.commands->ShowLongPathsExecute();
    QVERIFY(f.settings.GetValue(SettingKey::ShowLongPaths));
    QVERIFY(command->isChecked());
    // With long paths on, real folders show their full paths. The Computer folder keeps its
    // display name, "我的电脑".
    QCOMPARE(f.tabs->Tabs(), (QStringList{f.path("A"), "我的电脑", f.path("Bad")}));
    verifyInStep(f);
    // The strip shows the name that is not UTF-8 with replacement characters; the
    // caption keeps its bytes.
    QVERIFY(f.tabs->tabBar()->tabText(2).contains(QChar(0xFFFD)));
    // The last seven bytes are "bad" plus the four raw bytes of the name, which shows that the
    // caption kept them undecoded.
    QCOMPARE(fsname::encode(f.tabs->Tabs().at(2)).right(7), QByteArray("bad\xff\xfe-\xc3"));
    // After a rename with long paths on, the test expects the first caption to be back to the
    // short name "A".
    f.commands->RenameTabExecute();
    QCOMPARE(f.tabs->Tabs().at(0), QStringLiteral("A"));
    // Turning long paths off puts every caption back to its short path.
    f.commands->ShowLongPathsExecute();
    QVERIFY(!f.settings.GetValue(SettingKey::ShowLongPaths));
    QVERIFY(!command->isChecked());
    QCOMPARE(f.tabs->Tabs(), f.tabs->ShortPaths());
    verifyInStep(f);
}

void TestTabBar::oddNamesShowAsTheyAre()
{
    Fixture f;
    // A single tab on the folder whose name holds '&', a newline and a tag.
    f.setTabs(QStringLiteral("Odd*"));
    verifyInStep(f);
    // One line, the newline as its symbol, '&' no mnemonic, the tag no markup.
    QCOMPARE(f.tabs->tabBar()->tabText(0), QStringLiteral("a&&b\u240A<b>c"));
    // The tooltip is treated as rich text, so the name appears in it with '&', '<' and '>' escaped
    // as entities.
    const QString tip = f.tabs->tabBar()->tabToolTip(0);
    QVERIFY2(tip.contains(QStringLiteral("a&amp;b\u240A&lt;b&gt;c")), qPrintable(tip));
    // Rendering the tooltip as HTML must give back exactly the displayed path. No part of the name
    // may be read as markup.
    QTextDocument shown;
    shown.setHtml(tip);
    QCOMPARE(shown.toPlainText(), fsname::display(f.path("Odd")));
}

void TestTabBar::tabPositionCycles()
{
    Fixture f;
    // The shapes are listed for positions 1, 2, 3 and then 0, in the order the four cycles reach
    // them.
    const QList<QTabBar::Shape> shapes = {QTabBar::RoundedSouth, QTabBar::RoundedWest,
                                          QTabBar::RoundedEast, QTabBar::RoundedNorth};
    for (int i = 0; i < 4; ++i) {
        f.commands->CycleTabOrientationExecute();
        // Each cycle advances the position by one, modulo 4. After four calls the strip is back at
        // Top, position 0.
        QCOMPARE(int(f.tabs->TabPosition()), (i + 1) % 4);
        QCOMPARE(f.tabs->tabBar()->shape(), shapes.at(i));
    }
    // Cycling is not saved: the preference keeps its value.
    QCOMPARE(f.prefs.GetInt(PrefKey::TabAlignment), 0);
}

// This test drives a reorder drag with real press and move events, then sends the drag's enter,
// move, drop and leave events by hand.
void TestTabBar::reorderByDragging()
{
    Fixture f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    f.setTabs(QStringLiteral("A* B C"));
    QTabBar* bar = f.tabs->tabBar();

    // Triggering the reorder item turns on automatic dragging and sets the strip's font to italic.
    f.commands->ArrangeTabs()->trigger();
    QVERIFY(f.tabs->DragAutomatic());
    QVERIFY(bar->font().italic());

    // A press starts a drag of the tab instead of selecting it.
    const QPoint start = f.tabCentre(2);
    // In reorder mode a press on tab 2 does not select it: the current tab stays 0.
    QTest::mousePress(bar, Qt::LeftButton, {}, start);
    QCOMPARE(f.tabs->TabIndex(), 0);
    // A move of two pixels past the start-drag distance records the tab and the point where the
    // drag began.
    QTest::mouseMove(bar, start + QPoint(0, QApplication::startDragDistance() + 2));
    QCOMPARE(f.tabs->DragStartIndex, 2);
    QCOMPARE(QPoint(f.tabs->StartTabDragX, f.tabs->StartTabDragY), start);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, start);

    // The drag's own events, as the platform delivers them while the tab is dragged.
    const auto dragTo = [&](const QPoint& point, QMimeData* data) {
        QDragEnterEvent enter(point, Qt::MoveAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(bar, &enter);
        QDragMoveEvent move(point, Qt::MoveAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(bar, &move);
        const bool accepted = move.isAccepted();
        if (accepted) {
            QDropEvent drop(QPointF(point), Qt::MoveAction, data, Qt::LeftButton, {});
            QApplication::sendEvent(bar, &drop);
        } else {
            QDragLeaveEvent leave;
            QApplication::sendEvent(bar, &leave);
        }
        return accepted;
    };
    // The test owns the mime data that TabDragData() returns and frees it when this scope ends.
    std::unique_ptr<QMimeData> data(f.tabs->TabDragData());
    QVERIFY(!dragTo(f.emptyPoint(), data.get())); // no drop beside the tabs
    QCOMPARE(f.state(), QStringLiteral("A* B C"));
    // Dropping C on tab 0 moves it to the front and makes it current, and the path box follows it.
    QVERIFY(dragTo(f.tabCentre(0), data.get()));
    QCOMPARE(f.state(), QStringLiteral("C* A B"));
    QCOMPARE(f.pathBox->Path(), f.path("C"));
    verifyInStep(f);

    // A tab dragged from another bar is not taken.
    TDblClickTabControl other;
    std::unique_ptr<QMimeData> foreign(other.TabDragData());
    QVERIFY(!dragTo(f.tabCentre(1), foreign.get()));

    // Dropped on itself, a tab becomes the current one and the pane shows its folder at
    // once: the current tab and the pane never disagree.
    f.pathBox->SetPath(QString());
    // A drag starts from tab 2 (B) and is dropped on the same place. The order is unchanged, but B
    // becomes current.
    QTest::mousePress(bar, Qt::LeftButton, {}, f.tabCentre(2));
    QTest::mouseMove(bar, f.tabCentre(2) + QPoint(0, QApplication::startDragDistance() + 2));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, f.tabCentre(2));
    QVERIFY(dragTo(f.tabCentre(2), data.get()));
    QCOMPARE(f.state(), QStringLiteral("C A B*"));
    QCOMPARE(f.pathBox->Path(), f.path("B"));
    verifyInStep(f);
    // Triggering the item again ends reorder mode and the italic font, and it does not touch the
    // path box.
    f.commands->ArrangeTabs()->trigger();
    QVERIFY(!f.tabs->DragAutomatic());
    QVERIFY(!bar->font().italic());
    QCOMPARE(f.pathBox->Path(), f.path("B"));

    // Out of reorder mode a press selects again.
    QTest::mouseClick(bar, Qt::LeftButton, {}, f.tabCentre(0));
    QCOMPARE(f.state(), QStringLiteral("C* A B"));
}

namespace {

// The caller owns the new object. The tests wrap it in a unique_ptr.
QMimeData* fileDragData(const QString& path)
{
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(path)});
    return data;
}

// Sends a file drag's enter (when first) and move to the strip; whether the move
// offered a drop.
bool fileDragMove(QTabBar* bar, const QPoint& point, QMimeData* data, bool enter)
{
    // The enter is sent only on the first call, so later moves continue the same drag.
    if (enter) {
        QDragEnterEvent e(point, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(bar, &e);
    }
    // The drag offers both copy and move.
    QDragMoveEvent move(point, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(bar, &move);
    return move.isAccepted();
}

} // namespace

// Each row is a series of hovers over the strip during a file drag, with the fake clock advanced
// before each move. The expected column is the state at the end.
void TestTabBar::hoverSwitch_data()
{
    // Each step: a tab index (or -1 for no tab) and the milliseconds that pass before the move.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<bool>("setting");
    QTest::addColumn<QString>("expected");

    // The second move comes 251 milliseconds after the first over tab 2. That is more than the 250
    // millisecond delay, so C becomes current.
    QTest::newRow("rests long enough") << "2 0; 2 251" << true << "A B C*";
    QTest::newRow("250 ms is not more than 250") << "2 0; 2 250" << true << "A* B C";
    // The pointer rests on tab 1 for 100 milliseconds, then on tab 2 for 200. Neither rest is long
    // enough.
    QTest::newRow("passes over quickly") << "1 0; 1 100; 2 100; 2 200" << true << "A* B C";
    // The wait restarts when the pointer reaches tab 2. From there, 251 milliseconds pass before
    // the switch.
    QTest::newRow("moving on re-arms") << "1 0; 2 200; 2 251" << true << "A B C*";
    // Hovering over the tab that is already current never switches, however long the pointer
    // rests.
    QTest::newRow("current tab never") << "0 0; 0 1000; 0 1000" << true << "A* B C";
    // The move beside the tabs resets the wait. Tab 2 is then held for only 200 of the 500
    // milliseconds that pass in all.
    QTest::newRow("leaving the tabs disarms") << "2 0; -1 100; 2 200; 2 200" << true << "A* B C";
    // With the setting off, no rest length switches a tab.
    QTest::newRow("setting off") << "2 0; 2 1000; 2 1000" << false << "A* B C";
}

// The fake clock lets each row set exactly how much time passes between moves, without waiting.
void TestTabBar::hoverSwitch()
{
    QFETCH(QString, steps);
    QFETCH(bool, setting);
    QFETCH(QString, expected);
    Fixture f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    f.settings.SetValue(SettingKey::SwitchTabsOnDrag, setting);
    // The count starts 256 below the point where a 32-bit value wraps. Rows whose steps add up to
    // more than 256, such as 1000 plus 1000, cross zero partway through.
    quint32 now = 0xFFFFFF00u; // the count wraps on the way
    // The tick source captures now by reference, so raising now moves the strip's clock.
    f.tabs->SetTickSource([&now] { return now; });
    f.setTabs(QStringLiteral("A* B C"));
    std::unique_ptr<QMimeData> data(fileDragData(f.path("D")));
    bool first = true;
    // Steps are split on ';' alone. simplified() then removes the spaces around each one.
    for (const QString& step : steps.split(QLatin1Char(';'))) {
        const QStringList w = step.simplified().split(QLatin1Char(' '));
        const int tab = w.at(0).toInt();
        now += w.at(1).toUInt();
        const QPoint point = tab < 0 ? f.emptyPoint() : f.tabCentre(tab);
        // Every move is refused, whether or not it switches the tab. A file drag is never offered
        // a drop on the strip.
        QVERIFY(!fileDragMove(f.tabs->tabBar(), point, data.get(), first));
        first = false;
    }
    QCOMPARE(f.state(), expected);
    // The path box is set only when the hover switched to C.
    QCOMPARE(f.pathBox->Path(), expected == "A B C*" ? f.path("C") : QString());
    verifyInStep(f);
}

// Here the strip must switch tabs without further move events, driven by its own repeat interval
// together with the fake clock.
void TestTabBar::hoverSwitchWhileResting()
{
    // The pointer rests: no more moves come, and the switch still happens.
    Fixture f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    quint32 now = 5000;
    f.tabs->SetTickSource([&now] { return now; });
    f.setTabs(QStringLiteral("A* B C"));
    std::unique_ptr<QMimeData> data(fileDragData(f.path("D")));
    // A single move over tab 1 starts the hover.
    fileDragMove(f.tabs->tabBar(), f.tabCentre(1), data.get(), true);
    // Three repeat intervals pass with the clock frozen, so no time counts and tab 0 stays
    // current.
    QTest::qWait(3 * TDblClickTabControl::DragRepeatInterval);
    QCOMPARE(f.tabs->TabIndex(), 0);
    // The clock moves 300 milliseconds, past the 250 millisecond delay. QTRY_COMPARE then waits
    // for the strip's own repeat to switch to tab 1.
    now += 300;
    QTRY_COMPARE(f.tabs->TabIndex(), 1);
    QCOMPARE(f.pathBox->Path(), f.path("B"));

    // After the drag leaves, a new drag over the same tab waits its full time again.
    QDragLeaveEvent leave;
    QApplication::sendEvent(f.tabs->tabBar(), &leave);
    fileDragMove(f.tabs->tabBar(), f.tabCentre(2), data.get(), true);
    QDragLeaveEvent leave2;
    QApplication::sendEvent(f.tabs->tabBar(), &leave2);
    // The clock runs 1,000 milliseconds between the drags. A third drag then enters over tab 2 and
    // holds still while the clock stays frozen. The test expects no switch, so the earlier visit
    // over tab 2 does not count towards this one.
    now += 1000;
    fileDragMove(f.tabs->tabBar(), f.tabCentre(2), data.get(), true);
    QTest::qWait(3 * TDblClickTabControl::DragRepeatInterval);
    QCOMPARE(f.tabs->TabIndex(), 1);
    // A final leave ends the third drag before the fixture is destroyed.
    QDragLeaveEvent leave3;
    QApplication::sendEvent(f.tabs->tabBar(), &leave3);
}

// This sends a file drag's enter and then a drop without any move, and checks that the drop is
// refused.
void TestTabBar::droppedFilesAreRefused()
{
    Fixture f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    f.setTabs(QStringLiteral("A* B"));
    std::unique_ptr<QMimeData> data(fileDragData(f.path("D")));
    QTabBar* bar = f.tabs->tabBar();
    QDragEnterEvent enter(f.tabCentre(1), Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(bar, &enter);
    QDropEvent drop(QPointF(f.tabCentre(1)), Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(bar, &drop);
    // The drop is not accepted, the tabs keep their order, and folder D is still there.
    QVERIFY(!drop.isAccepted());
    QCOMPARE(f.state(), QStringLiteral("A* B"));
    QVERIFY(QFileInfo(f.path("D")).isDir());
}

// The handler is destroyed while the strip remains. The test expects clicks, a double click and a
// file drag to leave both tabs in place.
void TestTabBar::eventsAfterTheCommandsAreGone()
{
    Fixture f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    f.setTabs(QStringLiteral("A* B"));
    // Only the handler goes. The strip, the path box and the window stay alive until the end of
    // the test.
    f.commands.reset();
    QTabBar* bar = f.tabs->tabBar();
    QTest::mouseClick(bar, Qt::MiddleButton, {}, f.tabCentre(1));
    QTest::mouseClick(bar, Qt::LeftButton, {}, f.tabCentre(1));
    QTest::mouseDClick(f.window.windowHandle(), Qt::LeftButton, {},
                       bar->mapTo(&f.window, f.tabCentre(0)));
    std::unique_ptr<QMimeData> data(fileDragData(f.path("D")));
    fileDragMove(bar, f.tabCentre(1), data.get(), true);
    // Neither the middle click nor the double click changed the tab count.
    QCOMPARE(f.tabs->Count(), 2);
    verifyInStep(f);
}

VORLA_TEST_WIDGETS_MAIN(TestTabBar)
#include "tst_tabbar.moc"
