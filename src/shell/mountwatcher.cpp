#include "shell/mountwatcher.h"

#include <QSocketNotifier>
#include <QTimer>
#include <fcntl.h>
#include <unistd.h>

MountWatcher::MountWatcher(QObject* parent) : QObject(parent)
{
    m_settle = new QTimer(this);
    m_settle->setSingleShot(true);
    m_settle->setInterval(SettleMs);
    connect(m_settle, &QTimer::timeout, this, &MountWatcher::changed);
    m_fd = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    if (m_fd < 0)
        return;
    // The kernel reports a change of the table as an exceptional condition (POLLPRI)
    // on the open file, once per change.
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Exception, this);
    connect(m_notifier, &QSocketNotifier::activated, m_settle, qOverload<>(&QTimer::start));
}

MountWatcher::~MountWatcher()
{
    delete m_notifier;
    if (m_fd >= 0)
        ::close(m_fd);
}
