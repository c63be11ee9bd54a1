// The browser pane over real temporary folders: list and details views, selection
// kept across view switches and listing changes, opening folders, folders that cannot
// be listed (their long paths elided), folders that take long to read, in-place
// rename on disk.

#include "folderfixture.h"

#include "base/plaintext.h"
#include "panes/browserpane.h"
#include "panes/itemgridview.h"
#include "panes/paneviews.h"
#include "shell/foldermodel.h"
#include "shell/folderroles.h"
#include "shell/foldersortmodel.h"
#include "shell/fsname.h"

#include "support/testmain.h"
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

/// Shows a folder and waits until its listing has finished.
bool browseAndWait(BrowserPane& pane, const FolderFixture& dir, const QByteArray& sub = {})
{
    // The spy exists before BrowseTo, so a listing that finishes during the call is still caught;
    // false after 5000 ms without EnumFinished.
    QSignalSpy finished(&pane, &BrowserPane::EnumFinished);
    // An empty sub means the fixture's own folder; otherwise sub is joined with '/' as raw bytes.
    pane.BrowseTo(
        ShellFolder::fromPath(sub.isEmpty() ? dir.pathBytes() : dir.pathBytes() + '/' + sub));
    return finished.wait(5000);
}

// Display text of column 0 in proxy order, so sorting, folders-first and hidden-item filtering all
// show in the result.
QStringList shownNames(const BrowserPane& pane)
{
    QStringList names;
    for (int row = 0; row < pane.proxyModel()->rowCount(); ++row)
        names << pane.proxyModel()->index(row, 0).data().toString();
    return names;
}

// Names in the order selectedItems gives them; after a descending sort that order flips with the
// view.
QStringList selectedNames(const BrowserPane& pane)
{
    QStringList names;
    for (const QModelIndex& index : pane.selectedItems())
        names << index.data().toString();
    return names;
}

} // namespace

class TestBrowserPane : public QObject {
    Q_OBJECT
private slots:
    void startsInListView();
    void detailsViewKeepsSelection();
    void selectionKeptAcrossListingChanges();
    void unknownModeChangesNothing();
    void openFolderBrowsesIt();
    void enterOpensTheCurrentFolder_data();
    void enterOpensTheCurrentFolder();
    void headerMenuHidesColumns_data();
    void headerMenuHidesColumns();
    void unlistableFolderKeepsThePane_data();
    void unlistableFolderKeepsThePane();
    void unreachablePathIsElided();
    void hungFolderSaysItIsLoading();
    void hiddenItemsFollowTheSetting();
    void renameThroughEditor();
    void renameKeepsStrayBytes();
    void failedRenameIsTold();
    void selectWhenListed();
    void coloursReachTheViews();
    void pressReportsBeforeHandling();
    void listItemsAsWideAsTheirNames();
};

// A new pane opens on the computer folder in an ungrouped list view over the proxy model; browsing
// a real folder rebuilds the root once.
void TestBrowserPane::startsInListView()
{
    FolderFixture dir;
    dir.addFile("a.txt");
    dir.addFolder("sub");
    BrowserPane pane(Pane::One);
    QVERIFY(pane.rootFolder() == ShellFolder::computer());
    QCOMPARE(pane.viewMode(), ViewMode::List);
    auto* list = qobject_cast<ItemGridView*>(pane.currentView());
    QVERIFY(list);
    QCOMPARE(list->mode(), ViewMode::List);
    QVERIFY(!list->isGrouped());
    QCOMPARE(list->model(), pane.proxyModel());

    QSignalSpy rebuilt(&pane, &BrowserPane::RootRebuild);
    QVERIFY(browseAndWait(pane, dir));
    QCOMPARE(rebuilt.count(), 1);
    QCOMPARE(pane.rootParsingName(), dir.path());
    // "sub" precedes "a.txt" although it sorts later by name.
    QCOMPARE(shownNames(pane), QStringList({"sub", "a.txt"})); // folders first
}

