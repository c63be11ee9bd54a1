#include "app/vorlaapplication.h"

#include "app/qtchinese.h"
#include "base/trace.h"
#include "chrome/deferredicon.h"

#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>
#include <QPointer>
#include <QProxyStyle>
#include <exception>

namespace {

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
            return deferredIcon([style = QPointer<QStyle>(baseStyle()), which] {
                return style ? style->standardIcon(which) : QIcon();
            });
        return QProxyStyle::standardIcon(which, option, widget);
    }
};

bool themeInstalled(const QString& name)
{
    for (const QString& folder : QIcon::themeSearchPaths())
        if (QFileInfo::exists(folder + u'/' + name + QStringLiteral("/index.theme")))
            return true;
    return false;
}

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
    // Where the desktop names no icon theme, Qt's theme is hicolor, the theme every theme
    // falls back to; breeze would be searched only after it. Breeze becomes the theme,
    // with hicolor after it as its parent, the order the desktops themselves keep; and
    // hicolor's index, hundreds of folders long, is no longer read for the first icon
    // the window draws but only for an icon that breeze lacks.
    if (QIcon::themeName() == QLatin1String("hicolor") && themeInstalled(QStringLiteral("breeze")))
        QIcon::setThemeName(QStringLiteral("breeze"));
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
