/*
 * Gives the captions of the view modes and the stepping rules of the cycle commands; each rule
 * takes the current value and returns the next one, wrapping at the end.
 */
#include "panes/paneview.h"

namespace paneview {

QString caption(ViewMode view)
{
    switch (view) {
    case ViewMode::LargeIcons:
        return QStringLiteral("大图标");
    case ViewMode::SmallIcons:
        return QStringLiteral("小图标");
    case ViewMode::List:
        return QStringLiteral("列表");
    case ViewMode::Details:
        return QStringLiteral("详细信息");
    case ViewMode::Thumbnails:
        return QStringLiteral("缩略图");
    case ViewMode::Tiles:
        return QStringLiteral("平铺");
    case ViewMode::Filmstrip:
        return QStringLiteral("幻灯");
    case ViewMode::Grid:
        return QStringLiteral("网格");
    }
    return {};
}

ViewMode next(ViewMode view)
{
    // Numbers that name no mode also restart the cycle. Example: Tiles (5) gives Filmstrip (6),
    // and Filmstrip gives LargeIcons (0).
    if (view == ViewMode::Filmstrip || view == ViewMode::Grid || !viewModeFromNumber(int(view)))
        return ViewMode::LargeIcons;
    return ViewMode(int(view) + 1);
}

SortDirection nextSortDirection(SortDirection direction)
{
    return direction == SortDirection::Ascending ? SortDirection::Descending
                                                 : SortDirection::Ascending;
}

int nextFontSize(int points)
{
    // At MaxFontSize or above it wraps to MinFontSize. Example: MaxFontSize - 1 gives MaxFontSize,
    // and MaxFontSize gives MinFontSize.
    return points > MaxFontSize - 1 ? MinFontSize : points + 1;
}

} // namespace paneview
