#pragma once
// The two browser panes by number: pane 1 on the left, pane 2 on the right.

enum class Pane { One = 1, Two = 2 };

/// The other pane.
constexpr Pane otherPane(Pane pane)
{
    return pane == Pane::One ? Pane::Two : Pane::One;
}

/// 1 or 2: the number the state files, object names and the trace log use.
constexpr int paneNumber(Pane pane)
{
    return static_cast<int>(pane);
}
