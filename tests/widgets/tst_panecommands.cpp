// The commands that change how the active pane presents its folder, run against two
// real panes listing temporary folders: views, grouping, sort, font size, the menus'
// check marks, and the per-folder view state.

#include "panes/activepane.h"
#include "panes/browserpane.h"
#include "panes/itemgridview.h"
#include "panes/panecommandhandler.h"
#include "panes/paneviews.h"
#include "panes/viewmenus.h"
#include "shell/folderroles.h"
#include "shell/foldersortmodel.h"

#include "support/testmain.h"
#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QtTest>

// Fixture whose panes and command handler are rebuilt for every test: QtTest runs init before each
// test function and cleanup after it, so no view mode, grouping, sort or font change carries from
// one test to the next; only the temporary directory lives as long as the fixture.
class TestPaneCommands : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void cycleViewRunsTheRound();
    void gridAndFilmstripLeadToLargeIcons_data();
    void gridAndFilmstripLeadToLargeIcons();
    void changeViewFromMenusAndCommand();
    void viewButtonPopupChecksTheShownView_data();
    void viewButtonPopupChecksTheShownView();
    void groupingFromTheMenu();
    void groupingShowsHeadersInEveryView();
    void groupedDetailsShowsRowsInColumns();
    void columnsCarryOverBetweenGroupedAndUngroupedDetails();
    void refusedColumnTurnsGroupingOff();
    void fillGroupByMenuFollowsVisibleColumns();
    void sortOrderFromMenuAndCycle();
    void sortMenuChecksTheDirection();
    void cycleFontSizeWrapsPerPane();
    void commandsFollowTheActivePane();
    void folderViewStateComesBack();
    void folderViewStateSurvivesARestart();
    void groupedDetailsComesBackWithItsColumns();

private:
    // init numbers the panes Pane(i + 1) into slot i, so one less than the active pane's number is
    // its slot in m_panes.
    BrowserPane* active() const { return m_panes[paneNumber(m_active.ActiveIndex()) - 1]; }
    // Refills the group-by menu first, so the entries match the pane's current columns; returns
    // null when no shown entry has the column, and callers that trigger the result directly rely
    // on it being there.
    QAction* groupItemFor(int column);
    /// Makes a folder of three folders, five pictures and four texts under m_dirs.
    ShellFolder makeFolder(const QString& name);
    // Returns false when the listing does not arrive in time, so callers wrap it in QVERIFY and
    // the test stops there.
    static bool browse(BrowserPane* pane, const ShellFolder& folder);

    // Owned raw pointers, deleted in cleanup; zeroed so the array never holds garbage before init
    // fills it.
    BrowserPane* m_panes[2] = {};
    ActivePane m_active;
    // Built in init from the two panes and reset in cleanup before they are deleted, because it
    // keeps pointers to them.
    std::unique_ptr<PaneCommandHandler> m_commands;
    QTemporaryDir m_dirs;
};

// Calling it again with a name that already exists reuses the folders, and opening in WriteOnly
// truncates each file before it is rewritten, so the "start" folder made by every init still holds
// exactly twelve items.
ShellFolder TestPaneCommands::makeFolder(const QString& name)
{
    QDir dir(m_dirs.path());
    dir.mkpath(name);
    dir.cd(name);
    for (int i = 0; i < 3; ++i)
        dir.mkpath(QStringLiteral("dir%1").arg(i));
    // Writes a file made of the given number of 'x' bytes, so sizes are known exactly.
    auto write = [&](const QString& file, int bytes) {
        QFile f(dir.filePath(file));
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(bytes, 'x'));
    };
    // Pictures get 1000 to 5000 bytes, each a distinct size, while all four texts are 10 bytes;
    // size sorting and size grouping therefore see known values.
    for (int i = 0; i < 5; ++i)
        write(QStringLiteral("pic%1.png").arg(i), 1000 * (i + 1));
    for (int i = 0; i < 4; ++i)
        write(QStringLiteral("doc%1.txt").arg(i), 10);
    return ShellFolder::fromParsingName(dir.path());
}

