/*
 * Wraps a theme icon so that every size is drawn from the theme's colour artwork. itemIcon puts
 * the icon in an engine. For each requested size, the engine picks a source edge with sourceEdge,
 * scales that artwork to the square edge and centres it on a transparent pixmap. When link is set,
 * it also draws the link emblem in the lower left corner. Results go to QPixmapCache, keyed by
 * icon, size, mode, state and link. ensureThemeFallback sets the fallback theme once, and themedOr
 * calls its fallback only when the theme gives no usable icon.
 */
#include "shell/itemicon.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmapCache>

namespace itemicon {

namespace {

class ItemIconEngine : public QIconEngine {
public:
    ItemIconEngine(const QIcon& themed, bool link) : m_icon(themed), m_link(link) {}

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        if (size.isEmpty() || m_icon.isNull())
            return QPixmap();
        // The icon's cacheKey keeps different themed icons apart, and the link flag keeps linked
        // and plain renderings of one icon apart.
        const QString key = QStringLiteral("vorla-item-icon:%1:%2x%3:%4:%5:%6")
                                .arg(m_icon.cacheKey())
                                .arg(size.width())
                                .arg(size.height())
                                .arg(int(mode))
                                .arg(int(state))
                                .arg(m_link);
        QPixmap result;
        if (QPixmapCache::find(key, &result))
            return result;
        const int edge = qMin(size.width(), size.height());
        // Example: edge 16 on a theme with 16, 22, 32 and 48 gives a source of 32, which is then
        // scaled down to 16.
        const int source = sourceEdge(m_icon, edge);
        QPixmap art = m_icon.pixmap(QSize(source, source), 1.0, mode, state);
        if (!art.isNull() && art.size() != QSize(edge, edge))
            art = art.scaled(edge, edge, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        result = QPixmap(size);
        result.fill(Qt::transparent);
        QPainter p(&result);
        // Centres the art in a size that need not be square: 24x16 gives edge 16, so the art is
        // drawn at (4, 0).
        p.drawPixmap((size.width() - art.width()) / 2, (size.height() - art.height()) / 2, art);
        if (m_link) {
            static const QIcon emblem = QIcon::fromTheme(QStringLiteral("emblem-symbolic-link"));
            const int e = qMax(8, edge / 2);
            // The emblem is half the edge, but at least 8 pixels, at the lower left of the centred
            // square: for 32x32, e is 16 and the corner is (0, 16, 16, 16).
            const QRect corner((size.width() - edge) / 2, (size.height() + edge) / 2 - e, e, e);
            if (!emblem.isNull()) {
                emblem.paint(&p, corner);
            } else {
                // No emblem in the theme: a small arrow on white says the same.
                p.setRenderHint(QPainter::Antialiasing);
                p.setPen(QPen(Qt::black, qMax(1, e / 8)));
                p.setBrush(Qt::white);
                // The rectangle is shrunk by one pixel so its outline stays inside the corner.
                p.drawRect(corner.adjusted(0, 0, -1, -1));
                p.drawLine(corner.left() + e / 4, corner.bottom() - e / 4, corner.right() - e / 4,
                           corner.top() + e / 4);
            }
        }
        // Painting must end before the pixmap is cached and returned.
        p.end();
        QPixmapCache::insert(key, result);
        return result;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        // The pixmap is made in device pixels: a 16x16 rect at ratio 2 asks for 32x32, and setting
        // the ratio makes it draw at 16x16 logical size.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap shown = pixmap(rect.size() * ratio, mode, state);
        shown.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect.topLeft(), shown);
    }

    // pixmap always fills exactly the size asked for.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return m_icon.availableSizes(mode, state);
    }
    QString iconName() override { return m_icon.name(); }
    bool isNull() override { return m_icon.isNull(); }
    QIconEngine* clone() const override { return new ItemIconEngine(m_icon, m_link); }
    QString key() const override { return QStringLiteral("vorla-item-icon"); }

private:
    QIcon m_icon;
    bool m_link;
};

} // namespace

int sourceEdge(const QIcon& themed, int edge)
{
    const int wanted = qMax(edge, ColourEdge);
    int best = 0;
    for (const QSize& s : themed.availableSizes()) {
        const int e = qMin(s.width(), s.height());
        if (e >= wanted && (best == 0 || e < best))
            best = e;
    }
    if (best > 0)
        return best;
    // Nothing as large: the theme scales its largest (or scalable) artwork itself.
    return qMax(edge, themed.availableSizes().isEmpty() ? edge : ColourEdge);
}

QIcon itemIcon(const QIcon& themed, bool link)
{
    if (themed.isNull())
        return QIcon();
    return QIcon(new ItemIconEngine(themed, link));
}

void ensureThemeFallback()
{
    // The lambda runs once per process, because a function-local static is initialised only once.
    // Only an empty or "hicolor" fallback is replaced.
    static const bool done = [] {
        if (QIcon::fallbackThemeName().isEmpty()
            || QIcon::fallbackThemeName() == QLatin1String("hicolor"))
            QIcon::setFallbackThemeName(QStringLiteral("breeze"));
        return true;
    }();
    Q_UNUSED(done);
}

QIcon themedOr(const QString& name, const std::function<QIcon()>& fallback)
{
    QIcon icon = QIcon::fromTheme(name);
    // An icon that lists no sizes counts as missing too, and only then is fallback called.
    if (icon.isNull() || icon.availableSizes().isEmpty())
        icon = fallback();
    return icon;
}

} // namespace itemicon
