#pragma once
// The commands that act on the active pane: focus, views, grouping, sort, font size,
// navigation. The handler follows the active pane: it is handed both panes and the
// active-pane object, and every command acts on the pane that object names.

#include "panes/newitemmenu.h"
#include "panes/pane.h"
#include "panes/panecommandhost.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

class ActivePane;
class BrowserPane;
class FileJob;
class FileOperations;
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

    /// Who keeps the shared state; without one, going up selects nothing afterwards and
    /// a new folder goes into the active pane's folder.
    void setHost(PaneCommandHost* host) { m_host = host; }
    /// What makes, pastes and shows files; without it those commands do nothing.
    void setFileOperations(FileOperations* operations) { m_fileOperations = operations; }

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
    /// A full listing of the active pane's folder, keeping the selection and the
    /// scroll position where the items are still there.
    void RefreshBrowserExecute();
    /// A new folder in the current tab's folder, under a free name of the series
    /// "新建文件夹", "新建文件夹 (2)", ...; it is made by a file job, then selected alone
    /// with its name open for editing. Nothing for a folder that is not a file-system one.
    void CreateNewFolderExecute();
    void FolderPropertiesExecute();
    /// The active pane goes to its parent folder; once the parent is listed, the folder
    /// just left is selected and scrolled to the top of the view.
    void UpDirectoryExecute();
    void HistoryForwardExecute();
    void HistoryBackExecute();
    /// Empties every trash of the user, without a question, by a file job; what could
    /// not be removed is listed by the progress window.
    void EmptyRecycleExecute();
    /// "粘贴": the clipboard's files go into the active pane's folder.
    void PasteMenuItemClick();
    /// The path box was given a text that names no folder: nothing happens.
    void PathBoxInvalidEntry();
    /// The selection step after a pane's listing: when the pane went up, the folder it
    /// left is selected (the selection is not cleared) and scrolled to the top.
    void BrowserEnumFinished(BrowserPane* sender);

    // The menu of new items
    /// Opens the menu of new items at a point of the screen for the active pane, when
    /// its folder can take new items (a file-system folder that can be written).
    void ShowNewItemMenu(const QPoint& globalPos);
    /// The folder in which the chosen new item is made: the active pane's folder.
    void VirtualShellNewMenuCreateNewFile(QString& folder);
    /// The menu, made on first use from the user's templates folder.
    NewItemMenu* newItemMenu();
    /// Uses this templates folder instead of the user's (before the menu is made).
    void setTemplatesFolder(const QString& folder) { m_templatesFolder = folder; }
    /// Makes the item of a menu entry in the active pane's folder (a file job); the job,
    /// or nullptr when none started.
    FileJob* createNewItem(const NewItemMenu::Entry& entry);

signals:
    /// A command asks for pane to become the active one (FocusBrowser with neither
    /// force nor no-sync); the one who switches panes answers it before this returns.
    void focusRequested(Pane pane);

private:
    BrowserPane* activePane() const { return m_current; }
    void connectMenus();
    /// Makes an item in folder (file-system bytes) for pane; once made, the pane that
    /// still shows folder selects it alone with its name open for editing.
    FileJob* createItem(BrowserPane* pane, const QByteArray& folder,
                        const NewItemMenu::Entry& entry);

    ActivePane& m_active;
    BrowserPane* m_panes[2];
    BrowserPane* m_current;
    PathBox* m_pathBox;
    QWidget* m_menuOwner;
    ViewMenus* m_menus = nullptr;
    PaneCommandHost* m_host = nullptr;
    /// The folder the last up command left, selected once the parent is listed. Kept
    /// here rather than read from the host afterwards: the other pane may move the
    /// current tab (and so the host's previous folder) while the parent lists.
    QString m_folderLeft;
    FileOperations* m_fileOperations = nullptr;
    QPointer<NewItemMenu> m_newItemMenu;
    std::optional<QString> m_templatesFolder;
};
