#include "chrome/ttrayicon.h"

#include <QApplication>
#include <QSystemTrayIcon>
#include <QWidget>

TTrayIcon::TTrayIcon(QWidget* window) : m_window(window) {}

void TTrayIcon::Setup()
{
    m_icon = new QSystemTrayIcon(QApplication::windowIcon(), this);
    m_icon->setToolTip(QStringLiteral("vorlaFile 2"));
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        if (r == QSystemTrayIcon::Trigger || r == QSystemTrayIcon::DoubleClick)
            ShowFromTray();
    });
}

void TTrayIcon::HideToTray()
{
    if (!available()) {
        m_window->showMinimized();
        return;
    }
    m_icon->show();
    m_window->hide();
}

void TTrayIcon::ShowFromTray()
{
    m_window->show();
    m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
    m_window->raise();
    m_window->activateWindow();
}

void TTrayIcon::ReleaseIcon()
{
    if (m_icon)
        m_icon->hide();
}

bool TTrayIcon::iconVisible() const
{
    return m_icon && m_icon->isVisible();
}

bool TTrayIcon::available() const
{
    return m_availabilityCheck ? m_availabilityCheck() : QSystemTrayIcon::isSystemTrayAvailable();
}
