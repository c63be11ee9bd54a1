#pragma once
// The program's pictures: the icon of the notification area and the about box's logo.
// The icon theme's file-manager icon where the desktop has one, else one drawn here.

#include <QIcon>
#include <QPixmap>

/// The program's icon: from the icon theme, or drawn.
QIcon appIcon();
/// The drawn icon: a folder with two tabs.
QIcon drawnAppIcon();
/// A picture of the two panes side by side, for the about box.
QPixmap dualPanePicture(int width, int height);
