#pragma once
// The commands that act on the active pane: focus, views, grouping, sort, font size,
// navigation.

class TForm1;

class TPaneCommands {
public:
    explicit TPaneCommands(TForm1* form) : m_form(form) {}

    // Focus
    void CycleFocusExecute();
    // Views, grouping, sort and font size
    void ChangeViewExecute();
    void CycleViewExecute();
    void EnableGroupingExecute();
    void GroupingExpandAllExecute();
    void GroupingCollapseAllExecute();
    void CycleFontSizeExecute();
    void CycleSortOrderExecute();
    // Navigation and file commands
    void FocusPathBoxExecute();
    void RefreshBrowserExecute();
    void CreateNewFolderExecute();
    void FolderPropertiesExecute();
    void UpDirectoryExecute();
    void HistoryForwardExecute();
    void HistoryBackExecute();
    void EmptyRecycleExecute();

private:
    TForm1* m_form;
};

extern TPaneCommands* PaneCommands;