bool TestPaneCommands::browse(BrowserPane* pane, const ShellFolder& folder)
{
    // Browsing completes asynchronously, hence the wait rather than an immediate check.
    pane->BrowseTo(folder);
    // Done only when the root matches and the sorted model lists all 12 items (3 folders + 5
    // pictures + 4 texts), waiting at most 5000 ms.
    return QTest::qWaitFor(
        [&] { return pane->rootFolder() == folder && pane->proxyModel()->rowCount() == 12; }, 5000);
}

void TestPaneCommands::init()
{
    // Both panes list the same folder, so a change made through the commands shows up as a
    // difference between them.
    const ShellFolder folder = makeFolder(QStringLiteral("start"));
    for (int i = 0; i < 2; ++i) {
        m_panes[i] = new BrowserPane(Pane(i + 1));
        // Sized and shown so that views lay out, headers get a height and visual rectangles are
        // not empty.
        m_panes[i]->resize(500, 400);
        m_panes[i]->show();
        QVERIFY(browse(m_panes[i], folder));
    }
    // Pane one is active unless a test changes it, so every command acts on m_panes[0] by default.
    m_active.setActiveIndex(Pane::One);
    m_commands =
        std::make_unique<PaneCommandHandler>(m_active, m_panes[0], m_panes[1], nullptr, nullptr);
}

// The handler goes first, while the panes it points to still exist.
void TestPaneCommands::cleanup()
{
    m_commands.reset();
    for (int i = 0; i < 2; ++i)
        delete m_panes[i];
}

QAction* TestPaneCommands::groupItemFor(int column)
{
    // FillGroupByMenu shows only entries for visible columns, in their visual order, as the test
    // at the end of the grouping group checks.
    m_commands->FillGroupByMenu();
    for (QAction* item : m_commands->menus()->GroupByItems)
        if (item->isVisible() && ViewMenus::tag(item) == column)
            return item;
    return nullptr;
}

// Starting from List, the round reads 3, 4, 5, 6, wraps to 0, then 1, 2; seven steps visit seven
// modes and land back on List, whose value is therefore 2.
void TestPaneCommands::cycleViewRunsTheRound()
{
    QCOMPARE(active()->viewMode(), ViewMode::List); // both panes start in list view
    QList<int> seen;
    for (int i = 0; i < 7; ++i) {
        m_commands->CycleViewExecute();
        seen << int(active()->viewMode());
        // Each step must leave a view that exists and is shown, not just a changed mode value.
        QVERIFY(active()->currentView());
        QVERIFY(active()->currentView()->isVisible());
    }
    QCOMPARE(seen, (QList<int>{3, 4, 5, 6, 0, 1, 2}));
}

void TestPaneCommands::gridAndFilmstripLeadToLargeIcons_data()
{
    QTest::addColumn<ViewMode>("from");
    QTest::newRow("grid") << ViewMode::Grid;
    QTest::newRow("filmstrip") << ViewMode::Filmstrip;
}

// Grid and Filmstrip lie outside the 0 to 6 round, and cycling from either is expected to land on
// LargeIcons rather than on a neighbour.
void TestPaneCommands::gridAndFilmstripLeadToLargeIcons()
{
    QFETCH(ViewMode, from);
    m_commands->menus()->ViewOptions[int(from)]->trigger();
    QCOMPARE(active()->viewMode(), from);
    m_commands->CycleViewExecute();
    QCOMPARE(active()->viewMode(), ViewMode::LargeIcons);
}

void TestPaneCommands::changeViewFromMenusAndCommand()
{
    ViewMenus* menus = m_commands->menus();
    // Menu captions and object names are matched exactly, so a changed caption fails here.
    QCOMPARE(menus->ViewMenu->title(), QStringLiteral("查看"));
    QCOMPARE(menus->ViewOptions[int(ViewMode::Tiles)]->text(), QStringLiteral("平铺"));
    QCOMPARE(menus->ViewDDOptions[int(ViewMode::Filmstrip)]->objectName(),
             QStringLiteral("FilmStripViewDDOption"));
    // Entries of the view button's drop-down switch the mode just as the main menu's do, and the
    // view swapped in carries its own object name.
    menus->ViewDDOptions[int(ViewMode::Thumbnails)]->trigger();
    QCOMPARE(active()->viewMode(), ViewMode::Thumbnails);
    QCOMPARE(active()->currentView()->objectName(), QStringLiteral("ThumbnailsView"));
    // The command ChangeView has the Tag 0 of large icons.
    m_commands->ChangeViewExecute();
    QCOMPARE(active()->viewMode(), ViewMode::LargeIcons);
}

