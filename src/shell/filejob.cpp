/*
 * Runs one file operation's JobWork on a detached worker thread and turns what the worker reports
 * into states and signals on the job's own thread. Pause, resume, cancel and conflict answers are
 * written under the shared mutex into JobShared, and the worker is then woken through its
 * condition variable. The worker comes back through posts that land in takeProgress, onConflict
 * and onFinished. Only the first onFinished counts; later ones are ignored, so either the worker's
 * result or the one watchCancel builds without it stands.
 */
#include "shell/filejob.h"

#include "shell/jobcontext.h"
#include "shell/jobmessages.h"

#include "base/trace.h"

#include <QThread>
#include <QTimer>
#include <algorithm>
#include <system_error>

FileJob::FileJob(FileJobKind kind, QList<QByteArray> sources, QByteArray destination,
                 QByteArray queueKey, std::unique_ptr<JobWork> work, FileJobSettings settings,
                 QObject* parent)
    : QObject(parent), m_kind(kind), m_sources(std::move(sources)),
      m_destination(std::move(destination)), m_queueKey(std::move(queueKey)),
      m_work(std::move(work)), m_settings(std::move(settings)),
      m_shared(std::make_shared<JobShared>())
{}

// Only sets the cancel flag and wakes the worker; the thread is not joined, so a worker stuck on a
// file system keeps running alone.
FileJob::~FileJob()
{
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->cancel = true;
    }
    m_shared->wake.notify_all();
}

qint64 FileJob::idleMs() const
{
    if (m_state != State::Running)
        return 0;
    return JobShared::nowMs() - m_shared->lastActivityMs.load(std::memory_order_relaxed);
}

void FileJob::start()
{
    if (m_started || m_state == State::Finished)
        return;
    m_started = true;
    // Counts from now, so the queue does not take a job whose worker has not yet reported anything
    // for a stalled one.
    m_shared->lastActivityMs = JobShared::nowMs();
    // The worker's lambda holds the work, the shared state and a copy of the settings, so all of
    // them live on with the thread after the job is gone; m_work is empty from here on.
    auto work = std::shared_ptr<JobWork>(std::move(m_work));
    try {
        m_tasks.startWorker([job = this, kind = m_kind, shared = m_shared, work,
                             settings = m_settings](const DetachedTasks::Outlet& outlet) {
            JobContext context(job, kind, shared, outlet, settings);
            work->run(context);
            context.finish();
        });
    } catch (const std::system_error& e) {
        trace::error(
            QStringLiteral("FileJob: no worker thread: %1").arg(QString::fromLocal8Bit(e.what())));
        JobResult result;
        for (const QByteArray& source : std::as_const(m_sources))
            result.items.append(
                ItemResult{source,
                           {},
                           ItemResult::Outcome::NotDone,
                           Problem::Other,
                           EAGAIN,
                           jobmessages::text(m_kind, Problem::Other, source, EAGAIN),
                           true});
        result.settle(false);
        onFinished(result, {});
        return;
    }
    bool paused;
    {
        std::lock_guard lock(m_shared->mutex);
        paused = m_shared->pause;
    }
    // A pause asked for before the start is kept, so such a job goes straight to Paused.
    setState(paused ? State::Paused : State::Running);
}

void FileJob::pause()
{
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->pause = true;
    }
    // Runs directly when called on the job's thread and queued from any other, so the state always
    // changes on the job's thread.
    QMetaObject::invokeMethod(this, &FileJob::applyPauseState, Qt::AutoConnection);
}

void FileJob::resume()
{
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->pause = false;
    }
    m_shared->wake.notify_all();
    QMetaObject::invokeMethod(this, &FileJob::applyPauseState, Qt::AutoConnection);
}

void FileJob::cancel()
{
    // Set before anything is posted, so isCancelled() is true at once and schedule() stops
    // counting this job as holding its queue.
    m_cancelRequested = true;
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->cancel = true;
    }
    m_shared->wake.notify_all();
    QMetaObject::invokeMethod(this, &FileJob::applyCancel, Qt::AutoConnection);
}

void FileJob::answer(const ConflictAnswer& answer)
{
    if (!m_conflict)
        return;
    m_conflict.reset();
    // A Cancel answer also marks the job cancelled here; the worker reads the answer itself from
    // the shared state.
    if (answer.action == ConflictAction::Cancel)
        m_cancelRequested = true;
    bool paused;
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->answer = answer;
        paused = m_shared->pause;
    }
    m_shared->wake.notify_all();
    // A pause that came while the question was open takes effect now.
    setState(paused ? State::Paused : State::Running);
}

void FileJob::applyPauseState()
{
    // While Asking, the state after the question is set by answer() or applyCancel(), not here.
    if (m_state == State::Finished || m_state == State::Asking)
        return;
    bool paused;
    {
        std::lock_guard lock(m_shared->mutex);
        paused = m_shared->pause;
    }
    setState(paused ? State::Paused : m_started ? State::Running : State::Queued);
}