void TestBrowserPane::detailsViewKeepsSelection()
{
    FolderFixture dir;
    // Byte order would give File1, file10, file2, file3; the expected order shows the sort ignores
    // case and compares digits as numbers.
    for (const char* name : {"file10", "file2", "File1", "file3"})
        dir.addFile(name);
    BrowserPane pane(Pane::One);
    QVERIFY(browseAndWait(pane, dir));
    QCOMPARE(shownNames(pane), QStringList({"File1", "file2", "file3", "file10"}));
    // The second call, with false, keeps file2 selected and makes file10 the current item.
    pane.selectItem(pane.proxyModel()->index(1, 0), true);
    pane.selectItem(pane.proxyModel()->index(3, 0), false);

    QVERIFY(pane.setViewMode(ViewMode::Details));
    QAbstractItemView* details = pane.currentView();
    QCOMPARE(details->objectName(), QStringLiteral("DetailsView"));
    QHeaderView* header = columnHeader(details);
    QVERIFY(header);
    // The details view shares the pane's selection model, which is why the selection survives the
    // switch.
    QCOMPARE(details->selectionModel(), pane.selectionModel());
    QCOMPARE(header->count(), 5);
    QStringList titles;
    for (int column = 0; column < 5; ++column)
        titles << pane.proxyModel()->headerData(column, Qt::Horizontal).toString();
    QCOMPARE(titles, QStringList({"名称", "大小", "修改时间", "类型", "属性"}));
    QVERIFY(header->sectionsMovable());
    QCOMPARE(selectedNames(pane), QStringList({"file2", "file10"}));
    QCOMPARE(pane.selectionModel()->currentIndex().data().toString(), QStringLiteral("file10"));

    // A click on a column header sorts through the proxy; the selection stays.
    header->setSortIndicator(0, Qt::DescendingOrder);
    QCOMPARE(shownNames(pane), QStringList({"file10", "file3", "file2", "File1"}));
    QCOMPARE(selectedNames(pane), QStringList({"file10", "file2"}));
    QVERIFY(pane.setViewMode(ViewMode::List));
    QCOMPARE(selectedNames(pane), QStringList({"file10", "file2"}));
}

void TestBrowserPane::selectionKeptAcrossListingChanges()
{
    FolderFixture dir;
    for (const char* name : {"b", "c", "d"})
        dir.addFile(name);
    BrowserPane pane(Pane::One);
    QVERIFY(browseAndWait(pane, dir));
    // findItem takes the full path in the form itemPath builds.
    pane.selectItem(pane.findItem(dir.itemPath("c")), true);

    // Another process adds an item before it and removes one; the notifier hands the
    // names to the model.
    dir.addFile("a");
    dir.remove("b");
    QSignalSpy notified(&pane, &BrowserPane::ShellNotify);
    // The changed names go to the model directly, as the notifier would pass them; ShellNotify
    // tells when the pane has applied them.
    pane.folderModel()->applyChanges({"a", "b"});
    QVERIFY(notified.wait(5000));
    QCOMPARE(shownNames(pane), QStringList({"a", "c", "d"}));
    QCOMPARE(selectedNames(pane), QStringList({"c"}));
    QCOMPARE(pane.selectionModel()->currentIndex().data().toString(), QStringLiteral("c"));
}

// Values outside the known modes make setViewMode return false and leave the list view in place.
void TestBrowserPane::unknownModeChangesNothing()
{
    BrowserPane pane(Pane::Two);
    QVERIFY(!pane.setViewMode(ViewMode(42)));
    QVERIFY(!pane.setViewMode(ViewMode(-1)));
    QCOMPARE(pane.viewMode(), ViewMode::List);
}

void TestBrowserPane::openFolderBrowsesIt()
{
    FolderFixture dir;
    dir.addFolder("sub");
    // The joined path puts "inner" inside "sub".
    dir.addFile("sub/inner");
    BrowserPane pane(Pane::One);
    QVERIFY(browseAndWait(pane, dir));
    QSignalSpy finished(&pane, &BrowserPane::EnumFinished);
    // Row 0 is "sub", the only entry; opening a folder browses into it.
    pane.openItem(pane.proxyModel()->index(0, 0));
    QVERIFY(finished.wait(5000));
    QCOMPARE(pane.rootParsingName(), dir.itemPath("sub"));
    QCOMPARE(shownNames(pane), QStringList({"inner"}));
    // Going up finishes later, hence QTRY.
    pane.BrowseToParent();
    QTRY_COMPARE(pane.rootParsingName(), dir.path());
}

void TestBrowserPane::enterOpensTheCurrentFolder_data()
{
    QTest::addColumn<ViewMode>("mode");
    QTest::newRow("list") << ViewMode::List;
    QTest::newRow("details") << ViewMode::Details;
}

