#include "chrome/deferredicon.h"

#include <QIconEngine>
#include <QPainter>
#include <memory>

namespace {

class DeferredIconEngine : public QIconEngine {
public:
    explicit DeferredIconEngine(std::shared_ptr<std::function<QIcon()>> make)
        : m_make(std::move(make))
    {}
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    // A copy made before the picture shares the maker and makes the picture on its own
    // first use; one made after has the picture.
    QIconEngine* clone() const override
    {
        auto* copy = new DeferredIconEngine(m_make);
        copy->m_icon = m_icon;
        return copy;
    }
    QString key() const override { return QStringLiteral("DeferredIconEngine"); }
    // Asked as soon as the icon is handed to a button or a tray: answering it must not
    // make the picture.
    bool isNull() override { return false; }

private:
    const QIcon& icon()
    {
        if (m_make) {
            m_icon = (*m_make)();
            m_make.reset();
        }
        return m_icon;
    }

    std::shared_ptr<std::function<QIcon()>> m_make;
    QIcon m_icon;
};

} // namespace

QIcon deferredIcon(std::function<QIcon()> make)
{
    return QIcon(new DeferredIconEngine(std::make_shared<std::function<QIcon()>>(std::move(make))));
}
