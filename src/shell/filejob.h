#pragma once
// One file operation (copy, move, trash, ...) running on a worker thread of its own.
// The FileJobQueue makes jobs and starts them; whoever shows them connects to the
// signals, which arrive on the thread the job lives on (the user-interface thread).
// A job never blocks that thread: progress comes at most every 100 ms, a conflict is a
// question answered later through answer(), and a job stuck on a hung mount holds
// nothing but its own thread, which is never waited for: cancelled, such a job finishes
// without it (FileJobSettings::cancelWaitMs).

#include "shell/detachedtask.h"
#include "shell/filejobsettings.h"
#include "shell/filejobtypes.h"

#include <QObject>
#include <atomic>
#include <memory>
#include <optional>

class FileJob;
class JobContext;
struct JobShared;

/// What the user interface implements to answer conflicts. askConflict runs on the
/// thread the job lives on (the user-interface thread), never on the worker; the answer
/// may come at once or later, through job->answer(). A job cancelled meanwhile leaves
/// the Asking state and its pendingConflict() is gone: the question can be closed.
class ConflictHandler {
public:
    virtual ~ConflictHandler() = default;
    virtual void askConflict(FileJob* job, const FileConflict& conflict) = 0;
};

/// The work of one kind of job, run on the job's worker thread.
class JobWork {
public:
    virtual ~JobWork() = default;
    virtual void run(JobContext& context) = 0;
};

class FileJob : public QObject {
    Q_OBJECT
public:
    enum class State {
        Queued, ///< waiting for its file system's queue
        Running,
        Paused,
        Asking, ///< waiting for the answer to a conflict
        Finished,
    };
    Q_ENUM(State)

    /// A job still running is cancelled; its thread finishes alone.
    ~FileJob() override;

    FileJobKind kind() const { return m_kind; }
    State state() const { return m_state; }
    /// The items the job acts on (for create jobs, the folder) and the target folder
    /// (empty for jobs that have none).
    const QList<QByteArray>& sources() const { return m_sources; }
    const QByteArray& destination() const { return m_destination; }
    /// The queue the job runs in: the device of the file system it writes to.
    const QByteArray& queueKey() const { return m_queueKey; }
    JobProgress progress() const { return m_progress; }
    /// What was done, per item; complete once finished() came.
    const JobResult& result() const { return m_result; }
    const UndoRecord& undoRecord() const { return m_undo; }
    const std::optional<FileConflict>& pendingConflict() const { return m_conflict; }
    bool isCancelled() const { return m_cancelRequested; }
    bool isFinished() const { return m_state == State::Finished; }
    /// Milliseconds since the worker last got something done (0 when not running).
    qint64 idleMs() const;

    /// Pause, resume and cancel may be called from any thread.
    void pause();
    void resume();
    void cancel();
    /// Answers the pending conflict; ignored when there is none.
    void answer(const ConflictAnswer& answer);

signals:
    void stateChanged(FileJob::State state);
    void progressChanged(const JobProgress& progress);
    /// A target name exists; also given to the ConflictHandler when there is one.
    void conflictAsked(const FileConflict& conflict);
    void finished(const JobResult& result);

private:
    friend class FileJobQueue;
    friend class JobContext;
    FileJob(FileJobKind kind, QList<QByteArray> sources, QByteArray destination,
            QByteArray queueKey, std::unique_ptr<JobWork> work, FileJobSettings settings,
            QObject* parent);
    void setConflictHandler(ConflictHandler* handler) { m_handler = handler; }
    /// Starts the worker thread (a paused job starts paused).
    void start();
    bool hasStarted() const { return m_started; }
    /// The result of a top-level item the job never got to.
    ItemResult cancelledItem(const QByteArray& source) const;

    // Called on this job's thread through the worker's posts.
    void takeProgress();
    void onConflict(const FileConflict& conflict);
    void onFinished(JobResult result, UndoRecord undo);
    void applyPauseState();
    void applyCancel();
    /// After a cancel: finishes without a worker that has got nothing done for
    /// cancelWaitMs, else looks again later.
    void watchCancel();
    void setState(State state);

    FileJobKind m_kind;
    QList<QByteArray> m_sources;
    QByteArray m_destination;
    QByteArray m_queueKey;
    std::unique_ptr<JobWork> m_work; // until started
    FileJobSettings m_settings;
    std::shared_ptr<JobShared> m_shared;
    State m_state = State::Queued;
    std::atomic<bool> m_cancelRequested{false};
    bool m_started = false;
    JobProgress m_progress;
    JobResult m_result;
    UndoRecord m_undo;
    std::optional<FileConflict> m_conflict;
    ConflictHandler* m_handler = nullptr;
    DetachedTasks m_tasks{this};
};
