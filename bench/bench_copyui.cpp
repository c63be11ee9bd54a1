// The user-interface thread while a large copy runs with its progress window shown:
// the longest time the event loop goes without handling its events, from a 5 ms timer,
// while one 1 GiB file is copied on a tmpfs and the window paints the bar, the speed
// and the time left. Runs on the offscreen platform unless another is chosen. Prints
// "name: value" lines.

#include "panes/jobprogresswindow.h"
#include "shell/filejobqueue.h"

#include "benchsupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

using namespace bench;

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QByteArray base = QFile::encodeName(folderBase());
    if (!::mkdtemp(base.data())) {
        std::fprintf(stderr, "no benchmark folder\n");
        return 1;
    }
    const QByteArray source = base + "/big.bin";
    {
        const int fd = ::open(source.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        QByteArray block(8 << 20, Qt::Uninitialized);
        for (qsizetype i = 0; i < block.size(); ++i)
            block[i] = char(i * 131 + (i >> 12));
        for (int i = 0; i < 128; ++i)
            if (::write(fd, block.constData(), size_t(block.size())) != block.size())
                return 1;
        ::close(fd);
    }
    const QByteArray target = base + "/target";
    ::mkdir(target.constData(), 0755);

    {
        // The program's main window is up before any copy: fonts and styles are loaded.
        FileJobQueue queue(FileJobSettings::system());
        JobProgressWindow warm(queue);
        warm.show();
        QCoreApplication::processEvents();
    }
    // With the window, and (to tell its share from the machine's) without one.
    double worst[2] = {0, 0};
    double ms = 0;
    for (int run = 0; run < 6; ++run) {
        const bool withWindow = run % 2 == 0;
        FileJobQueue queue(FileJobSettings::system());
        std::unique_ptr<JobProgressWindow> window;
        if (withWindow)
            window = std::make_unique<JobProgressWindow>(queue);
        StallMeter meter;
        QElapsedTimer clock;
        clock.start();
        meter.start();
        FileJob* job = queue.copy({source}, target);
        QEventLoop loop;
        QObject::connect(job, &FileJob::finished, &loop, &QEventLoop::quit);
        loop.exec();
        const double stall = meter.stop();
        std::fprintf(stderr, "run %d (%s window): longest stall %.1f ms\n", run + 1,
                     withWindow ? "with" : "without", stall);
        worst[withWindow] = qMax(worst[withWindow], stall);
        if (withWindow)
            ms = clock.nsecsElapsed() / 1e6;
        if (job->result().status != JobResult::Status::Succeeded) {
            std::fprintf(stderr, "copy failed\n");
            return 1;
        }
        ::unlink((target + "/big.bin").constData());
        if (withWindow && ms < JobProgressWindow::ShowDelayMs)
            std::fprintf(stderr, "the copy ended before the window showed (%.0f ms)\n", ms);
    }
    figure("copy_1g_with_progress_window_ms", ms);
    figure("copy_1g_max_ui_stall_ms", worst[1]);
    figure("copy_1g_max_ui_stall_without_window_ms", worst[0]);
    ::unlink(source.constData());
    ::rmdir(target.constData());
    ::rmdir(base.constData());
    return 0;
}
