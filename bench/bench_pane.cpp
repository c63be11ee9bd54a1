// The pane as the user starts it (the list view) on folders of 100,000 and 1,000,000
// entries on a tmpfs, against the machine's limit measured in the same run (a plain
// readdir + statx loop): from the request to browse until the listing is done, the view
// laid out and the event loop idle, by the clock and in processor time of the whole
// process; the longest stall of the user-interface thread meanwhile; and the longest
// stall while sorting by another column and while switching to details for the first
// time. Prints one "name: value" line per figure.

#include "panes/browserpane.h"
#include "panes/paneview.h"
#include "shell/folderroles.h"
#include "shell/foldersortmodel.h"

#include "benchsupport.h"

#include <QAbstractEventDispatcher>
#include <QAbstractItemView>
#include <QApplication>
#include <QTemporaryDir>
#include <dirent.h>
#include <sys/resource.h>

namespace {

using namespace bench;

double processCpuMs()
{
    rusage u;
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3
           + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

struct Cost {
    double ms = 0;
    double cpuMs = 0;
};

// The machine's limit: every entry read and examined, nothing kept.
Cost limit(const QByteArray& path)
{
    QElapsedTimer clock;
    const double cpu = processCpuMs();
    clock.start();
    const long sum = readEveryEntry(path);
    return {clock.nsecsElapsed() / 1e6 + (sum < 0 ? 1 : 0), processCpuMs() - cpu};
}

Cost bestLimit(const QByteArray& path)
{
    Cost best = limit(path);
    for (int i = 0; i < 2; ++i) {
        const Cost c = limit(path);
        best.ms = std::min(best.ms, c.ms);
        best.cpuMs = std::min(best.cpuMs, c.cpuMs);
    }
    return best;
}

/// Runs the event loop until it has nothing left to do: it is about to wait for events
/// with none pending (the stall meter's timer aside).
void waitIdle()
{
    QEventLoop loop;
    auto* dispatcher = QAbstractEventDispatcher::instance();
    // A zero-time timer keeps firing while work is queued behind it; once the loop is
    // about to block, everything queued has run.
    const auto c = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &loop,
                                    &QEventLoop::quit, Qt::DirectConnection);
    QTimer::singleShot(0, &loop, [] {});
    loop.exec();
    QObject::disconnect(c);
}

struct PaneRun {
    Cost cost;
    double listedMs = 0; // until the listing was done, before the view settled
    double uiCpuMs = 0;  // the user-interface thread's share of the processor time
    double stallMs = 0;
    int rows = 0;
};

// With --verbose, how often the view painted during a listing goes to stderr.
bool verbose = false;

struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        paints += e->type() == QEvent::Paint;
        return false;
    }
};

PaneRun browse(BrowserPane& pane, const QByteArray& path)
{
    PaneRun run;
    PaintCounter counter;
    pane.currentView()->viewport()->installEventFilter(&counter);
    QEventLoop listed;
    const auto c = QObject::connect(&pane, &BrowserPane::EnumFinished, &listed, &QEventLoop::quit);
    StallMeter stall;
    QElapsedTimer clock;
    const double cpu = processCpuMs();
    const double uiCpu = threadCpuMs();
    stall.start();
    clock.start();
    pane.BrowseTo(ShellFolder::fromPath(path));
    listed.exec();
    run.listedMs = clock.nsecsElapsed() / 1e6;
    waitIdle();
    run.cost = {clock.nsecsElapsed() / 1e6, processCpuMs() - cpu};
    run.uiCpuMs = threadCpuMs() - uiCpu;
    run.stallMs = stall.stop();
    run.rows = pane.proxyModel()->rowCount();
    QObject::disconnect(c);
    if (verbose)
        std::fprintf(stderr, "  %d rows: %.0f ms, %d paints\n", run.rows, run.cost.ms,
                     counter.paints);
    return run;
}

/// The longest stall of the user-interface thread while step runs and the loop settles;
/// a sort running on a worker is waited for and its result applied.
double stallOf(BrowserPane& pane, const std::function<void()>& step)
{
    StallMeter stall;
    stall.start();
    // The step runs from the event loop, as a click would run it.
    QTimer::singleShot(0, step);
    waitIdle();
    if (pane.proxyModel()->isSorting()) {
        QEventLoop sorted;
        QObject::connect(pane.proxyModel(), &FolderSortModel::sorted, &sorted, &QEventLoop::quit);
        sorted.exec();
    }
    waitIdle();
    return stall.stop();
}

const char* tagOf(int count)
{
    return count == 100000 ? "100k" : count == 1000000 ? "1m" : "n";
}

void figureOf(const char* tag, const char* what, double value)
{
    figure(QByteArray("pane_").append(tag).append(what).constData(), value);
}

} // namespace

/// With --verbose, every gap of the stall meter's ticks longer than 12 ms goes to
/// stderr with the events that ran in it, by the clock and in processor time of the
/// user-interface thread, and how often the thread was preempted meanwhile.
struct TimedApp : QApplication {
    using QApplication::QApplication;
    bool timed = false;
    int depth = 0;
    struct Record {
        double ms;
        double cpuMs;
        long preempted;
        int type;
        QByteArray receiver;
    };
    QList<Record> sinceTick;
    QElapsedTimer clock;
    qint64 lastTick = -1;

