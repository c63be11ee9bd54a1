#pragma once
// The side of the window the tab bar stands on.

#include <optional>

/// Numbered as the preference "TabAlignment" and the side buttons of the preferences
/// dialog number them.
enum class TabSide { Top, Bottom, Left, Right };

/// The side numbered number; nothing for a number no side has.
inline std::optional<TabSide> tabSideFromNumber(int number)
{
    if (number < 0 || number > int(TabSide::Right))
        return std::nullopt;
    return TabSide(number);
}

/// The side after side in the round CycleTabOrientation takes: top, bottom, left, right.
inline TabSide nextTabSide(TabSide side)
{
    return side == TabSide::Right ? TabSide::Top : TabSide(int(side) + 1);
}
