#pragma once
// The window manager's states of the main window that Qt has no call for: "above"
// (always on top) and "skip taskbar" (no taskbar button), the _NET_WM_STATE atoms of the
// freedesktop window-manager hints. They are set without recreating or moving the window.
// A managed window asks the window manager; a window that is hidden or not shown yet
// carries them in its property, which the window manager reads when it shows the window,
// and so does any window where no window manager runs. Away from X11 "above" uses Qt's
// stay-on-top flag and the taskbar button stays.

#include <QPointer>
#include <QWidget>

class WindowStates {
public:
    explicit WindowStates(QWidget* window) : m_window(window) {}

    void setAbove(bool on);
    bool above() const { return m_above; }
    void setSkipTaskbar(bool on);
    bool skipTaskbar() const { return m_skipTaskbar; }
    /// Puts both states on the window again: call it just before the window is shown,
    /// since a window manager drops them when the window is hidden.
    void reapply();

private:
    void put(const char* state, bool on);

    QPointer<QWidget> m_window;
    bool m_above = false;
    bool m_skipTaskbar = false;
};