// One row per view mode, named by the mode's caption, so a failure names the mode.
void TestPaneCommands::viewButtonPopupChecksTheShownView_data()
{
    QTest::addColumn<ViewMode>("view");
    for (int v = 0; v < ViewModeCount; ++v)
        QTest::newRow(qPrintable(paneview::caption(ViewMode(v)))) << ViewMode(v);
}

void TestPaneCommands::viewButtonPopupChecksTheShownView()
{
    QFETCH(ViewMode, view);
    // setViewMode returns whether the switch took place.
    QVERIFY(active()->setViewMode(view));
    // The popup handler must set the check marks, and exactly one entry, the shown view's, ends up
    // checked.
    m_commands->ViewBitBtnContextPopup();
    QStringList checked;
    for (QAction* item : m_commands->menus()->ViewDDOptions)
        if (item->isChecked())
            checked << item->text();
    QCOMPARE(checked, QStringList{paneview::caption(view)});
}

void TestPaneCommands::groupingFromTheMenu()
{
    ViewMenus* menus = m_commands->menus();
    // Ungrouped at start: "none" is checked and there is nothing to expand.
    QVERIFY(menus->GroupByNone->isChecked());
    QVERIFY(!menus->ExpandAll->isEnabled());
    QAction* byType = groupItemFor(FolderColumn::Type);
    QVERIFY(byType);
    QCOMPARE(byType->text(), active()->columnCaption(FolderColumn::Type));
    byType->trigger();
    QVERIFY(active()->isGrouped());
    QCOMPARE(active()->groupingColumn(), int(FolderColumn::Type));
    QVERIFY(menus->ToggleGroups->isChecked());
    QVERIFY(menus->ExpandAll->isEnabled());
    QVERIFY(menus->CollapseAll->isEnabled());
    // Grouping by type splits the twelve items into folders, PNG pictures and text files, three
    // groups.
    QCOMPARE(active()->groupCount(), 3); // the status bar's group count

    menus->CollapseAll->trigger();
    // Grouped, the list view is replaced by an ItemGridView, which holds the collapse state per
    // group.
    auto* grid = qobject_cast<ItemGridView*>(active()->currentView());
    QVERIFY(grid); // the grouped list
    for (int g = 0; g < 3; ++g)
        QVERIFY(grid->grouping().isCollapsed(g));
    menus->ExpandAll->trigger();
    for (int g = 0; g < 3; ++g)
        QVERIFY(!grid->grouping().isCollapsed(g));

    // The entry of the column already grouped by changes nothing.
    byType->trigger();
    QCOMPARE(active()->groupingColumn(), int(FolderColumn::Type));
    QVERIFY(active()->isGrouped());

    // "无": ungrouped and checked; the column stays.
    menus->GroupByNone->trigger();
    QVERIFY(!active()->isGrouped());
    QVERIFY(menus->GroupByNone->isChecked());
    QCOMPARE(active()->groupCount(), 0);

    // EnableGrouping inverts, leaving the menus alone.
    m_commands->EnableGroupingExecute();
    QVERIFY(active()->isGrouped());
    QVERIFY(menus->GroupByNone->isChecked());
}