ItemResult FileJob::cancelledItem(const QByteArray& source) const
{
    return ItemResult{source,
                      {},
                      ItemResult::Outcome::NotDone,
                      Problem::Cancelled,
                      0,
                      jobmessages::text(m_kind, Problem::Cancelled, source),
                      true};
}

void FileJob::applyCancel()
{
    if (m_state == State::Finished)
        return;
    // The worker never ran, so every source gets a cancelled result and the work is dropped;
    // m_started keeps the queue from starting the job later.
    if (!m_started) {
        // Never started: nothing was done.
        m_started = true;
        m_work.reset();
        JobResult result;
        for (const QByteArray& source : std::as_const(m_sources))
            result.items.append(cancelledItem(source));
        result.settle(true);
        onFinished(result, {});
        return;
    }
    // Leaving Asking clears pendingConflict(), which lets whoever shows the question close it.
    if (m_state == State::Asking) {
        m_conflict.reset();
        setState(State::Running);
    }
    QTimer::singleShot(m_settings.cancelWaitMs, this, &FileJob::watchCancel);
}

void FileJob::watchCancel()
{
    if (m_state == State::Finished)
        return;
    const qint64 idle =
        JobShared::nowMs() - m_shared->lastActivityMs.load(std::memory_order_relaxed);
    // For example, with cancelWaitMs 2000 and the worker idle for 500 ms, the next look comes in
    // 1500 ms.
    if (idle < m_settings.cancelWaitMs) {
        // Still getting things done: it comes to its end soon.
        QTimer::singleShot(int(m_settings.cancelWaitMs - idle), this, &FileJob::watchCancel);
        return;
    }
    // The worker waits on a file system that does not answer. What it recorded stands;
    // the job's own items it never came back from were not done. It finishes alone (and
    // removes what it had begun) whenever the file system answers; its result goes nowhere.
    JobResult result;
    UndoRecord undo;
    QList<ItemResult> settled;
    {
        std::lock_guard lock(m_shared->mutex);
        result = m_shared->result;
        undo = m_shared->undo;
        settled = m_shared->settled;
    }
    // Builds a matcher for a top-level item of source; it holds a reference to source, which lives
    // through each call in the loop below.
    const auto about = [](const QByteArray& source) {
        return [&source](const ItemResult& item) { return item.topLevel && item.source == source; };
    };
    // Each source without a recorded top-level item takes the one settled for it, or else a
    // cancelled result.
    for (const QByteArray& source : std::as_const(m_sources)) {
        if (std::any_of(result.items.cbegin(), result.items.cend(), about(source)))
            continue;
        if (const auto known = std::find_if(settled.cbegin(), settled.cend(), about(source));
            known != settled.cend())
            result.items.append(*known);
        else
            result.items.append(cancelledItem(source));
    }
    result.settle(true);
    trace::message(QStringLiteral("File job %1 cancelled without its worker, which got nothing "
                                  "done for %2 ms")
                       .arg(int(m_kind))
                       .arg(idle));
    onFinished(std::move(result), std::move(undo));
}

void FileJob::takeProgress()
{
    {
        std::lock_guard lock(m_shared->mutex);
        m_progress = m_shared->progress;
        // Cleared under the same lock as the copy, so an update written after this copy is marked
        // as not yet posted.
        m_shared->progressPosted = false;
    }
    emit progressChanged(m_progress);
}

void FileJob::onConflict(const FileConflict& conflict)
{
    if (m_state == State::Finished)
        return;
    m_conflict = conflict;
    // Asking is set before the signal so a receiver sees it; a receiver that answers at once
    // resets m_conflict, which the next check catches.
    setState(State::Asking);
    emit conflictAsked(conflict);
    if (!m_conflict)
        return; // answered by a receiver of the signal
    if (m_handler)
        m_handler->askConflict(this, conflict);
    else if (!receivers(SIGNAL(conflictAsked(FileConflict))))
        answer({ConflictAction::Skip, false, {}}); // nobody to ask: leave the existing item alone
}

void FileJob::onFinished(JobResult result, UndoRecord undo)
{
    if (m_state == State::Finished)
        return; // a worker that came back after the job finished without it
    m_result = std::move(result);
    m_undo = std::move(undo);
    m_conflict.reset();
    {
        std::lock_guard lock(m_shared->mutex);
        // The progress is taken once more so the final figures match the result.
        m_progress = m_shared->progress;
    }
    trace::message(QStringLiteral("File job %1 finished: %2 items, status %3")
                       .arg(int(m_kind))
                       .arg(m_result.items.size())
                       .arg(int(m_result.status)));
    setState(State::Finished);
    emit finished(m_result);
}

void FileJob::setState(State state)
{
    // Emits only on a real change, so repeated calls do not trigger the queue's schedule() again.
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}
