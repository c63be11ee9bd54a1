// The path box attached to a pane: what it shows, what a typed text does, and the
// visited-folders history that follows it.

#include "folderfixture.h"

#include "panes/browserpane.h"
#include "panes/pathbox.h"
#include "shell/folderroles.h"
#include "support/deadmount.h"

#include "support/testmain.h"
#include <QCompleter>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QtTest>
#include <future>
#include <thread>

// Each slot drives a PathBox attached to a BrowserPane inside a FolderFixture folder; browsing
// ends later than the call that asks for it, so results are polled with QTRY_* instead of being
// read at once.
class TestPathBox : public QObject {
    Q_OBJECT
private slots:
    void shownText_data();
    void shownText();
    void typedEntry_data();
    void typedEntry();
    void typedWithKeys();
    void boxShowsThePanesFolderAgain_data();
    void boxShowsThePanesFolderAgain();
    void attachShowsPaneWithoutPathChange();
    void historyFollowsTheBox();
    void dropDownTreeBrowses();
    void completesFolders_data();
    void completesFolders();
    void pickedCompletionIsEntered();
    void deadFolderHoldsNothing();
    void deadFolderGoesToThePane();
};

void TestPathBox::shownText_data()
{
    QTest::addColumn<QString>("folder"); // "@" stands for the temporary folder
    QTest::addColumn<bool>("longPaths");
    QTest::addColumn<QString>("expected");

    // Short mode shows only the last component of a folder's path and long mode the whole path,
    // while the root and the shell folders read the same in both modes.
    QTest::newRow("folder, short") << "@/sub" << false << "sub";
    QTest::newRow("folder, long") << "@/sub" << true << "@/sub";
    QTest::newRow("root, short") << "/" << false << "/";
    QTest::newRow("root, long") << "/" << true << "/";
    QTest::newRow("computer, short") << shellnames::computerPath() << false << "我的电脑";
    QTest::newRow("computer, long") << shellnames::computerPath() << true << "我的电脑";
    QTest::newRow("trash, long") << shellnames::trashPath() << true << "回收站";
}

void TestPathBox::shownText()
{
    QFETCH(QString, folder);
    QFETCH(bool, longPaths);
    QFETCH(QString, expected);
    FolderFixture dir;
    dir.addFolder("sub");
    // The fixture's path is known only at run time, so "@" is swapped in here: with the fixture at
    // /tmp/abc, "@/sub" becomes "/tmp/abc/sub" in both the folder and the expected text.
    folder.replace(QLatin1Char('@'), dir.path());
    expected.replace(QLatin1Char('@'), dir.path());

    BrowserPane pane(Pane::One);
    PathBox box;
    box.setExplorerPane(&pane);
    box.setShowLongPaths(longPaths);
    box.SetPath(folder);
    // The box's path follows the pane, which reaches the folder asynchronously; the pane's parsing
    // name must then match as well.
    QTRY_COMPARE(box.Path(), folder);
    QCOMPARE(pane.rootParsingName(), folder);
    QCOMPARE(box.currentText(), expected);
    // Switching the mode away and back must leave exactly the text the first setting gave.
    box.setShowLongPaths(!longPaths);
    box.setShowLongPaths(longPaths);
    QCOMPARE(box.currentText(), expected);
}

