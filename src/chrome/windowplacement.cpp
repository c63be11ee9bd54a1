#include "chrome/windowplacement.h"

#include <QtGlobal>

namespace windowplacement {

namespace {

// The frame's outer rectangle: the title bar above the client area.
QRect frameOf(const QRect& window)
{
    return QRect(window.left(), window.top(), window.width(), window.height() + TitleBarHeight);
}

bool titleBarReachable(const QRect& window, const QList<QRect>& areas)
{
    const QRect title(window.left(), window.top(), window.width(), TitleBarHeight);
    for (const QRect& area : areas) {
        const QRect on = title.intersected(area);
        if (on.height() == TitleBarHeight && on.width() >= qMin(window.width(), GrabWidth))
            return true;
    }
    return false;
}

qint64 overlap(const QRect& a, const QRect& b)
{
    const QRect both = a.intersected(b);
    return both.isEmpty() ? 0 : qint64(both.width()) * both.height();
}

} // namespace

QRect placeOnScreens(int left, int top, int width, int height, const QList<QRect>& areas,
                     const QSize& minimum)
{
    // Far beyond any desktop, so that the arithmetic below cannot overflow.
    constexpr int Far = 1 << 20;
    const QRect window(qBound(-Far, left, Far), qBound(-Far, top, Far), qBound(0, width, Far),
                       qBound(0, height, Far));
    if (areas.isEmpty())
        return window;
    // The screen the title bar is on, else the one the window overlaps most.
    const QPoint titleCentre(window.left() + window.width() / 2, window.top() + TitleBarHeight / 2);
    QRect area = areas.first();
    qint64 best = 0;
    bool found = false;
    for (const QRect& a : areas)
        if (a.contains(titleCentre)) {
            area = a;
            found = true;
            break;
        }
    if (!found)
        for (const QRect& a : areas)
            if (const qint64 o = overlap(frameOf(window), a); o > best) {
                best = o;
                area = a;
            }

    QRect placed = window;
    placed.setWidth(qMax(minimum.width(), qMin(window.width(), area.width())));
    placed.setHeight(qMax(minimum.height(), qMin(window.height(), area.height() - TitleBarHeight)));
    // A window too large for the screen came from elsewhere: it is shown whole.
    const bool resized = placed.size() != window.size();
    if (!resized && titleBarReachable(placed, areas))
        return placed;
    const int x =
        qBound(area.left(), placed.left(), qMax(area.left(), area.right() + 1 - placed.width()));
    const int y = qBound(area.top(), placed.top(),
                         qMax(area.top(), area.bottom() + 1 - placed.height() - TitleBarHeight));
    placed.moveTo(x, y);
    return placed;
}

} // namespace windowplacement