void TestPaneCommands::groupingShowsHeadersInEveryView()
{
    groupItemFor(FolderColumn::Type)->trigger();
    // Every mode, Grid and Filmstrip included, is shown through an ItemGridView once grouped.
    for (ViewMode v :
         {ViewMode::LargeIcons, ViewMode::SmallIcons, ViewMode::List, ViewMode::Details,
          ViewMode::Thumbnails, ViewMode::Tiles, ViewMode::Filmstrip, ViewMode::Grid}) {
        QVERIFY(active()->setViewMode(v));
        auto* grid = qobject_cast<ItemGridView*>(active()->currentView());
        QVERIFY2(grid, qPrintable(paneview::caption(v)));
        QCOMPARE(grid->groupCount(), 3);
        QVERIFY(!grid->groupHeaderRect(0).isEmpty());
    }
    // Hidden views group only once shown, and then with every group collapsed as
    // the command left them, and expanded again likewise.
    for (QAction* command : {m_commands->menus()->CollapseAll, m_commands->menus()->ExpandAll}) {
        command->trigger();
        const bool collapsed = command == m_commands->menus()->CollapseAll;
        for (ViewMode v : {ViewMode::LargeIcons, ViewMode::List, ViewMode::Grid}) {
            QVERIFY(active()->setViewMode(v));
            auto* grid = qobject_cast<ItemGridView*>(active()->currentView());
            // A view with no groups passes this loop without any check.
            for (int g = 0; g < grid->groupCount(); ++g)
                QCOMPARE(grid->grouping().isCollapsed(g), collapsed);
        }
    }
}

void TestPaneCommands::groupedDetailsShowsRowsInColumns()
{
    BrowserPane* pane = active();
    QVERIFY(pane->setViewMode(ViewMode::Details));
    // The picture is selected before grouping so the swap of views can be checked for keeping the
    // selection.
    pane->selectItem(pane->findItem(m_dirs.path() + QStringLiteral("/start/pic2.png")), true);
    groupItemFor(FolderColumn::Type)->trigger();
    auto* grid = qobject_cast<ItemGridView*>(pane->currentView());
    QVERIFY(grid);
    QVERIFY(grid->isVisible());
    QCOMPARE(grid->objectName(), QStringLiteral("GroupedDetailsView"));
    // The grouped view shares the pane's selection model, which is what keeps the selection across
    // the swap.
    QCOMPARE(grid->selectionModel(), pane->selectionModel());
    QCOMPARE(pane->groupCount(), 3);
    QCOMPARE(pane->selectedItems().size(), 1); // the selection stays
    QHeaderView* header = columnHeader(grid);
    QVERIFY(header && header->isVisible());
    // The header has a height only after layout, hence the retrying check.
    QTRY_VERIFY(header->height() > 0); // its captions show

    // Every cell of a row lies in its column of the header, and a click on it selects the row.
    const QModelIndex doc = pane->findItem(m_dirs.path() + QStringLiteral("/start/doc1.txt"));
    grid->scrollTo(doc);
    const QRect type = grid->visualRect(doc.siblingAtColumn(FolderColumn::Type));
    QCOMPARE(type.left(), header->sectionViewportPosition(FolderColumn::Type));
    QCOMPARE(type.width(), header->sectionSize(FolderColumn::Type));
    // The click lands on the Type cell, not the name, and still makes doc the only selected item.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, type.center());
    QCOMPARE(pane->selectedItems(), QModelIndexList{doc});

    // The collapse commands act on it.
    m_commands->menus()->CollapseAll->trigger();
    for (int g = 0; g < 3; ++g)
        QVERIFY(grid->grouping().isCollapsed(g));
    // A row in a collapsed group has no visual rectangle.
    QVERIFY(grid->visualRect(doc).isEmpty());
    m_commands->menus()->ExpandAll->trigger();
    QVERIFY(!grid->visualRect(doc).isEmpty());

    // The pane's rename opens over the name's text in its cell.
    pane->editItem(doc);
    auto* editor = grid->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor && editor->isVisible());
    const QRect name = grid->visualRect(doc);
    QVERIFY(name.contains(editor->geometry().center()));
    // The editor starts at the text rectangle of the name, not at the left of the cell.
    QCOMPARE(editor->geometry().left(), grid->textRect(doc).left());
    // Escape closes the editor without renaming, so the file keeps its name for the checks that
    // follow.
    QTest::keyClick(editor, Qt::Key_Escape);

    // Ungrouped, details is the ungrouped view again.
    m_commands->menus()->GroupByNone->trigger();
    // Turning grouping off brings back the plain Details view with the same selection.
    QCOMPARE(pane->currentView()->objectName(), QStringLiteral("DetailsView"));
    QCOMPARE(pane->selectedItems(), QModelIndexList{doc});
}

