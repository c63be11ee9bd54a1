/*
 * Runs the tab bar's commands and answers its pointer and drag events, passing each action on to
 * the tab control. The constructor does all the wiring: it creates the menu and its two own
 * actions, fills the menu from actions found by object name in the window, and connects every
 * tab-bar signal to a handler. Some handlers depend on state that an earlier event left on the
 * control. The "FromTabBar" commands use the tab recorded by a right-button press. A drop uses the
 * tab recorded when the drag started, and a tab change compares against the index saved when it
 * began.
 */
#include "tabs/tabcommandhandler.h"

#include "panes/pathbox.h"
#include "shell/shellfolder.h"
#include "stores/tvorlaprefs.h"
#include "stores/tvorlasettings.h"
#include "tabs/tdblclicktabcontrol.h"

#include <QAction>
#include <QMenu>

// The menu is parented to the tab control and the two actions to this handler, so Qt deletes them
// with their parent.
TabCommandHandler::TabCommandHandler(TDblClickTabControl* tabs, PathBox* pathBox,
                                     TVorlaSettings& settings, TVorlaPrefs& prefs)
    : m_tabs(tabs), m_pathBox(pathBox), m_settings(settings), m_prefs(prefs),
      m_menu(new QMenu(tabs)), m_arrangeTabs(new QAction(QStringLiteral("允许拖动排序"), this)),
      m_closeAllTabs(new QAction(QStringLiteral("关闭所有标签"), this))
{
    m_menu->setObjectName(QStringLiteral("TabSetPopupMenu"));
    m_arrangeTabs->setObjectName(QStringLiteral("ArrangeTabs"));
    m_arrangeTabs->setCheckable(true);
    m_closeAllTabs->setObjectName(QStringLiteral("CloseAllTabs"));
    connect(m_arrangeTabs, &QAction::triggered, this, &TabCommandHandler::ArrangeTabsClick);
    connect(m_closeAllTabs, &QAction::triggered, this, &TabCommandHandler::CloseAllTabsClick);
    m_tabs->SetPopupMenu(m_menu);
    // The commands are searched for among the window's children, so actions created later stay out
    // of the menu until BuildPopupMenu runs again.
    BuildPopupMenu(m_tabs->window());

    // The path box may be null; path requests are then dropped.
    connect(m_tabs, &TDblClickTabControl::PathRequested, this, [this](const QString& fullPath) {
        if (m_pathBox)
            m_pathBox->SetPath(fullPath);
    });
    connect(m_tabs, &TDblClickTabControl::MouseDown, this, &TabCommandHandler::TabSetMouseDown);
    connect(m_tabs, &TDblClickTabControl::MouseUp, this, &TabCommandHandler::TabSetMouseUp);
    connect(m_tabs, &TDblClickTabControl::DblClicked, this, &TabCommandHandler::TabSetDblClick);
    connect(m_tabs, &TDblClickTabControl::Changing, this, &TabCommandHandler::TabSetChanging);
    connect(m_tabs, &TDblClickTabControl::Changed, this, &TabCommandHandler::TabSetChange);
    // The control asks for its answer through an out-parameter, and the lambda writes the
    // handler's result into it.
    connect(m_tabs, &TDblClickTabControl::TabDragStarting, this,
            [this](const QPoint& p, bool* allowed) { *allowed = TabSetStartDrag(p); });
    connect(
        m_tabs, &TDblClickTabControl::TabDragOver, this,
        [this](const QPoint& p, bool own, bool* accepted) { *accepted = TabSetDragOver(p, own); });
    connect(m_tabs, &TDblClickTabControl::TabDragDropped, this, &TabCommandHandler::TabSetDragDrop);
    connect(m_tabs, &TDblClickTabControl::FileDragOver, this,
            &TabCommandHandler::DropFileTargetDragOver);
}

void TabCommandHandler::BuildPopupMenu(QObject* commandOwner)
{
    // findChild searches recursively by object name; with no owner every lookup yields null and
    // only the menu's own two items appear.
    const auto command = [commandOwner](const char* name) -> QAction* {
        return commandOwner ? commandOwner->findChild<QAction*>(QLatin1String(name)) : nullptr;
    };
    // Clearing first lets the menu be rebuilt without duplicate entries.
    m_menu->clear();
    for (const char* name : {"CloseTabFromTabBar", "DuplicateTabFromTabBar", "SpawnNewTab"})
        if (QAction* action = command(name))
            m_menu->addAction(action);
    m_menu->addSeparator();
    m_menu->addAction(m_arrangeTabs);
    // Kept so that ShowLongPathsExecute can update the check mark; it becomes null again when the
    // command is not found.
    m_showLongPaths = command("ShowLongPaths");
    if (m_showLongPaths)
        m_menu->addAction(m_showLongPaths);
    m_menu->addSeparator();
    m_menu->addAction(m_closeAllTabs);
}

void TabCommandHandler::addDefaultFolderTab()
{
    // Value gives the tab's short name and Value2 its full path; the identifier list is parsed
    // from that path. The tab is only appended, not activated.
    const TVorlaPref pref = m_prefs.GetPref(PrefKey::NewTabDefaultFolder);
    const QString fullPath = prefText(pref.Value2);
    m_tabs->AddTab(prefText(pref.Value), fullPath, parseDisplayName(fullPath));
}

void TabCommandHandler::SpawnNewTabExecute()
{
    addDefaultFolderTab();
    // The new tab was appended, so it sits at Count() - 1.
    m_tabs->ActivateTab(m_tabs->Count() - 1, false);
}

