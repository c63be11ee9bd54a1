// The pane's view options: grouping, sort direction and the per-folder view state.

#include "panes/browserpane.h"

#include "panes/itemgridview.h"
#include "panes/paneviews.h"
#include "shell/folderroles.h"
#include "shell/foldersortmodel.h"

#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QStackedWidget>

namespace {

/// Gives to the order, visibility and widths of from's columns; both headers are over
/// the same model.
void copyColumns(const QHeaderView& from, QHeaderView& to)
{
    const int count = std::min(from.count(), to.count());
    for (int visual = 0; visual < count; ++visual) {
        const int at = to.visualIndex(from.logicalIndex(visual));
        if (at >= 0 && at != visual)
            to.moveSection(at, visual);
    }
    for (int c = 0; c < count; ++c) {
        // A hidden section reports no width; the one it had stays in to.
        const bool hidden = from.isSectionHidden(c);
        to.setSectionHidden(c, hidden);
        if (!hidden)
            to.resizeSection(c, from.sectionSize(c));
    }
}

} // namespace

QAbstractItemView* BrowserPane::viewShown(ViewMode mode)
{
    // Grouped, list and details have views of their own: each keeps its own place in
    // the folder, and turning grouping on or off shows the other view.
    if (m_grouped && (mode == ViewMode::List || mode == ViewMode::Details)) {
        QAbstractItemView*& grouped = m_groupedViews[mode == ViewMode::Details ? 1 : 0];
        if (!grouped) {
            grouped = createGroupedPaneView(mode, m_stack);
            configureView(grouped);
            m_stack->addWidget(grouped);
        }
        return grouped;
    }
    return m_views[int(mode)];
}

void BrowserPane::takeColumnsInto(QAbstractItemView* view)
{
    QHeaderView* header = columnHeader(view);
    if (!header || header == m_columnsHeader)
        return;
    if (m_columnsHeader)
        copyColumns(*m_columnsHeader, *header);
    m_columnsHeader = header;
    syncSortIndicators();
}

void BrowserPane::applyGroupingTo(QAbstractItemView* view)
{
    auto* grid = qobject_cast<ItemGridView*>(view);
    // The list and details views are shown only ungrouped; grouped, each mode has a
    // view of its own (see viewShown).
    if (!grid || (grid->mode() == ViewMode::Details && view != m_groupedViews[1])
        || (grid->mode() == ViewMode::List && view != m_groupedViews[0]))
        return;
    // Groups follow the sort of their own column: descending puts the last group first.
    const bool reversed =
        m_sortColumn == m_groupingColumn && m_sortDirection == SortDirection::Descending;
    grid->setGrouping(m_grouped && m_groupingColumn >= 0, m_groupingColumn, reversed);
}

void BrowserPane::setGrouped(bool on)
{
    if (on == m_grouped)
        return;
    m_grouped = on;
    const QList<QAbstractItemView*> views = findChildren<QAbstractItemView*>();
    for (QAbstractItemView* v : views)
        applyGroupingTo(v);
    if (m_viewMode == ViewMode::List || m_viewMode == ViewMode::Details) {
        // List and details are shown by other views when grouped.
        const ViewMode mode = *m_viewMode;
        m_viewMode.reset();
        setViewMode(mode);
    }
    emit GroupingChanged();
}

void BrowserPane::setGroupingColumn(int column)
{
    // -1 is no column; any other must be one of the header's.
    const int columns = m_proxy->sourceModel() ? m_proxy->columnCount() : int(FolderColumn::Count);
    if (column < -1 || column >= columns)
        return;
    const bool changed = column != m_groupingColumn;
    m_groupingColumn = column;
    for (QAbstractItemView* v : findChildren<QAbstractItemView*>())
        applyGroupingTo(v);
    if (changed && m_grouped)
        emit GroupingChanged();
}

void BrowserPane::expandAllGroups()
{
    for (auto* grid : findChildren<ItemGridView*>())
        grid->expandAll();
}

void BrowserPane::collapseAllGroups()
{
    for (auto* grid : findChildren<ItemGridView*>())
        grid->collapseAll();
}

int BrowserPane::groupCount() const
{
    // Grouped, every mode is shown by an item grid, which keeps the groups.
    auto* grid = m_grouped ? qobject_cast<ItemGridView*>(currentView()) : nullptr;
    return grid ? grid->groupCount() : 0;
}

int BrowserPane::focusedColumn()
{
    if (m_sortColumn < 0 && m_proxy->columnCount() > 0)
        m_sortColumn = 0;
    return m_sortColumn;
}

void BrowserPane::setSortDirection(SortDirection direction)
{
    const int column = focusedColumn();
    if (column < 0)
        return;
    sortBy(column, direction);
}

void BrowserPane::sortBy(int column, SortDirection direction)
{
    if (!paneview::sortDirectionFromNumber(int(direction)))
        return;
    m_sortColumn = column;
    m_sortDirection = direction;
    if (direction == SortDirection::None)
        m_proxy->sort(-1); // the listing's own order
    else
        m_proxy->sort(column, direction == SortDirection::Ascending ? Qt::AscendingOrder
                                                                    : Qt::DescendingOrder);
    syncSortIndicators();
    for (QAbstractItemView* v : findChildren<QAbstractItemView*>())
        applyGroupingTo(v);
}

