// Which pane is active: FocusBrowser's colours and path box, CycleFocus, and a press
// in the inactive pane, on a fresh main window each time.

#include "app/tappmanager.h"
#include "app/tform1.h"
#include "panes/activepane.h"
#include "panes/browserpane.h"
#include "panes/panecommandhandler.h"
#include "panes/pathbox.h"
#include "shell/changenotifier.h"
#include "stores/tvorlaprefs.h"
#include "tabs/tdblclicktabcontrol.h"

#include "support/testmain.h"
#include "widgets/widgethelpers.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Reads a colour number as 0xBBGGRR: the low byte is red, the next green and the third blue;
// higher bits are dropped. For example, 255 gives (255, 0, 0), 0xFF0000 gives (0, 0, 255), and the
// marker 0x123456 gives (0x56, 0x34, 0x12).
QColor numbered(int bbggrr)
{
    return QColor(bbggrr & 0xFF, (bbggrr >> 8) & 0xFF, (bbggrr >> 16) & 0xFF);
}

} // namespace

class TestFocusBrowser : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void cleanupTestCase();
    void switches_data();
    void switches();
    void colourReadAtEverySwitch();
    void cycleFocusWraps();
    void pressInInactivePaneActivatesIt();
    void tabsFollowTheActivePane();
    void notifierWatchesEachPanesFolder();
    void hiddenPaneNeverBecomesActive();
    void keyboardGoesWithTheActivePane_data();
    void keyboardGoesWithTheActivePane();

private:
    // A shortcut to the window's manager, usable only between init and cleanup, since m_form is
    // null outside them.
    TAppManager* manager() const { return m_form->appManager(); }
    // Gives the active pane as a plain number, 1 or 2, so it can be compared directly with the
    // data columns and with Pane values.
    int activeIndex() const { return paneNumber(manager()->activePane().ActiveIndex()); }

    // Owned by the test: created in init and deleted in cleanup, so no pane, tab or colour state
    // carries over between test functions or data rows.
    TForm1* m_form = nullptr;
};

void TestFocusBrowser::init()
{
    // Each window starts on a fresh data folder beside the test executable.
    QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/data")).removeRecursively();
    m_form = new TForm1;
    // Polls with the event loop running until the first-time timer has stopped, so every test
    // begins after that timer's work.
    QTRY_VERIFY(!m_form->firstTimeTimer()->isActive());
    // Every test below assumes pane 1 starts as the active pane.
    QCOMPARE(activeIndex(), 1);
}

void TestFocusBrowser::cleanup()
{
    // The window is deleted before the next init creates another, so only one main window exists
    // at a time.
    delete m_form;
    m_form = nullptr;
}

void TestFocusBrowser::cleanupTestCase()
{
    // Removes the data folder that the last test's window left behind, as init does before each
    // test.
    QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/data")).removeRecursively();
}

void TestFocusBrowser::switches_data()
{
    // index is passed to FocusBrowser unchanged, including 3, which names neither pane.
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("force");
    QTest::addColumn<int>("expectedActive");
    QTest::addColumn<bool>("changes"); // whether the colours and the path box move

    QTest::newRow("the active pane without force changes nothing") << 1 << false << 1 << false;
    QTest::newRow("the other pane") << 2 << false << 2 << true;
    // 3 is compared before it wraps, so pane 1 is recoloured and re-attached as with force.
    QTest::newRow("3 wraps to the active pane 1") << 3 << false << 1 << true;
    QTest::newRow("the active pane with force") << 1 << true << 1 << true;
}

