#pragma once
// Deleting items permanently, on a job's worker thread. An item inside a trash's
// files folder takes its .trashinfo record with it.

#include "shell/filejob.h"

class DeleteWork : public JobWork {
public:
    explicit DeleteWork(QList<QByteArray> paths) : m_paths(std::move(paths)) {}
    void run(JobContext& context) override;

private:
    QList<QByteArray> m_paths;
};