void TestBrowserPane::enterOpensTheCurrentFolder()
{
    QFETCH(ViewMode, mode);
    FolderFixture dir;
    dir.addFolder("a");
    dir.addFolder("b");
    BrowserPane pane(Pane::One);
    // The mode is set before the pane is shown and a folder listed, so Enter is checked in
    // whichever view was built first.
    pane.setViewMode(mode);
    pane.resize(400, 300);
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    QVERIFY(browseAndWait(pane, dir));
    QAbstractItemView* view = pane.currentView();
    view->setFocus();
    // Selecting row 0 ("a") makes it current, so one Down lands on "b".
    pane.selectItem(pane.proxyModel()->index(0, 0), true);
    QTest::keyClick(view, Qt::Key_Down); // to "b"
    QCOMPARE(pane.selectionModel()->currentIndex().data().toString(), QStringLiteral("b"));
    QTest::keyClick(view, Qt::Key_Return);
    QTRY_COMPARE(pane.rootParsingName(), dir.itemPath("b"));
}

void TestBrowserPane::headerMenuHidesColumns_data()
{
    QTest::addColumn<bool>("grouped");
    QTest::newRow("details") << false;
    QTest::newRow("grouped details") << true;
}

void TestBrowserPane::headerMenuHidesColumns()
{
    QFETCH(bool, grouped);
    BrowserPane pane(Pane::One);
    // Grouping by type with grouped on exercises the header menu on the grouped details view as
    // well.
    pane.setGroupingColumn(FolderColumn::Type);
    pane.setGrouped(grouped);
    pane.setViewMode(ViewMode::Details);
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    // No folder is browsed, so the pane still shows the computer folder; QTRY waits for its five
    // columns.
    QTRY_COMPARE(pane.proxyModel()->columnCount(), 5);
    QHeaderView* header = columnHeader(pane.currentView());
    QVERIFY(header);
    // The menu runs its own event loop; pick "类型" from it once it shows.
    QStringList offered;
    bool nameEnabled = true;
    // The timer fires inside the menu's own loop: it records every offered column and whether the
    // name column is enabled, triggers the type column, then closes the menu so the emit below
    // returns.
    QTimer::singleShot(100, this, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        for (QAction* action : menu->actions()) {
            offered << action->text();
            if (action->text() == QStringLiteral("名称"))
                nameEnabled = action->isEnabled();
        }
        for (QAction* action : menu->actions())
            if (action->text() == QStringLiteral("类型"))
                action->trigger();
        menu->close();
    });
    // Emitting the header's signal stands for a right-click at (5,5) and returns only once the
    // menu closes.
    emit header->customContextMenuRequested(QPoint(5, 5));
    QCOMPARE(offered, QStringList({"名称", "大小", "修改时间", "类型", "属性"}));
    QVERIFY(!nameEnabled); // the name column always stays
    QVERIFY(header->isSectionHidden(FolderColumn::Type));
    QVERIFY(!header->isSectionHidden(FolderColumn::Size));
}

void TestBrowserPane::unlistableFolderKeepsThePane_data()
{
    QTest::addColumn<QByteArray>("target");
    // One target does not exist, the other exists but is a file.
    QTest::newRow("missing folder") << QByteArray("gone");
    QTest::newRow("a file, not a folder") << QByteArray("file");
}

void TestBrowserPane::unlistableFolderKeepsThePane()
{
    QFETCH(QByteArray, target);
    FolderFixture dir;
    dir.addFile("file");
    BrowserPane pane(Pane::One);
    QVERIFY(browseAndWait(pane, dir));
    // The spy starts after the good listing; a failed browse must not rebuild the root.
    QSignalSpy rebuilt(&pane, &BrowserPane::RootRebuild);
    pane.BrowseTo(ShellFolder::fromPath(dir.pathBytes() + '/' + target));
    // The message comes asynchronously and must name the target.
    QTRY_VERIFY(!pane.message().isEmpty());
    QVERIFY2(pane.message().contains(QString::fromUtf8(target)), qPrintable(pane.message()));
    QCOMPARE(rebuilt.count(), 0);
    // The pane keeps the folder it already showed, with its items.
    QCOMPARE(pane.rootParsingName(), dir.path());
    QCOMPARE(shownNames(pane), QStringList({"file"}));
    // The next folder listed takes the message away.
    QVERIFY(browseAndWait(pane, dir));
    QCOMPARE(pane.message(), QString());
}

