#pragma once
// Removes items with everything in them, for permanent deletes and emptying the
// trash: never follows a link, never goes into another file system mounted inside
// (that folder stays, reported), reports what it could not remove.

#include <QByteArray>
#include <sys/stat.h>

class JobContext;

class TreeRemover {
public:
    explicit TreeRemover(JobContext& context) : m_context(context) {}

    /// Adds the items under name in dir (itself included) to the job's totals.
    void count(int dir, const QByteArray& name);
    /// Removes name in dir, whose path is path. Returns 0 when it is gone, else the
    /// errno for the item itself; what failed inside it is added to the job's result
    /// (failures() counts it).
    int remove(int dir, const QByteArray& name, const QByteArray& path);
    int failures() const { return m_failures; }
    void resetFailures() { m_failures = 0; }

private:
    int removeFolder(int dir, const QByteArray& name, const QByteArray& path, dev_t device);

    JobContext& m_context;
    int m_failures = 0;
};
