/*
 * Drives the built program under X11 for end-to-end tests. AppRun copies the executable into its
 * own directory m_dir and starts it there, with its config, cache and runtime folders inside m_dir
 * and the session bus disabled. It finds the program's windows by _NET_WM_PID and by title or
 * popup form, waking on X events, and sends input through xdotool child processes. The program's
 * output collects in m_output; trace waits return an offset, so that the next wait searches only
 * after the line the previous one found. TrayHost runs trayer and waits for a system tray
 * selection owner to appear or vanish.
 */
#include "e2eharness.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDebug>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <csignal>
#include <functional>
#include <memory>
#include <poll.h>

namespace e2e {

namespace {

// Lets unique_ptr close the X connection when a DisplayPtr goes out of scope.
struct DisplayCloser {
    void operator()(Display* d) const { XCloseDisplay(d); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

// Windows come and go while the tree is walked: a window that vanished between the
// query and the look at it is no error of the test, and Xlib's default handler would
// end the process.
int ignoreVanishedWindows(Display*, XErrorEvent* e)
{
    // Other errors are only logged. Returning 0 keeps the process running in every case.
    if (e->error_code != BadWindow && e->error_code != BadDrawable && e->error_code != BadMatch)
        qWarning("e2e: X error %d (request %d)", int(e->error_code), int(e->request_code));
    return 0;
}

DisplayPtr openDisplay()
{
    // The handler is process-wide and is set again before each connection opens, so every
    // connection runs under it.
    XSetErrorHandler(ignoreVanishedWindows);
    DisplayPtr d(XOpenDisplay(nullptr));
    if (!d)
        qFatal("e2e: cannot open the X display %s (run the test under xvfb-run)",
               qgetenv("DISPLAY").constData());
    return d;
}

QByteArray property(Display* d, Window w, const char* name, Atom type)
{
    const Atom atom = XInternAtom(d, name, False);
    Atom actual;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    // Reads up to 65536 units of the property. Any failure, or a property that is absent, yields
    // an empty array.
    if (XGetWindowProperty(d, w, atom, 0, 1 << 16, False, type, &actual, &format, &count, &after,
                           &data)
            != Success
        || !data)
        return {};
    // The byte count is items times item size. For example, a UTF-8 title of 5 items in format 8
    // gives 5 bytes.
    const QByteArray bytes(reinterpret_cast<char*>(data), int(count * (format / 8)));
    XFree(data);
    return bytes;
}

long windowPid(Display* d, Window w)
{
    const Atom atom = XInternAtom(d, "_NET_WM_PID", False);
    Atom actual;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    // Stays -1 for a window without _NET_WM_PID, which never equals a real process id.
    long pid = -1;
    if (XGetWindowProperty(d, w, atom, 0, 1, False, XA_CARDINAL, &actual, &format, &count, &after,
                           &data)
            == Success
        && data && count == 1)
        pid = *reinterpret_cast<long*>(data);
    if (data)
        XFree(data);
    return pid;
}

// Depth-first walk: f sees w before its children, and the root itself is visited too.
void forEachWindow(Display* d, Window w, const std::function<void(Window)>& f)
{
    f(w);
    Window root, parent, *children = nullptr;
    unsigned int n = 0;
    // A window that vanished during the walk fails the query. The error handler swallows that, and
    // its subtree is simply skipped.
    if (!XQueryTree(d, w, &root, &parent, &children, &n))
        return;
    for (unsigned int i = 0; i < n; ++i)
        forEachWindow(d, children[i], f);
    if (children)
        XFree(children);
}

// A mapped window of process pid that match() accepts; 0 when there is none.
Window findWindow(Display* d, qint64 pid, const std::function<bool(Window)>& match)
{
    // The first match is kept, and later windows return early. The pid is tested before match, so
    // titles are fetched only for the program's own windows.
    Window found = 0;
    forEachWindow(d, DefaultRootWindow(d), [&](Window w) {
        if (found || windowPid(d, w) != pid || !match(w))
            return;
        XWindowAttributes a;
        // IsViewable means the window and all of its ancestors are mapped, so a hidden or unmapped
        // window is not reported.
        if (XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable)
            found = w;
    });
    return found;
}

QByteArray windowTitle(Display* d, Window w)
{
    return property(d, w, "_NET_WM_NAME", XInternAtom(d, "UTF8_STRING", False));
}

bool isOverrideRedirect(Display* d, Window w)
{
    XWindowAttributes a;
    return XGetWindowAttributes(d, w, &a) && a.override_redirect;
}

// A popup: a window of its own on the screen that no window manager places. (A tray
// icon may be one too, but it lives inside the notification area's window.)
bool isPopup(Display* d, Window w)
{
    Window root, parent, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &n))
        return false;
    if (children)
        XFree(children);
    // A direct child of the root with override_redirect set is placed by the program itself, not
    // by the window manager; menus are made this way.
    return parent == root && isOverrideRedirect(d, w);
}

} // namespace

QString executablePath()
{
    return QStringLiteral(VORLAFILE_EXE);
}

void holdDisplay()
{
    // The static connection is opened on the first call and kept open until the process exits.
    static DisplayPtr held = openDisplay();
}

bool trayPresent()
{
    DisplayPtr d = openDisplay();
    // The tray selection is named per screen; on screen 0, for example, it is _NET_SYSTEM_TRAY_S0.
    // Having an owner means a tray is running.
    const QByteArray name = "_NET_SYSTEM_TRAY_S" + QByteArray::number(DefaultScreen(d.get()));
    return XGetSelectionOwner(d.get(), XInternAtom(d.get(), name.constData(), False)) != None;
}

TrayHost::~TrayHost()
{
    stop();
}

bool TrayHost::start()
{
    m_proc.setProcessChannelMode(QProcess::MergedChannels);
    m_proc.start(QStringLiteral("trayer"),
                 {QStringLiteral("--edge"), QStringLiteral("bottom"), QStringLiteral("--align"),
                  QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("pixel"),
                  QStringLiteral("--width"), QStringLiteral("120"), QStringLiteral("--height"),
                  QStringLiteral("28")});
    // Waits up to 5 s for trayer to launch, then polls every 50 ms for up to 10 s until the tray
    // selection has an owner. It gives up early if trayer exits.
    if (!m_proc.waitForStarted(5000))
        return false;
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired() && m_proc.state() == QProcess::Running) {
        if (trayPresent())
            return true;
        // qWait keeps processing events while it waits.
        QTest::qWait(50);
    }
    return false;
}