void TestBrowserPane::unreachablePathIsElided()
{
    FolderFixture dir;
    BrowserPane pane(Pane::One);
    pane.resize(400, 300);
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    QVERIFY(browseAndWait(pane, dir));
    // 8,000 characters of a folder that is not there, ending in a name that looks like
    // markup and holds a newline.
    QByteArray path = dir.pathBytes();
    while (path.size() < 8000)
        path += "/" + QByteArray(100, 'x');
    path += "/<b>end\nname</b>";
    pane.BrowseTo(ShellFolder::fromPath(path));
    QTRY_VERIFY(!pane.message().isEmpty());
    // The whole decoded path in display form; the message holds it uncut and the tooltip is built
    // from it.
    const QString whole = fsname::display(fsname::decode(path));
    QVERIFY(pane.message().contains(whole));
    const auto* label = pane.findChild<QLabel*>(QStringLiteral("PaneMessage"));
    QVERIFY(label);
    // Plain text, so the name's "<b>" is shown as characters.
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QCOMPARE(label->toolTip(), plaintext::toolTip(whole));
    // Cut in the middle: the start and the name stay, every line fits the pane.
    const QString shown = pane.shownMessage();
    // An ellipsis (U+2026) marks the cut, and the name's newline is shown as U+240A, so the name
    // stays whole on one line.
    QVERIFY2(shown.contains(QChar(0x2026)) && shown.contains(QStringLiteral("end\u240Aname")),
             qPrintable(shown));
    QVERIFY(shown.contains(dir.path().left(10)));
    // Lines are split on '\n' so each line the label draws is measured on its own.
    for (const QString& line : shown.split(QLatin1Char('\n')))
        QVERIFY2(label->fontMetrics().horizontalAdvance(line) < pane.width(), qPrintable(line));
    QVERIFY(label->width() <= pane.width());
    // A wider pane shows more of the path.
    pane.resize(800, 300);
    // Widening the pane re-elides the message to a longer text.
    QTRY_VERIFY(pane.shownMessage().size() > shown.size());
}

void TestBrowserPane::hungFolderSaysItIsLoading()
{
    FolderFixture dir;
    dir.addFile("here");
    BrowserPane pane(Pane::One);
    QVERIFY(browseAndWait(pane, dir));
    // The Computer folder stands for a folder that doesn't answer: its children are
    // asked for on the listing thread, which waits here until released.
    struct Gate {
        std::mutex mutex;
        std::condition_variable released;
        bool open = false;
    };
    const auto gate = std::make_shared<Gate>();
    pane.folderModel()->setComputerProvider([gate] {
        std::unique_lock lock(gate->mutex);
        // The predicate makes a spurious wakeup go back to waiting until open is true.
        gate->released.wait(lock, [&] { return gate->open; });
        return QList<ComputerItem>();
    });
    // Declared after the pane, so it runs first on exit: the listing thread is released with an
    // empty list before the pane is destroyed.
    const auto release = qScopeGuard([gate] {
        std::lock_guard lock(gate->mutex);
        gate->open = true;
        gate->released.notify_all();
    });
    pane.BrowseTo(ShellFolder::computer());
    // Straight after BrowseTo nothing is said yet.
    QCOMPARE(pane.message(), QString()); // a quick listing says nothing
    // Within 3000 ms the still-blocked listing must produce a message naming the folder and
    // pointing elsewhere.
    QTRY_VERIFY_WITH_TIMEOUT(!pane.message().isEmpty(), 3000);
    QVERIFY2(pane.message().contains(QStringLiteral("正在读取“我的电脑”"))
                 && pane.message().contains(QStringLiteral("其他文件夹")),
             qPrintable(pane.message()));
    QCOMPARE(pane.rootParsingName(), dir.path()); // still showing what it showed
    // It can be left while it hangs, and the message goes with it.
    QVERIFY(browseAndWait(pane, dir));
    QCOMPARE(pane.message(), QString());
    QCOMPARE(shownNames(pane), QStringList({"here"}));
}

void TestBrowserPane::hiddenItemsFollowTheSetting()
{
    FolderFixture dir;
    // ".dot" is hidden; by default the pane shows it.
    dir.addFile(".dot");
    dir.addFile("plain");
    BrowserPane pane(Pane::One);
    QVERIFY(browseAndWait(pane, dir));
    QCOMPARE(shownNames(pane), QStringList({".dot", "plain"}));
    QSignalSpy finished(&pane, &BrowserPane::EnumFinished);
    // Turning hidden items off relists the folder, which emits EnumFinished again.
    pane.setShowHiddenFiles(false);
    QVERIFY(finished.wait(5000));
    QCOMPARE(shownNames(pane), QStringList({"plain"}));
}

