#pragma once
// Changing owner, group and permissions of items, on a job's worker thread; with
// `recursive`, of everything in their folders too (never through a link or into
// another file system).

#include "shell/filejob.h"

struct AttributeChange {
    int owner = -1; ///< the new owner's user id; -1 keeps it
    int group = -1; ///< the new group id; -1 keeps it
    /// Permission bits (07777) of files and of folders: the bits in the mask are set
    /// as in the bits, the others kept. Links have no permissions of their own.
    quint32 fileMask = 0;
    quint32 fileBits = 0;
    quint32 folderMask = 0;
    quint32 folderBits = 0;
    bool recursive = false;
};

class AttributeWork : public JobWork {
public:
    AttributeWork(QList<QByteArray> paths, AttributeChange change)
        : m_paths(std::move(paths)), m_change(change)
    {}
    void run(JobContext& context) override;

private:
    int apply(int dir, const QByteArray& name, const struct statx& st);
    void walk(int dir, const QByteArray& name, const QByteArray& path, const struct statx& st,
              int& failures);
    void count(int dir, const QByteArray& name, const struct statx& st);

    QList<QByteArray> m_paths;
    AttributeChange m_change;
    JobContext* m_context = nullptr;
};
