/*
 * The worker thread's handle on a file job. It keeps its own progress copy, copies it into
 * JobShared under the mutex and posts to the FileJob through the outlet. Pauses and conflict
 * questions block on the shared condition variable until the FileJob sets pause, answer or cancel.
 * The clock counts only working time, so speed and elapsed time leave out waits. finish must be
 * the worker's last call.
 */
#include "shell/jobcontext.h"

#include "shell/filejob.h"
#include "shell/jobmessages.h"

#include <chrono>

qint64 JobShared::nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

JobContext::JobContext(FileJob* job, FileJobKind kind, std::shared_ptr<JobShared> shared,
                       DetachedTasks::Outlet outlet, const FileJobSettings& settings)
    : m_job(job), m_kind(kind), m_shared(std::move(shared)), m_outlet(std::move(outlet)),
      m_settings(settings)
{
    {
        std::lock_guard lock(m_shared->mutex);
        // The undo record's kind defaults to the job's kind until setUndoKind changes it.
        m_shared->undo.kind = kind;
    }
    m_clock.start();
    // Activity starts from construction, not from 0.
    touch();
}

bool JobContext::checkpoint()
{
    std::unique_lock lock(m_shared->mutex);
    // Cancel is checked first, so a paused and cancelled job returns at once.
    if (m_shared->cancel)
        return false;
    if (!m_shared->pause)
        return true;
    const qint64 before = m_clock.elapsed();
    // The predicate guards against spurious wakeups; the mutex is released while waiting.
    m_shared->wake.wait(lock, [this] { return !m_shared->pause || m_shared->cancel; });
    m_idleMs += m_clock.elapsed() - before;
    // Speed is measured over work only: the pause is not a slow stretch.
    m_samples.clear();
    m_shared->lastActivityMs = JobShared::nowMs();
    return !m_shared->cancel;
}

bool JobContext::cancelled() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->cancel;
}

void JobContext::touch()
{
    // Relaxed order is enough here, since the timestamp is read on its own.
    m_shared->lastActivityMs.store(JobShared::nowMs(), std::memory_order_relaxed);
}

void JobContext::count(qint64 bytes, qint64 items)
{
    m_progress.bytesTotal += bytes;
    m_progress.itemsTotal += items;
    touch();
    publish(false);
}

void JobContext::countingDone()
{
    m_progress.counting = false;
    publish(true);
}

void JobContext::setCurrent(const QByteArray& path)
{
    m_progress.currentPath = path;
    touch();
    publish(false);
}

void JobContext::addBytes(qint64 bytes)
{
    m_progress.bytesDone += bytes;
    touch();
    publish(false);
}

void JobContext::addItems(qint64 items)
{
    m_progress.itemsDone += items;
    touch();
    publish(false);
}

void JobContext::publish(bool now)
{
    const qint64 worked = m_clock.elapsed() - m_idleMs;
    // Throttled by worked time. With an interval of 200, calls within 200 ms of the last publish
    // return early. The initial m_lastPublish of -1000000 lets the first call through.
    if (!now && worked - m_lastPublish < m_settings.progressIntervalMs)
        return;
    m_lastPublish = worked;
    m_samples.emplace_back(worked, m_progress.bytesDone);
    // Speed over the last three seconds: steady enough to read, quick to follow a change.
    while (m_samples.size() > 2 && m_samples.front().first < worked - 3000)
        m_samples.pop_front();
    const auto& [t0, b0] = m_samples.front();
    m_progress.bytesPerSecond =
        worked > t0 ? double(m_progress.bytesDone - b0) * 1000.0 / double(worked - t0) : 0;
    m_progress.elapsedMs = worked;
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->progress = m_progress;
    }
    // One post at a time: the receiving side takes whatever is latest when it runs.
    if (!m_shared->progressPosted.exchange(true))
        m_outlet.post([job = m_job] { job->takeProgress(); });
}

ConflictAnswer JobContext::ask(const FileConflict& conflict)
{
    // Indexed by conflict kind. A remembered answer is returned without asking or publishing.
    std::optional<ConflictAnswer>& remembered = m_forAll[int(conflict.kind)];
    if (remembered)
        return *remembered;
    // Progress is brought up to date before waiting, so the current item shows while the user
    // decides.
    publish(true);
    const qint64 before = m_clock.elapsed();
    std::unique_lock lock(m_shared->mutex);
    if (m_shared->cancel)
        return {ConflictAction::Cancel, false, {}};
    // The old answer is cleared before posting, so the wait cannot pick up an earlier reply.
    m_shared->answer.reset();
    lock.unlock();
    m_outlet.post([job = m_job, conflict] { job->onConflict(conflict); });
    lock.lock();
    m_shared->wake.wait(lock, [this] { return m_shared->answer || m_shared->cancel; });
    m_idleMs += m_clock.elapsed() - before;
    m_samples.clear();
    m_shared->lastActivityMs = JobShared::nowMs();
    if (m_shared->cancel)
        return {ConflictAction::Cancel, false, {}};
    ConflictAnswer answer = *std::exchange(m_shared->answer, std::nullopt);
    // Only the answers that fit the kind of conflict are taken as they are.
    using A = ConflictAction;
    using K = FileConflict::Kind;
    // Normalises the answer: Replace on a folder becomes Merge, Merge on a file becomes Replace,
    // and either of them on a mismatch becomes KeepBoth.
    if (conflict.kind == K::Folder && answer.action == A::Replace)
        answer.action = A::Merge;
    else if (conflict.kind == K::File && answer.action == A::Merge)
        answer.action = A::Replace;
    else if (conflict.kind == K::Mismatch
             && (answer.action == A::Replace || answer.action == A::Merge))
        answer.action = A::KeepBoth;
    if (answer.action == A::Cancel) {
        // Setting the shared cancel makes later checkpoint and ask calls report a cancel.
        m_shared->cancel = true;
        return answer;
    }
    if (answer.applyToAll) {
        remembered = answer;
        // The new name is cleared so a remembered answer does not hand every later item the same
        // name.
        remembered->newName.clear();
    }
    return answer;
}

void JobContext::add(const ItemResult& item)
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->result.items.append(item);
}

void JobContext::settle(const ItemResult& item)
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->settled.append(item);
}

void JobContext::addUndo(const UndoEntry& entry)
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->undo.entries.append(entry);
}

void JobContext::setUndoKind(FileJobKind kind)
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->undo.kind = kind;
}

void JobContext::fail(const QByteArray& source, Problem problem, int error, bool topLevel,
                      ItemResult::Outcome outcome)
{
    ItemResult item;
    item.source = source;
    item.outcome = outcome;
    item.problem = problem;
    item.error = error;
    item.topLevel = topLevel;
    item.message = jobmessages::text(m_kind, problem, source, error);
    add(item);
}

void JobContext::finish()
{
    JobResult result;
    UndoRecord undo;
    {
        std::lock_guard lock(m_shared->mutex);
        // The result is settled and copied under the lock, and posted after the lock is released.
        m_shared->result.settle(m_shared->cancel);
        result = m_shared->result;
        undo = m_shared->undo;
    }
    // The last publish clears counting and the current path.
    m_progress.counting = false;
    m_progress.currentPath.clear();
    publish(true);
    m_outlet.post([job = m_job, result = std::move(result), undo = std::move(undo)]() mutable {
        job->onFinished(std::move(result), std::move(undo));
    });
}