void TrayHost::stop()
{
    if (m_proc.state() == QProcess::NotRunning)
        return;
    m_proc.terminate();
    // Asks trayer to end first, and kills it only if it has not ended within 5 s.
    if (!m_proc.waitForFinished(5000)) {
        m_proc.kill();
        m_proc.waitForFinished(5000);
    }
    // Then waits up to 5 s for the selection to be released, so that a following trayPresent()
    // does not see the tray that was just stopped.
    const QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired() && trayPresent())
        QTest::qWait(50);
}

AppRun::AppRun()
{
    // The copy lives in m_dir, where dataFile() looks for the data folder and where start() runs
    // it; a failed copy ends the test run.
    const QString target = m_dir.filePath(QStringLiteral("vorlafile"));
    if (!QFile::copy(executablePath(), target))
        qFatal("e2e: cannot copy the executable");
    // Copies the original's permissions, execute bits included, so that the copy can be started.
    QFile::setPermissions(target, QFile::permissions(executablePath()));
    m_proc.setProcessChannelMode(QProcess::MergedChannels);
}

AppRun::~AppRun()
{
    // A program still running when the AppRun is destroyed is killed and reaped.
    if (running()) {
        m_proc.kill();
        m_proc.waitForFinished(5000);
    }
}

QString AppRun::dataFile(const QString& name) const
{
    return m_dir.filePath(QStringLiteral("data/") + name);
}

