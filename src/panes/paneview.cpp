#include "panes/paneview.h"

namespace paneview {

QString caption(int view)
{
    switch (view) {
    case PaneView::LargeIcons: return QStringLiteral("大图标");
    case PaneView::SmallIcons: return QStringLiteral("小图标");
    case PaneView::List: return QStringLiteral("列表");
    case PaneView::Details: return QStringLiteral("详细信息");
    case PaneView::Thumbnails: return QStringLiteral("缩略图");
    case PaneView::Tiles: return QStringLiteral("平铺");
    case PaneView::Filmstrip: return QStringLiteral("幻灯");
    case PaneView::Grid: return QStringLiteral("网格");
    }
    return {};
}

int next(int view)
{
    if (view == PaneView::Filmstrip || view == PaneView::Grid || !isValid(view))
        return PaneView::LargeIcons;
    return view + 1;
}

int nextSortDirection(int direction)
{
    return direction == SortAscending ? SortDescending : SortAscending;
}

int nextFontSize(int points)
{
    return points > MaxFontSize - 1 ? MinFontSize : points + 1;
}

} // namespace paneview
