#pragma once
// The notification-area icon and the window's ways in and out of it.

#include <QObject>
#include <functional>

class QSystemTrayIcon;
class QWidget;

class TTrayIcon : public QObject {
    Q_OBJECT
public:
    /// The icon of window; whoever makes it keeps it no longer than the window.
    explicit TTrayIcon(QWidget* window);

    /// Builds the icon; it is not shown yet.
    void Setup();
    /// Hides the window to the notification area. Where no tray is available the
    /// window is minimised instead, so that there is always a way back.
    void HideToTray();
    /// Shows and activates the main window.
    void ShowFromTray();
    /// Takes the icon out of the notification area.
    void ReleaseIcon();

    bool iconVisible() const;
    /// Whether the desktop offers a notification area to go to.
    bool available() const;
    /// Replaces the question put to the desktop (tests stand in for a desktop with a tray).
    void setAvailabilityCheck(std::function<bool()> check)
    {
        m_availabilityCheck = std::move(check);
    }

    /// Whether the main window was the active window at the latest sample of the
    /// foreground timer; a click on the icon decides by it.
    bool LastForeground = false;

private:
    QWidget* m_window;
    QSystemTrayIcon* m_icon = nullptr;
    std::function<bool()> m_availabilityCheck;
};