QByteArray AppRun::readData(const QString& name) const
{
    QFile f(dataFile(name));
    // A missing or unreadable file reads as an empty array, the same as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void AppRun::writeData(const QString& name, const QByteArray& bytes) const
{
    // Makes the data folder first, so that data can be written before the program has ever run.
    QDir().mkpath(m_dir.filePath(QStringLiteral("data")));
    QFile f(dataFile(name));
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("e2e: cannot write %s", qPrintable(name));
}

void AppRun::start(const QStringList& extraEnv, const QStringList& arguments)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Removed so that the program opens real X windows, which the harness can find, whatever
    // platform the test process itself uses.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // Off the desktop's own session bus (the program would serve its file-manager name
    // there), and never one started on demand that would outlive the test.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), m_dir.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
    for (const QString& e : extraEnv)
        env.insert(e.section(QLatin1Char('='), 0, 0), e.section(QLatin1Char('='), 1));
    m_proc.setProcessEnvironment(env);
    m_proc.setWorkingDirectory(m_dir.path());
    m_proc.start(m_dir.filePath(QStringLiteral("vorlafile")), arguments);
    if (!m_proc.waitForStarted(5000))
        qFatal("e2e: the program did not start");
}

bool AppRun::waitForX(const std::function<bool(Display*)>& done, int timeoutMs)
{
    // Each wait opens a connection of its own, closed on return.
    DisplayPtr d = openDisplay();
    Display* dpy = d.get();
    const Window root = DefaultRootWindow(dpy);
    // Windows mapped, unmapped or made under the root, and the properties (titles) of
    // every window there, wake the wait; the events are asked for before each look,
    // so none falls between a look and the wait.
    XSelectInput(dpy, root, SubstructureNotifyMask);
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        Window rootReturn, parent, *children = nullptr;
        unsigned int n = 0;
        if (XQueryTree(dpy, root, &rootReturn, &parent, &children, &n)) {
            for (unsigned int i = 0; i < n; ++i)
                XSelectInput(dpy, children[i], PropertyChangeMask | StructureNotifyMask);
            if (children)
                XFree(children);
        }
        // XSync sends the selections and collects the events that are queued. They are drained and
        // thrown away, since they serve only to wake the poll below.
        XSync(dpy, False);
        while (XPending(dpy)) {
            XEvent e;
            XNextEvent(dpy, &e);
        }
        // done is asked only after the drain, so the poll that follows waits for events newer than
        // this look.
        if (done(dpy))
            return true;
        // Returns false at the deadline, or as soon as the program has ended.
        if (deadline.hasExpired() || !running())
            return false;
        // The program's end is no X event: look at it at least every 100 ms.
        pollfd fd{ConnectionNumber(dpy), POLLIN, 0};
        ::poll(&fd, 1, int(std::clamp<qint64>(deadline.remainingTime(), 0, 100)));
    }
}

// Returns 0 when the window never appeared: waitForX's result is ignored, and found stays 0.
WindowId AppRun::waitForWindow(const QString& title, int timeoutMs)
{
    const QByteArray wanted = title.toUtf8();
    WindowId found = 0;
    waitForX(
        [&](Display* d) {
            found = findWindow(d, m_proc.processId(),
                               [&](Window w) { return windowTitle(d, w) == wanted; });
            return found != 0;
        },
        timeoutMs);
    return found;
}

bool AppRun::waitForWindowGone(const QString& title, int timeoutMs)
{
    const QByteArray wanted = title.toUtf8();
    // A program that has ended counts as the window being gone.
    return !running()
           || waitForX(
               [&](Display* d) {
                   return !findWindow(d, m_proc.processId(),
                                      [&](Window w) { return windowTitle(d, w) == wanted; });
               },
               timeoutMs);
}

WindowId AppRun::waitForMenu(int timeoutMs)
{
    WindowId found = 0;
    waitForX(
        [&](Display* d) {
            // Matches any top-level override-redirect window of the program, such as an open
            // context menu.
            found = findWindow(d, m_proc.processId(), [&](Window w) { return isPopup(d, w); });
            return found != 0;
        },
        timeoutMs);
    return found;
}

bool AppRun::waitForMenuGone(int timeoutMs)
{
    return !running()
           || waitForX(
               [&](Display* d) {
                   return !findWindow(d, m_proc.processId(),
                                      [&](Window w) { return isPopup(d, w); });
               },
               timeoutMs);
}

