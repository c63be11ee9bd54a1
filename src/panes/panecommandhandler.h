#pragma once
// The commands that act on the active pane: focus, views, grouping, sort, font size,
// navigation. The handler follows the active pane: it is handed both panes and the
// active-pane object, and every command acts on the pane that object names.

#include "panes/pane.h"

#include <QObject>

class ActivePane;
class BrowserPane;
class QPoint;
class QWidget;
class PathBox;
class ViewMenus;

class PaneCommandHandler : public QObject {
    Q_OBJECT
public:
    /// pathBox may be missing (the commands that use it then do nothing); the menus are
    /// made with menuOwner as their parent, or freed by the handler when there is none.
    PaneCommandHandler(ActivePane& active, BrowserPane* pane1, BrowserPane* pane2, PathBox* pathBox,
                       QWidget* menuOwner);
    ~PaneCommandHandler() override;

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
    /// The items of "按组排列" take the captions and columns of the active pane's
    /// visible columns, and the check mark its grouping column.
    void FillGroupByMenu();
    /// The pane menu of a pane: sets its check marks from the pane and opens it at a
    /// point on the screen.
    void BrowserContextPopup(BrowserPane* sender, const QPoint& globalPos);
    /// The check marks and enabled states the pane menu takes from the active pane
    /// before it opens.
    void PrepareBrowserPopup(BrowserPane* sender);
    /// The view, sort and grouping menus, made on first use.
    ViewMenus* menus();
    // Navigation and file commands
    void FocusPathBoxExecute();
    void RefreshBrowserExecute();
    void CreateNewFolderExecute();
    void FolderPropertiesExecute();
    void UpDirectoryExecute();
    void HistoryForwardExecute();
    void HistoryBackExecute();
    void EmptyRecycleExecute();
    /// Opens the new-item menu of the active pane's folder at a point on the screen.
    void ShowNewItemMenu(const QPoint& globalPos);

signals:
    /// A command asks for pane to become the active one (FocusBrowser with neither
    /// force nor no-sync); the one who switches panes answers it before this returns.
    void focusRequested(Pane pane);

private:
    BrowserPane* activePane() const { return m_current; }
    void connectMenus();

    ActivePane& m_active;
    BrowserPane* m_panes[2];
    BrowserPane* m_current;
    PathBox* m_pathBox;
    QWidget* m_menuOwner;
    ViewMenus* m_menus = nullptr;
};
