#include "app/vorlaapplication.h"

#include "app/qtchinese.h"
#include "base/trace.h"

#include <QIcon>
#include <QIconEngine>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <exception>

namespace {

// A standard picture made by the style when it is first drawn.
class DeferredIconEngine : public QIconEngine {
public:
    DeferredIconEngine(QStyle* style, QStyle::StandardPixmap which) : m_style(style), m_which(which)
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
    QIconEngine* clone() const override { return new DeferredIconEngine(m_style, m_which); }
    QString key() const override { return QStringLiteral("DeferredIconEngine"); }
    // Asked as the button is made: the picture is not made to answer it.
    bool isNull() override { return false; }

private:
    const QIcon& icon()
    {
        if (!m_made) {
            m_made = true;
            if (m_style)
                m_icon = m_style->standardIcon(m_which);
        }
        return m_icon;
    }

    QPointer<QStyle> m_style;
    QStyle::StandardPixmap m_which;
    bool m_made = false;
    QIcon m_icon;
};

// Every toolbar asks for the picture of its extension button as it is made, and the
// built-in styles read it from image files, loading Qt's image plugins to do so: for
// the window's eight toolbars, before the window can show. The picture is only seen
// when a toolbar runs out of room, so it is made when first drawn.
class ApplicationStyle : public QProxyStyle {
public:
    QIcon standardIcon(StandardPixmap which, const QStyleOption* option,
                       const QWidget* widget) const override
    {
        if (which == SP_ToolBarHorizontalExtensionButton
            || which == SP_ToolBarVerticalExtensionButton)
            return QIcon(new DeferredIconEngine(baseStyle(), which));
        return QProxyStyle::standardIcon(which, option, widget);
    }
};

// Messages name files, and a file name is never markup.
void showBox(QMessageBox::Icon icon, const QString& text)
{
    QMessageBox box(icon, QString::fromUtf8(AppTitle), text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace

VorlaApplication::VorlaApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("vorlafile"));
    setOrganizationName(QStringLiteral("vorlafile"));
    // The desktop entry the windows belong to (the taskbar's icon, Wayland's app id).
    setDesktopFileName(QStringLiteral("vorlafile"));
    setQuitOnLastWindowClosed(false);
    installQtChineseTexts(*this);
    // A bare X server has no desktop icon theme; breeze still gives every item an icon.
    QIcon::setFallbackThemeName(QStringLiteral("breeze"));
    setStyle(new ApplicationStyle);
}

bool VorlaApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        const QString text = QString::fromUtf8(e.what());
        trace::error(text);
        showBox(QMessageBox::Critical, text);
    } catch (...) {
        trace::error(QStringLiteral("unknown exception"));
        showBox(QMessageBox::Critical, QStringLiteral("发生了意外的错误。"));
    }
    return false;
}

void showPlainMessage(const QString& text)
{
    showBox(QMessageBox::NoIcon, text);
}