QRect AppRun::geometry(WindowId window) const
{
    DisplayPtr d = openDisplay();
    XWindowAttributes a;
    if (!XGetWindowAttributes(d.get(), window, &a))
        return {};
    int x = 0, y = 0;
    Window child;
    // The window's origin is translated to root coordinates, so the rectangle is in screen
    // coordinates; the size comes from the attributes.
    XTranslateCoordinates(d.get(), window, DefaultRootWindow(d.get()), 0, 0, &x, &y, &child);
    return QRect(x, y, a.width, a.height);
}

bool AppRun::isViewable(WindowId window) const
{
    DisplayPtr d = openDisplay();
    XWindowAttributes a;
    return XGetWindowAttributes(d.get(), window, &a) && a.map_state == IsViewable;
}

QStringList AppRun::windowStates(WindowId window) const
{
    DisplayPtr d = openDisplay();
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    QStringList names;
    // Xlib hands 32-bit items over as longs.
    if (XGetWindowProperty(d.get(), window, XInternAtom(d.get(), "_NET_WM_STATE", False), 0, 64,
                           False, XA_ATOM, &type, &format, &count, &after, &data)
            == Success
        && data && format == 32)
        for (unsigned long i = 0; i < count; ++i)
            if (char* name = XGetAtomName(d.get(), reinterpret_cast<Atom*>(data)[i])) {
                names << QString::fromLatin1(name);
                XFree(name);
            }
    if (data)
        XFree(data);
    return names;
}

WindowId AppRun::waitForSmallWindow(int maxSide, int timeoutMs)
{
    DisplayPtr d = openDisplay();
    const QDeadlineTimer deadline(timeoutMs);
    // Unlike waitForX, this polls every 50 ms rather than waking on X events.
    while (!deadline.hasExpired() && running()) {
        Window found = 0;
        forEachWindow(d.get(), DefaultRootWindow(d.get()), [&](Window w) {
            if (found || windowPid(d.get(), w) != m_proc.processId())
                return;
            XWindowAttributes a;
            if (XGetWindowAttributes(d.get(), w, &a) && a.map_state == IsViewable
                && a.width <= maxSide && a.height <= maxSide && a.width > 1)
                found = w;
        });
        if (found)
            return found;
        QTest::qWait(50);
    }
    return 0;
}

void AppRun::requestClose(WindowId window)
{
    DisplayPtr d = openDisplay();
    XEvent e{};
    // Sends a WM_DELETE_WINDOW message of the WM_PROTOCOLS kind, the same message a window manager
    // sends when a window's close button is pressed.
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(d.get(), "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(d.get(), "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d.get(), window, False, NoEventMask, &e);
    // Flushes the request before the connection closes at return.
    XFlush(d.get());
}

void AppRun::sendKeys(WindowId window, const QString& keys)
{
    const QString id = QString::number(window);
    // Focuses the window and waits (--sync) before sending the keys, so that they reach this
    // window.
    QProcess::execute(QStringLiteral("xdotool"),
                      {QStringLiteral("windowfocus"), QStringLiteral("--sync"), id});
    QProcess::execute(QStringLiteral("xdotool"),
                      QStringList{QStringLiteral("key"), QStringLiteral("--clearmodifiers")}
                          + keys.split(QLatin1Char(' '), Qt::SkipEmptyParts));
}

void AppRun::typeText(WindowId window, const QString& text)
{
    const QString id = QString::number(window);
    QProcess::execute(QStringLiteral("xdotool"),
                      {QStringLiteral("windowfocus"), QStringLiteral("--sync"), id});
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"),
                                                  QStringLiteral("5"), text});
}

namespace {

// xdotool's "mousemove --sync" waits for the pointer to leave where it is, so a move to
// where it already stands (the same point of a window at the same place as in the test
// before) would wait for xdotool's own time-out: such a move is left out.
QStringList moveTo(WindowId window, const QPoint& point)
{
    DisplayPtr d = openDisplay();
    const Window root = DefaultRootWindow(d.get());
    int x = 0, y = 0;
    Window child;
    Window rootReturn, childReturn;
    int pointerX = 0, pointerY = 0, winX = 0, winY = 0;
    unsigned int mask = 0;
    // When the pointer already stands on the target, moveTo returns nothing, and the command then
    // begins directly with its click.
    if (XTranslateCoordinates(d.get(), window, root, point.x(), point.y(), &x, &y, &child)
        && XQueryPointer(d.get(), root, &rootReturn, &childReturn, &pointerX, &pointerY, &winX,
                         &winY, &mask)
        && pointerX == x && pointerY == y)
        return {};
    return {QStringLiteral("mousemove"), QStringLiteral("--sync"),   QStringLiteral("--window"),
            QString::number(window),     QString::number(point.x()), QString::number(point.y())};
}

} // namespace