void TestPaneCommands::columnsCarryOverBetweenGroupedAndUngroupedDetails()
{
    BrowserPane* pane = active();
    QVERIFY(pane->setViewMode(ViewMode::Details));
    QAbstractItemView* ungrouped = pane->currentView();
    QHeaderView* ungroupedHeader = columnHeader(ungrouped);
    QVERIFY(ungroupedHeader);
    // Three header edits, width, visibility and order, each of which must survive the swap to the
    // grouped view.
    ungroupedHeader->resizeSection(FolderColumn::Size, 177);
    ungroupedHeader->setSectionHidden(FolderColumn::Modified, true);
    ungroupedHeader->moveSection(ungroupedHeader->visualIndex(FolderColumn::Type), 1);
    // A click on the size column's header: sorted by size, ascending.
    auto clickSection = [](QHeaderView* header, int column) {
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    };

    QTRY_VERIFY(ungroupedHeader->height() > 0); // laid out once shown
    clickSection(ungroupedHeader, FolderColumn::Size);
    // The header click also makes Size the pane's focused column.
    QCOMPARE(pane->focusedColumn(), int(FolderColumn::Size));

    // The column is set before grouping is turned on, so the grouped view is built by Type at
    // once.
    pane->setGroupingColumn(FolderColumn::Type);
    pane->setGrouped(true);
    auto* grid = qobject_cast<ItemGridView*>(pane->currentView());
    QVERIFY(grid);
    QHeaderView* gridHeader = grid->header();
    // Per logical column: visible flag, width, and visual index; hidden columns count as width 0,
    // so only shown widths are compared.
    auto layoutOf = [](const QHeaderView* h) {
        QList<ColumnState> columns;
        for (int c = 0; c < h->count(); ++c)
            columns.append({!h->isSectionHidden(c), h->isSectionHidden(c) ? 0 : h->sectionSize(c),
                            h->visualIndex(c)});
        return columns;
    };
    QCOMPARE(layoutOf(gridHeader), layoutOf(ungroupedHeader));
    QCOMPARE(gridHeader->sectionSize(FolderColumn::Size), 177);
    QCOMPARE(gridHeader->sortIndicatorSection(), int(FolderColumn::Size));
    QCOMPARE(gridHeader->sortIndicatorOrder(), Qt::AscendingOrder);
    // In visual order: name 0, Type 3 moved to place 1, Size 1, then column 4; Modified, column 2,
    // is hidden and left out.
    QCOMPARE(pane->visibleColumns(), (QList<int>{0, 3, 1, 4}));

    // Changes in the grouped view come back to the ungrouped one, and into the view state.
    gridHeader->resizeSection(FolderColumn::Type, 150);
    gridHeader->setSectionHidden(FolderColumn::Modified, false);
    gridHeader->resizeSection(FolderColumn::Modified, 90);
    gridHeader->moveSection(gridHeader->visualIndex(FolderColumn::Attributes), 0);
    // A second click on the already sorted Size section flips it to descending, in the pane and in
    // the proxy alike.
    clickSection(gridHeader, FolderColumn::Size); // descending now
    QCOMPARE(pane->sortDirection(), SortDirection::Descending);
    QCOMPARE(pane->proxyModel()->sortOrder(), Qt::DescendingOrder);
    // The view state is read from the grouped view's header, not from the hidden ungrouped one.
    const FolderViewState state = pane->viewState();
    QCOMPARE(state.columns[FolderColumn::Type].width, 150);
    QCOMPARE(state.columns[FolderColumn::Attributes].position, 0);
    QVERIFY(state.columns[FolderColumn::Modified].visible);

    pane->setGrouped(false);
    // The same ungrouped view object is shown again, and it takes over every change made in the
    // grouped one.
    QCOMPARE(pane->currentView(), ungrouped);
    QCOMPARE(layoutOf(ungroupedHeader), layoutOf(gridHeader));
    QCOMPARE(ungroupedHeader->sectionSize(FolderColumn::Modified), 90);
    QCOMPARE(ungroupedHeader->sortIndicatorOrder(), Qt::DescendingOrder);
    QCOMPARE(pane->viewState().columns, state.columns);
}

