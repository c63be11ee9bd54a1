#include "shell/thumbnailer.h"

#include <QMetaObject>
#include <QThread>
#include <algorithm>
#include <climits>

Thumbnailer::Thumbnailer(ThumbnailCache::Size size, const ThumbnailCache& cache, QObject* parent)
    : QObject(parent), m_cache(cache), m_size(size)
{
    // Decoding pictures is heavy; leave a core to the rest of the program.
    m_pool.setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
    // Thumbnails are kept by pixel bytes: 64 MB is some 1000 normal-sized thumbnails.
    m_made.setMaxCost(64 * 1024 * 1024);
}

Thumbnailer::~Thumbnailer()
{
    clearPending();
    m_pool.waitForDone();
}

QImage Thumbnailer::thumbnail(const QString& path)
{
    if (const QImage* made = m_made.object(path))
        return *made;
    if (m_failed.contains(path))
        return {};
    QMutexLocker lock(&m_mutex);
    if (m_queued.contains(path)) {
        // Asked again: it is visible now, so it moves to the front, unless a job is
        // already making it.
        const auto it = std::find(m_pending.begin(), m_pending.end(), path);
        if (it == m_pending.end())
            return {};
        m_pending.erase(it);
    } else {
        m_queued.insert(path);
    }
    m_pending.push_front(path);
    while (m_pending.size() > MaxPending) {
        m_queued.remove(m_pending.back());
        m_pending.pop_back();
    }
    if (m_workers < m_pool.maxThreadCount()) {
        ++m_workers;
        m_pool.start([this] { runJobs(); });
    }
    return {};
}

void Thumbnailer::clearPending()
{
    QMutexLocker lock(&m_mutex);
    m_pending.clear();
    m_queued.clear();
}

void Thumbnailer::forget(const QString& path)
{
    m_made.remove(path);
    m_failed.remove(path);
}

void Thumbnailer::waitForDone()
{
    m_pool.waitForDone();
}

void Thumbnailer::runJobs()
{
    for (;;) {
        QString path;
        {
            QMutexLocker lock(&m_mutex);
            if (m_pending.empty()) {
                --m_workers;
                return;
            }
            path = m_pending.front();
            m_pending.pop_front();
        }
        const QImage image = m_cache.thumbnail(path, m_size);
        QMetaObject::invokeMethod(this, [this, path, image] { deliver(path, image); },
                                  Qt::QueuedConnection);
    }
}

void Thumbnailer::deliver(const QString& path, const QImage& image)
{
    {
        QMutexLocker lock(&m_mutex);
        m_queued.remove(path);
    }
    if (image.isNull()) {
        m_failed.insert(path);
        return;
    }
    m_made.insert(path, new QImage(image), int(std::min<qsizetype>(image.sizeInBytes(), INT_MAX)));
    emit thumbnailReady(path);
}
