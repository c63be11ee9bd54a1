#include "app/vorlaapplication.h"

#include "base/trace.h"

#include <QIcon>
#include <QMessageBox>
#include <exception>

VorlaApplication::VorlaApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("vorlafile"));
    setOrganizationName(QStringLiteral("vorlafile"));
    setQuitOnLastWindowClosed(false);
    // A bare X server has no desktop icon theme; breeze still gives every item an icon.
    QIcon::setFallbackThemeName(QStringLiteral("breeze"));
}

bool VorlaApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        const QString text = QString::fromUtf8(e.what());
        trace::error(text);
        QMessageBox::critical(nullptr, QString::fromUtf8(AppTitle), text);
    } catch (...) {
        trace::error(QStringLiteral("unknown exception"));
        QMessageBox::critical(nullptr, QString::fromUtf8(AppTitle),
                              QStringLiteral("An unexpected error occurred."));
    }
    return false;
}

void showPlainMessage(const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(AppTitle), text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText); // messages name files and folders
    box.exec();
}
