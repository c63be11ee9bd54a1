#pragma once
// What the benchmarks share: a large folder on a tmpfs, a meter of the longest gap in
// the user-interface thread's event loop, and the "name: value" output.

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bench {

inline void figure(const char* name, double value)
{
    std::printf("%s: %.3f\n", name, value);
    std::fflush(stdout);
}

/// Where benchmark folders go: a tmpfs when there is one, so the disk doesn't decide.
inline QString folderBase()
{
    return QFileInfo::exists(QStringLiteral("/dev/shm"))
               ? QStringLiteral("/dev/shm/vorla-bench-XXXXXX")
               : QDir::tempPath() + QStringLiteral("/vorla-bench-XXXXXX");
}

/// A folder of count files with eight kinds of suffixes. With varied, every tenth
/// entry is a folder and files get sizes and modification times spread over a few
/// years, as a real folder has, so that grouping by size or date makes many groups.
inline QByteArray makeFolder(const QByteArray& parent, int count, bool varied = false)
{
    const QByteArray path = parent + "/n" + QByteArray::number(count);
    mkdir(path.constData(), 0755);
    static const char* const suffixes[] = {".txt", ".jpg",    ".pdf", ".cpp",
                                           "",     ".tar.gz", ".png", ".mp3"};
    const time_t now = time(nullptr);
    char name[64];
    for (int i = 0; i < count; ++i) {
        std::snprintf(name, sizeof name, "/file_%07d%s", i, suffixes[i % 8]);
        const QByteArray entry = path + name;
        if (varied && i % 10 == 9) {
            mkdir(entry.constData(), 0755);
            continue;
        }
        const int fd = open(entry.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0)
            continue;
        if (varied) {
            // Sparse sizes cost a tmpfs nothing.
            (void)!ftruncate(fd, off_t(i) * 7919 % (64 << 20) >> (i % 5 * 4));
            const timespec times[2] = {{now, 0}, {now - time_t(i) * 631, 0}};
            futimens(fd, times);
        } else if (i % 3 == 0) {
            (void)!write(fd, "some bytes", 10);
        }
        close(fd);
    }
    return path;
}

/// The machine's limit for a listing: every entry of path read and examined with
/// statx, nothing kept. Returns a sum of sizes, so the work cannot be left out.
inline long readEveryEntry(const QByteArray& path)
{
    const int fd = open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = fdopendir(fd);
    if (!dir)
        return 0;
    long sum = 0;
    while (const dirent* e = readdir(dir)) {
        struct statx sx;
        if (statx(fd, e->d_name, AT_SYMLINK_NOFOLLOW,
                  STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_MTIME, &sx)
            == 0)
            sum += long(sx.stx_size);
    }
    closedir(dir);
    return sum;
}

/// Measures the longest gap between ticks of a timer on the user-interface thread.
class StallMeter {
public:
    StallMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
    }
    void start()
    {
        m_clock.start();
        m_last = 0;
        m_max = 0;
        m_timer.start();
    }
    double stop()
    {
        tick();
        m_timer.stop();
        return m_max / 1e6;
    }

private:
    void tick()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_max = qMax(m_max, now - m_last);
        m_last = now;
    }
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_max = 0;
};

inline double threadCpuMs()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

} // namespace bench