    static long preemptions()
    {
        rusage u;
        getrusage(RUSAGE_THREAD, &u);
        return u.ru_nivcsw;
    }
    static bool isStallTick(QObject* receiver, QEvent* event)
    {
        auto* timer = qobject_cast<QTimer*>(receiver);
        return event->type() == QEvent::Timer && timer && timer->interval() == 5
               && timer->timerType() == Qt::PreciseTimer;
    }
    bool notify(QObject* receiver, QEvent* event) override
    {
        if (!timed || depth > 0) {
            ++depth;
            const bool result = QApplication::notify(receiver, event);
            --depth;
            return result;
        }
        if (!clock.isValid())
            clock.start();
        if (isStallTick(receiver, event)) {
            const qint64 now = clock.nsecsElapsed();
            if (lastTick >= 0 && now - lastTick > 12000000) {
                std::fprintf(stderr, "gap %.1f ms:\n", (now - lastTick) / 1e6);
                for (const Record& r : sinceTick)
                    std::fprintf(stderr,
                                 "  %.1f ms (%.1f ms processor, preempted %ld times) in "
                                 "event %d to %s\n",
                                 r.ms, r.cpuMs, r.preempted, r.type, r.receiver.constData());
            }
            lastTick = now;
            sinceTick.clear();
        }
        const qint64 start = clock.nsecsElapsed();
        const double cpu = threadCpuMs();
        const long preempted = preemptions();
        const int type = event->type();
        const QByteArray name =
            QByteArray(receiver->metaObject()->className()) + ' ' + receiver->objectName().toUtf8();
        ++depth;
        const bool result = QApplication::notify(receiver, event);
        --depth;
        const double ms = (clock.nsecsElapsed() - start) / 1e6;
        if (ms > 0.5)
            sinceTick.append({ms, threadCpuMs() - cpu, preemptions() - preempted, type, name});
        return result;
    }
};

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApp app(argc, argv);
    verbose = app.arguments().contains(QStringLiteral("--verbose"));
    app.timed = verbose;
    const bool million = !app.arguments().contains(QStringLiteral("--no-1m"));
    QTemporaryDir dir(folderBase());
    const QByteArray parent = QFile::encodeName(dir.path());
    const QByteArray empty = parent + "/empty";
    mkdir(empty.constData(), 0755);

    QList<int> sizes = {100000, 1000000};
    if (!million)
        sizes = {100000};
    for (int count : sizes) {
        const QByteArray path = makeFolder(parent, count, true);
        const char* tag = tagOf(count);
        Cost lim = bestLimit(path);
        // A fresh pane each round, as a window opens one; the better of two rounds.
        PaneRun best;
        for (int round = 0; round < 2; ++round) {
            BrowserPane pane(Pane::One);
            pane.resize(1000, 700);
            pane.show();
            QEventLoop shown;
            QObject::connect(&pane, &BrowserPane::EnumFinished, &shown, &QEventLoop::quit);
            pane.BrowseTo(ShellFolder::fromPath(empty));
            shown.exec();
            waitIdle();
            const PaneRun run = browse(pane, path);
            if (run.rows != count)
                std::fprintf(stderr, "the pane shows %d of %d entries (its folder model has %d)\n",
                             run.rows, count, pane.proxyModel()->sourceModel()->rowCount());
            if (round == 0 || run.cost.ms < best.cost.ms)
                best = run;
            if (round == 0)
                continue;
            if (count == 100000) {
                // Sorting by size, then back by name; each a click on a column.
                const double bySize = stallOf(
                    pane, [&] { pane.sortBy(FolderColumn::Size, SortDirection::Descending); });
                const double byName = stallOf(
                    pane, [&] { pane.sortBy(FolderColumn::Name, SortDirection::Ascending); });
                figure("sort_100k_max_ui_stall_ms", std::max(bySize, byName));
                figure("switch_100k_max_ui_stall_ms",
                       stallOf(pane, [&] { pane.setViewMode(ViewMode::Details); }));
            }
        }
        // With --repeat=N, N more listings for a profiler to look at.
        for (const QString& arg : app.arguments())
            if (arg.startsWith(QLatin1String("--repeat=")))
                for (int i = arg.mid(9).toInt(); i > 0; --i) {
                    BrowserPane pane(Pane::One);
                    pane.resize(1000, 700);
                    pane.show();
                    browse(pane, path);
                }
        const Cost again = bestLimit(path);
        lim.ms = std::min(lim.ms, again.ms);
        lim.cpuMs = std::min(lim.cpuMs, again.cpuMs);
        figureOf(tag, "_ready_ms", best.cost.ms);
        figureOf(tag, "_listed_ms", best.listedMs);
        figureOf(tag, "_cpu_ms", best.cost.cpuMs);
        figureOf(tag, "_ui_cpu_ms", best.uiCpuMs);
        figureOf(tag, "_limit_ms", lim.ms);
        figureOf(tag, "_ready_vs_limit", best.cost.ms / lim.ms);
        figureOf(tag, "_cpu_vs_limit", best.cost.cpuMs / std::max(0.001, lim.cpuMs));
        figureOf(tag, "_max_ui_stall_ms", best.stallMs);
        QDir(QFile::decodeName(path)).removeRecursively();
    }
    return 0;
}