void TestPathBox::typedEntry_data()
{
    QTest::addColumn<QString>("typed"); // "@" stands for the temporary folder
    QTest::addColumn<QString>("expectedRoot");
    QTest::addColumn<QByteArray>("expectedSelected");
    QTest::addColumn<bool>("invalid");

    // Each valid row resolves to a root, with "@" standing for the folder shown before typing:
    // blanks, a trailing slash and "." or ".." steps are dropped, and a bare name is taken
    // relative to that folder.
    QTest::newRow("full path of a folder") << "@/sub"
                                           << "@/sub" << QByteArray() << false;
    QTest::newRow("trailing slash and blanks") << "  @/sub/ "
                                               << "@/sub" << QByteArray() << false;
    QTest::newRow("dots are resolved") << "@/sub/../sub/."
                                       << "@/sub" << QByteArray() << false;
    QTest::newRow("relative to the shown folder") << "sub"
                                                  << "@/sub" << QByteArray() << false;
    // A typed file is not an error: the pane browses the folder holding it and selects the file,
    // and "top.txt" resolves against the shown folder, so the root stays "@".
    QTest::newRow("a file browses its folder and selects it")
        << "@/sub/file.txt"
        << "@/sub" << QByteArray("file.txt") << false;
    QTest::newRow("a file in the shown folder") << "top.txt"
                                                << "@" << QByteArray("top.txt") << false;
    QTest::newRow("display name of the Computer folder")
        << "我的电脑" << shellnames::computerPath() << QByteArray() << false;
    QTest::newRow("parsing name of the Trash, any case")
        << "::{645ff040-5081-101b-9f08-00aa002f954e}" << shellnames::trashPath() << QByteArray()
        << false;
    // Every invalid row expects the root to stay "@", the folder shown before typing; a path in
    // Windows form counts as invalid here.
    QTest::newRow("missing folder") << "@/nothing"
                                    << "@" << QByteArray() << true;
    QTest::newRow("missing relative name") << "nothing/here"
                                           << "@" << QByteArray() << true;
    QTest::newRow("a Windows path") << "C:\\Data"
                                    << "@" << QByteArray() << true;
    QTest::newRow("unknown class identifier") << "::{00000000-0000-0000-0000-000000000000}"
                                              << "@" << QByteArray() << true;
}

void TestPathBox::typedEntry()
{
    QFETCH(QString, typed);
    QFETCH(QString, expectedRoot);
    QFETCH(QByteArray, expectedSelected);
    QFETCH(bool, invalid);
    // Two files in "sub" make the selection check meaningful: exactly one of them must end up
    // selected.
    FolderFixture dir;
    dir.addFolder("sub");
    dir.addFile("sub/file.txt");
    dir.addFile("sub/other.txt");
    dir.addFile("top.txt");
    typed.replace(QLatin1Char('@'), dir.path());
    expectedRoot.replace(QLatin1Char('@'), dir.path());

    BrowserPane pane(Pane::One);
    PathBox box;
    box.setExplorerPane(&pane);
    // The spies are created only after the box reached the fixture folder, so this first browse is
    // not counted as a PathChange.
    box.SetPath(dir.path());
    QTRY_COMPARE(box.Path(), dir.path());
    QSignalSpy changed(&box, &PathBox::PathChange);
    QSignalSpy invalidEntry(&box, &PathBox::InvalidEntry);

    box.enterText(typed);
    // A rejected entry raises InvalidEntry exactly once, emits no PathChange and leaves both the
    // pane and the box on the starting folder.
    if (invalid) {
        QTRY_COMPARE(invalidEntry.count(), 1);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(pane.rootParsingName(), dir.path());
        QCOMPARE(box.Path(), dir.path());
        return;
    }
    QTRY_COMPARE(pane.rootParsingName(), expectedRoot);
    QCOMPARE(box.Path(), expectedRoot);
    // PathChange is expected only when the root moved: "top.txt" keeps the fixture folder as root
    // and gives 0, while "@/sub/file.txt" moves it to "@/sub" and gives 1.
    QCOMPARE(changed.count(), expectedRoot == dir.path() ? 0 : 1);
    QCOMPARE(invalidEntry.count(), 0);
    if (!expectedSelected.isEmpty()) {
        // The selection can come after the root, so it is polled too, then the single selected
        // item's FolderRole::NameBytes is compared with the expected file name.
        QTRY_COMPARE(pane.selectedItems().size(), 1);
        QCOMPARE(pane.selectedItems().value(0).data(FolderRole::NameBytes).toByteArray(),
                 expectedSelected);
    }
}