void TestBrowserPane::renameThroughEditor()
{
    FolderFixture dir;
    dir.addFile("notes.txt", "keep me");
    dir.addFile("other");
    BrowserPane pane(Pane::One);
    pane.resize(400, 300);
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    QVERIFY(browseAndWait(pane, dir));

    // editItem opens an in-place QLineEdit inside the current view.
    pane.editItem(pane.findItem(dir.itemPath("notes.txt")));
    auto* editor = pane.currentView()->findChild<QLineEdit*>();
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("notes.txt"));
    // Only the part before the extension is selected, once the editor sets its selection.
    QTRY_COMPARE(editor->selectedText(), QStringLiteral("notes")); // the extension stays
    editor->setText(QStringLiteral("plans.txt"));
    QTest::keyClick(editor, Qt::Key_Return);

    QTRY_VERIFY(dir.exists("plans.txt")); // the editor commits on the next turn of the event loop
    QVERIFY(!dir.exists("notes.txt"));
    // "plans.txt" now sorts after "other", and the renamed item stays selected.
    QTRY_COMPARE(shownNames(pane), QStringList({"other", "plans.txt"}));
    QTRY_COMPARE(selectedNames(pane), QStringList({"plans.txt"}));
}

void TestBrowserPane::renameKeepsStrayBytes()
{
    FolderFixture dir;
    // The byte 0xE9 alone is not valid UTF-8; the NameBytes role keeps the name's bytes as they
    // are on disk.
    dir.addFile("caf\xe9", "bytes");
    BrowserPane pane(Pane::One);
    QVERIFY(browseAndWait(pane, dir));
    const QModelIndex item = pane.proxyModel()->index(0, 0);
    QCOMPARE(item.data(FolderRole::NameBytes).toByteArray(), QByteArray("caf\xe9"));
    // The rename finds the file by its raw bytes and writes the new name as UTF-8, so the old byte
    // name is gone afterwards.
    QVERIFY(pane.renameItem(item, QStringLiteral("café")));
    QVERIFY(dir.exists("café"));
    QVERIFY(!dir.exists("caf\xe9"));
    QTRY_COMPARE(shownNames(pane), QStringList({"café"}));
}

void TestBrowserPane::failedRenameIsTold()
{
    FolderFixture dir;
    dir.addFile("a", "first");
    dir.addFile("b", "second");
    BrowserPane pane(Pane::One);
    QVERIFY(browseAndWait(pane, dir));
    QSignalSpy told(&pane, &BrowserPane::userMessage);
    // Renaming onto an existing name fails: false, one userMessage naming the target in quotes,
    // and both files still there.
    QVERIFY(!pane.renameItem(pane.findItem(dir.itemPath("a")), QStringLiteral("b")));
    QCOMPARE(told.size(), 1);
    QVERIFY(told.first().first().toString().contains(QStringLiteral("“b”")));
    QVERIFY(dir.exists("a"));
    QVERIFY(dir.exists("b"));
}

void TestBrowserPane::selectWhenListed()
{
    FolderFixture dir;
    dir.addFolder("sub");
    dir.addFile("sub/target");
    dir.addFile("target"); // the same name in the folder being left must not match
    BrowserPane pane(Pane::One);
    QVERIFY(browseAndWait(pane, dir));
    QSignalSpy finished(&pane, &BrowserPane::EnumFinished);
    pane.BrowseTo(ShellFolder::fromPath(dir.pathBytes() + "/sub"));
    // Asked while the listing of "sub" is still pending; nothing is selected until it finishes.
    pane.selectWhenListed("target");
    QVERIFY(pane.selectedItems().isEmpty());
    QVERIFY(finished.wait(5000));
    QCOMPARE(pane.rootParsingName(), dir.itemPath("sub"));
    // Only sub/target is selected, identified by its full parsing name.
    QCOMPARE(pane.selectedItems().size(), 1);
    QCOMPARE(pane.selectedItems().value(0).data(FolderRole::ParsingName).toString(),
             dir.itemPath("sub/target"));
}

void TestBrowserPane::coloursReachTheViews()
{
    BrowserPane pane(Pane::Two);
    // The low byte is red, then green, then blue: 0x00CCBBAA gives (0xAA, 0xBB, 0xCC).
    pane.setColorNumber(0x00CCBBAA);
    QCOMPARE(pane.backgroundColor(), QColor(0xAA, 0xBB, 0xCC));
    QCOMPARE(pane.currentView()->viewport()->palette().color(QPalette::Base),
             QColor(0xAA, 0xBB, 0xCC));
    // A view built after the colour was set gets the same base colour.
    pane.setViewMode(ViewMode::Details);
    QCOMPARE(pane.currentView()->viewport()->palette().color(QPalette::Base),
             QColor(0xAA, 0xBB, 0xCC));
}

