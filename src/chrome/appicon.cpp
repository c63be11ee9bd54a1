/*
 * Paints the program's pictures on transparent pixmaps. appIcon prefers the theme's vorlafile
 * icon, then the resource SVG, and uses drawnAppIcon when that SVG icon is null. drawnAppIcon and
 * dualPanePicture both scale their shapes from the pixmap size.
 */
#include "chrome/appicon.h"

#include <QPainter>

QIcon drawnAppIcon()
{
    QIcon icon;
    for (int size : {16, 22, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // Shapes sit on a 22-unit grid: at 64 pixels, u is about 2.91, so the folder body spans
        // about 52 by 35 pixels.
        const qreal u = size / 22.0;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x2e, 0x6d, 0xb4));
        p.drawRoundedRect(QRectF(2 * u, 4 * u, 8 * u, 4 * u), u, u);
        p.setBrush(QColor(0x5a, 0x9b, 0xe0));
        p.drawRoundedRect(QRectF(11 * u, 4 * u, 8 * u, 4 * u), u, u);
        p.setBrush(QColor(0xf2, 0xc1, 0x4e));
        p.drawRoundedRect(QRectF(2 * u, 7 * u, 18 * u, 12 * u), 1.5 * u, 1.5 * u);
        p.end();
        // Each size becomes its own pixmap, so QIcon can pick the nearest one.
        icon.addPixmap(pixmap);
    }
    return icon;
}

QIcon appIcon()
{
    QIcon builtIn(QStringLiteral(":/icons/vorlafile.svg"));
    if (builtIn.isNull())
        builtIn = drawnAppIcon();
    return QIcon::fromTheme(QStringLiteral("vorlafile"), builtIn);
}

QPixmap dualPanePicture(int width, int height)
{
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(1, 1, width - 2, height - 2);
    p.setPen(QColor(0x60, 0x60, 0x60));
    p.setBrush(Qt::white);
    p.drawRoundedRect(frame, 3, 3);
    // The tab bar, then two panes: the active one white, the other tinted.
    const qreal tabHeight = height / 6.0;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x5a, 0x9b, 0xe0));
    p.drawRect(QRectF(frame.left() + 4, frame.top() + 3, frame.width() / 4, tabHeight));
    p.setBrush(QColor(0xc8, 0xd8, 0xea));
    p.drawRect(QRectF(frame.left() + 6 + frame.width() / 4, frame.top() + 3, frame.width() / 4,
                      tabHeight));
    const qreal top = frame.top() + tabHeight + 6;
    // The panes split the frame's width less 12 pixels of margins and gap: with width 200 the
    // frame is 198 wide, so each pane is 93.
    const qreal paneWidth = (frame.width() - 12) / 2;
    const qreal paneHeight = frame.bottom() - top - 4;
    p.setPen(QColor(0x90, 0x90, 0x90));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(frame.left() + 4, top, paneWidth, paneHeight));
    p.setBrush(QColor(0xee, 0xee, 0xf4));
    p.drawRect(QRectF(frame.left() + 8 + paneWidth, top, paneWidth, paneHeight));
    p.setPen(QColor(0xb0, 0xb0, 0xb0));
    // Four row lines per pane, at fifths of its height, each inset 4 pixels from both sides of its
    // pane.
    for (int row = 1; row <= 4; ++row) {
        const qreal y = top + row * paneHeight / 5;
        p.drawLine(QPointF(frame.left() + 8, y), QPointF(frame.left() + paneWidth, y));
        p.drawLine(QPointF(frame.left() + 12 + paneWidth, y),
                   QPointF(frame.left() + 4 + 2 * paneWidth, y));
    }
    return pixmap;
}
