/*
 * Keeps a watch for each registered pane on the folder it shows and turns changes into updates of
 * that pane's FolderModel. inotify events are read when the descriptor becomes readable and
 * gathered per pane, either as changed names or as a flag for a full re-read. dispatch applies
 * them together when the single-shot dispatch timer fires, and the model's changesApplied then
 * becomes shellNotify for the pane. Folders that cannot or should not be watched go on the poll
 * timer, while the Computer folder follows the mount watcher and the volume timer. watchFolder
 * must come after registerPane, and panes that show the same folder share one inotify watch
 * descriptor.
 */
#include "shell/changenotifier.h"

#include "shell/foldermodel.h"
#include "shell/mounttable.h"
#include "shell/mountwatcher.h"

#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// IN_ONLYDIR makes the watch fail on anything that is not a folder, and that folder then falls
// back to polling. The self events tell when the watched folder itself goes away.
constexpr uint32_t WatchMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY
                               | IN_ATTRIB | IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF
                               | IN_ONLYDIR;

} // namespace

ChangeNotifier::ChangeNotifier(MountWatcher* mounts, QObject* parent)
    : QObject(parent), m_mounts(mounts)
{
    // If inotify cannot be set up, m_fd stays negative and every folder is polled instead.
    m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd >= 0) {
        m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &ChangeNotifier::readEvents);
    }
    m_dispatchTimer.setSingleShot(true);
    m_dispatchTimer.setInterval(DispatchDelayMs);
    connect(&m_dispatchTimer, &QTimer::timeout, this, &ChangeNotifier::dispatch);
    m_pollTimer.setInterval(PollIntervalMs);
    connect(&m_pollTimer, &QTimer::timeout, this, &ChangeNotifier::poll);
    m_volumeTimer.setInterval(VolumeRefreshMs);
    connect(&m_volumeTimer, &QTimer::timeout, this, &ChangeNotifier::rereadVolumes);
    // Mount table changes are connected only when the watcher is already watching at construction.
    if (hearsMounts())
        connect(m_mounts, &MountWatcher::changed, this, &ChangeNotifier::rereadVolumes);
    // By default this is the files folder of the trash under the user's generic data location,
    // encoded as a file name.
    m_trashWatchPath =
        QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                          + QStringLiteral("/Trash/files"));
}

ChangeNotifier::~ChangeNotifier()
{
    releaseAll();
    if (m_fd >= 0)
        ::close(m_fd);
}

void ChangeNotifier::registerPane(int pane, FolderModel* model)
{
    // Registering a pane again first drops its old watch and its model's connections.
    unregisterPane(pane);
    Pane p;
    p.model = model;
    m_panes.insert(pane, p);
    // The slot checks that the pane is still registered with this same model, because a pane index
    // can be registered again with another model.
    connect(model, &FolderModel::changesApplied, this, [this, pane, model] {
        const auto it = m_panes.constFind(pane);
        if (it != m_panes.cend() && it->model == model)
            emit shellNotify(pane);
    });
}

void ChangeNotifier::unregisterPane(int pane)
{
    const auto it = m_panes.find(pane);
    if (it == m_panes.end())
        return;
    dropWatch(*it);
    // Disconnects every connection from the model to this object, the changesApplied slot
    // included.
    if (it->model)
        disconnect(it->model, nullptr, this, nullptr);
    m_panes.erase(it);
}

void ChangeNotifier::releaseAll()
{
    // The keys are copied first because unregisterPane erases entries of m_panes during the loop.
    const QList<int> panes = m_panes.keys();
    for (int pane : panes)
        unregisterPane(pane);
    m_dispatchTimer.stop();
    m_pollTimer.stop();
    m_volumeTimer.stop();
}

void ChangeNotifier::dropWatch(Pane& pane)
{
    if (pane.wd >= 0) {
        // Both panes may show the same folder, and inotify gives one watch per folder.
        bool shared = false;
        // Example: two panes on /home/a got the same wd from inotify. Dropping the first pane
        // keeps the watch for the second, and only the second drop removes it.
        for (auto it = m_panes.cbegin(); it != m_panes.cend(); ++it)
            if (&*it != &pane && it->wd == pane.wd)
                shared = true;
        if (!shared)
            inotify_rm_watch(m_fd, pane.wd);
    }
    pane.wd = -1;
    pane.polling = false;
    pane.mounts = false;
    pane.watchedPath.clear();
    pane.names.clear();
    pane.rereadAll = false;
}

// Used when no poll decider is set. A FileSystem folder is polled only when the mount holding it
// has a network type; other kinds besides Computer are never polled.
bool ChangeNotifier::defaultPollDecision(const ShellFolder& folder) const
{
    if (folder.kind() == ShellFolder::Kind::Computer)
        return true; // when the mount table cannot be watched
    if (folder.kind() != ShellFolder::Kind::FileSystem)
        return false;
    const MountTable mounts = MountTable::current();
    const MountEntry* mount = mounts.find(folder.path());
    return mount && MountTable::isNetworkType(mount->fsType);
}

