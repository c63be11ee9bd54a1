#pragma once
// The trash jobs, on a job's worker thread: sending items to the trash, restoring
// them to where they came from, emptying every trash of the user.

#include "shell/filejob.h"

class TrashWork : public JobWork {
public:
    explicit TrashWork(QList<QByteArray> paths) : m_paths(std::move(paths)) {}
    void run(JobContext& context) override;

private:
    QList<QByteArray> m_paths;
};

/// Puts items of the trash (paths <trash>/files/<name>) back at their original places,
/// making missing folders on the way; an existing item there is a conflict. The record
/// goes once the item is back completely.
class RestoreWork : public JobWork {
public:
    explicit RestoreWork(QList<QByteArray> trashedPaths) : m_paths(std::move(trashedPaths)) {}
    void run(JobContext& context) override;

private:
    QList<QByteArray> m_paths;
};

/// Removes the items and records of every trash the settings name (all trashes of the
/// user on mounted volumes), never following links or going into other mounts.
class EmptyTrashWork : public JobWork {
public:
    void run(JobContext& context) override;
};
