#pragma once
// Icons whose picture is made when it is first drawn or measured rather than when the
// icon is made: for pictures that cost a lookup (the icon theme, a style's image files)
// and that the window's first frame does not show.

#include <QIcon>
#include <functional>

/// An icon that calls make() once, when its picture is first needed, and then draws what
/// make() gave. It counts as not null before that, as the icon make() gives is expected
/// not to be.
QIcon deferredIcon(std::function<QIcon()> make);
