// The browser pane over a model of a real temporary folder: list and details views,
// selection kept across view switches, opening folders, in-place rename on disk.

#include "folderfixture.h"

#include "app/usermessage.h"
#include "panes/browserpane.h"
#include "panes/paneviews.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTreeView>
#include <QtTest>

class TestBrowserPane : public QObject {
    Q_OBJECT
private slots:
    void startsInListView();
    void detailsViewKeepsSelection();
    void unknownModeChangesNothing();
    void openFolderBrowsesIt();
    void renameThroughEditor();
    void failedRenameIsTold();
    void selectWhenListed();
    void coloursReachTheViews();
    void pressReportsBeforeHandling();
};

void TestBrowserPane::startsInListView()
{
    FolderFixture dir;
    dir.addFile("a.txt");
    dir.addFolder("sub");
    BrowserPane pane(1);
    pane.setSourceModel(dir.makeModel(&pane));
    QCOMPARE(pane.viewMode(), int(PaneView::List));
    auto* list = qobject_cast<QListView*>(pane.currentView());
    QVERIFY(list);
    QCOMPARE(list->flow(), QListView::TopToBottom);
    QVERIFY(list->isWrapping());
    QCOMPARE(list->viewMode(), QListView::ListMode);
    QCOMPARE(list->model(), pane.proxyModel());
    QCOMPARE(pane.proxyModel()->rowCount(), 2);
    QVERIFY(pane.rootFolder() == ShellFolder::computer());
}

void TestBrowserPane::detailsViewKeepsSelection()
{
    FolderFixture dir;
    for (const char* name : {"b", "a", "d", "c"})
        dir.addFile(name);
    BrowserPane pane(1);
    pane.setSourceModel(dir.makeModel(&pane));
    pane.selectItem(pane.proxyModel()->index(1, 0), true);
    pane.selectItem(pane.proxyModel()->index(3, 0), false);

    QVERIFY(pane.setViewMode(PaneView::Details));
    auto* details = qobject_cast<QTreeView*>(pane.currentView());
    QVERIFY(details);
    QVERIFY(!details->rootIsDecorated());
    QCOMPARE(details->selectionModel(), pane.selectionModel());
    QCOMPARE(details->header()->count(), 5);
    QCOMPARE(pane.proxyModel()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("名称"));
    QVERIFY(details->header()->sectionsMovable());

    QStringList selected;
    for (const QModelIndex& index : pane.selectedItems())
        selected << index.data().toString();
    QCOMPARE(selected, QStringList({"b", "d"}));
    QCOMPARE(pane.selectionModel()->currentIndex().data().toString(), QStringLiteral("d"));

    // A click on a column header sorts through the proxy.
    details->sortByColumn(0, Qt::DescendingOrder);
    QCOMPARE(pane.proxyModel()->index(0, 0).data().toString(), QStringLiteral("d"));
    QVERIFY(pane.setViewMode(PaneView::List));
    QCOMPARE(pane.selectedItems().size(), 2);
}

void TestBrowserPane::unknownModeChangesNothing()
{
    BrowserPane pane(2);
    QVERIFY(!pane.setViewMode(42));
    QVERIFY(!pane.setViewMode(-1));
    QCOMPARE(pane.viewMode(), int(PaneView::List));
}

void TestBrowserPane::openFolderBrowsesIt()
{
    FolderFixture dir;
    dir.addFolder("sub");
    BrowserPane pane(1);
    pane.setSourceModel(dir.makeModel(&pane));
    QSignalSpy rebuilt(&pane, &BrowserPane::RootRebuild);
    pane.openItem(pane.proxyModel()->index(0, 0));
    QCOMPARE(rebuilt.count(), 1);
    QCOMPARE(pane.rootParsingName(), dir.path() + QStringLiteral("/sub"));
    pane.BrowseToParent();
    QCOMPARE(pane.rootParsingName(), dir.path());
    pane.BrowseTo(ShellFolder::root());
    pane.BrowseToParent(); // nothing above the root
    QCOMPARE(pane.rootParsingName(), QStringLiteral("/"));
}

