// The pane commands that change how the active pane presents its folder: view mode,
// grouping, sort direction and font size, and the check marks of their menus.

#include "panes/panecommandhandler.h"

#include "base/trace.h"

#include "panes/browserpane.h"
#include "panes/fileoperations.h"
#include "panes/paneview.h"
#include "panes/viewmenus.h"

#include <QAction>
#include <QMenu>

PaneCommandHandler::~PaneCommandHandler()
{
    delete m_menus;
    // With an owner, the new-item menu is a Qt child that the owner deletes, so it is freed here
    // only when there is none; the QPointer is null if it was already destroyed.
    if (!m_menuOwner)
        delete m_newItemMenu;
}

// Made on first use, and connectMenus runs only at that moment, so each action is connected once;
// connecting again would run every command twice per click.
ViewMenus* PaneCommandHandler::menus()
{
    if (!m_menus) {
        m_menus = new ViewMenus(m_menuOwner);
        connectMenus();
    }
    return m_menus;
}

void PaneCommandHandler::connectMenus()
{
    // Each lambda passes its own action as the sender, so the command reads the view, column or
    // direction from that action's "Tag" property.
    ViewMenus* m = m_menus;
    for (const QList<QAction*>& items : {m->ViewOptions, m->ViewDDOptions})
        for (QAction* item : items)
            connect(item, &QAction::triggered, this, [this, item] { ChangeViewExecute(item); });
    for (QAction* item : {m->SortAscendingMenuItem, m->SortDescendingMenuItem, m->SortNoneMenuItem})
        connect(item, &QAction::triggered, this, [this, item] { SortOrderClick(item); });
    for (QAction* item : m->GroupByItems)
        connect(item, &QAction::triggered, this, [this, item] { GroupingArrangeBy(item); });
    // GroupByNone goes through GroupingArrangeBy like the column items, so its tag decides which
    // branch it takes.
    connect(m->GroupByNone, &QAction::triggered, this,
            [this, m] { GroupingArrangeBy(m->GroupByNone); });
    connect(m->ExpandAll, &QAction::triggered, this, &PaneCommandHandler::GroupingExpandAllExecute);
    connect(m->CollapseAll, &QAction::triggered, this,
            &PaneCommandHandler::GroupingCollapseAllExecute);
    connect(m->NewFolderMenuItem, &QAction::triggered, this,
            &PaneCommandHandler::CreateNewFolderExecute);
    connect(m->PasteMenuItem, &QAction::triggered, this, &PaneCommandHandler::PasteMenuItemClick);
    connect(m->RefreshView, &QAction::triggered, this, &PaneCommandHandler::RefreshBrowserExecute);
    connect(m->ComputerPropertySheet1, &QAction::triggered, this,
            &PaneCommandHandler::FolderPropertiesExecute);
}

void PaneCommandHandler::ChangeViewExecute(QObject* sender)
{
    // Without a sender the mode is large icons; a tag that names no mode gives nothing, and the
    // view stays. Example: tag 3 gives Details, tag 9 changes nothing.
    if (BrowserPane* pane = activePane())
        if (const auto mode = sender ? paneview::viewModeFromNumber(ViewMenus::tag(sender))
                                     : ViewMode::LargeIcons)
            pane->setViewMode(*mode);
}

void PaneCommandHandler::CycleViewExecute()
{
    if (BrowserPane* pane = activePane())
        pane->setViewMode(paneview::next(pane->viewMode()));
}

void PaneCommandHandler::ViewBitBtnContextPopup()
{
    BrowserPane* pane = activePane();
    // Only the item whose tag equals the active pane's mode number is checked; with no active pane
    // every item is unchecked.
    for (QAction* item : menus()->ViewDDOptions)
        item->setChecked(pane && ViewMenus::tag(item) == int(pane->viewMode()));
}

void PaneCommandHandler::GroupingArrangeBy(QObject* sender)
{
    BrowserPane* pane = activePane();
    if (!pane || !sender)
        return;
    const int column = ViewMenus::tag(sender);
    ViewMenus* m = menus();
    // A tag of -1 means no column: the pane is ungrouped, and the menu marks "none".
    if (column == -1) {
        pane->setGrouped(false);
        m->GroupByNone->setChecked(true);
        return;
    }
    // Already grouped by this column, so there is nothing to do.
    if (pane->isGrouped() && pane->groupingColumn() == column)
        return;
    // The column before grouping: turning grouping on first would group a large
    // folder twice, by the old column and then by the new.
    pane->setGroupingColumn(column);
    // The pane did not take the column, so grouping is turned off entirely rather than left on an
    // old column.
    if (pane->groupingColumn() != column) {
        GroupingArrangeByNone();
        return;
    }
    // Grouping is switched on only after the column is set, and the toggle and expand/collapse
    // items follow it.
    if (!pane->isGrouped()) {
        pane->setGrouped(true);
        m->ToggleGroups->setChecked(true);
        m->ExpandAll->setEnabled(true);
        m->CollapseAll->setEnabled(true);
    }
    if (auto* item = qobject_cast<QAction*>(sender))
        item->setChecked(true);
}

