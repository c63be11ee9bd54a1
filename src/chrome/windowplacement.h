#pragma once
// Where the main window goes when it comes back with the geometry settings.xml holds:
// the stored size and place are kept where they fit, and brought onto a screen where
// they do not (a file from a larger desktop, a screen that is gone, a hand-edited
// size of 100000 pixels).

#include <QList>
#include <QRect>
#include <QSize>

namespace windowplacement {

/// The height taken for the window manager's title bar above the client area.
inline constexpr int TitleBarHeight = 30;
/// How much of the title bar must lie on a screen for the user to grab it.
inline constexpr int GrabWidth = 100;

/// The window's place and size for a stored window: the frame's left and top and the
/// client area's width and height, as settings.xml holds them, any int; areas are the
/// screens' available areas (without panels), the primary first. The size is bounded
/// by the screen's area (never below minimum). A window whose title bar would not lie
/// on a screen, or whose size had to be bounded, is moved into the screen its title
/// bar is on, else the one it overlaps most, else the primary.
QRect placeOnScreens(int left, int top, int width, int height, const QList<QRect>& areas,
                     const QSize& minimum);

} // namespace windowplacement