void TestPaneCommands::refusedColumnTurnsGroupingOff()
{
    ViewMenus* menus = m_commands->menus();
    groupItemFor(FolderColumn::Size)->trigger();
    QVERIFY(active()->isGrouped());
    // An entry whose column the pane does not have.
    QAction* stray = menus->GroupByItems[9];
    stray->setProperty("Tag", 42);
    stray->trigger();
    // A column the pane refuses turns grouping off entirely and clears the column to -1, unlike
    // "none", which keeps it.
    QVERIFY(!active()->isGrouped());
    QCOMPARE(active()->groupingColumn(), -1);
    QVERIFY(menus->GroupByNone->isChecked());
    QVERIFY(!menus->ToggleGroups->isChecked());
    QVERIFY(!menus->ExpandAll->isEnabled());
}

void TestPaneCommands::fillGroupByMenuFollowsVisibleColumns()
{
    QVERIFY(active()->setViewMode(ViewMode::Details));
    QHeaderView* header = columnHeader(active()->currentView());
    QVERIFY(header);
    header->setSectionHidden(FolderColumn::Attributes, true);
    // Attributes, column 4, is hidden and Type, column 3, moved to place 1, so the visible entries
    // follow the new order: 0, 3, 1, 2.
    header->moveSection(header->visualIndex(FolderColumn::Type), 1);
    m_commands->FillGroupByMenu();
    QStringList shown;
    QList<int> tags;
    for (QAction* item : m_commands->menus()->GroupByItems)
        if (item->isVisible()) {
            shown << item->text();
            tags << ViewMenus::tag(item);
        }
    QCOMPARE(tags, (QList<int>{0, 3, 1, 2}));
    QCOMPARE(shown[1], active()->columnCaption(FolderColumn::Type));
    // Still ungrouped, so the refill keeps "none" checked.
    QVERIFY(m_commands->menus()->GroupByNone->isChecked());
}

void TestPaneCommands::sortOrderFromMenuAndCycle()
{
    ViewMenus* menus = m_commands->menus();
    FolderSortModel* proxy = active()->proxyModel();
    // Name, column 0, of the last sorted row.
    auto last = [&] { return proxy->index(proxy->rowCount() - 1, 0).data().toString(); };
    menus->SortDescendingMenuItem->trigger();
    QCOMPARE(active()->sortDirection(), SortDirection::Descending);
    QCOMPARE(proxy->sortColumn(), 0);
    QCOMPARE(proxy->sortOrder(), Qt::DescendingOrder);
    // Descending by name ends with doc0.txt, not a dirN folder, and ascending ends with pic4.png:
    // the three folders stay ahead of the files in both directions.
    QCOMPARE(last(), QStringLiteral("doc0.txt"));
    m_commands->CycleSortOrderExecute();
    QCOMPARE(active()->sortDirection(), SortDirection::Ascending);
    QCOMPARE(proxy->sortOrder(), Qt::AscendingOrder);
    QCOMPARE(last(), QStringLiteral("pic4.png"));
    m_commands->CycleSortOrderExecute();
    QCOMPARE(active()->sortDirection(), SortDirection::Descending);
    menus->SortNoneMenuItem->trigger();
    QCOMPARE(active()->sortDirection(), SortDirection::None);
    // Without a direction the proxy has no sort column, -1.
    QCOMPARE(proxy->sortColumn(), -1);
    // The cycle runs only between ascending and descending; from None it goes to ascending.
    m_commands->CycleSortOrderExecute(); // never back to none, and out of none
    QCOMPARE(active()->sortDirection(), SortDirection::Ascending);
}

void TestPaneCommands::sortMenuChecksTheDirection()
{
    ViewMenus* menus = m_commands->menus();
    active()->setSortDirection(SortDirection::Descending);
    // PrepareBrowserPopup sets the sort, view and grouping check marks from the pane it is given.
    m_commands->PrepareBrowserPopup(active());
    QVERIFY(menus->SortDescendingMenuItem->isChecked());
    QVERIFY(menus->ViewOptions[int(ViewMode::List)]->isChecked());
    active()->setSortDirection(SortDirection::None);
    active()->setViewMode(ViewMode::Tiles);
    m_commands->PrepareBrowserPopup(active());
    QVERIFY(menus->SortNoneMenuItem->isChecked());
    QVERIFY(menus->ViewOptions[int(ViewMode::Tiles)]->isChecked());
    QVERIFY(!menus->ToggleGroups->isChecked());
}