void TestBrowserPane::pressReportsBeforeHandling()
{
    FolderFixture dir;
    dir.addFile("a");
    BrowserPane pane(Pane::Two);
    pane.resize(300, 200);
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    QVERIFY(browseAndWait(pane, dir));
    // Starts true, so the check fails if the handler never runs.
    bool selectedAtPress = true;
    // Connected before the spy; records whether anything was selected when MouseDown arrived,
    // which shows the signal is sent before the view handles the press.
    connect(&pane, &BrowserPane::MouseDown, this,
            [&] { selectedAtPress = !pane.selectedItems().isEmpty(); });
    QSignalSpy pressed(&pane, &BrowserPane::MouseDown);
    QWidget* viewport = pane.currentView()->viewport();
    const QRect first = pane.currentView()->visualRect(pane.proxyModel()->index(0, 0));
    QTest::mouseClick(viewport, Qt::LeftButton, {}, first.center());
    QCOMPARE(pressed.count(), 1);
    QCOMPARE(pressed.at(0).at(0).value<Qt::MouseButton>(), Qt::LeftButton);
    QVERIFY(!selectedAtPress);
    QCOMPARE(pane.selectedItems().size(), 1);
    // A press on the view's scrollbar reports MouseDown too.
    QTest::mousePress(pane.currentView()->horizontalScrollBar(), Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(pressed.count(), 2);
}

void TestBrowserPane::listItemsAsWideAsTheirNames()
{
    // The list view's columns are as wide as the widest name, measured without
    // shaping every name; each name must still be drawn whole, whatever its script.
    // Kerning and ligatures only narrow a name, so the columns may be a little wider
    // than the widest name drawn, never narrower.
    const char* const names[] = {
        "a",
        "report.txt",
        "AVAVAV To Te Yo fiffl WAW.pdf",
        "a long name of a file that goes on and on and on for quite a while.tar.gz",
        "Überweisung – Grüße, façade, naïve.odt",
        "中文文件名.txt",
        "مرحبا بالعالم.txt",
        "e\xcc\x81"
        "e\xcc\x81"
        " combining.txt",
        "emoji \xf0\x9f\x98\x80.png",
        "tab\tand newline\n.txt",
        "   spaces   ",
    };
    FolderFixture dir;
    for (const char* name : names)
        dir.addFile(name);
    BrowserPane pane(Pane::One);
    pane.resize(900, 300);
    pane.show();
    QVERIFY(browseAndWait(pane, dir));
    auto* list = qobject_cast<ItemGridView*>(pane.currentView());
    QVERIFY(list);
    QCOMPARE(pane.proxyModel()->rowCount(), int(std::size(names)));
    const QFontMetrics fm = list->fontMetrics();
    int widest = 0;
    for (int row = 0; row < pane.proxyModel()->rowCount(); ++row) {
        const QModelIndex index = pane.proxyModel()->index(row, 0);
        const QString name = index.data().toString();
        // The room each item gets for its text; elidedText returns the name unchanged only if it
        // fits.
        const int room = list->textRect(index).width();
        QVERIFY2(fm.elidedText(name, Qt::ElideMiddle, room) == name,
                 qPrintable(name + QStringLiteral(" in %1 pixels").arg(room)));
        widest = std::max(widest, fm.horizontalAdvance(name));
    }
    // Every column is as wide as row 0's: at most the widest name plus a tenth plus 3 pixels, so
    // 400 allows up to 443.
    const int room = list->textRect(pane.proxyModel()->index(0, 0)).width();
    QVERIFY2(room <= widest + widest / 10 + 3,
             qPrintable(QStringLiteral("%1 pixels for %2").arg(room).arg(widest)));

    // A longer name arriving widens every column; one longer than the view is cut to it.
    const QString longer = QString(200, QLatin1Char('w')) + QStringLiteral(".txt");
    dir.addFile(longer.toUtf8().constData());
    pane.Refresh();
    QTRY_COMPARE(pane.proxyModel()->rowCount(), int(std::size(names)) + 1);
    // After the refresh every cell grows by more than 30 pixels but never past the viewport's
    // width.
    QTRY_VERIFY(list->cellSize().width() > room + 30);
    QVERIFY(list->cellSize().width() <= list->viewport()->width());
}

VORLA_TEST_WIDGETS_MAIN(TestBrowserPane)
#include "tst_browserpane.moc"