void AppRun::click(WindowId window, const QPoint& point, int button)
{
    QProcess::execute(QStringLiteral("xdotool"),
                      moveTo(window, point) << QStringLiteral("click") << QString::number(button));
}

void AppRun::doubleClick(WindowId window, const QPoint& point)
{
    QProcess::execute(QStringLiteral("xdotool"),
                      moveTo(window, point) << QStringLiteral("click") << QStringLiteral("--repeat")
                                            << QStringLiteral("2") << QStringLiteral("--delay")
                                            << QStringLiteral("60") << QStringLiteral("1"));
}

void AppRun::drag(WindowId window, const QPoint& from, const QPoint& to)
{
    const QString id = QString::number(window);
    const auto stepTo = [&](const QPoint& p) {
        return QStringList{QStringLiteral("mousemove"), QStringLiteral("--sync"),
                           QStringLiteral("--window"),  id,
                           QString::number(p.x()),      QString::number(p.y()),
                           QStringLiteral("sleep"),     QStringLiteral("0.15")};
    };
    // The first move may find the pointer there already; the steps after it never do.
    QStringList args = moveTo(window, from);
    args << QStringLiteral("sleep") << QStringLiteral("0.15");
    args << QStringLiteral("mousedown") << QStringLiteral("1");
    // Past the drag distance first, then across in steps, then a last small move over
    // the target so that it sees the pointer settle there.
    constexpr int Steps = 6;
    for (int i = 1; i <= Steps; ++i)
        args << stepTo(from + (to - from) * i / Steps + QPoint(i == 1 ? 12 : 0, 0));
    args << stepTo(to + QPoint(3, 3));
    args << QStringLiteral("mouseup") << QStringLiteral("1");
    QProcess::execute(QStringLiteral("xdotool"), args);
}

void AppRun::kill(int signal)
{
    // A process that has ended has no id: kill(0) would signal the test's own group.
    const qint64 pid = m_proc.processId();
    if (pid > 0)
        ::kill(pid_t(pid), signal);
}

bool AppRun::waitForExit(int timeoutMs)
{
    // Returns true at once if the program has already ended.
    return m_proc.state() == QProcess::NotRunning || m_proc.waitForFinished(timeoutMs);
}

QByteArray AppRun::output()
{
    // Appends whatever is unread, so m_output keeps all output seen so far.
    if (m_proc.isOpen())
        m_output += m_proc.readAll();
    return m_output;
}

QPoint AppRun::itemsOrigin(int pane, qsizetype from)
{
    // The last match after the offset from wins. For example, "Browser2 items at 10,-4" gives
    // (10,-4); with no match the result is (-1,-1).
    const QRegularExpression at(QStringLiteral("Browser%1 items at (-?\\d+),(-?\\d+)").arg(pane));
    QRegularExpressionMatch last;
    for (const QRegularExpressionMatch& m : at.globalMatch(QString::fromUtf8(output().mid(from))))
        last = m;
    return last.hasMatch() ? QPoint(last.captured(1).toInt(), last.captured(2).toInt())
                           : QPoint(-1, -1);
}

void AppRun::browseTyped(WindowId window, const QString& path)
{
    sendKeys(window, QStringLiteral("F12"));
    sendKeys(window, QStringLiteral("ctrl+a"));
    typeText(window, path);
    sendKeys(window, QStringLiteral("Return"));
}