void TestPaneCommands::cycleFontSizeWrapsPerPane()
{
    QCOMPARE(active()->fontSize(), 8);
    QList<int> seen;
    for (int i = 0; i < 14; ++i) {
        m_commands->CycleFontSizeExecute();
        seen << active()->fontSize();
    }
    // Sizes run from 8 up to 17, wrap to 4, and climb back to 8: fourteen sizes, so fourteen steps
    // end where they began.
    QCOMPARE(seen, (QList<int>{9, 10, 11, 12, 13, 14, 15, 16, 17, 4, 5, 6, 7, 8}));
    // The other pane keeps its size; the cycle changes only the active pane.
    QCOMPARE(m_panes[1]->fontSize(), 8);
    // The views take the pane's font.
    active()->setViewMode(ViewMode::LargeIcons);
    // The view shown after the switch takes the new size at once.
    m_commands->CycleFontSizeExecute();
    QCOMPARE(active()->currentView()->font().pointSize(), 9);
}

void TestPaneCommands::commandsFollowTheActivePane()
{
    m_active.setActiveIndex(Pane::Two);
    m_commands->CycleViewExecute();
    m_commands->CycleFontSizeExecute();
    m_commands->CycleSortOrderExecute();
    // Pane two moves from List to Details, from 8 to 9 points and from ascending to descending,
    // while pane one keeps all three.
    QCOMPARE(m_panes[1]->viewMode(), ViewMode::Details);
    QCOMPARE(m_panes[1]->fontSize(), 9);
    QCOMPARE(m_panes[1]->sortDirection(), SortDirection::Descending);
    QCOMPARE(m_panes[0]->viewMode(), ViewMode::List);
    QCOMPARE(m_panes[0]->fontSize(), 8);
    QCOMPARE(m_panes[0]->sortDirection(), SortDirection::Ascending);
}

void TestPaneCommands::folderViewStateComesBack()
{
    const ShellFolder a = makeFolder(QStringLiteral("a"));
    const ShellFolder b = makeFolder(QStringLiteral("b"));
    BrowserPane* pane = active();
    // With per-folder storage on, leaving a folder records its view state and entering a recorded
    // folder restores it.
    pane->setPerFolderStorage(true);
    QVERIFY(browse(pane, a));
    m_commands->menus()->ViewOptions[int(ViewMode::Thumbnails)]->trigger();
    groupItemFor(FolderColumn::Type)->trigger();
    m_commands->menus()->SortDescendingMenuItem->trigger();

    // b has no record, so it shows as a did: thumbnails.
    QVERIFY(browse(pane, b)); // no record yet: the pane keeps what it shows
    QCOMPARE(pane->viewMode(), ViewMode::Thumbnails);
    m_commands->menus()->ViewOptions[int(ViewMode::Details)]->trigger();
    m_commands->menus()->GroupByNone->trigger();
    m_commands->menus()->SortAscendingMenuItem->trigger();

    // a comes back with its view, grouping column and direction, not with b's later changes.
    QVERIFY(browse(pane, a));
    QCOMPARE(pane->viewMode(), ViewMode::Thumbnails);
    QVERIFY(pane->isGrouped());
    QCOMPARE(pane->groupingColumn(), int(FolderColumn::Type));
    QCOMPARE(pane->sortDirection(), SortDirection::Descending);
    QCOMPARE(qobject_cast<ItemGridView*>(pane->currentView())->groupCount(), 3);

    // b's own record, made when leaving it, is restored in turn.
    QVERIFY(browse(pane, b));
    QCOMPARE(pane->viewMode(), ViewMode::Details);
    QVERIFY(!pane->isGrouped());
    QCOMPARE(pane->sortDirection(), SortDirection::Ascending);
}

