#pragma once
// Drives the real executable on a real X server. Each AppRun copies the built
// executable into a fresh temporary folder (so its data folder is fresh too),
// starts it on $DISPLAY, finds its window, and asks it to close the way a window
// manager does (WM_DELETE_WINDOW). Run the test under xvfb-run.

#include <QByteArray>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

struct _XDisplay;

namespace e2e {

/// A window of the program on the X server; 0 when none was found.
using WindowId = unsigned long;

class AppRun {
public:
    /// Copies the executable into a new temporary folder.
    AppRun();
    ~AppRun();

    QString dir() const { return m_dir.path(); }
    QString dataFile(const QString& name) const;
    QByteArray readData(const QString& name) const;
    void writeData(const QString& name, const QByteArray& bytes) const;

    /// Starts the program with arguments; extraEnv entries are NAME=value. The run
    /// has no session bus unless extraEnv names one (DBUS_SESSION_BUS_ADDRESS).
    void start(const QStringList& extraEnv = {}, const QStringList& arguments = {});
    /// Waits until a window of this process with the title is mapped; 0 on time-out.
    WindowId waitForWindow(const QString& title = QStringLiteral("vorlaFile 2.0"),
                           int timeoutMs = 10000);
    /// Waits until no window of this process with the title is mapped; false on time-out.
    bool waitForWindowGone(const QString& title, int timeoutMs = 10000);
    /// Waits until a popup (a menu) of this process is mapped; 0 on time-out.
    WindowId waitForMenu(int timeoutMs = 10000);
    /// Until no menu of the program is shown.
    bool waitForMenuGone(int timeoutMs = 10000);
    /// The window's frame on the screen.
    QRect geometry(WindowId window) const;
    /// Whether the window is mapped and shows on the screen.
    bool isViewable(WindowId window) const;
    /// The window's _NET_WM_STATE, as atom names ("_NET_WM_STATE_ABOVE").
    QStringList windowStates(WindowId window) const;
    /// Waits for a shown window of this process no larger than maxSide in either
    /// direction (the notification-area icon); 0 on time-out.
    WindowId waitForSmallWindow(int maxSide = 64, int timeoutMs = 10000);
    /// Sends WM_DELETE_WINDOW, as a window manager's close button does.
    void requestClose(WindowId window);
    /// Gives the window the keyboard focus and types keys in xdotool's syntax ("ctrl+t",
    /// "F1"), several separated by spaces ("Down Down Return").
    void sendKeys(WindowId window, const QString& keys);
    /// Gives the window the keyboard focus and types a text as a person would.
    void typeText(WindowId window, const QString& text);
    /// Clicks a mouse button at a point of the window (window coordinates).
    void click(WindowId window, const QPoint& point, int button = 1);
    /// Double-clicks the left button at a point of the window (window coordinates).
    void doubleClick(WindowId window, const QPoint& point);
    /// Drags with the left button from one point of the window to another (window
    /// coordinates), moving the pointer in steps as a hand does.
    void drag(WindowId window, const QPoint& from, const QPoint& to);
    /// Sends a signal to the process; nothing once it has ended.
    void kill(int signal);
    /// Waits for the process to end; false on time-out.
    bool waitForExit(int timeoutMs = 10000);
    bool running() const { return m_proc.state() != QProcess::NotRunning; }
    int exitCode() const { return m_proc.exitCode(); }
    QProcess::ExitStatus exitStatus() const { return m_proc.exitStatus(); }
    QByteArray output();
    /// The tab bar's last traced state ("current 0 [我的电脑]"); empty before the first.
    /// Needs the trace log switched on for the run.
    QString lastTabState();
    /// Where pane (1 or 2) last traced its first item ("BrowserN items at x,y") after
    /// the output position from; (-1, -1) when it has not.
    QPoint itemsOrigin(int pane, qsizetype from);
    /// Types path into the path box (F12) and presses Return: the active pane goes there.
    void browseTyped(WindowId window, const QString& path);
    /// Where the two panes stand after openPanes().
    struct OpenedPanes {
        qsizetype pos = -1; ///< the output byte after the last line waited for
        QPoint origin1;     ///< where pane 1's items begin (window coordinates)
        QPoint origin2;     ///< where pane 2's items begin
        QString failure;    ///< what did not happen in time; empty when both are open
    };
    /// The opening of the tests that copy between the panes, right after the window
    /// came: a click into pane 2 and target there, then F1 and source in pane 1, each
    /// waited for until listed with the number of items given (-1: any number). Pane 1
    /// is active afterwards.
    OpenedPanes openPanes(WindowId window, const QString& target, int targetItems,
                          const QString& source, int sourceItems);
    /// Waits until the tab bar's traced state is expected; false, with the last state
    /// seen in *seen, on time-out.
    bool waitForTabs(const QString& expected, QString* seen, int timeoutMs = 8000);
    /// Waits until done(output) holds, waking on each piece of output the program
    /// writes; false on time-out or when the program has ended without it.
    bool waitForOutput(const std::function<bool(const QByteArray&)>& done, int timeoutMs = 8000);
    /// Waits until the output after byte from holds a line containing text; the byte
    /// after that line, or -1 on time-out. Needs the trace log switched on (TraceOn).
    qsizetype waitForTrace(const QString& text, qsizetype from = 0, int timeoutMs = 8000);
    qint64 pid() const { return m_proc.processId(); }

private:
    /// Waits until done holds, looking again whenever a window under the root is
    /// mapped, unmapped or changes a property; false on time-out or once the program ended.
    bool waitForX(const std::function<bool(_XDisplay*)>& done, int timeoutMs);

