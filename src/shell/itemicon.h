#pragma once
// The icon every view of a pane shows for an item, whatever its size. Icon themes draw
// their small sizes differently from their large ones (Breeze's 16 and 22 pixel icons
// are black outlines, its 32 pixel and larger ones are in colour), and a size a theme
// has no folder for falls back to the nearest, which may be an outline too. So the
// views would show one item in colour in one view and as an outline in another. An
// item icon always draws the theme's colour artwork, scaled to the size asked for.

#include <QIcon>
#include <functional>

namespace itemicon {

/// The smallest size at which icon themes draw in colour.
inline constexpr int ColourEdge = 32;

/// themed as every view shows it; with link, the link emblem ("emblem-symbolic-link")
/// lies over its lower left corner. A null themed icon gives a null icon.
QIcon itemIcon(const QIcon& themed, bool link = false);

/// The edge of themed's artwork that is drawn for a pixmap of edge pixels: the
/// smallest size the theme has of at least edge and at least ColourEdge; edge itself
/// when the theme has none that large, or tells no sizes (a scalable icon).
int sourceEdge(const QIcon& themed, int edge);

/// Makes sure icons can be looked up in a theme: a bare X server names no icon
/// theme, so the one installed with us (Breeze) becomes the fallback. Once per process.
void ensureThemeFallback();

/// The theme's icon of this name, or the style's picture when the theme has none. The
/// style's picture is only made then: Qt's own pictures are read from several image
/// files each, which start-up need not pay for.
QIcon themedOr(const QString& name, const std::function<QIcon()>& fallback);

} // namespace itemicon
