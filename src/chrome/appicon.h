#pragma once
// The program's pictures: its icon (the window, the notification area, the about box's
// logo) and the about box's picture of the panes. The icon is the program's own,
// desktop/vorlafile.svg, as the icon theme has it once installed, else as built in.

#include <QIcon>
#include <QPixmap>

/// The program's icon "vorlafile": from the icon theme, else the built-in picture, else
/// (no SVG support) drawn.
QIcon appIcon();
/// The drawn icon: a folder with two tabs.
QIcon drawnAppIcon();
/// A picture of the two panes side by side, for the about box.
QPixmap dualPanePicture(int width, int height);
