/*
 * Carries TrayModes' decisions out on the real window, its taskbar entry through WindowStates, the
 * QSystemTrayIcon and the tray menu items. Each public action first updates m_modes and then calls
 * apply, which compares the resulting View with what is shown and changes only what differs. Where
 * the X server has XFixes, SelectionWatch reports changes of the tray and starts a short series of
 * follow-up checks; otherwise the tray is polled every TrayWatchMs. Either way checkTray updates
 * the modes and reapplies. Until Setup runs, m_icon is null and apply leaves the icon alone.
 */
#include "chrome/ttrayicon.h"

#include "base/trace.h"
#include "chrome/appicon.h"
#include "chrome/deferredicon.h"
#include "chrome/windowstates.h"

#include <QAbstractNativeEventFilter>
#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QWidget>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <xcb/xcb.h>

namespace {

// How often the desktop is asked whether it has a notification area, where the X
// server cannot tell us when one comes or goes.
constexpr int TrayWatchMs = 1000;
// After the tray's selection changed: when to look again, and how often.
constexpr int FollowUpMs = 250;
// A selection change starts FollowUps checks FollowUpMs apart, covering about a second after the
// change.
constexpr int FollowUps = 4;

} // namespace

/// Asks the X server to report every change of owner of the notification area's
/// selection (_NET_SYSTEM_TRAY_Sn): a tray starting takes it, a tray ending drops it.
class TTrayIcon::SelectionWatch : public QAbstractNativeEventFilter {
public:
    explicit SelectionWatch(std::function<void()> changed) : m_changed(std::move(changed)) {}
    ~SelectionWatch() override { qApp->removeNativeEventFilter(this); }

    /// False where there is no X server to ask.
    bool start()
    {
        auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        Display* d = x11 ? x11->display() : nullptr;
        int errorBase = 0;
        if (!d || !XFixesQueryExtension(d, &m_eventBase, &errorBase))
            return false;
        // The selection is named after the default screen's number, so only that screen's tray is
        // watched.
        const QByteArray name = "_NET_SYSTEM_TRAY_S" + QByteArray::number(DefaultScreen(d));
        const Atom selection = XInternAtom(d, name.constData(), False);
        XFixesSelectSelectionInput(d, DefaultRootWindow(d), selection,
                                   XFixesSetSelectionOwnerNotifyMask
                                       | XFixesSelectionWindowDestroyNotifyMask
                                       | XFixesSelectionClientCloseNotifyMask);
        // The flush sends the request now rather than with the next X traffic.
        XFlush(d);
        qApp->installNativeEventFilter(this);
        return true;
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType == "xcb_generic_event_t") {
            const auto* event = static_cast<const xcb_generic_event_t*>(message);
            // The high bit of response_type marks an event sent by another client, so it is masked
            // off before comparing with XFixes' selection-notify code, which is offset by the
            // extension's event base.
            if ((event->response_type & 0x7f) == m_eventBase + XFixesSelectionNotify)
                m_changed();
        }
        // Returning false lets Qt handle every event as it would without the filter.
        return false;
    }

private:
    std::function<void()> m_changed;
    int m_eventBase = 0;
};

TTrayIcon::TTrayIcon(QWidget* window, WindowStates& states) : m_window(window), m_states(states)
{
    m_trayWatch.setInterval(TrayWatchMs);
    connect(&m_trayWatch, &QTimer::timeout, this, &TTrayIcon::checkTray);
    m_followUp.setInterval(FollowUpMs);
    // Each tick checks again and stops after the FollowUps-th; the watch's callback resets the
    // count, so a new change restarts the full series.
    connect(&m_followUp, &QTimer::timeout, this, [this] {
        checkTray();
        if (++m_followUps >= FollowUps)
            m_followUp.stop();
    });
}

TTrayIcon::~TTrayIcon()
{
    // The watch is deleted first, and its destructor removes it from the application's event
    // filters, so its callback, which refers to this object, cannot run again.
    delete m_selectionWatch;
    delete m_icon;
}

