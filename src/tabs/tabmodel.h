#pragma once
// The tab bar's model: one folder per tab. Beside the captions and the current index
// it keeps, for every tab, the folder's full path, short name and identifier list, in
// four parallel lists that every operation changes together: element i of Tabs,
// FullPaths, ShortPaths and PIDLs all belong to tab i.
//
// The model never navigates a pane: activating a tab only asks for the path box to be
// pointed at the tab's full path (pointPathBox), and the active pane, once it has
// browsed, comes back through ChangeCurrentTab. A view (the tab strip widget) follows
// the lists through the notification hooks.

#include "shell/itemidlist.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class ShellFolder;

/// One tab's folder: its full path (the parsing name, saved as "longname"), its short
/// name (the display name, saved as "shortname") and its identifier list.
struct TTabEntry {
    QString FullPath;
    QString ShortName;
    ItemIdList PIDL;
};

/// The caption a tab shows. With long paths on, a drive path shows whole: one whose
/// first colon is its second character (as in files written on Windows) or one that
/// begins with "/". Everything else, and every caption with long paths off, shows the
/// short name.
QString tabCaption(const QString& shortName, const QString& fullPath, bool longPaths);

/// Milliseconds since the system started, as an unsigned 32-bit count that wraps.
quint32 systemTickCount();

class TabModel {
public:
    TabModel();
    virtual ~TabModel() = default;
    TabModel(const TabModel&) = delete;
    TabModel& operator=(const TabModel&) = delete;

    // ---- the four lists -------------------------------------------------
    /// The captions shown on the tabs.
    const QStringList& Tabs() const { return m_tabs; }
    const QStringList& FullPaths() const { return m_fullPaths; }
    const QStringList& ShortPaths() const { return m_shortPaths; }
    const QList<ItemIdList>& PIDLs() const { return m_pidls; }
    int Count() const { return int(m_tabs.size()); }
    /// The tab's entry; an empty entry for an index outside the tabs.
    TTabEntry Entry(int index) const;

    /// Copy the given strings into the model's own list. A list whose count differs
    /// from the number of tabs is refused: the lists would no longer belong together.
    void SetFullPaths(const QStringList& paths);
    void SetShortPaths(const QStringList& names);
    /// Replaces the identifier of one tab (the path box's change handler does, after
    /// ChangeCurrentTab); nothing for an index outside the tabs.
    void SetPIDL(int index, const ItemIdList& pidl);

    // ---- the current tab --------------------------------------------------
    /// The current tab, -1 for none.
    int TabIndex() const { return m_tabIndex; }
    /// Selects a tab without the change notifications; an index outside the tabs
    /// leaves no tab current.
    void SetTabIndex(int index);

    // ---- published state --------------------------------------------------
    bool ShowLongPaths() const { return m_showLongPaths; }
    int DragStartIndex = 0; ///< tab where a reorder drag began, -1 for none
    int StartTabDragX = 0;  ///< client point where the reorder drag began
    int StartTabDragY = 0;
    bool StartDrag = false;          ///< kept with the control; nothing reads it
    int DragSwitchTab = -1;          ///< tab under a file drag waiting to be activated
    quint32 DragSwitchTickCount = 0; ///< tick count after which DragSwitchTab is activated
    int DragSwitchDelay = 250;       ///< hover time in ms before a file drag switches tabs
    int LastTabIndex = -1;           ///< current index just before the latest change of tab
    int TabClicked = -1;             ///< tab under the latest right-button press, -1 for none

    /// Where the hover switch reads the time; systemTickCount by default.
    void SetTickSource(std::function<quint32()> source) { m_ticks = std::move(source); }
    quint32 TickCount() const { return m_ticks(); }

    // ---- operations -------------------------------------------------------
    /// Appends a tab; the current tab does not change. No check for an existing tab
    /// on the same folder is made.
    void AddTab(const QString& shortName, const QString& fullPath, const ItemIdList& pidl);
    /// Appends a tab for a folder: its parsing name, display name and identifier list.
    void AddTab(const ShellFolder& folder);
    /// Appends a copy of a tab; nothing for an index outside the tabs.
    void DuplicateTab(int index);
    /// Moves a tab in all four lists so that it sits at newIndex afterwards. Does not
    /// activate it; nothing when either index lies outside the tabs.
    void MoveTab(int currentIndex, int newIndex);
    /// The current tab follows the active pane: its entry and caption become the
    /// folder's, unless it already shows that path or there is no current tab.
    void ChangeCurrentTab(const QString& shortName, const QString& fullPath,
                          const ItemIdList& pidl);
    void ChangeCurrentTab(const ShellFolder& folder);
    /// Makes a tab current and points the path box at its full path. One past the
    /// last tab (or further) wraps to tab 0. With no tabs, or a negative index,
    /// nothing changes. Always true; the flag is not used.
    bool ActivateTab(int index, bool flag = false);
    /// Closes the current tab. The last tab is never closed. True when another tab
    /// was activated (always the last one).
    bool CloseTab();
    /// Closes a tab; when it was the current one, the last tab is activated and the
    /// result is true. Nothing for an index outside the tabs or with one tab left.
    bool CloseTabIndex(int index);
    /// LastTabIndex := the current index (before a change of tab made by the user).
    void SaveLastTabIndex() { LastTabIndex = m_tabIndex; }
    /// Empties the bar. Every caller refills it at once and activates a tab.
    void ClearAllTabs();
    /// The current tab's caption becomes its short name.
    void RenameTab();
    /// The first tab whose full path is exactly this one, or -1.
    int FindTabIndex(const QString& fullPath) const;
    /// Rebuilds the captions when the value differs from ShowLongPaths.
    void SetShowLongPaths(bool value);
    /// Rebuilds every caption for the value, even when it is unchanged.
    void SetShowLongPathsForce(bool value);

    /// One step of switching tabs while files are dragged over the bar: hit is the tab
    /// under the pointer (-1 for none). A tab other than the current one is activated
    /// once the pointer has rested on it for longer than DragSwitchDelay. Returns
    /// false when the pointer is on no tab or on the current tab.
    bool DragSwitchOver(int hit);
    /// Forgets a pending hover switch (the drag left the bar or ended).
    void ResetDragSwitch() { DragSwitchTab = -1; }

protected:
    // The view follows the lists through these; none of them may call back into the
    // model's operations.
    virtual void tabInserted(int index) {}
    virtual void tabRemoved(int index) {}
    virtual void tabMoved(int from, int to) {}
    /// The caption or the entry of a tab changed.
    virtual void entryChanged(int index) {}
    virtual void tabsCleared() {}
    virtual void currentChanged() {}
    /// ActivateTab asks for the path box to show this folder.
    virtual void pointPathBox(const QString& fullPath) {}
    /// ChangeCurrentTab hands on the folder the current tab leaves.
    virtual void previousFolderLeft(const QString& fullPath) {}

private:
    bool validIndex(int index) const { return index >= 0 && index < Count(); }
    void setCaption(int index, const QString& caption);

    QStringList m_tabs;
    QStringList m_fullPaths;
    QStringList m_shortPaths;
    QList<ItemIdList> m_pidls;
    int m_tabIndex = -1;
    bool m_showLongPaths = false;
    std::function<quint32()> m_ticks;
};