void PaneCommandHandler::GroupingArrangeByNone()
{
    ViewMenus* m = menus();
    if (BrowserPane* pane = activePane()) {
        // The pane's state is reset only when there is one, but the menu is reset either way.
        pane->setGrouped(false);
        // Ungrouped, the pane forgets the column too; -1 is what it reports then.
        pane->setGroupingColumn(-1);
    }
    m->ToggleGroups->setChecked(false);
    m->ExpandAll->setEnabled(false);
    m->CollapseAll->setEnabled(false);
    m->GroupByNone->setChecked(true);
}

void PaneCommandHandler::EnableGroupingExecute()
{
    // Toggles only the pane; the menu's check marks catch up the next time PrepareBrowserPopup
    // runs.
    if (BrowserPane* pane = activePane())
        pane->setGrouped(!pane->isGrouped());
}

void PaneCommandHandler::GroupingExpandAllExecute()
{
    if (BrowserPane* pane = activePane())
        pane->expandAllGroups();
}

void PaneCommandHandler::GroupingCollapseAllExecute()
{
    if (BrowserPane* pane = activePane())
        pane->collapseAllGroups();
}

void PaneCommandHandler::SortOrderClick(QObject* sender)
{
    if (BrowserPane* pane = activePane(); pane && sender)
        if (const auto direction = paneview::sortDirectionFromNumber(ViewMenus::tag(sender)))
            pane->setSortDirection(*direction);
}

void PaneCommandHandler::CycleSortOrderExecute()
{
    // Nothing happens without a focused column (-1). The cycle alternates between ascending and
    // descending and never goes back to none.
    if (BrowserPane* pane = activePane(); pane && pane->focusedColumn() >= 0)
        pane->setSortDirection(paneview::nextSortDirection(pane->sortDirection()));
}

void PaneCommandHandler::CycleFontSizeExecute()
{
    if (BrowserPane* pane = activePane())
        pane->setFontSize(paneview::nextFontSize(pane->fontSize()));
}

void PaneCommandHandler::PrepareBrowserPopup(BrowserPane* sender)
{
    ViewMenus* m = menus();
    FillGroupByMenu();
    // The pane is switched before this returns, so activePane() below is the pane that was
    // clicked.
    if (sender)
        emit focusRequested(sender->tag());
    BrowserPane* pane = activePane();
    if (!pane)
        return;
    const bool grouped = pane->isGrouped();
    m->ToggleGroups->setChecked(grouped);
    m->ExpandAll->setEnabled(grouped);
    m->CollapseAll->setEnabled(grouped);
    for (QAction* item : m->ViewOptions)
        if (ViewMenus::tag(item) == int(pane->viewMode()))
            item->setChecked(true);
    // New folders and pasted files need a folder of the file system that takes them.
    const bool canHold = pane->rootFolder().attributes() & ShellFolder::CanCopyInto;
    m->NewFolderMenuItem->setEnabled(canHold);
    m->PasteMenuItem->setEnabled(canHold && FileOperations::clipboardHasFiles());
    switch (pane->sortDirection()) {
    case SortDirection::None:
        m->SortNoneMenuItem->setChecked(true);
        break;
    case SortDirection::Ascending:
        m->SortAscendingMenuItem->setChecked(true);
        break;
    case SortDirection::Descending:
        m->SortDescendingMenuItem->setChecked(true);
        break;
    }
}

void PaneCommandHandler::FillGroupByMenu()
{
    BrowserPane* pane = activePane();
    if (!pane)
        return;
    const QList<QAction*>& items = menus()->GroupByItems;
    const QList<int> columns = pane->visibleColumns();
    // The i-th item gets the i-th visible column's caption and number, and items past the last
    // column are hidden. Example: visible columns [0, 2, 5] and eight items: items 0 to 2 get tags
    // 0, 2 and 5, and items 3 to 7 are hidden.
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
    // Only visible items are compared, so if the grouping column is hidden, no column item is
    // checked.
    for (QAction* item : items)
        if (item->isVisible() && item->property("Tag").toInt() == pane->groupingColumn())
            item->setChecked(true);
}

void PaneCommandHandler::BrowserContextPopup(BrowserPane* sender, const QPoint& globalPos)
{
    // Check marks and enabled states are set before the menu opens; the trace records the
    // resulting captions joined by "|".
    PrepareBrowserPopup(sender);
    menus()->BrowserPopup->popup(globalPos);
    trace::message(QStringLiteral("Pane menu opened: %1")
                       .arg(ViewMenus::captions(menus()->BrowserPopup).join(QLatin1Char('|'))));
}
