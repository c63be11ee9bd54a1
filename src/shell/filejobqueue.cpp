/*
 * Makes file jobs and starts them so that at most one job runs at a time per queue key, the device
 * of the file system a job writes to, and keeps the undo record of the last finished job.
 * schedule() runs on every job state change, once after each add through the event loop, after
 * each finish, and from a timer while any job is unfinished. A running job that is cancelled or
 * has been idle for stallMs no longer holds its key, so the next job in that queue starts beside
 * it. Jobs are the queue's children; remove() takes them out of the list and deletes them later.
 */
#include "shell/filejobqueue.h"

#include "shell/creatework.h"
#include "shell/deletework.h"
#include "shell/fileclipboard.h"
#include "shell/fsops.h"
#include "shell/mounttable.h"
#include "shell/transferwork.h"
#include "shell/trashwork.h"
#include "shell/undowork.h"

#include <QFile>
#include <QSet>
#include <QStandardPaths>

FileJobSettings FileJobSettings::system()
{
    FileJobSettings settings;
    // The home trash is the Trash folder under the generic data location.
    settings.homeTrash =
        QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                          + QStringLiteral("/Trash"));
    settings.trashDirs = systemTrashDirs;
    return settings;
}

FileJobQueue::FileJobQueue(FileJobSettings settings, QObject* parent)
    : QObject(parent), m_settings(std::move(settings))
{
    // Checks for stalls four times per stallMs but never more often than every 100 ms: stallMs
    // 10000 gives 2500 ms, stallMs 200 gives 100 ms.
    m_watch.setInterval(qMax(100, m_settings.stallMs / 4));
    connect(&m_watch, &QTimer::timeout, this, &FileJobQueue::schedule);
}

FileJobQueue::~FileJobQueue()
{
    // Finished jobs are cancelled too, which has no effect on them; no worker is waited for.
    for (FileJob* job : std::as_const(m_jobs))
        job->cancel();
}

namespace {

QByteArray deviceOf(const MountTable& table, const QByteArray& path)
{
    // In a chroot or container the table may not show the root's mount: paths under
    // no mount it shows are all on that one root file system.
    const MountEntry* mount = table.find(path);
    // All paths under no known mount share the key "?", so they run in one queue.
    return mount ? mount->device : QByteArray("?");
}

} // namespace

QByteArray FileJobQueue::queueKeyOf(const QByteArray& path)
{
    return deviceOf(MountTable::current(), path);
}

bool FileJobQueue::sameFileSystem(const QByteArray& path, const QByteArray& folder)
{
    return sameFileSystem(MountTable::current(), path, folder);
}

bool FileJobQueue::sameFileSystem(const MountTable& table, const QByteArray& path,
                                  const QByteArray& folder)
{
    // Two paths that are both under no known mount count as one file system.
    return deviceOf(table, path) == deviceOf(table, folder);
}

namespace {

QList<TransferItem> itemsInto(const QList<QByteArray>& sources, const QByteArray& folder)
{
    QList<TransferItem> items;
    for (const QByteArray& source : sources) {
        // "/a/b/" names the folder b.
        QByteArray path = source;
        // Trailing slashes go, but "/" itself stays: "/a/b//" becomes "/a/b" with the name b.
        while (path.size() > 1 && path.endsWith('/'))
            path.chop(1);
        items.append({path, folder, fsops::nameOf(path)});
    }
    return items;
}

} // namespace

FileJob* FileJobQueue::copy(const QList<QByteArray>& sources, const QByteArray& folder)
{
    return add(
        FileJobKind::Copy, sources, folder, queueKeyOf(folder),
        std::make_unique<TransferWork>(TransferWork::Mode::Copy, itemsInto(sources, folder)));
}

FileJob* FileJobQueue::move(const QList<QByteArray>& sources, const QByteArray& folder)
{
    return add(
        FileJobKind::Move, sources, folder, queueKeyOf(folder),
        std::make_unique<TransferWork>(TransferWork::Mode::Move, itemsInto(sources, folder)));
}

FileJob* FileJobQueue::link(const QList<QByteArray>& sources, const QByteArray& folder)
{
    return add(
        FileJobKind::Link, sources, folder, queueKeyOf(folder),
        std::make_unique<TransferWork>(TransferWork::Mode::Link, itemsInto(sources, folder)));
}

FileJob* FileJobQueue::paste(const FileSelection& selection, const QByteArray& folder)
{
    // An empty selection makes no job.
    if (selection.paths.isEmpty())
        return nullptr;
    return selection.cut ? move(selection.paths, folder) : copy(selection.paths, folder);
}

FileJob* FileJobQueue::trash(const QList<QByteArray>& paths)
{
    // The key comes from the first path only, so paths on other file systems run in the first
    // path's queue.
    return add(FileJobKind::Trash, paths, {}, queueKeyOf(paths.value(0)),
               std::make_unique<TrashWork>(paths));
}

FileJob* FileJobQueue::deletePermanently(const QList<QByteArray>& paths)
{
    return add(FileJobKind::Delete, paths, {}, queueKeyOf(paths.value(0)),
               std::make_unique<DeleteWork>(paths));
}

FileJob* FileJobQueue::restore(const QList<QByteArray>& trashedPaths)
{
    return add(FileJobKind::Restore, trashedPaths, {}, queueKeyOf(trashedPaths.value(0)),
               std::make_unique<RestoreWork>(trashedPaths));
}

