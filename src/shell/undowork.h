#pragma once
// Undoing a finished job from its record, on a job's worker thread: what a copy,
// link or create made is removed, what a move or rename moved goes back, what went to
// the trash is restored. Only items that are still as the job left them are touched;
// the others are reported as changed.

#include "shell/filejob.h"

class UndoWork : public JobWork {
public:
    explicit UndoWork(UndoRecord record) : m_record(std::move(record)) {}
    void run(JobContext& context) override;

private:
    void removeMade(JobContext& context);
    /// The entries whose items are unchanged; the others are reported.
    QList<UndoEntry> unchanged(JobContext& context);

    UndoRecord m_record;
};