void TestFocusBrowser::switches()
{
    QFETCH(int, index);
    QFETCH(bool, force);
    QFETCH(int, expectedActive);
    QFETCH(bool, changes);
    // The inactive colour is read from the prefs rather than fixed, so the test holds whatever
    // value a fresh data folder starts with.
    const int inactive = manager()->VorlaPrefs().GetInt(PrefKey::InactiveBrowserColor);
    BrowserPane* one = m_form->browser(Pane::One);
    BrowserPane* two = m_form->browser(Pane::Two);
    PathBox* box = m_form->pathBox();
    // Pane 2 is browsed before the switch, so it has a root of its own that the path box check
    // below can show when pane 2 becomes active.
    two->BrowseTo(ShellFolder::root());
    // State before the switch: pane 1 is drawn in the window colour, pane 2 in the inactive
    // colour, and the path box is attached to pane 1.
    QCOMPARE(one->backgroundColor(), windowColour());
    QCOMPARE(two->backgroundColor(), numbered(inactive));
    QCOMPARE(box->explorerPane(), one);
    // Mark pane 1 so that a recolouring shows even where it ends in the same colour.
    one->setColorNumber(0x123456);

    manager()->FocusBrowser(index, force, true);
    QCOMPARE(activeIndex(), expectedActive);
    // The path box must be attached to the pane named by expectedActive and must show that pane's
    // root parsing name.
    QCOMPARE(box->explorerPane(), m_form->browser(Pane(expectedActive)));
    QCOMPARE(box->Path(), m_form->browser(Pane(expectedActive))->rootParsingName());
    // When nothing changes, the marker 0x123456 set above must survive, which shows that pane 1
    // was not recoloured at all, not even to the same colour.
    if (!changes) {
        QCOMPARE(one->backgroundColor(), numbered(0x123456));
        return;
    }
    // Whichever pane ends up active is drawn in the window colour.
    QCOMPARE(m_form->browser(Pane(expectedActive))->backgroundColor(), windowColour());
    // If pane 2 won, pane 1 must now carry the inactive colour; if pane 1 stayed active, pane 2
    // keeps the inactive colour it already had.
    if (expectedActive == 2)
        QCOMPARE(one->backgroundColor(), numbered(inactive));
    else
        QCOMPARE(two->backgroundColor(), numbered(inactive)); // the other pane is not touched
}

void TestFocusBrowser::colourReadAtEverySwitch()
{
    // The pref is stored as a decimal string. 255 is 0x0000FF, so pane 1, which becomes inactive
    // here, turns pure red under numbered's byte order.
    manager()->VorlaPrefs().SetValue(PrefKey::InactiveBrowserColor, QStringLiteral("255"));
    manager()->FocusBrowser(2, false, true);
    QCOMPARE(m_form->browser(Pane::One)->backgroundColor(), QColor(255, 0, 0));
    // 16711680 is 0xFF0000, which is the blue byte, so pane 2 must turn (0, 0, 255). This shows
    // the pref is read again at this switch and not kept from the first one.
    manager()->VorlaPrefs().SetValue(PrefKey::InactiveBrowserColor, QStringLiteral("16711680"));
    manager()->FocusBrowser(1, false, true);
    QCOMPARE(m_form->browser(Pane::Two)->backgroundColor(), QColor(0, 0, 255));
    QCOMPARE(m_form->browser(Pane::One)->backgroundColor(), windowColour());
}

void TestFocusBrowser::cycleFocusWraps()
{
    // With both panes shown, cycling moves from pane 1 to pane 2 and then wraps back to pane 1,
    // and the path box goes back with it.
    manager()->paneCommandHandler().CycleFocusExecute();
    QCOMPARE(activeIndex(), 2);
    manager()->paneCommandHandler().CycleFocusExecute();
    QCOMPARE(activeIndex(), 1);
    QCOMPARE(m_form->pathBox()->explorerPane(), m_form->browser(Pane::One));
}

void TestFocusBrowser::pressInInactivePaneActivatesIt()
{
    // The window must be shown and exposed before the viewport can take a synthetic mouse press.
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
    QWidget* viewport = m_form->browser(Pane::Two)->currentView()->viewport();
    // The active pane is checked right after the press and before the release, so activation must
    // happen on the press itself. The point (5, 5) lies near the viewport's top-left corner.
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(activeIndex(), 2);
    QCOMPARE(m_form->browser(Pane::Two)->backgroundColor(), windowColour());
    // The release completes the click, so no button is left held down going into cleanup.
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(5, 5));
}

