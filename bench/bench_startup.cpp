// The real program against a bare Qt 6 main window, both started alternately on the X
// display several times: the time from starting the process to the first map of its
// top-level window (median ratio), and how often each process wakes at rest with its
// window shown (voluntary context switches of all its threads per second over 10 s).
// Needs an X display (run-benchmarks.sh starts Xvfb when there is none). Prints one
// "name: value" line per figure.
//
// With --bare the executable is the peer: a bare QMainWindow, shown at once.

#include "benchsupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <algorithm>

namespace {

using namespace bench;

qint64 windowPid(Display* d, Window w)
{
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    qint64 pid = -1;
    if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL,
                           &type, &format, &count, &after, &data)
            == Success
        && data && count == 1)
        pid = qint64(*reinterpret_cast<unsigned long*>(data));
    if (data)
        XFree(data);
    return pid;
}

/// Voluntary context switches of every thread of a process so far.
long wakeups(qint64 pid)
{
    long sum = 0;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(tasks.filePath(task + QStringLiteral("/status")));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("voluntary_ctxt_switches:"))
                sum += line.mid(24).trimmed().toLong();
    }
    return sum;
}

struct Launch {
    double mapMs = -1;
    double wakeupsPerS = -1;
};

/// Starts a program, waits for its first top-level window to map; with idleSeconds,
/// then counts its wakeups at rest.
Launch launch(Display* d, const QString& program, const QStringList& args,
              const QProcessEnvironment& env, int idleSeconds)
{
    Launch result;
    const Window root = DefaultRootWindow(d);
    XSelectInput(d, root, SubstructureNotifyMask);
    XSync(d, True); // drop what came before
    QProcess proc;
    proc.setProcessEnvironment(env);
    proc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    proc.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    proc.start(program, args);
    if (!proc.waitForStarted(5000))
        return result;
    const qint64 pid = proc.processId();
    while (clock.elapsed() < 20000 && result.mapMs < 0) {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == MapNotify && !e.xmap.override_redirect
                && windowPid(d, e.xmap.window) == pid)
                result.mapMs = clock.nsecsElapsed() / 1e6;
        }
        if (result.mapMs < 0)
            QThread::usleep(500);
    }
    XSelectInput(d, root, NoEventMask);
    XSync(d, True);
    if (result.mapMs >= 0 && idleSeconds > 0) {
        // Start-up's own work settles first.
        QThread::sleep(3);
        const long before = wakeups(pid);
        QElapsedTimer idle;
        idle.start();
        QThread::sleep(idleSeconds);
        result.wakeupsPerS = (wakeups(pid) - before) / (idle.nsecsElapsed() / 1e9);
    }
    proc.terminate();
    if (!proc.waitForFinished(5000)) {
        proc.kill();
        proc.waitForFinished(5000);
    }
    return result;
}

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

int bare(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("bare"));
    window.resize(800, 600);
    window.show();
    return app.exec();
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "--bare") == 0)
            return bare(argc, argv);
    QCoreApplication app(argc, argv);
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "bench_startup: no X display\n");
        return 0;
    }
    const QString self = QCoreApplication::applicationFilePath();
    // --program=path measures another build of the program (an older one, to compare).
    QString program = QStringLiteral(VORLAFILE_EXE);
    int rounds = 5;
    for (const QString& arg : app.arguments()) {
        if (arg.startsWith(QLatin1String("--rounds=")))
            rounds = qMax(1, arg.mid(9).toInt());
        if (arg.startsWith(QLatin1String("--program=")))
            program = arg.mid(10);
    }

    QList<double> ratios, ours, peers;
    double ourWakeups = -1, peerWakeups = -1;
    for (int round = 0; round < rounds; ++round) {
        // Every round starts the program afresh: its own settings, no state left over.
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
        env.insert(QStringLiteral("HOME"), home.path());
        const bool last = round == rounds - 1;
        const Launch peer = launch(d, self, {QStringLiteral("--bare")}, env, last ? 10 : 0);
        const Launch our = launch(d, program, {}, env, last ? 10 : 0);
        if (peer.mapMs <= 0 || our.mapMs <= 0) {
            std::fprintf(stderr, "bench_startup: a window did not map\n");
            continue;
        }
        ours.append(our.mapMs);
        peers.append(peer.mapMs);
        ratios.append(our.mapMs / peer.mapMs);
        if (last) {
            ourWakeups = our.wakeupsPerS;
            peerWakeups = peer.wakeupsPerS;
        }
    }
    XCloseDisplay(d);
    figure("startup_map_ms", median(ours));
    figure("startup_bare_map_ms", median(peers));
    figure("startup_map_vs_bare", median(ratios));
    figure("idle_wakeups_per_s", ourWakeups);
    figure("idle_bare_wakeups_per_s", peerWakeups);
    return 0;
}
