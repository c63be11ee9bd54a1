/*
 * Adds up a FolderSize for the given paths by walking them depth-first with statx and directory
 * handles. A Counter holds the running totals, the set of multi-linked files already seen and a
 * clock. As items are counted, tick hands the totals to the report callback once the interval has
 * passed, and a false answer unwinds the whole walk. start runs count on a worker and posts each
 * report and the final total back tagged with a generation, so the results of a dropped or
 * cancelled count are ignored.
 */
#include "shell/foldersizer.h"

#include "shell/filecopier.h"
#include "shell/fsops.h"

#include <QElapsedTimer>
#include <QSet>
#include <fcntl.h>
#include <set>
#include <sys/sysmacros.h>
#include <system_error>

namespace {

class Counter {
public:
    Counter(const std::function<bool(const FolderSize&)>& report, int intervalMs)
        : m_report(report), m_intervalMs(intervalMs)
    {
        m_clock.start();
    }

    // Counts one item statted in dir; returns false once report asks to stop. top keeps a given
    // folder out of the folders count.
    bool add(int dir, const QByteArray& name, const struct statx& st, bool top)
    {
        if (!S_ISDIR(st.stx_mode)) {
            // A file with several names counts once.
            if (st.stx_nlink > 1 && !S_ISLNK(st.stx_mode)
                && !m_seen.insert({makedev(st.stx_dev_major, st.stx_dev_minor), st.stx_ino}).second)
                return true;
            ++m_size.files;
            m_size.bytes += qint64(st.stx_size);
            // statx gives stx_blocks in 512-byte units whatever the file system's block size.
            m_size.allocated += qint64(st.stx_blocks) * 512;
            return tick();
        }
        if (!top)
            ++m_size.folders;
        const DirRef folder = DirHandle::open(dir, name, top);
        QList<QByteArray> names;
        if (!folder || fsops::listNames(folder->fd(), names) != 0) {
            ++m_size.unreadable;
            return tick();
        }
        for (const QByteArray& child : std::as_const(names)) {
            struct statx cst;
            if (fsops::statAt(folder->fd(), child, cst) != 0)
                continue;
            const bool otherMount =
                S_ISDIR(cst.stx_mode)
                && makedev(cst.stx_dev_major, cst.stx_dev_minor) != folder->device();
            // Counted as a folder but not entered, so nothing on another device is read.
            if (otherMount) {
                ++m_size.folders;
                continue;
            }
            if (!add(folder->fd(), child, cst, false))
                return false;
        }
        return tick();
    }
    const FolderSize& size() const { return m_size; }

private:
    bool tick()
    {
        // Between intervals tick answers true without calling report.
        if (m_clock.elapsed() < m_intervalMs)
            return true;
        m_clock.restart();
        return m_report(m_size);
    }

    // A reference: the callback must outlive the Counter, as it does inside count.
    const std::function<bool(const FolderSize&)>& m_report;
    FolderSize m_size;
    int m_intervalMs;
    std::set<std::pair<dev_t, ino_t>> m_seen;
    QElapsedTimer m_clock;
};

} // namespace

FolderSizer::FolderSizer(QObject* parent) : QObject(parent)
{
    qRegisterMetaType<FolderSize>();
}

FolderSizer::~FolderSizer() = default;

FolderSize FolderSizer::count(const QList<QByteArray>& paths,
                              const std::function<bool(const FolderSize&)>& report, int intervalMs)
{
    Counter counter(report, intervalMs);
    for (const QByteArray& path : paths) {
        struct statx st;
        // The given items themselves: a link given is counted as a link; a folder given
        // is gone into even when it is a mount point.
        if (fsops::statAt(AT_FDCWD, path, st) != 0)
            continue;
        if (S_ISDIR(st.stx_mode)) {
            if (!counter.add(AT_FDCWD, path, st, true))
                break;
        } else if (!counter.add(AT_FDCWD, path, st, false)) {
            break;
        }
    }
    return counter.size();
}

void FolderSizer::start(const QList<QByteArray>& paths)
{
    // Dropping the tasks and then raising the generation makes every post still queued from the
    // old worker return early in its callback.
    m_tasks.dropAll();
    const quint64 generation = ++m_generation;
    m_size = {};
    m_running = true;
    try {
        auto work = [this, paths, generation,
                     interval = m_intervalMs](const DetachedTasks::Outlet& outlet) {
            // report answers with what post answers, so the count goes on only while posting
            // succeeds.
            auto report = [&](const FolderSize& size) {
                return outlet.post([this, size, generation] {
                    if (generation != m_generation)
                        return;
                    m_size = size;
                    emit updated(size);
                });
            };
            const FolderSize total = count(paths, report, interval);
            outlet.post([this, total, generation] {
                if (generation != m_generation)
                    return;
                m_size = total;
                m_running = false;
                emit finished(total);
            });
        };
        m_tasks.startWorker(std::move(work));
    } catch (const std::system_error&) {
        // If the worker cannot be started, finished comes at once with the zeroed size.
        m_running = false;
        emit finished(m_size);
    }
}

void FolderSizer::cancel()
{
    m_tasks.dropAll();
    // No finished signal comes after a cancel; posts already queued see the new generation and do
    // nothing.
    ++m_generation;
    m_running = false;
}