void TestFocusBrowser::tabsFollowTheActivePane()
{
    // QTemporaryDir deletes the folder when the test returns.
    QTemporaryDir dir;
    TDblClickTabControl* tabs = m_form->tabSet();
    // A fresh window has a single tab, on the computer path. Pane 2 is polled until it shows that
    // path, since it may not get there at once.
    QCOMPARE(tabs->FullPaths(), QStringList({shellnames::computerPath()}));
    QTRY_COMPARE(m_form->browser(Pane::Two)->rootParsingName(), shellnames::computerPath());

    // Pane 2 shows a folder no tab shows: a tab is added for it and brought up.
    m_form->browser(Pane::Two)->BrowseTo(ShellFolder::fromParsingName(dir.path()));
    QTRY_COMPARE(m_form->browser(Pane::Two)->rootParsingName(), dir.path());
    QCOMPARE(tabs->Count(), 1); // the inactive pane takes no part in the tabs
    // Focusing pane 2, whose folder no tab shows, appends a tab for that folder and selects it
    // (index 1); the path box follows to the same folder.
    manager()->FocusBrowser(2, false, false);
    QCOMPARE(tabs->FullPaths(), QStringList({shellnames::computerPath(), dir.path()}));
    QCOMPARE(tabs->TabIndex(), 1);
    QCOMPARE(m_form->pathBox()->Path(), dir.path());

    // Back to pane 1: the first tab that shows its folder comes up; nothing is added.
    manager()->FocusBrowser(1, false, false);
    QCOMPARE(tabs->Count(), 2);
    QCOMPARE(tabs->TabIndex(), 0);

    // A path typed into the box moves the active pane, and the current tab follows.
    m_form->pathBox()->enterText(dir.path());
    QTRY_COMPARE(m_form->browser(Pane::One)->rootParsingName(), dir.path());
    // The typed path replaces tab 0's full path and its PIDL in place, so no tab is added and tab
    // 0 stays current.
    QTRY_COMPARE(tabs->FullPaths().at(0), dir.path());
    QCOMPARE(tabs->PIDLs().at(0), ShellFolder::fromParsingName(dir.path()).idList());
    QCOMPARE(tabs->TabIndex(), 0);
    // Pane 2 still shows the folder from earlier, so both panes now show the same folder.
    QCOMPARE(m_form->browser(Pane::Two)->rootParsingName(), dir.path());
}

void TestFocusBrowser::notifierWatchesEachPanesFolder()
{
    // Each pane gets a temporary folder of its own, and the notifier is expected to report the
    // watched folder for pane numbers 1 and 2 separately.
    QTemporaryDir one, two;
    m_form->browser(Pane::One)->BrowseTo(ShellFolder::fromParsingName(one.path()));
    m_form->browser(Pane::Two)->BrowseTo(ShellFolder::fromParsingName(two.path()));
    QTRY_COMPARE(manager()->notifier()->watchedFolder(1).parsingName(), one.path());
    QTRY_COMPARE(manager()->notifier()->watchedFolder(2).parsingName(), two.path());
    // A file made by another process shows in the inactive pane too.
    QFile file(two.filePath(QStringLiteral("new.txt")));
    // Creating and closing an empty file is enough. findItem must then return a valid index once
    // the change reaches pane 2, which is polled.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QTRY_VERIFY(
        m_form->browser(Pane::Two)->findItem(two.filePath(QStringLiteral("new.txt"))).isValid());
}

