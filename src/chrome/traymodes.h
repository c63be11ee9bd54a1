#pragma once
// Where the main window lives: on the desktop with or without a taskbar button (the
// notification-area icon stands in for a missing button), hidden with only the icon
// left, or not shown yet. This class keeps the flags and decides every transition;
// TTrayIcon carries its decisions out on the window, the icon and the tray menu.
//
// A desktop without a notification area never loses the window: hiding to the tray
// minimizes it the ordinary way, the taskbar button stays, and a tray that goes away
// while the window is in it brings the window back.

#include <QString>

class TrayModes {
public:
    enum class Place {
        NotShownYet, ///< before the first showing
        Shown,       ///< on the desktop
        InTray,      ///< hidden, only the icon is left
        Minimized,   ///< minimized the ordinary way (there was no tray to hide to)
    };

    /// What the window, the taskbar, the icon and the tray menu show.
    struct View {
        Place place = Place::NotShownYet;
        bool taskbarButton = true;
        bool icon = false;
        bool minimizeItem = true; ///< "最小化" in the tray menu
        bool restoreItem = false; ///< "还原" in the tray menu

        bool operator==(const View&) const = default;
    };

    /// What a left click on the icon does.
    enum class ClickAction { HideToTray, ShowFromTray };

    /// The flags as Setup leaves them: not shown yet, button shown, no icon.
    void Setup();

    void AddIcon() { IconAdded = true; }
    void RemoveIcon() { IconAdded = false; }
    /// Hides the window to the tray, or minimizes it where there is no tray.
    void HideToTray();
    /// Shows the window, with or without a taskbar button as showTaskBarButton says.
    void ShowFromTray(bool showTaskBarButton);
    /// The taskbar button shows and the icon goes ("ShowTaskBarButton" on).
    void ShowAppButton();
    /// The taskbar button goes and the icon shows ("ShowTaskBarButton" off). Where there
    /// is no tray the button stays until one appears.
    void HideAppButton();
    /// The icon leaves the notification area for good (shut-down).
    void ReleaseIcon() { RemoveIcon(); }

    /// A notification area appeared or went away. Returns true when the window came
    /// back from a tray that went.
    bool setTrayAvailable(bool available);
    bool trayAvailable() const { return m_trayAvailable; }

    /// A left click on the icon: a window that was in front at the last sample goes to
    /// the tray, any other comes forward.
    ClickAction leftClick(bool lastForeground) const;

    View view() const;
    Place place() const { return m_place; }
    /// The window is hidden (before its first showing, or sent to the tray).
    bool hiddenToTray() const { return m_place == Place::NotShownYet || m_place == Place::InTray; }

    // The flags of the design, readable for the trace and tests.
    bool AppButtonShown = true;
    bool IconAdded = false;

private:
    Place m_place = Place::NotShownYet;
    bool m_trayAvailable = false;
};

/// The name of a place, for the trace log.
QString placeName(TrayModes::Place place);
