#pragma once
// The notification-area icon and the window's ways in and out of it. TrayModes decides
// where the window is and what shows; this class carries it out on the window, its
// taskbar button, the icon and the tray menu, and follows a tray that comes or goes.

#include "chrome/traymodes.h"

#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>
#include <functional>

class QAction;
class QMenu;
class QWidget;
class WindowStates;

class TTrayIcon : public QObject {
    Q_OBJECT
public:
    /// The icon of window; whoever makes it keeps it no longer than the window.
    TTrayIcon(QWidget* window, WindowStates& states);
    ~TTrayIcon() override;

    /// Builds the icon and the flags; nothing is shown yet.
    void Setup();
    /// The tray menu: its minimize and restore items show as the window's place says.
    void setMenu(QMenu* menu, QAction* minimizeItem, QAction* restoreItem);
    /// Where "ShowTaskBarButton" is read when the window comes back.
    void setShowTaskBarButtonSetting(std::function<bool()> setting)
    {
        m_showTaskBarButton = std::move(setting);
    }

    void AddIcon();
    void RemoveIcon();
    /// Hides the window to the notification area; where there is none the window is
    /// minimized instead, so that there is always a way back.
    void HideToTray();
    /// Shows and activates the main window.
    void ShowFromTray();
    void ShowAppButton();
    void HideAppButton();
    /// Takes the icon out of the notification area.
    void ReleaseIcon();

    /// The window was minimized (by the title bar, the window manager): with a tray it
    /// goes there; without one it stays minimized, with its button.
    void windowMinimized();
    /// The window came back from the minimized state by the window manager.
    void windowRestored();
    /// A left click on the icon: a window in front goes to the tray, any other comes.
    void leftClick();

    bool iconVisible() const;
    /// Whether the desktop offers a notification area to go to.
    bool available() const;
    /// Replaces the question put to the desktop (tests stand in for a desktop with a tray).
    void setAvailabilityCheck(std::function<bool()> check);
    const TrayModes& modes() const { return m_modes; }

    /// Whether the main window was the active window at the latest sample of the
    /// foreground timer; a click on the icon decides by it.
    bool LastForeground = false;

signals:
    /// The icon was clicked (QSystemTrayIcon's reasons); the manager handles it.
    void activated(QSystemTrayIcon::ActivationReason reason);
    /// The window was shown from the tray (or brought forward).
    void shownFromTray();

private:
    /// Looks whether a tray came or went and follows it.
    void checkTray();
    /// Carries the modes out on the window, its button, the icon and the menu; a shown
    /// window comes to the front when bringForward says so.
    void apply(bool bringForward = false);

    QWidget* m_window;
    WindowStates& m_states;
    TrayModes m_modes;
    QSystemTrayIcon* m_icon = nullptr;
    QPointer<QMenu> m_menu;
    QPointer<QAction> m_minimizeItem;
    QPointer<QAction> m_restoreItem;
    std::function<bool()> m_availabilityCheck;
    std::function<bool()> m_showTaskBarButton;
    /// Follows the X server's notification-area selection: a tray that comes or goes
    /// is looked for as it happens, not by asking the desktop on a clock.
    class SelectionWatch;
    SelectionWatch* m_selectionWatch = nullptr;
    /// Where the desktop does not tell (no X server), the tray is asked for on a clock.
    QTimer m_trayWatch;
    /// After the selection changed, the tray is looked for a few times, since Qt learns
    /// of the new tray from messages that come after the change.
    QTimer m_followUp;
    int m_followUps = 0;
};
