#pragma once
// The worker side of a file job: what the job's thread uses to look at cancel and
// pause, report progress, ask about a conflict and record what it did. The state it
// shares with the FileJob on the user-interface thread is JobShared.

#include "shell/detachedtask.h"
#include "shell/filejobsettings.h"
#include "shell/filejobtypes.h"

#include <QElapsedTimer>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

class FileJob;

/// What a job's worker thread and its FileJob share, under the mutex.
struct JobShared {
    std::mutex mutex;
    std::condition_variable wake;
    bool cancel = false;
    bool pause = false;
    std::optional<ConflictAnswer> answer;
    JobProgress progress; ///< the latest progress, taken by the FileJob when told
    std::atomic<bool> progressPosted{false};
    /// When the worker last got something done, in ms of a steady clock.
    std::atomic<qint64> lastActivityMs{0};
    /// What the worker has recorded so far: the FileJob takes it when it stops waiting
    /// for a worker that hangs after a cancel.
    JobResult result;
    UndoRecord undo;
    /// The job's own items whose outcome is settled before the worker adds them to the
    /// result in the job's order.
    QList<ItemResult> settled;
    static qint64 nowMs();
};

class JobContext {
public:
    JobContext(FileJob* job, FileJobKind kind, std::shared_ptr<JobShared> shared,
               DetachedTasks::Outlet outlet, const FileJobSettings& settings);

    FileJobKind kind() const { return m_kind; }
    const FileJobSettings& settings() const { return m_settings; }

    /// Waits while the job is paused; false once it is cancelled.
    bool checkpoint();
    bool cancelled() const;

    /// Adds to the totals while the sources are counted.
    void count(qint64 bytes, qint64 items);
    void countingDone();
    void setCurrent(const QByteArray& path);
    void addBytes(qint64 bytes);
    void addItems(qint64 items = 1);
    /// Marks that work is going on (for a job that has no bytes to count).
    void touch();

    /// Asks the user (through the FileJob's handler) and waits for the answer; answers
    /// given "for all" are remembered and answer later conflicts of the same kind here.
    /// Cancel cancels the job; a cancelled job gets Cancel.
    ConflictAnswer ask(const FileConflict& conflict);

    /// Records a line of the result.
    void add(const ItemResult& item);
    /// Tells of one of the job's own items whose outcome is settled, for a worker that
    /// adds them to the result only at its end: should the job end without the worker,
    /// that is what it reports of the item.
    void settle(const ItemResult& item);
    /// Records a failed or not-done item with the message for its problem.
    void fail(const QByteArray& source, Problem problem, int error, bool topLevel,
              ItemResult::Outcome outcome = ItemResult::Outcome::Failed);
    void addUndo(const UndoEntry& entry);
    /// Sets what the undo record of this job is about (the job's kind by default).
    void setUndoKind(FileJobKind kind);

    /// Hands the result and the undo record to the FileJob; the last call of the worker.
    void finish();

private:
    void publish(bool now);

    FileJob* m_job;
    FileJobKind m_kind;
    std::shared_ptr<JobShared> m_shared;
    DetachedTasks::Outlet m_outlet;
    FileJobSettings m_settings;
    JobProgress m_progress;
    std::optional<ConflictAnswer> m_forAll[3]; // by FileConflict::Kind
    QElapsedTimer m_clock;                     // runs while working, not while paused or asking
    qint64 m_idleMs = 0;
    qint64 m_lastPublish = -1000000;
    std::deque<std::pair<qint64, qint64>> m_samples; // (ms worked, bytes done)
};
