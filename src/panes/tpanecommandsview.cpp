// The pane commands that change how the active pane presents its folder: view mode,
// grouping, sort direction and font size, and the check marks of their menus.

#include "panes/tpanecommands.h"

#include "panes/browserpane.h"
#include "panes/paneview.h"
#include "panes/tviewmenus.h"

#include <QAction>
#include <QMenu>

// m_menus stays null until menus() first runs; deleting null does nothing.
TPaneCommands::~TPaneCommands()
{
    delete m_menus;
}

TViewMenus* TPaneCommands::menus()
{
    // Built and connected on the first call only, so every user of the menus goes through menus()
    // and the connections are made once.
    if (!m_menus) {
        m_menus = new TViewMenus(m_menuOwner);
        connectMenus();
    }
    return m_menus;
}

void TPaneCommands::connectMenus()
{
    TViewMenus* m = m_menus;
    // Each item passes itself as sender, so its Tag picks the view; the pane menu and the view
    // button's pop-up share one handler.
    for (const QList<QAction*>& items : {m->ViewOptions, m->ViewDDOptions})
        for (QAction* item : items)
            connect(item, &QAction::triggered, this, [this, item] { ChangeViewExecute(item); });
    for (QAction* item : {m->SortAscendingMenuItem, m->SortDescendingMenuItem, m->SortNoneMenuItem})
        connect(item, &QAction::triggered, this, [this, item] { SortOrderClick(item); });
    for (QAction* item : m->GroupByItems)
        connect(item, &QAction::triggered, this, [this, item] { GroupingArrangeBy(item); });
    // GroupByNone is not in GroupByItems, so it is connected on its own; its Tag of -1 takes the
    // ungrouping branch of GroupingArrangeBy.
    connect(m->GroupByNone, &QAction::triggered, this, [this, m] { GroupingArrangeBy(m->GroupByNone); });
    connect(m->ExpandAll, &QAction::triggered, this, &TPaneCommands::GroupingExpandAllExecute);
    connect(m->CollapseAll, &QAction::triggered, this, &TPaneCommands::GroupingCollapseAllExecute);
}

void TPaneCommands::ChangeViewExecute(QObject* sender)
{
    // A Tag that is no view number gives no mode and leaves the pane as it is.
    if (BrowserPane* pane = activePane())
        if (const auto mode = sender ? paneview::viewModeFromNumber(TViewMenus::tag(sender)) : ViewMode::LargeIcons)
            pane->setViewMode(*mode);
}

void TPaneCommands::CycleViewExecute()
{
    if (BrowserPane* pane = activePane())
        pane->setViewMode(paneview::next(pane->viewMode()));
}

void TPaneCommands::ViewBitBtnContextPopup()
{
    BrowserPane* pane = activePane();
    // Items are checked where their Tag equals the pane's view number; with no active pane none is
    // set checked.
    for (QAction* item : menus()->ViewDDOptions)
        item->setChecked(pane && TViewMenus::tag(item) == int(pane->viewMode()));
}

void TPaneCommands::GroupingArrangeBy(QObject* sender)
{
    BrowserPane* pane = activePane();
    if (!pane || !sender)
        return;
    const int column = TViewMenus::tag(sender);
    TViewMenus* m = menus();
    // -1 is GroupByNone's Tag.
    if (column == -1) {
        pane->setGrouped(false);
        m->GroupByNone->setChecked(true);
        return;
    }
    // Choosing the column already grouped by does nothing.
    if (pane->isGrouped() && pane->groupingColumn() == column)
        return;
    // The column before grouping: turning grouping on first would group a large
    // folder twice, by the old column and then by the new.
    pane->setGroupingColumn(column);
    // The pane may not take the column; then the menus fall back to no grouping.
    if (pane->groupingColumn() != column) {
        GroupingArrangeByNone();
        return;
    }
    // Only the switch from ungrouped to grouped touches the toggle and enables expand and
    // collapse.
    if (!pane->isGrouped()) {
        pane->setGrouped(true);
        m->ToggleGroups->setChecked(true);
        m->ExpandAll->setEnabled(true);
        m->CollapseAll->setEnabled(true);
    }
    // A sender that is no action still groups, but gets no check mark.
    if (auto* item = qobject_cast<QAction*>(sender))
        item->setChecked(true);
}

