#pragma once
// The eight ways a pane presents its folder, and the small rules of the commands that
// step through views, sort directions and font sizes.

#include <QString>

/// The view modes, numbered as the menus' tags and the view-state records number them.
namespace PaneView {
enum : int { LargeIcons, SmallIcons, List, Details, Thumbnails, Tiles, Filmstrip, Grid, Count };
}

namespace paneview {

inline bool isValid(int view)
{
    return view >= 0 && view < PaneView::Count;
}

/// The caption of the menu items that choose the view ("大图标", ...).
QString caption(int view);

/// The view after view in the cycle of CycleView: large icons, small icons, list,
/// details, thumbnails, tiles, filmstrip and back to large icons; grid, reached only
/// through the menus, also leads to large icons.
int next(int view);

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
