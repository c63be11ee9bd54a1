#pragma once
// Makes thumbnails off the user-interface thread for the items a view shows. Views ask
// while they paint, so only visible items are asked for; the newest requests go first
// and old ones are dropped once the user has scrolled past them.

#include "shell/thumbnailcache.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QThreadPool>
#include <deque>

class Thumbnailer : public QObject {
    Q_OBJECT
public:
    explicit Thumbnailer(ThumbnailCache::Size size = ThumbnailCache::Size::Normal,
                         const ThumbnailCache& cache = ThumbnailCache(),
                         QObject* parent = nullptr);
    ~Thumbnailer() override;

    /// The thumbnail already made for path, or a null image. When there is none yet,
    /// it is requested and thumbnailReady follows later, unless the file has no
    /// picture.
    QImage thumbnail(const QString& path);
    /// Forgets queued requests, for example when the pane lists another folder.
    void clearPending();
    /// Forgets made thumbnails of path (the file changed).
    void forget(const QString& path);
    /// Waits until the running jobs end; for tests and shut-down.
    void waitForDone();

    /// Requests kept waiting at most; older ones are dropped.
    static constexpr int MaxPending = 256;

signals:
    void thumbnailReady(const QString& path);

private:
    void runJobs();
    void deliver(const QString& path, const QImage& image);

    ThumbnailCache m_cache;
    ThumbnailCache::Size m_size;
    QThreadPool m_pool;
    QMutex m_mutex;
    std::deque<QString> m_pending; // newest at the front
    QSet<QString> m_queued;
    QCache<QString, QImage> m_made;
    QSet<QString> m_failed;
    int m_workers = 0;
};
