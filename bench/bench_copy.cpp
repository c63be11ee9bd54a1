// Copying against `cp -a`, in the same run: one 1 GiB file and a folder of 10,000 small
// files, each copied by our job (through the job queue, with progress connected as a
// window would connect it) and by cp -a, alternately, best of five each by the clock;
// the processor time both spent is given beside it, since on a busy machine the clock
// also counts time spent waiting for a processor. Also how
// long the thread that runs the event loop goes without handling its events while a
// copy reports progress: the worker side of the user interface's stall, which the
// progress window only adds its painting to. Folders are on a tmpfs, so the disk
// doesn't decide. Prints one "name: value" line per figure.

#include "shell/filejobqueue.h"

#include "benchsupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <cstdlib>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using namespace bench;

constexpr int Runs = 5;

void removeTree(const QByteArray& path)
{
    QProcess::execute(QStringLiteral("rm"), {QStringLiteral("-rf"), QFile::decodeName(path)});
}

QByteArray makeBigFile(const QByteArray& base)
{
    const QByteArray path = base + "/big.bin";
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    QByteArray block(8 << 20, Qt::Uninitialized);
    for (qsizetype i = 0; i < block.size(); ++i)
        block[i] = char(i * 131 + (i >> 12));
    for (int i = 0; i < 128; ++i)
        (void)!::write(fd, block.constData(), size_t(block.size()));
    ::close(fd);
    return path;
}

// 10,000 files of 1 byte to 4 KiB in 100 folders of 100.
QByteArray makeSmallFiles(const QByteArray& base)
{
    const QByteArray root = base + "/small";
    ::mkdir(root.constData(), 0755);
    const QByteArray content(4096, 's');
    for (int d = 0; d < 100; ++d) {
        const QByteArray folder = root + "/folder" + QByteArray::number(d);
        ::mkdir(folder.constData(), 0755);
        for (int f = 0; f < 100; ++f) {
            const QByteArray file = folder + "/file" + QByteArray::number(f) + ".txt";
            const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            (void)!::write(fd, content.constData(), size_t(1 + (d * 100 + f) * 37 % 4096));
            ::close(fd);
        }
    }
    return root;
}

struct Run {
    double ms = 0;
    double cpuMs = 0;
    double stallMs = 0;
};

double cpuMs(int who)
{
    rusage usage;
    ::getrusage(who, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
           + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// Our copy through the job queue, the event loop running and progress shown as text.
Run copyOurs(const QByteArray& source, const QByteArray& target)
{
    ::mkdir(target.constData(), 0755);
    Run run;
    FileJobQueue queue(FileJobSettings::system());
    StallMeter meter;
    const double cpuBefore = cpuMs(RUSAGE_SELF);
    QElapsedTimer clock;
    clock.start();
    meter.start();
    FileJob* job = queue.copy({source}, target);
    QString shown;
    QObject::connect(job, &FileJob::progressChanged, [&](const JobProgress& p) {
        shown = QStringLiteral("%1 / %2 MB, %3 MB/s")
                    .arg(p.bytesDone >> 20)
                    .arg(p.bytesTotal >> 20)
                    .arg(p.bytesPerSecond / 1e6, 0, 'f', 1);
    });
    QEventLoop loop;
    QObject::connect(job, &FileJob::finished, &loop, &QEventLoop::quit);
    loop.exec();
    run.ms = clock.nsecsElapsed() / 1e6;
    run.stallMs = meter.stop();
    run.cpuMs = cpuMs(RUSAGE_SELF) - cpuBefore;
    if (job->result().status != JobResult::Status::Succeeded) {
        std::fprintf(stderr, "copy failed: %s\n", qPrintable(job->result().items.value(0).message));
        std::exit(1);
    }
    return run;
}

Run copyWithCp(const QByteArray& source, const QByteArray& target)
{
    ::mkdir(target.constData(), 0755);
    const double cpuBefore = cpuMs(RUSAGE_CHILDREN);
    QElapsedTimer clock;
    clock.start();
    const int status =
        QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), QFile::decodeName(source),
                                                 QFile::decodeName(target)});
    Run run;
    run.ms = clock.nsecsElapsed() / 1e6;
    run.cpuMs = cpuMs(RUSAGE_CHILDREN) - cpuBefore;
    if (status != 0) {
        std::fprintf(stderr, "cp -a failed\n");
        std::exit(1);
    }
    return run;
}

void compare(const char* tag, const QByteArray& source, const QByteArray& base)
{
    Run ours{1e300, 1e300, 0};
    Run theirs{1e300, 1e300, 0};
    for (int i = 0; i < Runs; ++i) {
        const QByteArray a = base + "/ours";
        const QByteArray b = base + "/cp";
        const Run run = copyOurs(source, a);
        ours.ms = qMin(ours.ms, run.ms);
        ours.cpuMs = qMin(ours.cpuMs, run.cpuMs);
        ours.stallMs = qMax(ours.stallMs, run.stallMs);
        removeTree(a);
        const Run cp = copyWithCp(source, b);
        theirs.ms = qMin(theirs.ms, cp.ms);
        theirs.cpuMs = qMin(theirs.cpuMs, cp.cpuMs);
        removeTree(b);
    }
    const QByteArray name = QByteArray("copy_") + tag;
    figure((name + "_ms").constData(), ours.ms);
    figure((QByteArray("cp_") + tag + "_ms").constData(), theirs.ms);
    figure((name + "_vs_cp").constData(), ours.ms / theirs.ms);
    figure((name + "_cpu_vs_cp").constData(), ours.cpuMs / theirs.cpuMs);
    figure((name + "_max_ui_stall_ms").constData(), ours.stallMs);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QByteArray base = QFile::encodeName(folderBase());
    if (!::mkdtemp(base.data())) {
        std::fprintf(stderr, "no benchmark folder\n");
        return 1;
    }
    const QByteArray big = makeBigFile(base);
    const QByteArray small = makeSmallFiles(base);
    compare("1g", big, base);
    compare("10k", small, base);
    removeTree(base);
    return 0;
}