void TestPaneCommands::folderViewStateSurvivesARestart()
{
    const ShellFolder c = makeFolder(QStringLiteral("c"));
    BrowserPane* pane = active();
    pane->setPerFolderStorage(true);
    QVERIFY(browse(pane, c));
    pane->setViewMode(ViewMode::Details);
    QHeaderView* shown = columnHeader(pane->currentView());
    QVERIFY(shown);
    // Column edits are made in Details before switching to Tiles, so the record must keep them
    // while another view is shown.
    shown->resizeSection(FolderColumn::Size, 177);
    shown->setSectionHidden(FolderColumn::Modified, true);
    pane->setViewMode(ViewMode::Tiles);
    pane->setGroupingColumn(FolderColumn::Size);
    pane->setGrouped(true);
    // Shut-down: the pane stores the folder it shows, then the file is written.
    pane->StoreFolderViewState();
    const QString file = m_dirs.path() + QStringLiteral("/states1.dat");
    pane->viewStates().save(file);

    // The next run: a fresh pane loads the file and browses to the folder.
    BrowserPane next(Pane::One);
    next.setPerFolderStorage(true);
    QVERIFY(next.viewStates().load(file));
    QVERIFY(browse(&next, c));
    QCOMPARE(next.viewMode(), ViewMode::Tiles);
    QVERIFY(next.isGrouped());
    QCOMPARE(next.groupingColumn(), int(FolderColumn::Size));
    // Grouped, details is the grouped view, with the columns as they were.
    next.setViewMode(ViewMode::Details);
    QVERIFY(qobject_cast<ItemGridView*>(next.currentView()));
    QHeaderView* header = columnHeader(next.currentView());
    QCOMPARE(header->sectionSize(FolderColumn::Size), 177);
    QVERIFY(header->isSectionHidden(FolderColumn::Modified));
}

void TestPaneCommands::groupedDetailsComesBackWithItsColumns()
{
    const ShellFolder a = makeFolder(QStringLiteral("ga"));
    const ShellFolder b = makeFolder(QStringLiteral("gb"));
    BrowserPane* pane = active();
    pane->setPerFolderStorage(true);
    QVERIFY(browse(pane, a));
    m_commands->menus()->ViewOptions[int(ViewMode::Details)]->trigger();
    groupItemFor(FolderColumn::Type)->trigger();
    QHeaderView* header = columnHeader(pane->currentView());
    QVERIFY(qobject_cast<ItemGridView*>(pane->currentView()));
    // Width 201 and first place for Type are the changes expected back later.
    header->resizeSection(FolderColumn::Type, 201);
    header->moveSection(header->visualIndex(FolderColumn::Type), 0);

    // b has no record, so it shows grouped Details as a did; the changes that follow belong to b
    // only.
    QVERIFY(browse(pane, b)); // shown as the pane shows a; then changed
    m_commands->menus()->GroupByNone->trigger();
    // A different Type width in b, so leaking b's columns into a's record would fail the checks
    // below.
    columnHeader(pane->currentView())->resizeSection(FolderColumn::Type, 60);

    QVERIFY(browse(pane, a));
    QCOMPARE(pane->viewMode(), ViewMode::Details);
    auto* grid = qobject_cast<ItemGridView*>(pane->currentView());
    QVERIFY(grid);
    QCOMPARE(grid->groupCount(), 3);
    QCOMPARE(grid->header()->sectionSize(FolderColumn::Type), 201);
    QCOMPARE(grid->header()->visualIndex(FolderColumn::Type), 0);

    // After a restart too.
    pane->StoreFolderViewState();
    const QString file = m_dirs.path() + QStringLiteral("/states-grouped.dat");
    pane->viewStates().save(file);
    BrowserPane next(Pane::One);
    next.setPerFolderStorage(true);
    QVERIFY(next.viewStates().load(file));
    QVERIFY(browse(&next, a));
    QCOMPARE(next.viewMode(), ViewMode::Details);
    auto* nextGrid = qobject_cast<ItemGridView*>(next.currentView());
    QVERIFY(nextGrid);
    QCOMPARE(nextGrid->groupCount(), 3);
    QCOMPARE(nextGrid->header()->sectionSize(FolderColumn::Type), 201);
    QCOMPARE(nextGrid->header()->visualIndex(FolderColumn::Type), 0);
}

VORLA_TEST_WIDGETS_MAIN(TestPaneCommands)
#include "tst_panecommands.moc"
