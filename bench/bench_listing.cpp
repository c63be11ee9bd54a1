// Listing a large folder: our folder model (listed, sorted, every detail read) against
// the machine's limit (a plain readdir + statx loop over the same folder, in the same
// run) and against QFileSystemModel, and how long the user-interface thread is kept
// from its events meanwhile. The folders are made on a tmpfs so the disk doesn't
// decide. Prints one "name: value" line per figure.

#include "shell/foldermodel.h"
#include "shell/foldersortmodel.h"

#include "benchsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace bench;

// The machine's limit: every entry read and examined, nothing kept.
double limitMs(const QByteArray& path)
{
    QElapsedTimer clock;
    clock.start();
    const long sum = readEveryEntry(path);
    return clock.nsecsElapsed() / 1e6 + (sum < 0 ? 1 : 0);
}

struct Run {
    double ms = 0;
    double stallMs = 0;
    double longestBatchMs = 0;    // one batch on the user-interface thread, by the clock
    double longestBatchCpuMs = 0; // the same in processor time of that thread: on a busy
                                  // machine the clock also counts time the thread waited
    double bytesPerEntry = 0;
    int rows = 0;
};

Run listOurs(const QByteArray& path)
{
    Run run;
    const size_t before = mallinfo2().uordblks;
    auto* model = new FolderModel;
    auto* sorted = new FolderSortModel;
    sorted->setSourceModel(model);
    QEventLoop loop;
    QObject::connect(model, &FolderModel::enumFinished, &loop, &QEventLoop::quit);
    // A batch runs from the model's insertion to the proxy's merge.
    QElapsedTimer batch;
    double batchCpu = 0;
    QObject::connect(model, &QAbstractItemModel::rowsAboutToBeInserted, [&] {
        batch.start();
        batchCpu = threadCpuMs();
    });
    const auto batchDone = [&] {
        if (!batch.isValid())
            return;
        run.longestBatchMs = qMax(run.longestBatchMs, batch.nsecsElapsed() / 1e6);
        run.longestBatchCpuMs = qMax(run.longestBatchCpuMs, threadCpuMs() - batchCpu);
    };
    QObject::connect(sorted, &QAbstractItemModel::rowsInserted, batchDone);
    QObject::connect(sorted, &QAbstractItemModel::layoutChanged, batchDone);
    StallMeter stall;
    QElapsedTimer clock;
    stall.start();
    clock.start();
    model->browse(ShellFolder::fromPath(path));
    loop.exec();
    run.ms = clock.nsecsElapsed() / 1e6;
    run.stallMs = stall.stop();
    run.rows = sorted->rowCount();
    run.bytesPerEntry = double(mallinfo2().uordblks - before) / qMax(1, run.rows);
    delete sorted;
    delete model;
    return run;
}

// The listing thread's share alone: the same reading, run here, items thrown away.
double readOnlyMs(const QByteArray& path)
{
    struct Counter : FolderLister::Sink {
        qsizetype n = 0;
        void items(QList<FolderItem>&& items) override { n += items.size(); }
    } sink;
    ListingRequest request;
    request.folder = ShellFolder::fromPath(path);
    QElapsedTimer clock;
    clock.start();
    FolderLister::run(request, sink);
    return clock.nsecsElapsed() / 1e6;
}

Run listQFileSystemModel(const QByteArray& path, int expected)
{
    Run run;
    QFileSystemModel model;
    model.setFilter(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    StallMeter stall;
    QElapsedTimer clock;
    stall.start();
    clock.start();
    const QModelIndex root = model.setRootPath(QFile::decodeName(path));
    model.sort(0);
    // Fully loaded: every entry is a row.
    while (model.rowCount(root) < expected && clock.elapsed() < 120000) {
        if (model.canFetchMore(root))
            model.fetchMore(root);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    run.ms = clock.nsecsElapsed() / 1e6;
    run.stallMs = stall.stop();
    run.rows = model.rowCount(root);
    return run;
}

// The better of two runs: the first may pay for caches being filled.
template <typename F> Run best(F f)
{
    Run a = f();
    Run b = f();
    return a.ms <= b.ms ? a : b;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir(folderBase());
    const QByteArray parent = QFile::encodeName(dir.path());
    const bool million = !app.arguments().contains(QStringLiteral("--no-1m"));
    const bool peer = !app.arguments().contains(QStringLiteral("--no-peer"));

    QList<int> sizes = {10000, 100000, 1000000};
    for (const QString& arg : app.arguments())
        if (arg.startsWith(QLatin1String("--size=")))
            sizes = {arg.mid(7).toInt()};
    for (int count : sizes) {
        if (count == 1000000 && !million)
            break;
        const QByteArray path = makeFolder(parent, count);
        const QByteArray tagText = count == 10000     ? "10k"
                                   : count == 100000  ? "100k"
                                   : count == 1000000 ? "1m"
                                                      : QByteArray::number(count);
        const char* tag = tagText.constData();
        double limit = qMin(limitMs(path), limitMs(path));
        const Run ours = best([&] { return listOurs(path); });
        limit = qMin(limit, limitMs(path));
        if (ours.rows != count)
            std::fprintf(stderr, "listing of %d entries gave %d rows\n", count, ours.rows);
        figure(QByteArray("list_").append(tag).append("_ms").constData(), ours.ms);
        figure(QByteArray("list_").append(tag).append("_limit_ms").constData(), limit);
        figure(QByteArray("list_").append(tag).append("_vs_limit").constData(), ours.ms / limit);
        figure(QByteArray("list_").append(tag).append("_max_ui_stall_ms").constData(),
               ours.stallMs);
        figure(QByteArray("list_").append(tag).append("_longest_batch_ms").constData(),
               ours.longestBatchMs);
        figure(QByteArray("list_").append(tag).append("_longest_batch_cpu_ms").constData(),
               ours.longestBatchCpuMs);
        figure(QByteArray("read_").append(tag).append("_vs_limit").constData(),
               qMin(readOnlyMs(path), readOnlyMs(path)) / limit);
        if (count == 100000 && peer) {
            const Run peer = listQFileSystemModel(path, count);
            figure("qfilesystemmodel_100k_ms", peer.ms);
            figure("qfilesystemmodel_100k_max_ui_stall_ms", peer.stallMs);
            figure("list_100k_vs_qfilesystemmodel", ours.ms / peer.ms);
        }
        if (count == 100000)
            figure("bytes_per_entry", ours.bytesPerEntry);
        if (count == 1000000)
            figure("bytes_per_entry_1m", ours.bytesPerEntry);
        QDir(QFile::decodeName(path)).removeRecursively();
    }
    return 0;
}
