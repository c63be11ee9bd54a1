#pragma once
// The single-instance limit: a lock file in the user's runtime folder, held with flock
// by the running copy for its whole life. The kernel lets go of the lock when the
// process ends, however it ends (kill -9 included), so it never goes stale; the limit
// holds per user, as each user has a runtime folder of their own.

#include <QString>

class TMaxInstance {
public:
    /// lockFolder: where the lock file lives; empty means the user's runtime folder.
    explicit TMaxInstance(const QString& lockFolder = QString());
    ~TMaxInstance();
    TMaxInstance(const TMaxInstance&) = delete;
    TMaxInstance& operator=(const TMaxInstance&) = delete;

    /// Tries for TimeOut ms to become the one running copy; true when this process now
    /// holds the slot. A lock that cannot be had at all (no runtime folder) lets the
    /// program run, and says why in error().
    bool CheckInstance();
    bool Acquired() const { return m_acquired; }
    /// Why the lock file could not be used; empty when it could.
    QString error() const { return m_error; }
    QString lockPath() const { return m_path; }

    int MaxInstances = 1;
    QString SemName = QStringLiteral("{509C5AE1-088D-465C-A1ED-419B7E2BE9BD}");
    int TimeOut = 250; ///< ms to wait for the slot

private:
    QString m_folder;
    QString m_path;
    int m_fd = -1;
    bool m_acquired = false;
    QString m_error;
};
