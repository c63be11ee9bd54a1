#pragma once
// Tells when the mount table changes: the kernel marks /proc/self/mountinfo when
// something is mounted or unmounted, so nothing polls. The application makes one and
// hands it to everyone who follows the volumes (the drive bar, the change notifier's
// Computer folder), so the table is watched once.

#include <QObject>

class QSocketNotifier;
class QTimer;

class MountWatcher : public QObject {
    Q_OBJECT
public:
    /// Changes that come within this long of each other are told once.
    static constexpr int SettleMs = 200;

    explicit MountWatcher(QObject* parent = nullptr);
    ~MountWatcher() override;
    /// Whether the mount table can be watched (false where /proc is missing).
    bool isWatching() const { return m_notifier != nullptr; }

signals:
    /// Something was mounted or unmounted. Changes that come together (a stick that
    /// brings several partitions) are told once, shortly after the last of them.
    void changed();

private:
    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
    QTimer* m_settle = nullptr;
};
