#pragma once
// The commands of the tab bar and its pointer handling: new, duplicate, close, close
// all, cycle, long paths, rename and tab position; the pop-up menu; right-button
// target, middle-click close and double click; following a tab change made by the
// user; reordering tabs by dragging them; switching tabs while files are dragged over
// the bar. None of them navigates a pane: a change of the current tab goes through
// ActivateTab, which points the path box (and through it the active pane) at the tab.

#include <QObject>
#include <QPoint>

class QAction;
class QMenu;
class TDblClickTabControl;
class PathBox;
class TVorlaPrefs;
class TVorlaSettings;

class TabCommandHandler : public QObject {
    Q_OBJECT
public:
    /// Wires the tab bar's events and its path requests to the path box. The stores give
    /// the default folder of new tabs and the settings the commands read and flip.
    TabCommandHandler(TDblClickTabControl* tabs, PathBox* pathBox, TVorlaSettings& settings,
                      TVorlaPrefs& prefs);

    /// Opens a new tab at the "NewTabDefaultFolder" preference and activates it.
    void SpawnNewTabExecute();
    /// Appends a copy of the current tab; the current tab does not change.
    void DuplicateTabExecute();
    void CloseCurrentTabExecute();
    /// Activates the next tab, the first after the last.
    void CycleTabsExecute();
    /// Flips the "ShowLongPaths" setting and rebuilds the captions.
    void ShowLongPathsExecute();
    /// Moves the strip to the next side (top, bottom, left, right); not saved.
    void CycleTabOrientationExecute();
    /// Act on the tab under the latest right-button press (TabClicked).
    void DuplicateTabFromTabBarExecute();
    void CloseTabFromTabBarExecute();
    void RenameTabExecute();
    /// Replaces every tab by one at the "NewTabDefaultFolder" preference.
    void CloseAllTabsClick();
    /// Reorder mode on or off, from the check mark of ArrangeTabs.
    void ArrangeTabsClick();

    /// Builds the pop-up menu from the command table's actions found among the
    /// window's children (CloseTabFromTabBar, DuplicateTabFromTabBar, SpawnNewTab,
    /// ShowLongPaths) and the menu's own two items; commands not found are left out.
    void BuildPopupMenu(QObject* commandOwner);
    QMenu* TabSetPopupMenu() const { return m_menu; }
    QAction* ArrangeTabs() const { return m_arrangeTabs; }
    QAction* CloseAllTabs() const { return m_closeAllTabs; }

    // Handlers of the tab bar's events.
    void TabSetMouseDown(Qt::MouseButton button, const QPoint& point);
    void TabSetMouseUp(Qt::MouseButton button, const QPoint& point);
    void TabSetDblClick();
    void TabSetChanging();
    void TabSetChange();
    bool TabSetStartDrag(const QPoint& point);
    bool TabSetDragOver(const QPoint& point, bool fromThisBar);
    void TabSetDragDrop(const QPoint& point);
    void DropFileTargetDragOver(const QPoint& point);

private:
    /// Adds a tab for the "NewTabDefaultFolder" preference.
    void addDefaultFolderTab();

    TDblClickTabControl* m_tabs;
    PathBox* m_pathBox;
    TVorlaSettings& m_settings;
    TVorlaPrefs& m_prefs;
    QMenu* m_menu;
    QAction* m_arrangeTabs;
    QAction* m_closeAllTabs;
    QAction* m_showLongPaths = nullptr;
};
