#pragma once
// The commands that act on the active pane: focus, views, grouping, sort, font size,
// navigation.

class BrowserPane;
class QObject;
class QPoint;
class TForm1;
class TViewMenus;

class TPaneCommands {
public:
    explicit TPaneCommands(TForm1* form) : m_form(form) {}
    ~TPaneCommands();

    // Focus
    void CycleFocusExecute();
    // Views, grouping, sort and font size (the menus' items are the senders; their
    // "Tag" property is the view, column or direction; the command ChangeView has none
    // and means large icons)
    void ChangeViewExecute(QObject* sender = nullptr);
    void CycleViewExecute();
    void ViewBitBtnContextPopup();
    void GroupingArrangeBy(QObject* sender);
    void GroupingArrangeByNone();
    void EnableGroupingExecute();
    void GroupingExpandAllExecute();
    void GroupingCollapseAllExecute();
    void SortOrderClick(QObject* sender);
    void CycleFontSizeExecute();
    void CycleSortOrderExecute();
    /// The pane menu of a pane: sets its check marks from the pane and opens it at a
    /// point on the screen.
    void BrowserContextPopup(BrowserPane* sender, const QPoint& globalPos);
    /// The check marks and enabled states the pane menu takes from the active pane
    /// before it opens.
    void PrepareBrowserPopup(BrowserPane* sender);
    /// The view, sort and grouping menus, made on first use.
    TViewMenus* menus();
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
    BrowserPane* activePane() const;

    TForm1* m_form;
    TViewMenus* m_menus = nullptr;
};

extern TPaneCommands* PaneCommands;