AppRun::OpenedPanes AppRun::openPanes(WindowId window, const QString& target, int targetItems,
                                      const QString& source, int sourceItems)
{
    OpenedPanes panes;
    // pos is the offset just past the last trace line found. Each wait searches after it, so an
    // earlier line cannot satisfy a later wait.
    qsizetype pos = 0;
    const auto wait = [&](const QString& text) {
        pos = waitForTrace(text, pos);
        if (pos >= 0)
            return true;
        // QTest cuts a failure message at 1024 bytes: the output's end is logged whole.
        qInfo().noquote() << QString::fromUtf8(output().right(6000));
        panes.failure = QStringLiteral("no trace line with: ") + text;
        return false;
    };
    const auto listed = [](int pane, const QString& folder, int items) {
        const QString line = QStringLiteral("Browser%1 listed [%2]").arg(pane).arg(folder);
        // A negative count leaves the count out. listed(2, "/t", -1) gives "Browser2 listed [/t]";
        // with 3 items, " 3 items" is appended.
        return items < 0 ? line : line + QStringLiteral(" %1 items").arg(items);
    };
    if (!wait(QStringLiteral("Browser2 listed")))
        return panes;
    const QRect frame = geometry(window);
    // Clicks 60 px from the right edge at half height; the next wait requires "Active pane 2".
    click(window, QPoint(frame.width() - 60, frame.height() / 2));
    if (!wait(QStringLiteral("Active pane 2")))
        return panes;
    browseTyped(window, target);
    if (!wait(listed(2, target, targetItems)) || !wait(QStringLiteral("Browser2 items at")))
        return panes;
    panes.origin2 = itemsOrigin(2, 0);
    sendKeys(window, QStringLiteral("F1"));
    if (!wait(QStringLiteral("Active pane 1")))
        return panes;
    // Pane 1's origin is read only from output after this point, so the earlier trace of pane 2
    // setup cannot be mistaken for it.
    const qsizetype sourceFrom = pos;
    browseTyped(window, source);
    if (!wait(listed(1, source, sourceItems)) || !wait(QStringLiteral("Browser1 items at")))
        return panes;
    panes.origin1 = itemsOrigin(1, sourceFrom);
    // An x of -1 is itemsOrigin's "not found" value.
    if (panes.origin1.x() < 0 || panes.origin2.x() < 0)
        panes.failure = QStringLiteral("a pane did not say where its items begin");
    panes.pos = pos;
    return panes;
}

QString AppRun::lastTabState()
{
    const QString out = QString::fromUtf8(output());
    const QString marker = QStringLiteral("TabSet state: ");
    const qsizetype at = out.lastIndexOf(marker);
    if (at < 0)
        return {};
    const qsizetype end = out.indexOf(QLatin1Char('\n'), at);
    // Takes the text from after the marker to the end of that line, or to the end of the output if
    // the line has no newline yet.
    return out.mid(at + marker.size(), end < 0 ? -1 : end - at - marker.size()).trimmed();
}

bool AppRun::waitForOutput(const std::function<bool(const QByteArray&)>& done, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (done(output()))
            return true;
        if (deadline.hasExpired() || !running())
            return done(output());
        // An event loop rather than waitForReadyRead: servers of the test's own (HTTP,
        // D-Bus) answer the program from this thread while the wait goes on.
        QEventLoop loop;
        QObject::connect(&m_proc, &QProcess::readyRead, &loop, &QEventLoop::quit);
        QObject::connect(&m_proc, &QProcess::finished, &loop, &QEventLoop::quit);
        // The timer interval is at least 1 ms, even when the deadline has already passed.
        QTimer::singleShot(std::max<qint64>(1, deadline.remainingTime()), &loop, &QEventLoop::quit);
        loop.exec();
    }
}

bool AppRun::waitForTabs(const QString& expected, QString* seen, int timeoutMs)
{
    return waitForOutput(
        [&](const QByteArray&) {
            *seen = lastTabState();
            return *seen == expected;
        },
        timeoutMs);
}

qsizetype AppRun::waitForTrace(const QString& text, qsizetype from, int timeoutMs)
{
    const QByteArray wanted = text.toUtf8();
    qsizetype after = -1;
    waitForOutput(
        [&](const QByteArray& out) {
            const qsizetype at = out.indexOf(wanted, from);
            if (at < 0)
                return false;
            const qsizetype end = out.indexOf('\n', at);
            // The result is the offset just after the matching line's newline, or the output's end
            // if that line is unfinished. It stays -1 on a timeout.
            after = end < 0 ? out.size() : end + 1;
            return true;
        },
        timeoutMs);
    return after;
}

} // namespace e2e