void TestPathBox::typedWithKeys()
{
    FolderFixture dir;
    dir.addFolder("sub");
    BrowserPane pane(Pane::One);
    PathBox box;
    box.setExplorerPane(&pane);
    box.SetPath(dir.path());
    QTRY_COMPARE(box.Path(), dir.path());
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // Selecting all first makes the typed keys replace the shown short name instead of being
    // inserted into it.
    box.lineEdit()->selectAll();
    QTest::keyClicks(box.lineEdit(), dir.path() + QStringLiteral("/su"));
    // Enter with the completion list open, as a person typing fast would press it.
    QTRY_VERIFY(box.completer()->popup()->isVisible());
    // Once the list is open, keys go to the popup as a user's would; "b" finishes the text to
    // "/sub" and Return enters that folder, after which the box shows its short name.
    QTest::keyClicks(box.completer()->popup(), QStringLiteral("b"));
    QTest::keyClick(box.completer()->popup(), Qt::Key_Return);
    QTRY_COMPARE(pane.rootParsingName(), dir.path() + QStringLiteral("/sub"));
    QCOMPARE(box.currentText(), QStringLiteral("sub"));
    QCOMPARE(box.count(), 0); // typed paths are not added as items
}

void TestPathBox::boxShowsThePanesFolderAgain_data()
{
    QTest::addColumn<QString>("typed"); // "@" stands for the temporary folder
    QTest::addColumn<int>("key");
    // Enter on a text that resolves to no folder, and Escape on any text, whole or half typed,
    // must both put the pane's folder back into the box without browsing.
    QTest::newRow("a missing folder, Enter") << "@/nothing" << int(Qt::Key_Return);
    QTest::newRow("a Windows path, Enter") << "C:\\Data" << int(Qt::Key_Return);
    QTest::newRow("a missing relative name, Enter") << "nothing/here" << int(Qt::Key_Enter);
    QTest::newRow("a folder, Escape") << "@/sub" << int(Qt::Key_Escape);
    QTest::newRow("half a name, Escape") << "@/su" << int(Qt::Key_Escape);
}

void TestPathBox::boxShowsThePanesFolderAgain()
{
    QFETCH(QString, typed);
    QFETCH(int, key);
    FolderFixture dir;
    dir.addFolder("sub");
    typed.replace(QLatin1Char('@'), dir.path());
    // The short form of the fixture folder is its last path component: for "/tmp/abc" the last '/'
    // is at index 4, so mid(5) gives "abc".
    const QString shown = dir.path().mid(dir.path().lastIndexOf(QLatin1Char('/')) + 1);
    BrowserPane pane(Pane::One);
    PathBox box;
    box.setExplorerPane(&pane);
    box.SetPath(dir.path());
    QTRY_COMPARE(box.Path(), dir.path());
    QCOMPARE(box.currentText(), shown);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.lineEdit()->setFocus();
    box.lineEdit()->selectAll();
    QTest::keyClicks(box.lineEdit(), typed);
    QCOMPARE(box.currentText(), typed);
    // The keys go where the user's go: to the completion list when it has opened.
    QWidget* popup = box.completer()->popup();
    // Whether the completion popup has opened by now depends on when the folder's names arrived,
    // so the key's target is chosen at the moment of the press.
    QTest::keyClick(popup->isVisible() ? popup : box.lineEdit(), Qt::Key(key));
    QTRY_COMPARE(box.currentText(), shown);
    QTRY_VERIFY(!popup->isVisible());
    QCOMPARE(pane.rootParsingName(), dir.path());
    QCOMPARE(box.Path(), dir.path());
}

void TestPathBox::attachShowsPaneWithoutPathChange()
{
    FolderFixture dir;
    BrowserPane one(Pane::One), two(Pane::Two);
    two.BrowseTo(ShellFolder::fromPath(dir.pathBytes()));
    QTRY_COMPARE(two.rootParsingName(), dir.path());
    PathBox box;
    // The spy is created after attaching pane one, so only what follows the switch to pane two is
    // counted.
    box.setExplorerPane(&one);
    QSignalSpy changed(&box, &PathBox::PathChange);
    box.setExplorerPane(&two);
    // Attaching takes the pane's folder into the box at once, with no PathChange.
    QCOMPARE(box.Path(), dir.path());
    QCOMPARE(changed.count(), 0);
    // A detached pane no longer moves the box.
    one.BrowseTo(ShellFolder::root());
    QTRY_COMPARE(one.rootParsingName(), QStringLiteral("/"));
    QCOMPARE(box.Path(), dir.path());
    // The attached pane browsing elsewhere does.
    two.BrowseTo(ShellFolder::root());
    QTRY_COMPARE(box.Path(), QStringLiteral("/"));
    QCOMPARE(changed.count(), 1);
    // A re-listing is no change of path.
    QSignalSpy rebuilt(&two, &BrowserPane::RootRebuild);
    two.Refresh();
    // RootRebuild marks the end of the re-listing; waiting for it, up to 5 s, gives any stray
    // PathChange time to arrive before the count is checked again.
    QVERIFY(rebuilt.wait(5000));
    QCOMPARE(changed.count(), 1);
}

