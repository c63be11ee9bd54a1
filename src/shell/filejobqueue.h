#pragma once
// Makes and runs the file jobs of the program, and keeps the record of the last one
// that can be undone. Jobs wait in one queue per file system they write to, so two
// copies to one disk don't fight over it, while jobs for other file systems run at
// the same time. A running job that is paused, waits for an answer, or has got
// nothing done for a while (a hung mount) lets the next one of its queue start: it
// holds only itself.
//
// Every call returns at once; a job starts from the event loop, so signals can be
// connected to it after it is made. The queue owns its jobs: finished ones stay
// listed until removeFinished() or remove(), so their results can still be shown.

#include "shell/attributework.h"
#include "shell/filejob.h"
#include "shell/filejobsettings.h"

#include <QObject>
#include <QTimer>

struct FileSelection;
class MountTable;

class FileJobQueue : public QObject {
    Q_OBJECT
public:
    explicit FileJobQueue(FileJobSettings settings, QObject* parent = nullptr);
    /// Running jobs are cancelled; their threads finish alone.
    ~FileJobQueue() override;

    /// Who answers conflicts of the jobs made from now on. Without one, a conflict
    /// that no receiver of FileJob::conflictAsked answers skips the item.
    void setConflictHandler(ConflictHandler* handler) { m_handler = handler; }
    const FileJobSettings& settings() const { return m_settings; }

    /// Sources are absolute paths; folder is the target folder.
    FileJob* copy(const QList<QByteArray>& sources, const QByteArray& folder);
    FileJob* move(const QList<QByteArray>& sources, const QByteArray& folder);
    /// Symbolic links to the sources, under their names, in folder.
    FileJob* link(const QList<QByteArray>& sources, const QByteArray& folder);
    /// A cut selection moves, a copied one copies; nullptr for an empty selection.
    FileJob* paste(const FileSelection& selection, const QByteArray& folder);
    FileJob* trash(const QList<QByteArray>& paths);
    FileJob* deletePermanently(const QList<QByteArray>& paths);
    /// Items of the trash, as <trash>/files/<name> paths, back to where they came from.
    FileJob* restore(const QList<QByteArray>& trashedPaths);
    FileJob* emptyTrash();
    /// A new folder or file under the first free name of the series of name
    /// ("新建文件夹", "新建文件夹 (2)", ...); the result's target is the made item.
    FileJob* createFolder(const QByteArray& folder,
                          const QByteArray& name = QByteArray("新建文件夹"));
    FileJob* createFile(const QByteArray& folder, const QByteArray& name,
                        const QByteArray& templatePath = {});
    /// newName may carry stray bytes as lone surrogates (see fsname.h).
    FileJob* rename(const QByteArray& folder, const QByteArray& oldName, const QString& newName);
    FileJob* changeAttributes(const QList<QByteArray>& paths, const AttributeChange& change);

    /// The last finished job that changed something, as far as it can be undone.
    const UndoRecord& lastRecord() const { return m_undo; }
    bool canUndo() const { return m_undo.undoable(); }
    /// Undoes the last record; nullptr when it can't (lastRecord().refusal() says why).
    FileJob* undo();

    const QList<FileJob*>& jobs() const { return m_jobs; }
    /// Whether a job is queued or running.
    bool isBusy() const;
    void cancelAll();
    void remove(FileJob* job);
    void removeFinished();

    /// The queue a job writing to path waits in: the device of its file system, from
    /// the mount table (which never touches the file system itself).
    static QByteArray queueKeyOf(const QByteArray& path);
    /// Whether path lies on the file system of folder, by the mount table: what decides
    /// whether a drop moves (the same) or copies (another).
    static bool sameFileSystem(const QByteArray& path, const QByteArray& folder);
    static bool sameFileSystem(const MountTable& table, const QByteArray& path,
                               const QByteArray& folder);

signals:
    void jobAdded(FileJob* job);
    void jobFinished(FileJob* job);
    void undoChanged();
    /// No job is queued or running any more.
    void idle();

private:
    FileJob* add(FileJobKind kind, QList<QByteArray> sources, QByteArray destination,
                 QByteArray key, std::unique_ptr<JobWork> work);
    void schedule();
    void onFinished(FileJob* job);

    FileJobSettings m_settings;
    ConflictHandler* m_handler = nullptr;
    QList<FileJob*> m_jobs;
    UndoRecord m_undo;
    QTimer m_watch; // looks for stalled jobs while any run
};
