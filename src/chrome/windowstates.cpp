/*
 * Sets the main window's "above" and "skip taskbar" states and remembers each, so that reapply can
 * put both back. Each setter stores the wanted value and then calls put, which chooses the route.
 * Without an X11 display only "above" is honoured, through Qt's stay-on-top flag. With a display,
 * a managed window gets a client message sent to the root window, and any other window has its
 * _NET_WM_STATE property rewritten directly. Every X request runs under ErrorTrap and ends with
 * XSync, so that errors arrive while the handler that ignores them is still installed.
 */
#include "chrome/windowstates.h"

#include "base/trace.h"

#include <QGuiApplication>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// Null when no QApplication exists yet or the platform is not X11, which sends put to its Qt
// fallback.
Display* x11Display()
{
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

// A window that vanished under a request is no reason to end the program.
int ignoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

// Installs ignoreErrors for its lifetime and restores the previous handler when destroyed, so the
// handler is put back on every return path of put.
class ErrorTrap {
public:
    ErrorTrap() : m_previous(XSetErrorHandler(ignoreErrors)) {}
    ~ErrorTrap() { XSetErrorHandler(m_previous); }

private:
    int (*m_previous)(Display*, XErrorEvent*);
};

// Whether a window manager looks after the window: it then carries WM_STATE, normal or
// iconic. A hidden window is withdrawn and has none (or a withdrawn one).
bool managed(Display* d, Window w)
{
    const Atom wmState = XInternAtom(d, "WM_STATE", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    bool result = false;
    // Reads at most two 32-bit items of WM_STATE and looks only at the first, the state. When the
    // property is missing, data stays null and the answer is false.
    if (XGetWindowProperty(d, w, wmState, 0, 2, False, wmState, &type, &format, &count, &after,
                           &data)
            == Success
        && data && format == 32 && count >= 1)
        result = reinterpret_cast<long*>(data)[0] != WithdrawnState;
    if (data)
        XFree(data);
    return result;
}

QList<Atom> stateAtoms(Display* d, Window w, Atom netWmState)
{
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    QList<Atom> atoms;
    // Reads up to 64 atoms, and put writes back only the atoms read here.
    if (XGetWindowProperty(d, w, netWmState, 0, 64, False, XA_ATOM, &type, &format, &count, &after,
                           &data)
            == Success
        && data && format == 32)
        for (unsigned long i = 0; i < count; ++i)
            atoms << reinterpret_cast<Atom*>(data)[i];
    if (data)
        XFree(data);
    return atoms;
}

} // namespace

void WindowStates::setAbove(bool on)
{
    m_above = on;
    put("_NET_WM_STATE_ABOVE", on);
}

void WindowStates::setSkipTaskbar(bool on)
{
    m_skipTaskbar = on;
    put("_NET_WM_STATE_SKIP_TASKBAR", on);
}

void WindowStates::reapply()
{
    put("_NET_WM_STATE_ABOVE", m_above);
    put("_NET_WM_STATE_SKIP_TASKBAR", m_skipTaskbar);
}

void WindowStates::put(const char* state, bool on)
{
    // The QPointer turns null once the widget is destroyed, so calls made after that do nothing.
    if (!m_window)
        return;
    Display* d = x11Display();
    if (!d) {
        // Acts only when the flag differs from the wanted state, so an unchanged state does not
        // hide and re-show the window.
        if (qstrcmp(state, "_NET_WM_STATE_ABOVE") == 0
            && m_window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) != on) {
            // Changing Qt's flag hides the window: it comes back where it was.
            const bool visible = m_window->isVisible();
            const QRect geometry = m_window->geometry();
            m_window->setWindowFlag(Qt::WindowStaysOnTopHint, on);
            m_window->setGeometry(geometry);
            if (visible)
                m_window->show();
        }
        return;
    }
    ErrorTrap trap;
    const Window w = Window(m_window->winId());
    const Atom netWmState = XInternAtom(d, "_NET_WM_STATE", False);
    const Atom atom = XInternAtom(d, state, False);
    // A managed window is asked through the window manager with a client message on the root
    // window. Any other window has its property edited, and the window manager reads that property
    // when it maps the window.
    if (managed(d, w)) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = netWmState;
        e.xclient.format = 32;
        e.xclient.data.l[0] = on ? 1 : 0; // _NET_WM_STATE_ADD or _REMOVE
        e.xclient.data.l[1] = long(atom);
        e.xclient.data.l[2] = 0;
        e.xclient.data.l[3] = 1; // a normal application asks
        XSendEvent(d, DefaultRootWindow(d), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &e);
    } else {
        QList<Atom> atoms = stateAtoms(d, w, netWmState);
        // Nothing to do when the atom is already present for on, or already absent for off.
        // Returning here also skips the XSync and the trace.
        if (atoms.contains(atom) == on)
            return;
        if (on)
            atoms << atom;
        else
            atoms.removeAll(atom);
        // PropModeReplace writes the whole list back, so the other states read by stateAtoms are
        // kept.
        XChangeProperty(d, w, netWmState, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(atoms.constData()),
                        int(atoms.size()));
    }
    XSync(d, False); // errors come back while the trap is set
    trace::message(
        QStringLiteral("Window state %1 %2")
            .arg(QString::fromLatin1(state), on ? QStringLiteral("on") : QStringLiteral("off")));
}