void TestPathBox::historyFollowsTheBox()
{
    FolderFixture dir;
    dir.addFolder("x");
    dir.addFolder("y");
    const QString x = dir.path() + QStringLiteral("/x"), y = dir.path() + QStringLiteral("/y");
    BrowserPane one(Pane::One), two(Pane::Two);
    PathBox box;
    box.setExplorerPane(&one);
    box.SetPath(x);
    QTRY_COMPARE(box.Path(), x);
    box.setExplorerPane(&two); // the other pane becomes active and visits y
    box.SetPath(y);
    QTRY_COMPARE(box.Path(), y);
    // The history belongs to the box, not to a pane: it holds x then y although different panes
    // visited them.
    box.HistoryBack();
    // Back in pane 2 goes to the folder visited before y, which pane 1 visited.
    QTRY_COMPARE(two.rootParsingName(), x);
    QCOMPARE(one.rootParsingName(), x);
    box.HistoryForward();
    QTRY_COMPARE(two.rootParsingName(), y);
    box.HistoryForward(); // at the last entry: nothing
    // The short wait gives any browse the call might start time to show before the root is
    // checked.
    QTest::qWait(50);
    QCOMPARE(two.rootParsingName(), y);
    // Back and Forward move within the list without adding entries, so it still holds exactly x
    // and y.
    QCOMPARE(box.History().Entries(), QStringList({x, y}));
}

void TestPathBox::dropDownTreeBrowses()
{
    FolderFixture dir;
    dir.addFolder("sub");
    BrowserPane pane(Pane::One);
    PathBox box;
    box.setExplorerPane(&pane);
    box.SetPath(dir.path() + QStringLiteral("/sub"));
    QTRY_COMPARE(box.Path(), dir.path() + QStringLiteral("/sub"));
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // The drop-down tree is read only after showPopup has opened it.
    box.showPopup();
    QTreeWidget* tree = box.dropDownTree();
    QVERIFY(tree);
    QStringList tops;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        tops << tree->topLevelItem(i)->text(0);
    // The top-level order is fixed at both ends: the root first and the Trash's display name last,
    // with the Computer folder's display name between them.
    QCOMPARE(tops.first(), QStringLiteral("/"));
    QVERIFY(tops.contains(QStringLiteral("我的电脑")));
    QCOMPARE(tops.last(), QStringLiteral("回收站"));
    // The way down to the shown folder is there, with the shown folder current.
    QCOMPARE(tree->currentItem()->data(0, Qt::UserRole).toString(),
             dir.path() + QStringLiteral("/sub"));
    // Items keep their parsing path under Qt::UserRole, so the current item's parent must hold the
    // fixture folder itself.
    QCOMPARE(tree->currentItem()->parent()->data(0, Qt::UserRole).toString(), dir.path());
    // The Computer folder lists at least the home folder.
    QTreeWidgetItem* computer = tree->topLevelItem(tops.indexOf(QStringLiteral("我的电脑")));
    QVERIFY(computer->childCount() >= 1);

    QTreeWidgetItem* trash = tree->topLevelItem(tree->topLevelItemCount() - 1);
    // Emitting itemClicked stands in for a click on the Trash item, which must browse the pane
    // there and close the tree.
    emit tree->itemClicked(trash, 0);
    QTRY_COMPARE(pane.rootParsingName(), shellnames::trashPath());
    QVERIFY(!tree->isVisible());
}

