#include "panes/viewmenus.h"

#include "panes/paneview.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

namespace {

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
        GroupByItems << radioItem(GroupingMenu, groupGroup, groupNames[i], designCaptions.value(i),
                                  i);
    }
    GroupByNone = radioItem(GroupingMenu, groupGroup, "GroupByNone", QStringLiteral("无"), -1);
    GroupByNone->setChecked(true);
    GroupingMenu->addSeparator();
    ExpandAll = GroupingMenu->addAction(QStringLiteral("全部展开"));
    ExpandAll->setObjectName(QStringLiteral("ExpandAll"));
    CollapseAll = GroupingMenu->addAction(QStringLiteral("全部折叠"));
    CollapseAll->setObjectName(QStringLiteral("CollapseAll"));
    ExpandAll->setEnabled(false);
    CollapseAll->setEnabled(false);
    ToggleGroups = GroupingMenu->addAction(QStringLiteral("切换群组"));
    ToggleGroups->setObjectName(QStringLiteral("ToggleGroups"));
    ToggleGroups->setCheckable(true);
    ToggleGroups->setVisible(false);

    BrowserPopup->addSeparator()->setObjectName(QStringLiteral("N2"));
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
    return item ? item->property("Tag").toInt() : 0;
}