void TestBrowserPane::renameThroughEditor()
{
    FolderFixture dir;
    dir.addFile("notes.txt", "keep me");
    BrowserPane pane(1);
    auto* model = dir.makeModel(&pane);
    pane.setSourceModel(model);
    pane.BrowseTo(ShellFolder::fromPath(dir.pathBytes()));
    pane.resize(400, 300);
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));

    pane.editItem(pane.proxyModel()->index(0, 0));
    auto* editor = pane.currentView()->findChild<QLineEdit*>();
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("notes.txt"));
    QTRY_COMPARE(editor->selectedText(), QStringLiteral("notes")); // the extension stays
    editor->setText(QStringLiteral("plans.txt"));
    QTest::keyClick(editor, Qt::Key_Return);

    QTRY_VERIFY(!dir.exists("notes.txt")); // the editor commits on the next turn of the event loop
    QVERIFY(dir.exists("plans.txt"));
    // The listing brings the new name; the pane selects it when it arrives.
    dir.fill(model);
    QCOMPARE(pane.selectedItems().value(0).data().toString(), QStringLiteral("plans.txt"));
}

void TestBrowserPane::failedRenameIsTold()
{
    FolderFixture dir;
    dir.addFile("a", "first");
    dir.addFile("b", "second");
    BrowserPane pane(1);
    pane.setSourceModel(dir.makeModel(&pane));
    pane.BrowseTo(ShellFolder::fromPath(dir.pathBytes()));
    QStringList told;
    const UserMessageSink old = setUserMessageSink([&](const QString& text) { told << text; });
    QVERIFY(!pane.renameItem(pane.proxyModel()->index(0, 0), QStringLiteral("b")));
    setUserMessageSink(old);
    QCOMPARE(told.size(), 1);
    QVERIFY(dir.exists("a"));
    QVERIFY(dir.exists("b"));
}

void TestBrowserPane::selectWhenListed()
{
    FolderFixture dir;
    dir.addFile("x");
    BrowserPane pane(1);
    auto* model = dir.makeModel(&pane);
    pane.setSourceModel(model);
    pane.selectWhenListed("later");
    QVERIFY(pane.selectedItems().isEmpty());
    dir.addFile("later");
    model->appendRow(dir.row("later"));
    QCOMPARE(pane.selectedItems().size(), 1);
    QCOMPARE(pane.selectedItems().value(0).data(FolderRole::NameBytes).toByteArray(), QByteArray("later"));
}

void TestBrowserPane::coloursReachTheViews()
{
    BrowserPane pane(2);
    pane.setColorNumber(0x00CCBBAA);
    QCOMPARE(pane.backgroundColor(), QColor(0xAA, 0xBB, 0xCC));
    QCOMPARE(pane.currentView()->viewport()->palette().color(QPalette::Base), QColor(0xAA, 0xBB, 0xCC));
    pane.setViewMode(PaneView::Details);
    QCOMPARE(pane.currentView()->viewport()->palette().color(QPalette::Base), QColor(0xAA, 0xBB, 0xCC));
}

void TestBrowserPane::pressReportsBeforeHandling()
{
    FolderFixture dir;
    dir.addFile("a");
    BrowserPane pane(2);
    pane.setSourceModel(dir.makeModel(&pane));
    pane.resize(300, 200);
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    bool selectedAtPress = true;
    connect(&pane, &BrowserPane::MouseDown, this, [&] { selectedAtPress = !pane.selectedItems().isEmpty(); });
    QSignalSpy pressed(&pane, &BrowserPane::MouseDown);
    QWidget* viewport = pane.currentView()->viewport();
    const QRect first = pane.currentView()->visualRect(pane.proxyModel()->index(0, 0));
    QTest::mouseClick(viewport, Qt::LeftButton, {}, first.center());
    QCOMPARE(pressed.count(), 1);
    QCOMPARE(pressed.at(0).at(0).value<Qt::MouseButton>(), Qt::LeftButton);
    QVERIFY(!selectedAtPress);
    QCOMPARE(pane.selectedItems().size(), 1);
}

QTEST_MAIN(TestBrowserPane)
#include "tst_browserpane.moc"
