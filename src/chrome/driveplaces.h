#pragma once
// The places the drive bar offers: the file-system root, the home folder, the
// Computer folder, the Trash, then every mounted volume a user cares about (as the
// Computer folder lists them). Each has a full caption, shown when the bar stands on
// a side dock, and a short one for the top and bottom docks. Reading them touches the
// mount table, /dev/disk/by-label and /sys only, never the volumes themselves.
//
// MountWatcher tells when the mount table changes: the kernel marks
// /proc/self/mountinfo when something is mounted or unmounted, so nothing polls.

#include "shell/computerfolder.h"
#include "shell/shellfolder.h"

#include <QList>
#include <QObject>
#include <QString>

class QSocketNotifier;
class QTimer;

struct DrivePlace {
    ShellFolder folder;
    QString caption;      ///< full: "文件系统根目录 (/)", a volume's label and mount point
    QString shortCaption; ///< short: "/", "~", a volume's label or last path component
    QString iconName;     ///< a name of the icon theme
    bool operator==(const DrivePlace& other) const
    {
        return folder == other.folder && caption == other.caption
               && shortCaption == other.shortCaption && iconName == other.iconName;
    }
};

/// The places for the Computer folder's children (computerChildren) and the home path.
QList<DrivePlace> drivePlaces(const QList<ComputerItem>& computer);
/// The places of this system now, from a fresh read of the mount table.
QList<DrivePlace> currentDrivePlaces();

class MountWatcher : public QObject {
    Q_OBJECT
public:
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
