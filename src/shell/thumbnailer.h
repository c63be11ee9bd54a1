#pragma once
// Makes thumbnails off the user-interface thread for the items a view shows. Views ask
// while they paint, so only visible items are asked for; the newest requests go first
// and old ones are dropped once the user has scrolled past them. Nothing ever waits for
// a picture being made: a file on a network mount that stopped answering holds neither
// the view nor the program's exit.

#include "shell/detachedtask.h"
#include "shell/thumbnailcache.h"

#include <QCache>
#include <QImage>
#include <QObject>
#include <QSet>
#include <functional>
#include <memory>

class Thumbnailer : public QObject {
    Q_OBJECT
public:
    /// Makes the thumbnail of a file, or a null image when it has none. Runs on worker
    /// threads, several at once, and may outlive the thumbnailer.
    using Maker = std::function<QImage(const QString& path)>;

    explicit Thumbnailer(ThumbnailCache::Size size = ThumbnailCache::Size::Normal,
                         const ThumbnailCache& cache = ThumbnailCache(), QObject* parent = nullptr);
    /// With a maker of its own (tests use one that hangs).
    explicit Thumbnailer(Maker maker, QObject* parent = nullptr);
    /// Returns at once: running jobs go on alone and what they make is dropped.
    ~Thumbnailer() override;

    /// The thumbnail already made for path, or a null image. When there is none yet,
    /// it is requested and thumbnailReady follows later, unless the file has no
    /// picture.
    QImage thumbnail(const QString& path);
    /// Forgets queued requests, for example when the pane lists another folder.
    void clearPending();
    /// Forgets made thumbnails of path (the file changed).
    void forget(const QString& path);
    /// Waits up to msecs until no job runs any more, and says whether none does; for
    /// tests. What the jobs made is posted by then.
    bool waitForDone(int msecs = 30000);

    /// Requests kept waiting at most; older ones are dropped.
    static constexpr int MaxPending = 256;
    /// Jobs running at once at most: decoding pictures is heavy, a core stays free for
    /// the rest of the program.
    static int maxWorkers();

signals:
    void thumbnailReady(const QString& path);

private:
    struct Queue;
    void startWorker();
    void deliver(const QString& path, const QImage& image);

    std::shared_ptr<Queue> m_queue; // shared with the workers
    QSet<QString> m_queued;         // pending or being made
    QCache<QString, QImage> m_made;
    QSet<QString> m_failed;
    DetachedTasks m_tasks{this};
};
