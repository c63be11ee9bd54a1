#include "chrome/traymodes.h"

void TrayModes::Setup()
{
    AppButtonShown = true;
    IconAdded = false;
    m_place = Place::NotShownYet;
}

void TrayModes::HideToTray()
{
    if (!m_trayAvailable) {
        // Nowhere to hide to: an ordinary minimize, the taskbar button brings it back.
        m_place = Place::Minimized;
        return;
    }
    AddIcon();
    m_place = Place::InTray;
    // Hiding the window also takes its taskbar button away.
    AppButtonShown = false;
}

void TrayModes::ShowFromTray(bool showTaskBarButton)
{
    // A window on the desktop only comes to the front; its button stays as it is.
    if (m_place == Place::Shown)
        return;
    AppButtonShown = true;
    if (showTaskBarButton)
        RemoveIcon();
    m_place = Place::Shown;
    if (showTaskBarButton)
        ShowAppButton();
    else
        HideAppButton();
}

void TrayModes::ShowAppButton()
{
    AppButtonShown = true;
    RemoveIcon();
}

void TrayModes::HideAppButton()
{
    AppButtonShown = false;
    AddIcon();
}

bool TrayModes::setTrayAvailable(bool available)
{
    m_trayAvailable = available;
    if (available || m_place != Place::InTray)
        return false;
    // The icon went with the tray: the window would be out of reach.
    m_place = Place::Shown;
    return true;
}

TrayModes::ClickAction TrayModes::leftClick(bool lastForeground) const
{
    return m_place == Place::Shown && lastForeground ? ClickAction::HideToTray
                                                     : ClickAction::ShowFromTray;
}

TrayModes::View TrayModes::view() const
{
    View v;
    v.place = m_place;
    // Without a tray the button is the only way back to the window.
    v.taskbarButton = AppButtonShown || !m_trayAvailable;
    v.icon = IconAdded;
    v.minimizeItem = m_place == Place::Shown;
    v.restoreItem = !v.minimizeItem;
    return v;
}

QString placeName(TrayModes::Place place)
{
    switch (place) {
    case TrayModes::Place::NotShownYet:
        return QStringLiteral("not shown yet");
    case TrayModes::Place::Shown:
        return QStringLiteral("shown");
    case TrayModes::Place::InTray:
        return QStringLiteral("in tray");
    case TrayModes::Place::Minimized:
        return QStringLiteral("minimized");
    }
    return {};
}
