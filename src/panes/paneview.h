#pragma once
// The eight ways a pane presents its folder, and the small rules of the commands that
// step through views, sort directions and font sizes.

#include <QString>

/// A pane's view mode; the value is also the Tag of the menu items that choose it.
enum class PaneView : int {
    LargeIcons = 0,
    SmallIcons = 1,
    List = 2,
    Details = 3,
    Thumbnails = 4,
    Tiles = 5,
    Filmstrip = 6,
    Grid = 7,
};

namespace paneview {

inline constexpr int Count = 8;

inline bool isValid(int view)
{
    return view >= 0 && view < Count;
}

/// The caption of the menu items that choose the view ("大图标", ...).
QString caption(PaneView view);

/// The view after view in the cycle of CycleView: large icons, small icons, list,
/// details, thumbnails, tiles, filmstrip and back to large icons; grid, reached only
/// through the menus, also leads to large icons.
PaneView next(PaneView view);

/// Sort directions of a column.
enum SortDirection : int { SortNone = 0, SortAscending = 1, SortDescending = 2 };

/// The direction after direction for CycleSortOrder: none and descending become
/// ascending, ascending becomes descending. It never leads back to none.
int nextSortDirection(int direction);

/// Font sizes in points CycleFontSize steps through.
inline constexpr int MinFontSize = 4;
inline constexpr int MaxFontSize = 17;
/// The size after points: one larger, and from above 16 back to 4.
int nextFontSize(int points);

} // namespace paneview