void TestPathBox::completesFolders_data()
{
    QTest::addColumn<QString>("typed"); // "@" stands for the temporary folder
    QTest::addColumn<QStringList>("expected");

    // Files such as "alfile" and ".hfile" and the link to a file "lifile" never complete; folders
    // do, hidden ones and a link to a folder included. A trailing "/" lists a folder's children,
    // and "~" stands for HOME, pointed at the fixture folder below.
    QTest::newRow("folders only") << "@/al" << QStringList{"@/albatross", "@/alpha"};
    QTest::newRow("hidden folders") << "@/.h" << QStringList{"@/.hidden"};
    QTest::newRow("a link to a folder") << "@/li" << QStringList{"@/link"};
    QTest::newRow("a folder further down") << "@/alpha/" << QStringList{"@/alpha/inner"};
    QTest::newRow("under the home folder") << "~/al" << QStringList{"~/albatross", "~/alpha"};
}

void TestPathBox::completesFolders()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, expected);
    FolderFixture dir;
    dir.addFolder("alpha");
    dir.addFolder("alpha/inner");
    dir.addFolder("albatross");
    dir.addFolder(".hidden");
    dir.addFile("alfile");
    dir.addFile(".hfile");
    ::symlink("alpha", (dir.pathBytes() + "/link").constData());
    ::symlink("alfile", (dir.pathBytes() + "/lifile").constData());
    // Both links above are relative names, so "link" points at the "alpha" folder beside it and
    // "lifile" at the file "alfile".
    typed.replace(QLatin1Char('@'), dir.path());
    // The "~" rows keep "~" in their expected entries, so completions must come back in the form
    // they were typed.
    expected.replaceInStrings(QStringLiteral("@"), dir.path());
    const QByteArray home = qgetenv("HOME");
    // The scope guard puts the old HOME back on every way out of the function, including a failed
    // check that returns early.
    qputenv("HOME", dir.pathBytes());
    auto restoreHome = qScopeGuard([&] { qputenv("HOME", home); });

    PathBox box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QCompleter* completer = box.completer();
    QVERIFY(completer);
    box.lineEdit()->clear();
    QTest::keyClicks(box.lineEdit(), typed);
    // The folder's names arrive from a thread of their own.
    auto completions = [&] {
        QStringList found;
        completer->setCompletionPrefix(box.lineEdit()->text());
        for (int i = 0; completer->setCurrentRow(i); ++i)
            found << completer->currentCompletion();
        found.sort();
        return found;
    };
    QTRY_COMPARE(completions(), expected);
}

void TestPathBox::pickedCompletionIsEntered()
{
    FolderFixture dir;
    dir.addFolder("alpha");
    dir.addFolder("beta");
    BrowserPane pane(Pane::One);
    PathBox box;
    box.setExplorerPane(&pane);
    box.SetPath(dir.path());
    QTRY_COMPARE(box.Path(), dir.path());
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.lineEdit()->setFocus();
    box.lineEdit()->selectAll();
    QTest::keyClicks(box.lineEdit(), dir.path() + QStringLiteral("/"));
    // The list opens by itself once the folder's names come, in their shown order.
    QAbstractItemView* popup = box.completer()->popup();
    QTRY_VERIFY(popup->isVisible());
    QCOMPARE(popup->model()->rowCount(), 2);
    QCOMPARE(popup->model()->index(0, 0).data().toString(), dir.path() + QStringLiteral("/alpha"));
    // The first Down makes the first row current and the second moves to "beta", which Return then
    // enters.
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);
    QTRY_COMPARE(pane.rootParsingName(), dir.path() + QStringLiteral("/beta"));
    QCOMPARE(box.currentText(), QStringLiteral("beta"));
}