    QTemporaryDir m_dir;
    QProcess m_proc;
    QByteArray m_output;
};

/// The path of the built executable.
QString executablePath();

/// A notification area on the X server (trayer), for the tests of the tray icon.
class TrayHost {
public:
    ~TrayHost();
    /// Starts it and waits until it owns the tray selection; false when it did not.
    bool start();
    /// Ends it and waits until the selection has no owner.
    void stop();

private:
    QProcess m_proc;
};

/// Keeps a connection to the X server open until the test ends. An X server resets
/// when its last client leaves, and a client that connects meanwhile is refused: a test
/// that starts and ends programs of its own (a tray) holds the server up with this.
void holdDisplay();

/// Whether a notification area owns the tray selection of the default screen.
bool trayPresent();

/// The environment of a run whose trace log is written to its output.
inline const QStringList TraceOn = {QStringLiteral("QT_LOGGING_RULES=vorlafile.trace=true")};

/// settings.xml of a window wide enough for every toolbar box, so the path box is not
/// folded away.
inline const QByteArray WideSettings =
    "<settings>\r\n"
    " <dualpanes value=\"True\" />\r\n"
    " <screenpos left=\"10\" top=\"10\" width=\"1100\" height=\"500\" splitter=\"400\" "
    "pathtoolbar=\"285\" filterbar=\"100\" layoutsbar=\"100\" favoritesbar=\"100\" />\r\n"
    "</settings>\r\n";

/// Whether the program ended by itself, normally and with code 0.
inline bool closed(AppRun& app)
{
    return app.waitForExit() && app.exitStatus() == QProcess::NormalExit && app.exitCode() == 0;
}

} // namespace e2e

/// Fails the test unless a trace line with text comes after byte from in time; pos is
/// then the byte after that line.
#define VERIFY_TRACE(pos, app, text, from)                                                         \
    do {                                                                                           \
        pos = (app).waitForTrace(text, from);                                                      \
        /* QTest cuts a failure message at 1024 bytes: the output's end is logged whole. */        \
        if (pos < 0)                                                                               \
            qInfo().noquote() << QString::fromUtf8((app).output().right(6000));                    \
        QVERIFY2(pos >= 0, qPrintable(QStringLiteral("no trace line with: ") + (text)));           \
    } while (false)

/// Fails the test unless the tab bar's traced state becomes expected in time.
#define VERIFY_TABS(app, expected)                                                                 \
    do {                                                                                           \
        QString seen;                                                                              \
        QVERIFY2((app).waitForTabs(expected, &seen),                                               \
                 qPrintable(QStringLiteral("tabs: %1, expected %2").arg(seen, expected)));         \
    } while (false)