void BrowserPane::syncSortIndicators()
{
    for (QAbstractItemView* view : findChildren<QAbstractItemView*>()) {
        QHeaderView* header = columnHeader(view);
        if (!header)
            continue;
        const QSignalBlocker block(header);
        header->setSortIndicatorShown(m_sortDirection != SortDirection::None);
        header->setSortIndicator(m_sortColumn, m_sortDirection == SortDirection::Descending
                                                   ? Qt::DescendingOrder
                                                   : Qt::AscendingOrder);
    }
}

void BrowserPane::followSortHeader(QAbstractItemView* view)
{
    QHeaderView* header = columnHeader(view);
    if (!header)
        return;
    // A click on a column header makes it the focused column and sorts by it (the
    // view sorts the proxy); the other details header shows the same indicator.
    connect(header, &QHeaderView::sortIndicatorChanged, this,
            [this](int column, Qt::SortOrder order) {
                m_sortColumn = column;
                m_sortDirection = order == Qt::AscendingOrder ? SortDirection::Ascending
                                                              : SortDirection::Descending;
                syncSortIndicators();
                for (QAbstractItemView* v : findChildren<QAbstractItemView*>())
                    applyGroupingTo(v);
            });
    syncSortIndicators();
}

void BrowserPane::applyColumnsTo(QHeaderView* header)
{
    if (!header || !m_columnsPending)
        return;
    m_columnsPending = false;
    if (m_columns.isEmpty())
        return;
    // Positions first, in display order, then visibility and widths.
    QList<int> order;
    for (int c = 0; c < m_columns.size() && c < header->count(); ++c)
        order.append(c);
    std::sort(order.begin(), order.end(),
              [&](int a, int b) { return m_columns[a].position < m_columns[b].position; });
    for (int visual = 0; visual < order.size(); ++visual) {
        const int from = header->visualIndex(order[visual]);
        if (from >= 0 && from != visual)
            header->moveSection(from, visual);
    }
    for (int c = 0; c < m_columns.size() && c < header->count(); ++c) {
        // The name column always stays, so the header never loses every column.
        header->setSectionHidden(c, c != FolderColumn::Name && !m_columns[c].visible);
        if (m_columns[c].width > 0)
            header->resizeSection(c, m_columns[c].width);
    }
}

FolderViewState BrowserPane::viewState() const
{
    FolderViewState state;
    state.view = viewMode();
    state.grouped = m_grouped;
    state.groupingColumn = m_groupingColumn;
    state.sortColumn = m_sortColumn;
    state.sortDirection = m_sortDirection;
    state.columns = m_columns;
    if (const QHeaderView* header = m_columnsHeader) {
        state.columns.clear();
        for (int c = 0; c < header->count(); ++c)
            state.columns.append(ColumnState{!header->isSectionHidden(c), header->sectionSize(c),
                                             header->visualIndex(c)});
    }
    return state;
}

void BrowserPane::applyViewState(const FolderViewState& state)
{
    m_columns = state.columns;
    m_columnsPending = true;
    applyColumnsTo(m_columnsHeader);
    m_groupingColumn = state.groupingColumn;
    sortBy(state.sortColumn < 0 ? FolderColumn::Name : state.sortColumn, state.sortDirection);
    if (state.grouped != m_grouped)
        setGrouped(state.grouped);
    else
        for (QAbstractItemView* v : findChildren<QAbstractItemView*>())
            applyGroupingTo(v);
    if (!setViewMode(state.view))
        setViewMode(ViewMode::List);
}

void BrowserPane::StoreFolderViewState()
{
    const ItemIdList id = m_root.idList();
    if (!id.isNull())
        m_viewStates.store(id.toBytes(), viewState());
}

void BrowserPane::leaveFolderViewState()
{
    if (m_perFolderStorage && m_root.isValid())
        StoreFolderViewState();
}

void BrowserPane::enterFolderViewState()
{
    if (!m_perFolderStorage || !m_root.isValid())
        return;
    const ItemIdList id = m_root.idList();
    if (id.isNull())
        return;
    // A folder without a record keeps the view the pane shows.
    if (const auto state = m_viewStates.find(id.toBytes()))
        applyViewState(*state);
}

QList<int> BrowserPane::visibleColumns() const
{
    QList<int> shown;
    if (const QHeaderView* header = m_columnsHeader) {
        for (int visual = 0; visual < header->count(); ++visual) {
            const int c = header->logicalIndex(visual);
            if (!header->isSectionHidden(c))
                shown.append(c);
        }
        return shown;
    }
    const int columns = m_proxy->columnCount();
    QList<int> order;
    for (int c = 0; c < columns; ++c)
        if (c >= m_columns.size() || m_columns[c].visible || c == FolderColumn::Name)
            order.append(c);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int pa = a < m_columns.size() ? m_columns[a].position : a;
        const int pb = b < m_columns.size() ? m_columns[b].position : b;
        return pa < pb;
    });
    return order;
}

QString BrowserPane::columnCaption(int column) const
{
    return m_proxy->headerData(column, Qt::Horizontal).toString();
}