void TestPathBox::deadFolderHoldsNothing()
{
    FolderFixture dir;
    dir.addFolder("dead");
    dir.addFolder("alpha");
    dir.addFolder("albatross");
    DeadMount dead(dir.pathBytes() + "/dead");
    // DeadMount provides a folder whose reads never return; without the right to mount, the slot
    // is skipped.
    if (!dead.mounted())
        QSKIP("a folder that never answers needs the right to mount a file system");
    // A box that waits on the dead folder would wait for ever: that ends the test here.
    std::promise<void> finished;
    // The watchdog waits on the promise's future; if the rest has not finished within 60 s it
    // prints a failure line and calls std::_Exit, which ends the process at once without running
    // destructors or atexit handlers.
    std::thread watchdog([ended = finished.get_future()] {
        if (ended.wait_for(std::chrono::seconds(60)) == std::future_status::timeout) {
            std::fputs("FAIL!  : the path box waits on a folder that never answers\n", stderr);
            std::_Exit(1);
        }
    });
    // The guard fulfils the promise and joins the thread on every exit from here on; a std::thread
    // still joinable when destroyed calls std::terminate.
    auto stopWatchdog = qScopeGuard([&] {
        finished.set_value();
        watchdog.join();
    });
    {
        // The box lives in its own block so it is destroyed before the watchdog stops: if its
        // destruction waited on the hung reads, the watchdog would end the process.
        PathBox box;
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.lineEdit()->setFocus();
        // Typing into the dead folder returns at once: it is read elsewhere.
        QTest::keyClicks(box.lineEdit(), dir.path() + QStringLiteral("/dead/a"));
        QTest::qWait(50);
        // After 50 ms of event processing the text is still exactly as typed.
        QCOMPARE(box.lineEdit()->text(), dir.path() + QStringLiteral("/dead/a"));
        // Another folder completes meanwhile, and its list opens.
        box.lineEdit()->selectAll();
        QTest::keyClicks(box.lineEdit(), dir.path() + QStringLiteral("/al"));
        QTRY_VERIFY(box.completer()->popup()->isVisible());
        // "al" matches the two folders "alpha" and "albatross".
        QCOMPARE(box.completer()->completionCount(), 2);
        // The typed entry's check of a dead folder doesn't hold the box either.
        QSignalSpy invalid(&box, &PathBox::InvalidEntry);
        box.enterText(dir.path() + QStringLiteral("/dead/x"));
        QTest::qWait(50);
        // No InvalidEntry has come 50 ms after entering: the check of the dead folder is still
        // waiting, not failing.
        QCOMPARE(invalid.count(), 0);
    } // the box goes away although the readings still hang
}

void TestPathBox::deadFolderGoesToThePane()
{
    FolderFixture dir;
    dir.addFolder("dead");
    dir.addFolder("alive");
    DeadMount dead(dir.pathBytes() + "/dead");
    if (!dead.mounted())
        QSKIP(qPrintable(dead.problem()));
    BrowserPane pane(Pane::One);
    PathBox box;
    box.setExplorerPane(&pane);
    box.SetPath(dir.path());
    QTRY_COMPARE(pane.rootParsingName(), dir.path());
    // The check of the typed folder never answers: the pane is sent there all the
    // same, and says that it is reading it and that it can be left.
    // (The folder holding it is still being read too: its listing waits at the mount.)
    QSignalSpy invalid(&box, &PathBox::InvalidEntry);
    box.enterText(dir.path() + QStringLiteral("/dead"));
    const QString reading = QStringLiteral("正在读取“%1/dead”").arg(dir.path());
    // The pane's message is built from the dead folder's path; up to 5 s is allowed for it to
    // appear, while the root stays the fixture folder and no InvalidEntry is raised.
    QTRY_VERIFY_WITH_TIMEOUT(pane.message().contains(reading), 5000);
    QCOMPARE(invalid.count(), 0);
    QCOMPARE(pane.rootParsingName(), dir.path());
    // Left for a folder that answers.
    box.enterText(dir.path() + QStringLiteral("/alive"));
    // Entering a folder that answers moves the root there and clears the pane's message.
    QTRY_COMPARE(pane.rootParsingName(), dir.path() + QStringLiteral("/alive"));
    QTRY_COMPARE(pane.message(), QString());
    QCOMPARE(box.Path(), dir.path() + QStringLiteral("/alive"));
}

VORLA_TEST_WIDGETS_MAIN(TestPathBox)
#include "tst_pathbox.moc"
