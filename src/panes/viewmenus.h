#pragma once
// The menus that show and change how the active pane presents its folder: the pane
// menu's sub-menus "查看", "排序" and "按组排列", and the view button's pop-up. Their
// items keep the names and tags the commands and the check-mark rules use; the pane
// command handler that makes them connects them to its commands.

#include <QList>
#include <QObject>

class QAction;
class QActionGroup;
class QMenu;
class QWidget;

class ViewMenus : public QObject {
    Q_OBJECT
public:
    explicit ViewMenus(QWidget* parent);
    ~ViewMenus() override;

    /// The pane menu; it starts with the three sub-menus and a separator, and the other
    /// pane commands follow.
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

    /// An item's Tag.
    static int tag(const QObject* item);

private:
    QWidget* m_owner;
};
