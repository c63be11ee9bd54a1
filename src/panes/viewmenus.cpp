/*
 * Builds the pane menu with its view, sort and grouping sub-menus, and the view button's pop-up,
 * giving each item an object name and, for choices, a "Tag" property that the commands read.
 * Choices sit in exclusive action groups, one per sub-menu or pop-up, so one is checked at a time.
 * The two command items arrive later through setCommandItems, and captions lists what a menu
 * currently shows.
 */
#include "panes/viewmenus.h"

#include "panes/paneview.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

namespace {

// Every radio item carries its number in the "Tag" property and joins an exclusive group, so
// checking it unchecks the group's other items.
QAction* radioItem(QMenu* menu, QActionGroup* group, const char* name, const QString& caption,
                   int tag)
{
    QAction* item = menu->addAction(caption);
    item->setObjectName(QString::fromLatin1(name));
    item->setCheckable(true);
    item->setProperty("Tag", tag);
    group->addAction(item);
    return item;
}

} // namespace

// The menus get the parent widget as their Qt parent and the action groups get this object;
// m_owner decides who frees the menus.
ViewMenus::ViewMenus(QWidget* parent) : QObject(parent), m_owner(parent)
{
    BrowserPopup = new QMenu(parent);
    BrowserPopup->setObjectName(QStringLiteral("BrowserPopup"));

    // "查看": the eight views, then a separator.
    static const char* const paneNames[] = {
        "IconsViewOption",      "SmallIconsViewOption", "ListViewOpton",       "ReportViewOption",
        "ThumbnailsViewOption", "TileViewOption",       "FilmstripViewOption", "GridViewOption"};
    static const char* const buttonNames[] = {"IconsViewDDOption",      "SmallIconsViewDDOption",
                                              "ListViewDDOption",       "ReportViewDDOption",
                                              "ThumbnailsViewDDOption", "TileViewDDOption",
                                              "FilmStripViewDDOption",  "GridViewDDOption"};
    ViewMenu = BrowserPopup->addMenu(QStringLiteral("查看"));
    ViewMenu->setObjectName(QStringLiteral("est1"));
    ViewMenu->menuAction()->setObjectName(QStringLiteral("est1"));
    ViewPopup = new QMenu(parent);
    ViewPopup->setObjectName(QStringLiteral("ViewPopup"));
    auto* paneViews = new QActionGroup(this);
    auto* buttonViews = new QActionGroup(this);
    // List index, Tag and view number are the same for each view, so the name arrays are indexed
    // by view.
    for (int v = 0; v < ViewModeCount; ++v) {
        const QString caption = paneview::caption(ViewMode(v));
        ViewOptions << radioItem(ViewMenu, paneViews, paneNames[v], caption, v);
        ViewDDOptions << radioItem(ViewPopup, buttonViews, buttonNames[v], caption, v);
    }
    ViewMenu->addSeparator();

    // "排序": three directions, the Tag is the direction.
    SortOrderMenu = BrowserPopup->addMenu(QStringLiteral("排序"));
    SortOrderMenu->setObjectName(QStringLiteral("SortOrderMenuItem"));
    SortOrderMenu->menuAction()->setObjectName(QStringLiteral("SortOrderMenuItem"));
    auto* sortGroup = new QActionGroup(this);
    SortAscendingMenuItem = radioItem(SortOrderMenu, sortGroup, "SortAscendingMenuItem",
                                      QStringLiteral("顺序"), int(SortDirection::Ascending));
    SortDescendingMenuItem = radioItem(SortOrderMenu, sortGroup, "SortDescendingMenuItem",
                                       QStringLiteral("倒序"), int(SortDirection::Descending));
    SortNoneMenuItem = radioItem(SortOrderMenu, sortGroup, "SortNoneMenuItem", QStringLiteral("无"),
                                 int(SortDirection::None));

    // "按组排列": ten column entries and "无" in one radio group, then expand and collapse.
    GroupingMenu = BrowserPopup->addMenu(QStringLiteral("按组排列"));
    GroupingMenu->setObjectName(QStringLiteral("Grouping"));
    GroupingMenu->menuAction()->setObjectName(QStringLiteral("Grouping"));
    auto* groupGroup = new QActionGroup(this);
    static const char* const groupNames[] = {"GroupBy0", "GroupBy1", "GroupBy2", "GroupBy3",
                                             "GroupBy4", "Groupby5", "Groupby6", "Groupby7",
                                             "Groupby8", "Groupby9"};
    const QStringList designCaptions{QStringLiteral("名称"), QStringLiteral("大小"),
                                     QStringLiteral("修改时间"), QStringLiteral("类型"),
                                     QStringLiteral("属性")};
    for (int i = 0; i < 10; ++i) {
        // Only five captions exist, so items 5 to 9 start without one; FillGroupByMenu later gives
        // each shown item a column caption and Tag.
        GroupByItems << radioItem(GroupingMenu, groupGroup, groupNames[i], designCaptions.value(i),
                                  i);
    }
    // Tag -1 means no grouping; it shares the column items' group and starts checked, matching an
    // ungrouped pane.
    GroupByNone = radioItem(GroupingMenu, groupGroup, "GroupByNone", QStringLiteral("无"), -1);
    GroupByNone->setChecked(true);
    GroupingMenu->addSeparator();
    ExpandAll = GroupingMenu->addAction(QStringLiteral("全部展开"));
    ExpandAll->setObjectName(QStringLiteral("ExpandAll"));
    CollapseAll = GroupingMenu->addAction(QStringLiteral("全部折叠"));
    CollapseAll->setObjectName(QStringLiteral("CollapseAll"));
    // Expand and collapse stay disabled until grouping is on.
    ExpandAll->setEnabled(false);
    CollapseAll->setEnabled(false);
    ToggleGroups = GroupingMenu->addAction(QStringLiteral("切换群组"));
    ToggleGroups->setObjectName(QStringLiteral("ToggleGroups"));
    ToggleGroups->setCheckable(true);
    // Hidden, but checkable so the grouping commands can keep its mark in step.
    ToggleGroups->setVisible(false);

    BrowserPopup->addSeparator()->setObjectName(QStringLiteral("N2"));

    // Plain items: not checkable and without a Tag.
    const auto item = [](QMenu* menu, const char* name, const QString& caption) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    New1 = BrowserPopup->addMenu(QStringLiteral("操作"));
    New1->setObjectName(QStringLiteral("New1"));
    New1->menuAction()->setObjectName(QStringLiteral("New1"));
    // QMenu shows the text after a tab as the item's key, right-aligned.
    ab1 = item(New1, "ab1", QStringLiteral("新建标签\tAlt+N"));
    abThisFolder1 = item(New1, "abThisFolder1", QStringLiteral("复制标签\tAlt+D"));
    NewFolderMenuItem = item(New1, "NewFolderMenuItem", QStringLiteral("新建文件夹\tAlt+F"));
    RenameTab1 = item(New1, "RenameTab1", QStringLiteral("重命名标签\tAlt+R"));
    RenameTab1->setVisible(false);
    BrowserPopup->addSeparator()->setObjectName(QStringLiteral("N4"));
    PasteMenuItem = item(BrowserPopup, "PasteMenuItem", QStringLiteral("粘贴\tCtrl+V"));
    RefreshView = item(BrowserPopup, "RefreshView", QStringLiteral("刷新\tF5"));
    BrowserPopup->addSeparator()->setObjectName(QStringLiteral("N1"));
    ComputerPropertySheet1 =
        item(BrowserPopup, "ComputerPropertySheet1", QStringLiteral("文件夹属性\tF8"));
    OpenDOSwindow1 = item(BrowserPopup, "OpenDOSwindow1", QStringLiteral("DOS快速通道\tF10"));
}