void TestFocusBrowser::hiddenPaneNeverBecomesActive()
{
    // With the second pane hidden, neither cycling nor FocusBrowser, with or without force, may
    // make pane 2 active, and the path box stays on pane 1.
    m_form->applyDualPanes(false);
    manager()->paneCommandHandler().CycleFocusExecute();
    QCOMPARE(activeIndex(), 1);
    manager()->FocusBrowser(2, false, false);
    QCOMPARE(activeIndex(), 1);
    manager()->FocusBrowser(2, true, false);
    QCOMPARE(activeIndex(), 1);
    QCOMPARE(m_form->pathBox()->explorerPane(), m_form->browser(Pane::One));

    // Hiding the second pane while it is active hands the active role to the first, and
    // the current tab is the first pane's.
    QTemporaryDir dir;
    m_form->applyDualPanes(true);
    // Pane 2 is given a folder no tab shows, so the tab brought up when pane 2 becomes active can
    // be told apart from pane 1's tab.
    m_form->browser(Pane::Two)->BrowseTo(ShellFolder::fromParsingName(dir.path()));
    QTRY_COMPARE(m_form->browser(Pane::Two)->rootParsingName(), dir.path());
    manager()->paneCommandHandler().CycleFocusExecute();
    QCOMPARE(activeIndex(), 2);
    // While pane 2 is active, the current tab shows pane 2's folder.
    QCOMPARE(m_form->tabSet()->FullPaths().value(m_form->tabSet()->TabIndex()), dir.path());
    m_form->applyDualPanes(false);
    QCOMPARE(activeIndex(), 1);
    QCOMPARE(m_form->pathBox()->explorerPane(), m_form->browser(Pane::One));
    // QList::value returns an empty string for an index out of range, so a missing current tab
    // fails this compare instead of asserting.
    QCOMPARE(m_form->tabSet()->FullPaths().value(m_form->tabSet()->TabIndex()),
             m_form->browser(Pane::One)->rootParsingName());
}

void TestFocusBrowser::keyboardGoesWithTheActivePane_data()
{
    // how picks the way the active pane is switched; switchPane maps each value to one action.
    QTest::addColumn<QString>("how");
    QTest::newRow("the cycle command") << "cycle";
    QTest::newRow("F1") << "F1";
    QTest::newRow("a press in the other pane") << "press";
    QTest::newRow("the second pane hidden") << "hide";
}

void TestFocusBrowser::keyboardGoesWithTheActivePane()
{
    QFETCH(QString, how);
    // The window must be active for QApplication::focusWidget to return a widget and for key
    // clicks to reach it.
    m_form->show();
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form));
    // Walks up from the focus widget through its parents to the first BrowserPane and returns that
    // pane's tag as a number. It returns 0 when focus is outside both panes.
    auto focusedPane = [] {
        for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
            if (auto* pane = qobject_cast<BrowserPane*>(w))
                return paneNumber(pane->tag());
        return 0;
    };
    // Keyboard focus starts in pane 1's view.
    m_form->browser(Pane::One)->currentView()->setFocus();
    QTRY_COMPARE(focusedPane(), 1);

    // "cycle" and "F1" ignore to and switch to the other pane. "press" clicks inside pane to's
    // viewport. Any other value, here "hide", calls FocusBrowser directly.
    auto switchPane = [&](Pane to) {
        if (how == "cycle") {
            manager()->paneCommandHandler().CycleFocusExecute();
        } else if (how == "F1") {
            // F1 goes to whatever widget holds focus, as a key typed by a user would.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        } else if (how == "press") {
            QWidget* viewport = m_form->browser(to)->currentView()->viewport();
            QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(5, 5));
            QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(5, 5));
        } else {
            manager()->FocusBrowser(to, false, false);
        }
    };
    // The active index must change at once; the keyboard focus is polled, since it may follow
    // later.
    switchPane(Pane::Two);
    QCOMPARE(activeIndex(), 2);
    QTRY_COMPARE(focusedPane(), 2);
    // For "hide", hiding the second pane while it is active must hand both the active role and
    // keyboard focus back to pane 1, so the second switch is not run.
    if (how == "hide") {
        m_form->applyDualPanes(false);
        QCOMPARE(activeIndex(), 1);
        QTRY_COMPARE(focusedPane(), 1);
        return;
    }
    // Switching back checks that focus moves in both directions, not just away from pane 1.
    switchPane(Pane::One);
    QCOMPARE(activeIndex(), 1);
    QTRY_COMPARE(focusedPane(), 1);
}

VORLA_TEST_WIDGETS_MAIN(TestFocusBrowser)
#include "tst_focusbrowser.moc"