// The menu marks are reset even when there is no active pane.
void TPaneCommands::GroupingArrangeByNone()
{
    TViewMenus* m = menus();
    if (BrowserPane* pane = activePane()) {
        pane->setGrouped(false);
        // Ungrouped, the pane forgets the column too; -1 is what it reports then.
        pane->setGroupingColumn(-1);
    }
    m->ToggleGroups->setChecked(false);
    m->ExpandAll->setEnabled(false);
    m->CollapseAll->setEnabled(false);
    m->GroupByNone->setChecked(true);
}

// The menus are not touched here; PrepareBrowserPopup sets their marks from the pane before the
// next opening.
void TPaneCommands::EnableGroupingExecute()
{
    if (BrowserPane* pane = activePane())
        pane->setGrouped(!pane->isGrouped());
}

void TPaneCommands::GroupingExpandAllExecute()
{
    if (BrowserPane* pane = activePane())
        pane->expandAllGroups();
}

void TPaneCommands::GroupingCollapseAllExecute()
{
    if (BrowserPane* pane = activePane())
        pane->collapseAllGroups();
}

void TPaneCommands::SortOrderClick(QObject* sender)
{
    if (BrowserPane* pane = activePane(); pane && sender)
        if (const auto direction = paneview::sortDirectionFromNumber(TViewMenus::tag(sender)))
            pane->setSortDirection(*direction);
}

void TPaneCommands::CycleSortOrderExecute()
{
    // Only cycles while the pane reports a focused column (0 or more).
    if (BrowserPane* pane = activePane(); pane && pane->focusedColumn() >= 0)
        pane->setSortDirection(paneview::nextSortDirection(pane->sortDirection()));
}

void TPaneCommands::CycleFontSizeExecute()
{
    if (BrowserPane* pane = activePane())
        pane->setFontSize(paneview::nextFontSize(pane->fontSize()));
}

void TPaneCommands::PrepareBrowserPopup(BrowserPane* sender)
{
    TViewMenus* m = menus();
    FillGroupByMenu();
    // The clicked pane is asked for focus by its tag; the marks below are read from whatever
    // activePane returns afterwards.
    if (sender)
        emit focusRequested(sender->tag());
    BrowserPane* pane = activePane();
    if (!pane)
        return;
    const bool grouped = pane->isGrouped();
    m->ToggleGroups->setChecked(grouped);
    m->ExpandAll->setEnabled(grouped);
    m->CollapseAll->setEnabled(grouped);
    // The view items share an exclusive action group, so checking the matching one unchecks the
    // rest.
    for (QAction* item : m->ViewOptions)
        if (TViewMenus::tag(item) == int(pane->viewMode()))
            item->setChecked(true);
    switch (pane->sortDirection()) {
    case SortDirection::None: m->SortNoneMenuItem->setChecked(true); break;
    case SortDirection::Ascending: m->SortAscendingMenuItem->setChecked(true); break;
    case SortDirection::Descending: m->SortDescendingMenuItem->setChecked(true); break;
    }
}

void TPaneCommands::FillGroupByMenu()
{
    BrowserPane* pane = activePane();
    if (!pane)
        return;
    const QList<QAction*>& items = menus()->GroupByItems;
    const QList<int> columns = pane->visibleColumns();
    // Item i shows visible column i: with four visible columns, GroupBy0 to GroupBy3 take those
    // captions and column numbers as Tags, and the other six are hidden.
    for (int i = 0; i < items.size(); ++i) {
        QAction* item = items[i];
        const bool shown = i < columns.size();
        if (shown) {
            item->setText(pane->columnCaption(columns[i]));
            item->setProperty("Tag", columns[i]);
        }
        item->setVisible(shown);
    }
    if (!pane->isGrouped()) {
        menus()->GroupByNone->setChecked(true);
        return;
    }
    // A grouped pane checks the shown item whose Tag is its grouping column; if none is shown, the
    // group keeps its earlier check.
    for (QAction* item : items)
        if (item->isVisible() && item->property("Tag").toInt() == pane->groupingColumn())
            item->setChecked(true);
}

void TPaneCommands::BrowserContextPopup(BrowserPane* sender, const QPoint& globalPos)
{
    // The marks are set before the menu is shown at the screen point.
    PrepareBrowserPopup(sender);
    menus()->BrowserPopup->popup(globalPos);
}
