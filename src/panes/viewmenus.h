#pragma once
// The menus that show and change how the active pane presents its folder: the pane
// menu's sub-menus "查看", "排序" and "按组排列", and the view button's pop-up. Their
// items keep the names and tags the commands and the check-mark rules use; the pane
// command handler that makes them connects them to its commands.

#include <QList>
#include <QObject>
#include <QStringList>

class QAction;
class QActionGroup;
class QMenu;
class QWidget;

class ViewMenus : public QObject {
    Q_OBJECT
public:
    explicit ViewMenus(QWidget* parent);
    ~ViewMenus() override;

    /// The pane menu: the three sub-menus, a separator, "关闭标签" (the command, once
    /// given by setCommandItems), "操作", a separator, "粘贴", "刷新", a separator,
    /// "文件夹属性" and "DOS快速通道".
    QMenu* BrowserPopup = nullptr;
    QMenu* ViewMenu = nullptr;      ///< "查看" (est1)
    QMenu* SortOrderMenu = nullptr; ///< "排序" (SortOrderMenuItem)
    QMenu* GroupingMenu = nullptr;  ///< "按组排列" (Grouping)
    QMenu* ViewPopup = nullptr;     ///< the view button's pop-up

    /// The items of "查看" and of the view button's pop-up, by view (their Tag).
    QList<QAction*> ViewOptions;
    QList<QAction*> ViewDDOptions;
    QAction* SortAscendingMenuItem = nullptr;
    QAction* SortDescendingMenuItem = nullptr;
    QAction* SortNoneMenuItem = nullptr;
    /// GroupBy0 .. Groupby9, then GroupByNone.
    QList<QAction*> GroupByItems;
    QAction* GroupByNone = nullptr;
    QAction* ExpandAll = nullptr;
    QAction* CollapseAll = nullptr;
    QAction* ToggleGroups = nullptr;

    // The pane menu's other items. Their captions show the keys of the commands they
    // run, which are the commands' business: the items take no keys themselves.
    QMenu* New1 = nullptr;                     ///< "操作"
    QAction* ab1 = nullptr;                    ///< "新建标签"
    QAction* abThisFolder1 = nullptr;          ///< "复制标签"
    QAction* NewFolderMenuItem = nullptr;      ///< "新建文件夹"
    QAction* RenameTab1 = nullptr;             ///< "重命名标签", never visible
    QAction* PasteMenuItem = nullptr;          ///< "粘贴"
    QAction* RefreshView = nullptr;            ///< "刷新"
    QAction* ComputerPropertySheet1 = nullptr; ///< "文件夹属性"
    QAction* OpenDOSwindow1 = nullptr;         ///< "DOS快速通道"

    /// Puts the items that are commands of the command list into the pane menu:
    /// closeTab ("CloseTab1") before "操作", emptyRecycle ("EmptyRecycleBin1") in "操作"
    /// after "新建文件夹". Each goes in once; a later call changes nothing.
    void setCommandItems(QAction* closeTab, QAction* emptyRecycle);
    QAction* CloseTab1 = nullptr;
    QAction* EmptyRecycleBin1 = nullptr;

    /// The captions of a menu's visible items in order, separators as "-" (sub-menus
    /// by their titles): what the pane menu shows.
    static QStringList captions(const QMenu* menu);

    /// An item's Tag.
    static int tag(const QObject* item);

private:
    QWidget* m_owner;
};