void ChangeNotifier::watchFolder(int pane, const ShellFolder& folder)
{
    const auto it = m_panes.find(pane);
    if (it == m_panes.end())
        return;
    Pane& p = *it;
    // Asking again for the folder already watched or polled keeps its watch and its pending
    // changes.
    if (p.folder == folder && (p.wd >= 0 || p.polling))
        return;
    dropWatch(p);
    p.folder = folder;
    // An invalid folder leaves the pane with no watch and no polling.
    if (!folder.isValid())
        return;
    // Volumes come and go without an event in any folder, but the kernel tells of
    // every change of the mount table.
    if (folder.kind() == ShellFolder::Kind::Computer && !m_pollDecider && hearsMounts()) {
        p.mounts = true;
        if (!m_volumeTimer.isActive())
            m_volumeTimer.start();
        return;
    }
    const bool poll = m_pollDecider ? m_pollDecider(folder) : defaultPollDecision(folder);
    // An empty path, a refused watch or a decision to poll all fall through to polling below.
    QByteArray path = folder.kind() == ShellFolder::Kind::Trash ? m_trashWatchPath : folder.path();
    if (!poll && !path.isEmpty() && m_fd >= 0) {
        const int wd = inotify_add_watch(m_fd, path.constData(), WatchMask);
        if (wd >= 0) {
            p.wd = wd;
            p.watchedPath = path;
            return;
        }
    }
    // Nothing to watch through: read the folder again now and then.
    p.polling = true;
    if (!m_pollTimer.isActive())
        m_pollTimer.start();
}

bool ChangeNotifier::hearsMounts() const
{
    return m_mounts && m_mounts->isWatching();
}

void ChangeNotifier::rereadVolumes()
{
    // Marks every Computer pane for a full re-read. When no such pane is left, the volume timer
    // stops itself, so it only runs while one exists.
    bool any = false;
    for (Pane& p : m_panes)
        if (p.mounts) {
            p.rereadAll = true;
            any = true;
        }
    if (!any) {
        m_volumeTimer.stop();
        return;
    }
    if (!m_dispatchTimer.isActive())
        m_dispatchTimer.start();
}

ShellFolder ChangeNotifier::watchedFolder(int pane) const
{
    // An unknown pane yields a default Pane, so this gives an empty folder and isPolling gives
    // false.
    return m_panes.value(pane).folder;
}

bool ChangeNotifier::isPolling(int pane) const
{
    return m_panes.value(pane).polling;
}

void ChangeNotifier::readEvents()
{
    // Aligned so the events can be read in place from the buffer.
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        // The descriptor is non-blocking, so the loop ends when the queue is empty or on an error.
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // Each record is the fixed header followed by len bytes of name, so adding both
            // reaches the next record.
            at += ssize_t(sizeof(inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                // Events were lost: only a full reading tells what changed.
                for (Pane& p : m_panes)
                    if (p.wd >= 0)
                        p.rereadAll = true;
                continue;
            }
            for (Pane& p : m_panes) {
                if (p.wd != event->wd)
                    continue;
                // A full re-read is needed when the folder itself was deleted, moved or unwatched,
                // for folders that are not plain file system folders, and for events without a
                // name. Otherwise only the named child is updated, and because names is a set,
                // repeated events on one file give one update.
                if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)
                    || p.folder.kind() != ShellFolder::Kind::FileSystem || event->len == 0)
                    p.rereadAll = true;
                else
                    p.names.insert(QByteArray(event->name));
            }
        }
    }
    // The timer is started only when idle, so the first event fixes the delay; later events join
    // that batch instead of postponing it.
    if (!m_dispatchTimer.isActive())
        m_dispatchTimer.start();
}

void ChangeNotifier::dispatch()
{
    for (auto it = m_panes.begin(); it != m_panes.end(); ++it) {
        Pane& p = *it;
        // The model may be gone or may already show another folder. Changes gathered for the old
        // folder are then dropped instead of being applied to the wrong listing.
        if (!p.model || !(p.model->folder() == p.folder)) {
            p.names.clear();
            p.rereadAll = false;
            continue;
        }
        // A full re-read takes precedence over the collected names and replaces them.
        if (p.rereadAll)
            p.model->resync();
        else if (!p.names.isEmpty())
            p.model->applyChanges(QList<QByteArray>(p.names.cbegin(), p.names.cend()));
        p.names.clear();
        p.rereadAll = false;
    }
}

void ChangeNotifier::poll()
{
    bool any = false;
    for (Pane& p : m_panes) {
        if (!p.polling)
            continue;
        any = true;
        // A folder that is still being listed is skipped this round instead of being restarted.
        // The timer stops once no pane polls.
        if (p.model && p.model->folder() == p.folder && !p.model->isListing())
            p.model->resync();
    }
    if (!any)
        m_pollTimer.stop();
}
