#pragma once
// The eight ways a pane presents its folder, and the small rules of the commands that
// step through views, sort directions and font sizes.

#include "stores/tvorlasettings.h"

#include <QString>
#include <optional>

/// The view modes; their numbers are the menus' tags and what the view-state records keep.
enum class ViewMode { LargeIcons, SmallIcons, List, Details, Thumbnails, Tiles, Filmstrip, Grid };
inline constexpr int ViewModeCount = 8;

/// Sort directions of a column; their numbers are the sort menu's tags and what the
/// view-state records keep.
enum class SortDirection { None, Ascending, Descending };

namespace paneview {

/// The view mode numbered number; nothing for a number no mode has.
inline std::optional<ViewMode> viewModeFromNumber(int number)
{
    if (number < 0 || number >= ViewModeCount)
        return std::nullopt;
    return ViewMode(number);
}

/// The sort direction numbered number; nothing for a number no direction has.
inline std::optional<SortDirection> sortDirectionFromNumber(int number)
{
    if (number < 0 || number > int(SortDirection::Descending))
        return std::nullopt;
    return SortDirection(number);
}

/// The caption of the menu items that choose the view ("大图标", ...).
QString caption(ViewMode view);

/// The view after view in the cycle of CycleView: large icons, small icons, list,
/// details, thumbnails, tiles, filmstrip and back to large icons; grid, reached only
/// through the menus, also leads to large icons.
ViewMode next(ViewMode view);

/// The direction after direction for CycleSortOrder: none and descending become
/// ascending, ascending becomes descending. It never leads back to none.
SortDirection nextSortDirection(SortDirection direction);

/// Font sizes in points CycleFontSize steps through.
inline constexpr int MinFontSize = fontsize::Min;
inline constexpr int MaxFontSize = fontsize::Max;
/// The size after points: one larger, and from above 16 back to 4.
int nextFontSize(int points);

} // namespace paneview
