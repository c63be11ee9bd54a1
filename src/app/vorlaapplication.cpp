#include "app/vorlaapplication.h"

#include "app/qtchinese.h"
#include "base/trace.h"
#include "chrome/appicon.h"

#include <QIcon>
#include <QMessageBox>
#include <exception>

namespace {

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
    setWindowIcon(appIcon());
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
