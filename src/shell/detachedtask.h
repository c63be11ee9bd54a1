#pragma once
// Runs work that may hang on the file system (a folder or a stat on a dead network
// mount) on a thread of its own that is never joined, and hands its result (or its
// results, one by one) back to the thread of a receiver by a queued call. Neither the
// receiver nor the program's exit ever waits for such a thread; a receiver that is gone,
// or that dropped its tasks, gets nothing from them. (A thread pool would not do: a hung
// task would hold a slot, and the global pool is waited for when the application object
// goes away.)

#include <QMetaObject>
#include <QMutex>
#include <QObject>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <utility>

class DetachedTasks {
    struct Link;

public:
    explicit DetachedTasks(QObject* receiver) : m_receiver(receiver), m_link(newLink()) {}
    /// The running tasks go on alone; nothing more reaches the receiver.
    ~DetachedTasks() { cut(); }
    DetachedTasks(const DetachedTasks&) = delete;
    DetachedTasks& operator=(const DetachedTasks&) = delete;

    /// Starts work(cancelled) on a thread of its own; done(result) runs later on the
    /// receiver's thread, unless dropAll() or the destructor comes first. A result
    /// already posted when dropAll() comes still arrives: receivers that start a newer
    /// task tell the older results apart themselves (a generation number).
    template <typename Work, typename Done> void start(Work work, Done done)
    {
        std::thread([link = m_link, work = std::move(work), done = std::move(done)]() mutable {
            auto result = work(static_cast<const std::atomic<bool>&>(link->cancelled));
            post(*link, [done = std::move(done), result = std::move(result)]() mutable {
                done(std::move(result));
            });
        }).detach();
    }

    /// What a task that hands back many results, one by one, sends them through.
    class Outlet {
    public:
        /// Has fn run later on the receiver's thread and says true; once dropAll() or
        /// the destructor came it runs nothing and says false (the task can stop).
        template <typename Fn> bool post(Fn fn) const
        {
            return DetachedTasks::post(*m_link, std::move(fn));
        }
        bool cancelled() const { return m_link->cancelled; }

    private:
        friend class DetachedTasks;
        explicit Outlet(std::shared_ptr<Link> link) : m_link(std::move(link)) {}
        std::shared_ptr<Link> m_link;
    };

    /// Starts work(outlet) on a thread of its own, for a task that hands back results
    /// as it goes rather than one at its end. Throws std::system_error when no thread
    /// can be started.
    template <typename Work> void startWorker(Work work)
    {
        std::thread([outlet = Outlet(m_link), work = std::move(work)]() mutable {
            work(std::as_const(outlet));
        }).detach();
    }

    /// The running tasks see their cancel flag set and deliver nothing.
    void dropAll()
    {
        cut();
        m_link = newLink();
    }

private:
    // What the threads share with their receiver: the receiver is cleared under the
    // mutex before it goes away, and a result is posted only under the same mutex, so a
    // thread never posts to a receiver being destroyed (whose pending calls Qt removes).
    struct Link {
        QMutex mutex;
        QObject* receiver = nullptr; // guarded by mutex
        std::atomic<bool> cancelled{false};
    };
    template <typename Fn> static bool post(Link& link, Fn fn)
    {
        QMutexLocker lock(&link.mutex);
        if (!link.receiver)
            return false;
        QMetaObject::invokeMethod(link.receiver, std::move(fn), Qt::QueuedConnection);
        return true;
    }
    void cut()
    {
        m_link->cancelled = true;
        QMutexLocker lock(&m_link->mutex);
        m_link->receiver = nullptr;
    }
    std::shared_ptr<Link> newLink() const
    {
        auto link = std::make_shared<Link>();
        link->receiver = m_receiver;
        return link;
    }

    QObject* m_receiver;
    std::shared_ptr<Link> m_link;
};