void TTrayIcon::Setup()
{
    m_modes.Setup();
    // Only the flags are set here; apply is not called, so the window, the icon and the items stay
    // as they are until the first action.
    m_modes.setTrayAvailable(available());
    // The picture is looked up in the icon theme when the tray first draws it: where
    // there is no tray, or the icon is not shown, the window does not wait for it.
    m_icon = new QSystemTrayIcon(deferredIcon(appIcon), this);
    m_icon->setToolTip(QStringLiteral("vorlaFile 2"));
    connect(m_icon, &QSystemTrayIcon::activated, this, &TTrayIcon::activated);
    m_selectionWatch = new SelectionWatch([this] {
        checkTray();
        m_followUps = 0;
        m_followUp.start();
    });
    // Without an X server to report selection changes, the tray is polled every TrayWatchMs
    // instead.
    if (!m_selectionWatch->start()) {
        delete m_selectionWatch;
        m_selectionWatch = nullptr;
        m_trayWatch.start();
    }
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
    // Without a setting callback the argument is false, so where there is a tray the window
    // returns without a taskbar button and the icon stands in for it.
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
    // The timers and the watch stop first, so no later change of the tray runs checkTray and apply
    // after the icon was released.
    m_trayWatch.stop();
    m_followUp.stop();
    delete m_selectionWatch;
    m_selectionWatch = nullptr;
    m_modes.ReleaseIcon();
    if (m_icon)
        m_icon->hide();
}

void TTrayIcon::windowMinimized()
{
    // Only a window shown on the desktop reacts; one already in the tray or minimized the ordinary
    // way is left alone.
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
    // Only an ordinary minimize, made where there was no tray, is undone here; a window in the
    // tray comes back through the icon.
    if (m_modes.place() == TrayModes::Place::Minimized)
        ShowFromTray();
}

void TTrayIcon::leftClick()
{
    // A shown window that was in front at the last sample is hidden by the click; in any other
    // place, even a shown window behind others, it comes forward through ShowFromTray.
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
    // A check set by setAvailabilityCheck entirely replaces Qt's question to the desktop.
    return m_availabilityCheck ? m_availabilityCheck() : QSystemTrayIcon::isSystemTrayAvailable();
}

void TTrayIcon::setAvailabilityCheck(std::function<bool()> check)
{
    m_availabilityCheck = std::move(check);
    // Checking at once makes the new answer take effect without waiting for the watch or the
    // clock.
    checkTray();
}

void TTrayIcon::checkTray()
{
    const bool now = available();
    // Unchanged availability does nothing, so each polling tick costs no apply and no trace line.
    if (now == m_modes.trayAvailable())
        return;
    trace::message(now ? QStringLiteral("Tray appeared") : QStringLiteral("Tray went away"));
    // Losing the tray while the window is in it turns the place to Shown, and the apply below then
    // shows the window.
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
    // Only a difference is applied, so repeated calls do not hide and reshow the icon.
    if (m_icon && m_icon->isVisible() != view.icon)
        m_icon->setVisible(view.icon);

    // skip is the WindowStates flag that keeps the window off the taskbar, set when the view has
    // no taskbar button.
    const bool skip = !view.taskbarButton;
    switch (view.place) {
    case TrayModes::Place::NotShownYet:
        // Before the first showing only the flag is prepared, for the window to take when it first
        // shows.
        if (m_states.skipTaskbar() != skip)
            m_states.setSkipTaskbar(skip);
        break;
    case TrayModes::Place::Shown:
        if (!m_window->isVisible() || m_window->isMinimized()) {
            // A window manager forgets the states of a hidden window.
            m_states.setSkipTaskbar(skip);
            m_states.reapply();
            // The minimized bit is cleared before show, so a window hidden while minimized does
            // not come back minimized.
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
            // Clearing the minimized bit lets a later show bring the window up in its normal
            // state.
            m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
        }
        break;
    case TrayModes::Place::Minimized:
        // A hidden window has its taskbar state set and reapplied before showMinimized shows it
        // again.
        if (!m_window->isVisible()) {
            m_states.setSkipTaskbar(skip);
            m_states.reapply();
        } else if (m_states.skipTaskbar() != skip) {
            m_states.setSkipTaskbar(skip);
        }
        // showMinimized both shows and minimizes the window; a window already minimized is left as
        // it is.
        if (!m_window->isMinimized())
            m_window->showMinimized();
        break;
    }
    trace::message(QStringLiteral("Window mode: %1, button %2, icon %3")
                       .arg(placeName(view.place), view.taskbarButton ? "on" : "off",
                            view.icon ? "on" : "off"));
}