void TabCommandHandler::DuplicateTabExecute()
{
    m_tabs->DuplicateTab(m_tabs->TabIndex());
}

void TabCommandHandler::DuplicateTabFromTabBarExecute()
{
    m_tabs->DuplicateTab(m_tabs->TabClicked);
}

void TabCommandHandler::CloseCurrentTabExecute()
{
    m_tabs->CloseTab();
}

void TabCommandHandler::CloseTabFromTabBarExecute()
{
    m_tabs->CloseTabIndex(m_tabs->TabClicked);
}

void TabCommandHandler::CloseAllTabsClick()
{
    // Clearing first makes the default tab the only one, at index 0, which is then activated.
    m_tabs->ClearAllTabs();
    addDefaultFolderTab();
    m_tabs->ActivateTab(0, false);
}

void TabCommandHandler::CycleTabsExecute()
{
    // Past the last tab the index equals Count(), which wraps to tab 0: with three tabs and tab 2
    // current, 3 is passed and tab 0 becomes current; with no current tab, -1 + 1 gives tab 0.
    m_tabs->ActivateTab(m_tabs->TabIndex() + 1, false);
}

void TabCommandHandler::ShowLongPathsExecute()
{
    // The toggle returns the new value. The action comes from the command table, so it is made
    // checkable here before its mark is set.
    const bool on = m_settings.ToggleShowLongPaths();
    if (m_showLongPaths) {
        m_showLongPaths->setCheckable(true);
        m_showLongPaths->setChecked(on);
    }
    m_tabs->SetShowLongPaths(on);
}

void TabCommandHandler::RenameTabExecute()
{
    m_tabs->RenameTab();
}

void TabCommandHandler::CycleTabOrientationExecute()
{
    m_tabs->SetTabPosition(nextTabSide(m_tabs->TabPosition()));
}

void TabCommandHandler::ArrangeTabsClick()
{
    // The action has flipped its own check mark before this runs.
    const bool on = m_arrangeTabs->isChecked();
    m_tabs->SetDragAutomatic(on);
    // An italic tab font marks reorder mode while it is on.
    QFont f = m_tabs->tabBar()->font();
    f.setItalic(on);
    m_tabs->tabBar()->setFont(f);
    // Leaving reorder mode reactivates the current tab, which points the path box at its folder
    // again.
    if (!on)
        m_tabs->ActivateTab(m_tabs->TabIndex(), false);
}

void TabCommandHandler::TabSetMouseDown(Qt::MouseButton button, const QPoint& point)
{
    // Records the tab under a right-button press for the pop-up menu's "FromTabBar" commands.
    if (button == Qt::RightButton)
        m_tabs->SetTabClicked(point.x(), point.y());
}

void TabCommandHandler::TabSetMouseUp(Qt::MouseButton button, const QPoint& point)
{
    if (button == Qt::MiddleButton)
        m_tabs->CloseTabAt(point.x(), point.y());
}

void TabCommandHandler::TabSetDblClick()
{
    // Duplicates the current tab, not the tab under the pointer.
    DuplicateTabExecute();
}

void TabCommandHandler::TabSetChanging()
{
    // Runs before the change, so TabSetChange can compare the old tab with the new one.
    m_tabs->SaveLastTabIndex();
}

void TabCommandHandler::TabSetChange()
{
    const int current = m_tabs->TabIndex();
    const int last = m_tabs->LastTabIndex;
    // With no current tab there is no folder to follow. The range check on last covers a stale
    // saved index, such as 2 saved before a close left only two tabs.
    if (current < 0)
        return;
    const QString fullPath = m_tabs->FullPaths().at(current);
    // Two tabs on one folder: the pane already shows it.
    if (last >= 0 && last < m_tabs->Count() && m_tabs->FullPaths().at(last) == fullPath)
        return;
    if (m_pathBox)
        m_pathBox->SetPath(fullPath);
}

bool TabCommandHandler::TabSetStartDrag(const QPoint& point)
{
    // HitTest gives -1 off any tab, which refuses the drag.
    m_tabs->DragStartIndex = m_tabs->HitTest(point);
    m_tabs->StartTabDragX = point.x();
    m_tabs->StartTabDragY = point.y();
    return m_tabs->DragStartIndex >= 0;
}

bool TabCommandHandler::TabSetDragOver(const QPoint& point, bool fromThisBar)
{
    // Only drags that began on this bar and are over a tab are accepted.
    return fromThisBar && m_tabs->HitTest(point) >= 0;
}

void TabCommandHandler::TabSetDragDrop(const QPoint& point)
{
    const int target = m_tabs->HitTest(point);
    if (target < 0)
        return;
    if (target == m_tabs->DragStartIndex) {
        // Selecting the tab without its folder would let the next browse overwrite the
        // tab's folder with the one the pane still shows: the pane goes there too.
        m_tabs->ActivateTab(target, false);
        return;
    }
    // After the move the dragged tab sits at target, so activating target selects it and shows its
    // folder.
    m_tabs->MoveTab(m_tabs->DragStartIndex, target);
    m_tabs->ActivateTab(target, false);
}

void TabCommandHandler::DropFileTargetDragOver(const QPoint& point)
{
    // With the setting off, hovering files never switches tabs.
    if (!m_settings.GetValue(SettingKey::SwitchTabsOnDrag))
        return;
    // The hit index, -1 off any tab, is passed on unchanged; the control decides when to switch.
    m_tabs->DragSwitchOver(m_tabs->HitTest(point));
}
