#include "shell/thumbnailer.h"

#include "base/trace.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>
#include <algorithm>
#include <climits>
#include <deque>
#include <system_error>

// What the workers share with their thumbnailer. It lives as long as either of them,
// so a worker whose job hung long after the thumbnailer went away still finds it.
struct Thumbnailer::Queue {
    explicit Queue(Maker m) : make(std::move(m)) {}

    const Maker make;
    QMutex mutex;
    std::deque<QString> pending; // newest at the front; guarded by mutex
    int workers = 0;             // guarded by mutex
    QWaitCondition idle;         // workers dropped to none
};

Thumbnailer::Thumbnailer(ThumbnailCache::Size size, const ThumbnailCache& cache, QObject* parent)
    : Thumbnailer([cache, size](const QString& path) { return cache.thumbnail(path, size); },
                  parent)
{}

Thumbnailer::Thumbnailer(Maker maker, QObject* parent)
    : QObject(parent), m_queue(std::make_shared<Queue>(std::move(maker)))
{
    // Thumbnails are kept by pixel bytes: 64 MB is some 1000 normal-sized thumbnails.
    m_made.setMaxCost(64 * 1024 * 1024);
}

Thumbnailer::~Thumbnailer()
{
    // The workers end after the job they are in; m_tasks, destroyed next, keeps their
    // results from being posted here any more, and Qt drops those already posted.
    clearPending();
}

int Thumbnailer::maxWorkers()
{
    return std::max(1, QThread::idealThreadCount() - 1);
}

QImage Thumbnailer::thumbnail(const QString& path)
{
    if (const QImage* made = m_made.object(path))
        return *made;
    if (m_failed.contains(path))
        return {};
    QMutexLocker lock(&m_queue->mutex);
    std::deque<QString>& pending = m_queue->pending;
    if (m_queued.contains(path)) {
        // Asked again: it is visible now, so it moves to the front, unless a job is
        // already making it.
        const auto it = std::find(pending.begin(), pending.end(), path);
        if (it == pending.end())
            return {};
        pending.erase(it);
    } else {
        m_queued.insert(path);
    }
    pending.push_front(path);
    while (pending.size() > MaxPending) {
        m_queued.remove(pending.back());
        pending.pop_back();
    }
    // A job that hangs (a dead network mount) keeps its worker, and so one of these
    // slots, until it returns; the others go on with the queue. Starting workers
    // without bound instead would pile up threads on the dead mount.
    if (m_queue->workers < maxWorkers()) {
        ++m_queue->workers;
        try {
            startWorker();
        } catch (const std::system_error& e) {
            --m_queue->workers;
            trace::error(QStringLiteral("Thumbnailer: no worker thread: %1")
                             .arg(QString::fromLocal8Bit(e.what())));
        }
    }
    return {};
}

void Thumbnailer::startWorker()
{
    // The worker holds the queue, not the thumbnailer: `this` is only used by the
    // delivery posted to it, which never runs once it is gone.
    m_tasks.startWorker([queue = m_queue, this](const DetachedTasks::Outlet& outlet) {
        for (;;) {
            QString path;
            {
                QMutexLocker lock(&queue->mutex);
                if (queue->pending.empty() || outlet.cancelled()) {
                    if (--queue->workers == 0)
                        queue->idle.wakeAll();
                    return;
                }
                path = queue->pending.front();
                queue->pending.pop_front();
            }
            const QImage image = queue->make(path);
            outlet.post([this, path, image] { deliver(path, image); });
        }
    });
}

void Thumbnailer::clearPending()
{
    QMutexLocker lock(&m_queue->mutex);
    m_queue->pending.clear();
    m_queued.clear();
}

void Thumbnailer::forget(const QString& path)
{
    m_made.remove(path);
    m_failed.remove(path);
}

bool Thumbnailer::waitForDone(int msecs)
{
    const QDeadlineTimer deadline(msecs);
    QMutexLocker lock(&m_queue->mutex);
    while (m_queue->workers > 0)
        if (!m_queue->idle.wait(&m_queue->mutex, deadline))
            return m_queue->workers == 0;
    return true;
}

void Thumbnailer::deliver(const QString& path, const QImage& image)
{
    m_queued.remove(path);
    if (image.isNull()) {
        m_failed.insert(path);
        return;
    }
    m_made.insert(path, new QImage(image), int(std::min<qsizetype>(image.sizeInBytes(), INT_MAX)));
    emit thumbnailReady(path);
}