void ViewMenus::setCommandItems(QAction* closeTab, QAction* emptyRecycle)
{
    // A null argument or a slot already filled leaves the menu as it is.
    if (closeTab && !CloseTab1) {
        CloseTab1 = closeTab;
        // insertAction places the item before New1's own action, so it comes right before the
        // sub-menu.
        BrowserPopup->insertAction(New1->menuAction(), closeTab);
    }
    if (emptyRecycle && !EmptyRecycleBin1) {
        EmptyRecycleBin1 = emptyRecycle;
        // RenameTab1 is the hidden item after "新建文件夹", so inserting before it lands there.
        New1->insertAction(RenameTab1, emptyRecycle);
    }
}

QStringList ViewMenus::captions(const QMenu* menu)
{
    QStringList shown;
    // Sub-menu entries are actions too, and their text is the sub-menu title.
    for (const QAction* a : menu->actions()) {
        if (!a->isVisible())
            continue;
        if (a->isSeparator())
            shown << QStringLiteral("-");
        else
            shown << a->text().section(QLatin1Char('\t'), 0, 0);
    }
    return shown;
}

ViewMenus::~ViewMenus()
{
    // Without an owner window the menus are ours to free.
    if (!m_owner) {
        delete BrowserPopup;
        delete ViewPopup;
    }
}

int ViewMenus::tag(const QObject* item)
{
    // A null item and an item without a Tag both give 0, the same as view 0 or column 0.
    return item ? item->property("Tag").toInt() : 0;
}
