#include "chrome/ttrayicon.h"

#include "base/trace.h"
#include "chrome/appicon.h"
#include "chrome/windowstates.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QWidget>

namespace {

// How often the desktop is asked whether it has a notification area.
constexpr int TrayWatchMs = 1000;

} // namespace

TTrayIcon::TTrayIcon(QWidget* window, WindowStates& states) : m_window(window), m_states(states)
{
    m_trayWatch.setInterval(TrayWatchMs);
    connect(&m_trayWatch, &QTimer::timeout, this, &TTrayIcon::checkTray);
}

TTrayIcon::~TTrayIcon()
{
    delete m_icon;
}

void TTrayIcon::Setup()
{
    m_modes.Setup();
    m_modes.setTrayAvailable(available());
    m_icon = new QSystemTrayIcon(appIcon(), this);
    m_icon->setToolTip(QStringLiteral("vorlaFile 2"));
    connect(m_icon, &QSystemTrayIcon::activated, this, &TTrayIcon::activated);
    m_trayWatch.start();
    trace::message(QStringLiteral("Tray %1").arg(
        m_modes.trayAvailable() ? QStringLiteral("available") : QStringLiteral("not available")));
}

void TTrayIcon::setMenu(QMenu* menu, QAction* minimizeItem, QAction* restoreItem)
{
    m_menu = menu;
    m_minimizeItem = minimizeItem;
    m_restoreItem = restoreItem;
    if (m_icon)
        m_icon->setContextMenu(menu);
    apply();
}

void TTrayIcon::AddIcon()
{
    m_modes.AddIcon();
    apply();
}

void TTrayIcon::RemoveIcon()
{
    m_modes.RemoveIcon();
    apply();
}

void TTrayIcon::HideToTray()
{
    checkTray();
    m_modes.HideToTray();
    apply();
}

void TTrayIcon::ShowFromTray()
{
    checkTray();
    m_modes.ShowFromTray(m_showTaskBarButton && m_showTaskBarButton());
    apply(true);
    emit shownFromTray();
}

void TTrayIcon::ShowAppButton()
{
    m_modes.ShowAppButton();
    apply();
}

void TTrayIcon::HideAppButton()
{
    m_modes.HideAppButton();
    apply();
}

void TTrayIcon::ReleaseIcon()
{
    m_trayWatch.stop();
    m_modes.ReleaseIcon();
    if (m_icon)
        m_icon->hide();
}

void TTrayIcon::windowMinimized()
{
    if (m_modes.place() != TrayModes::Place::Shown)
        return;
    checkTray();
    m_modes.HideToTray();
    // Minimized already: only a tray to go to changes what shows.
    if (m_modes.place() == TrayModes::Place::InTray)
        apply();
}

void TTrayIcon::windowRestored()
{
    if (m_modes.place() == TrayModes::Place::Minimized)
        ShowFromTray();
}

void TTrayIcon::leftClick()
{
    if (m_modes.leftClick(LastForeground) == TrayModes::ClickAction::HideToTray)
        HideToTray();
    else
        ShowFromTray();
}

bool TTrayIcon::iconVisible() const
{
    return m_icon && m_icon->isVisible();
}

bool TTrayIcon::available() const
{
    return m_availabilityCheck ? m_availabilityCheck() : QSystemTrayIcon::isSystemTrayAvailable();
}

void TTrayIcon::setAvailabilityCheck(std::function<bool()> check)
{
    m_availabilityCheck = std::move(check);
    checkTray();
}

void TTrayIcon::checkTray()
{
    const bool now = available();
    if (now == m_modes.trayAvailable())
        return;
    trace::message(now ? QStringLiteral("Tray appeared") : QStringLiteral("Tray went away"));
    m_modes.setTrayAvailable(now);
    apply();
}

void TTrayIcon::apply(bool bringForward)
{
    const TrayModes::View view = m_modes.view();
    if (m_minimizeItem)
        m_minimizeItem->setVisible(view.minimizeItem);
    if (m_restoreItem)
        m_restoreItem->setVisible(view.restoreItem);
    if (m_icon && m_icon->isVisible() != view.icon)
        m_icon->setVisible(view.icon);

    const bool skip = !view.taskbarButton;
    switch (view.place) {
    case TrayModes::Place::NotShownYet:
        if (m_states.skipTaskbar() != skip)
            m_states.setSkipTaskbar(skip);
        break;
    case TrayModes::Place::Shown:
        if (!m_window->isVisible() || m_window->isMinimized()) {
            // A window manager forgets the states of a hidden window.
            m_states.setSkipTaskbar(skip);
            m_states.reapply();
            m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
            m_window->show();
        } else if (m_states.skipTaskbar() != skip) {
            m_states.setSkipTaskbar(skip);
        }
        if (bringForward) {
            m_window->raise();
            m_window->activateWindow();
        }
        break;
    case TrayModes::Place::InTray:
        if (m_window->isVisible()) {
            m_window->hide();
            m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
        }
        break;
    case TrayModes::Place::Minimized:
        if (!m_window->isVisible()) {
            m_states.setSkipTaskbar(skip);
            m_states.reapply();
        } else if (m_states.skipTaskbar() != skip) {
            m_states.setSkipTaskbar(skip);
        }
        if (!m_window->isMinimized())
            m_window->showMinimized();
        break;
    }
    trace::message(QStringLiteral("Window mode: %1, button %2, icon %3")
                       .arg(placeName(view.place), view.taskbarButton ? "on" : "off",
                            view.icon ? "on" : "off"));
}