FileJob* FileJobQueue::emptyTrash()
{
    // Every volume's trash: a queue of its own, whatever else runs.
    return add(FileJobKind::EmptyTrash, {}, {}, QByteArray("trash"),
               std::make_unique<EmptyTrashWork>());
}

FileJob* FileJobQueue::createFolder(const QByteArray& folder, const QByteArray& name)
{
    return add(FileJobKind::CreateFolder, {folder}, folder, queueKeyOf(folder),
               std::make_unique<CreateWork>(CreateWork::What::Folder, folder, name));
}

FileJob* FileJobQueue::createFile(const QByteArray& folder, const QByteArray& name,
                                  const QByteArray& templatePath)
{
    return add(FileJobKind::CreateFile, {folder}, folder, queueKeyOf(folder),
               std::make_unique<CreateWork>(CreateWork::What::File, folder, name, templatePath));
}

FileJob* FileJobQueue::rename(const QByteArray& folder, const QByteArray& oldName,
                              const QString& newName)
{
    return add(FileJobKind::Rename, {fsops::join(folder, oldName)}, folder, queueKeyOf(folder),
               std::make_unique<RenameWork>(folder, oldName, newName));
}

FileJob* FileJobQueue::changeAttributes(const QList<QByteArray>& paths,
                                        const AttributeChange& change)
{
    return add(FileJobKind::ChangeAttributes, paths, {}, queueKeyOf(paths.value(0)),
               std::make_unique<AttributeWork>(paths, change));
}

FileJob* FileJobQueue::undo()
{
    if (!m_undo.undoable())
        return nullptr;
    // The stored record is replaced by an empty Undo record before the job is made, so one record
    // is undone only once.
    const UndoRecord record = std::exchange(m_undo, UndoRecord{FileJobKind::Undo, {}});
    emit undoChanged();
    QList<QByteArray> paths;
    for (const UndoEntry& entry : record.entries)
        paths.append(entry.to);
    // The queue is that of the first entry's original place, or of its current one when it has no
    // original place.
    const QByteArray key =
        queueKeyOf(record.entries.first().from.isEmpty() ? record.entries.first().to
                                                         : record.entries.first().from);
    return add(FileJobKind::Undo, paths, {}, key, std::make_unique<UndoWork>(record));
}

FileJob* FileJobQueue::add(FileJobKind kind, QList<QByteArray> sources, QByteArray destination,
                           QByteArray key, std::unique_ptr<JobWork> work)
{
    auto* job = new FileJob(kind, std::move(sources), std::move(destination), std::move(key),
                            std::move(work), m_settings, this);
    // Every job gets the handler set at the time of its creation.
    job->setConflictHandler(m_handler);
    m_jobs.append(job);
    connect(job, &FileJob::stateChanged, this, &FileJobQueue::schedule);
    connect(job, &FileJob::finished, this, [this, job] { onFinished(job); });
    emit jobAdded(job);
    // Started from the event loop: whoever made the job connects to it first.
    QMetaObject::invokeMethod(this, &FileJobQueue::schedule, Qt::QueuedConnection);
    return job;
}

void FileJobQueue::schedule()
{
    // First pass: the keys held by jobs that run, are not cancelled and are not stalled; paused or
    // asking jobs hold none.
    QSet<QByteArray> busy;
    bool active = false;
    for (FileJob* job : std::as_const(m_jobs)) {
        if (job->isFinished())
            continue;
        active = true;
        if (job->hasStarted() && job->state() == FileJob::State::Running && !job->isCancelled()
            && job->idleMs() < m_settings.stallMs)
            busy.insert(job->queueKey());
    }
    // Second pass: starts each still-queued job whose key is free and marks that key, so each pass
    // starts at most one job per key; a job paused before its start is no longer Queued and waits.
    for (FileJob* job : std::as_const(m_jobs)) {
        if (job->hasStarted() || job->state() != FileJob::State::Queued
            || busy.contains(job->queueKey()))
            continue;
        job->start();
        busy.insert(job->queueKey());
    }
    if (active && !m_watch.isActive())
        m_watch.start();
    else if (!active)
        m_watch.stop();
}

void FileJobQueue::onFinished(FileJob* job)
{
    const UndoRecord& record = job->undoRecord();
    const bool didSomething = !record.entries.isEmpty();
    // Delete and EmptyTrash always replace the stored record, even with no entries, while other
    // kinds replace it only when they did something undoable; the record is given the job's kind.
    if ((record.undoable() && didSomething) || job->kind() == FileJobKind::Delete
        || job->kind() == FileJobKind::EmptyTrash) {
        m_undo = record;
        m_undo.kind = job->kind();
        emit undoChanged();
    }
    emit jobFinished(job);
    // A finished job frees its key, so the next queued job can start.
    schedule();
    if (!isBusy())
        emit idle();
}

bool FileJobQueue::isBusy() const
{
    return std::any_of(m_jobs.cbegin(), m_jobs.cend(),
                       [](const FileJob* job) { return !job->isFinished(); });
}

void FileJobQueue::cancelAll()
{
    for (FileJob* job : std::as_const(m_jobs))
        if (!job->isFinished())
            job->cancel();
}

void FileJobQueue::remove(FileJob* job)
{
    // A job not in the list is ignored.
    if (!m_jobs.removeOne(job))
        return;
    job->cancel();
    job->deleteLater();
    schedule();
}

void FileJobQueue::removeFinished()
{
    // Iterates over a copy because remove() changes m_jobs.
    for (FileJob* job : QList<FileJob*>(m_jobs))
        if (job->isFinished())
            remove(job);
}
