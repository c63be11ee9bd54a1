#pragma once
// A folder on a file system that never answers, like a network mount whose server is
// gone: whoever looks into it waits until the mount goes away. The kernel sends the
// FUSE requests to a descriptor that nobody reads; closing it ends the connection and
// whoever still waits gets an error. The mount is made in a mount namespace of the
// calling thread's own (and so of the processes it starts, before or after the mount),
// which nothing outside sees and which ends with the test; it needs the right to mount.

#include <QByteArray>
#include <QString>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

class DeadMount {
public:
    /// Gives the calling thread a mount namespace of its own, once: later calls say
    /// whether that worked. A process started from the thread afterwards shares the
    /// namespace, and so sees a mount made in it while the process runs.
    static bool ownNamespace(QString* problem = nullptr)
    {
        thread_local QString failed = [] {
            // Mounts made from here on stay in this namespace, not propagated to the system's.
            if (::unshare(CLONE_NEWNS) != 0
                || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
                return QStringLiteral("no mount namespace of its own: ") + reason();
            return QString();
        }();
        if (problem)
            *problem = failed;
        return failed.isEmpty();
    }

    explicit DeadMount(const QByteArray& where)
    {
        if (!ownNamespace(&m_problem))
            return;
        m_fd = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
        if (m_fd < 0) {
            m_problem = QStringLiteral("/dev/fuse: ") + reason();
            return;
        }
        const QByteArray options = "fd=" + QByteArray::number(m_fd)
                                   + ",rootmode=40000,user_id=" + QByteArray::number(::geteuid())
                                   + ",group_id=" + QByteArray::number(::getegid());
        if (::mount("dead", where.constData(), "fuse", MS_NOSUID | MS_NODEV, options.constData())
            != 0) {
            m_problem = QStringLiteral("mount: ") + reason();
            ::close(m_fd);
            m_fd = -1;
            return;
        }
        m_where = where;
    }
    ~DeadMount()
    {
        if (m_fd < 0)
            return;
        ::close(m_fd); // ends the connection: whoever still waits gets an error
        ::umount2(m_where.constData(), MNT_DETACH);
    }
    DeadMount(const DeadMount&) = delete;
    DeadMount& operator=(const DeadMount&) = delete;

    bool mounted() const { return m_fd >= 0; }
    /// Why it is not mounted.
    QString problem() const { return m_problem; }

private:
    static QString reason() { return QString::fromLocal8Bit(std::strerror(errno)); }

    int m_fd = -1;
    QByteArray m_where;
    QString m_problem;
};
