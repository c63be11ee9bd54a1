#pragma once
// The commands of the tab bar.

class TDblClickTabControl;

class TTabCommands {
public:
    explicit TTabCommands(TDblClickTabControl* tabs) : m_tabs(tabs) {}

    /// Opens a new tab at the "NewTabDefaultFolder" preference.
    void SpawnNewTabExecute();
    void DuplicateTabExecute();
    void CloseCurrentTabExecute();
    void CycleTabsExecute();
    void ShowLongPathsExecute();
    void CycleTabOrientationExecute();
    void DuplicateTabFromTabBarExecute();
    void CloseTabFromTabBarExecute();

private:
    TDblClickTabControl* m_tabs;
};

extern TTabCommands* TabCommands;
