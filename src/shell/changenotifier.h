#pragma once
// Watches the folder each registered pane shows and hands the changes to the pane's
// folder model, collected over the dispatch delay, as row changes rather than a new
// listing, so the views keep selection, current item and scroll position. Local
// folders are watched with inotify; folders on network file systems (by the mount
// table's type, without touching the mount) and folders inotify refuses are polled
// instead. An overflow of the kernel's event queue re-reads the whole folder.

#include "shell/shellfolder.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <functional>

class FolderModel;
class MountWatcher;
class QSocketNotifier;

class ChangeNotifier : public QObject {
    Q_OBJECT
public:
    /// Changes are collected this long after the first one before they are applied.
    static constexpr int DispatchDelayMs = 250;
    /// How often a polled folder is read again.
    static constexpr int PollIntervalMs = 2000;
    /// The Computer folder is read again when the mount table changes (the kernel tells),
    /// and this often for the free space of its volumes.
    static constexpr int VolumeRefreshMs = 30000;

    /// mounts tells of changes of the mount table (the application's one watcher);
    /// without it the Computer folder is polled.
    explicit ChangeNotifier(MountWatcher* mounts = nullptr, QObject* parent = nullptr);
    ~ChangeNotifier() override;

    /// Registers pane (its index) and the model that shows its folder.
    void registerPane(int pane, FolderModel* model);
    void unregisterPane(int pane);
    /// Unregisters every pane and drops their watches (shut-down).
    void releaseAll();
    bool isRegistered(int pane) const { return m_panes.contains(pane); }

    /// Pane now shows folder: watch that instead of what it showed before. Unknown
    /// panes are ignored.
    void watchFolder(int pane, const ShellFolder& folder);
    ShellFolder watchedFolder(int pane) const;
    /// Whether pane's folder is polled rather than watched.
    bool isPolling(int pane) const;

    /// Decides which folders are polled; by default those on network file systems.
    void setPollDecider(std::function<bool(const ShellFolder&)> decider)
    {
        m_pollDecider = std::move(decider);
    }
    /// The folder the Trash folder is watched through (its home trash); tests set their own.
    void setTrashWatchPath(const QByteArray& path) { m_trashWatchPath = path; }

signals:
    /// Changes of pane's folder were applied to its model (the panes' shell notification).
    void shellNotify(int pane);

private:
    struct Pane {
        QPointer<FolderModel> model;
        ShellFolder folder;
        QByteArray watchedPath;
        int wd = -1;
        bool polling = false;
        bool mounts = false; ///< the Computer folder, read again as mounts change
        bool rereadAll = false;
        QSet<QByteArray> names;
    };
    void readEvents();
    void dispatch();
    void poll();
    /// Whether the mount watcher tells of changes of the mount table.
    bool hearsMounts() const;
    /// The mount table changed, or the volumes' free space is due: the Computer folder
    /// is read again.
    void rereadVolumes();
    void dropWatch(Pane& pane);
    bool defaultPollDecision(const ShellFolder& folder) const;

    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
    QHash<int, Pane> m_panes;
    QTimer m_dispatchTimer;
    QTimer m_pollTimer;
    QPointer<MountWatcher> m_mounts;
    QTimer m_volumeTimer;
    std::function<bool(const ShellFolder&)> m_pollDecider;
    QByteArray m_trashWatchPath;
};
