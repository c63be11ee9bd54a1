/*
 * Limits the program to one running copy for each lock folder by means of an exclusive flock on a
 * file there. CheckInstance first drops any lock it already holds, then opens or creates the lock
 * file and polls a non-blocking flock until it succeeds or TimeOut runs out. On success the
 * descriptor stays open, so the lock is held until the destructor or the next CheckInstance closes
 * it. When the lock file cannot be used at all, the program is let run and error() says why.
 */
#include "chrome/tmaxinstance.h"

#include "base/trace.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

TMaxInstance::TMaxInstance(const QString& lockFolder) : m_folder(lockFolder) {}

TMaxInstance::~TMaxInstance()
{
    // Closing the file lets go of the lock; the file stays for the next copy.
    if (m_fd >= 0)
        ::close(m_fd);
}

bool TMaxInstance::CheckInstance()
{
    // Reset first so that a repeated call reports only its own outcome, and any lock held from an
    // earlier call is released here.
    m_acquired = false;
    m_error.clear();
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    QString folder = m_folder;
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) {
        m_error = QStringLiteral("no runtime folder");
        trace::error(QStringLiteral("Single-instance lock: %1").arg(m_error));
        return true;
    }
    QString name = SemName;
    // The braces are removed from SemName before it is used in the file name.
    name.remove(QLatin1Char('{')).remove(QLatin1Char('}'));
    m_path = QDir(folder).filePath(QStringLiteral("vorlafile-%1.lock").arg(name));

    // Not inherited by the programs this one starts: they would hold the lock on.
    m_fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd < 0) {
        m_error = QStringLiteral("%1: %2").arg(m_path, QString::fromLocal8Bit(strerror(errno)));
        trace::error(QStringLiteral("Single-instance lock: %1").arg(m_error));
        return true;
    }
    const QDeadlineTimer deadline(TimeOut);
    for (;;) {
        // LOCK_NB makes each attempt return at once, so the loop never waits past the deadline
        // inside flock itself.
        if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
            m_acquired = true;
            return true;
        }
        // EINTR is retried like a busy lock; any other error gives up and lets the program run.
        if (errno != EWOULDBLOCK && errno != EINTR) {
            m_error = QStringLiteral("%1: %2").arg(m_path, QString::fromLocal8Bit(strerror(errno)));
            trace::error(QStringLiteral("Single-instance lock: %1").arg(m_error));
            ::close(m_fd);
            m_fd = -1;
            return true;
        }
        if (deadline.hasExpired())
            break;
        // Sleeps at most 10 ms between attempts, so a TimeOut of 250 allows roughly 25 tries.
        QThread::msleep(qMin<qint64>(10, deadline.remainingTime()));
    }
    trace::message(QStringLiteral("Another copy runs (%1)").arg(m_path));
    ::close(m_fd);
    m_fd = -1;
    return false;
}
