#pragma once
// The children of the Computer folder ("我的电脑"): the user's home folder, then
// every mounted volume a user cares about (the root file system, listed even where
// the mount table does not show it, as in a chroot; /home when it is separate, removable, network
// and other disk mounts; not /proc, /sys, /run, snap loops or other system mounts). Enumerating
// reads the mount table and /dev and /sys only, never the volumes themselves, so it is safe on the
// user-interface thread; volumeSpace() is not.

#include "shell/mounttable.h"
#include "shell/shellfolder.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

struct ComputerItem {
    ShellFolder folder; ///< where the item leads (the home folder or a mount point)
    QString caption;    ///< the volume's label, else its mount point; the home folder's name
    QByteArray fsType;  ///< empty for the home folder
    bool isHome = false;
    bool isNetwork = false;
    bool isRemovable = false;
};

/// What the system knows about block devices beyond the mount table.
struct VolumeHints {
    QHash<QByteArray, QString> labelBySource; ///< "/dev/sdb1" -> "USB STICK"
    QSet<QByteArray> removableDevices;        ///< "major:minor" of removable media
};

/// The Computer folder's children on this system.
QList<ComputerItem> computerChildren();
/// The Computer folder's children for a given mount table, home folder and hints.
QList<ComputerItem> computerChildren(const MountTable& mounts, const QByteArray& home,
                                     const VolumeHints& hints);
/// Reads volume labels (/dev/disk/by-label) and removable flags (/sys/dev/block).
VolumeHints readVolumeHints(const MountTable& mounts);

/// Size and space available to the user of the volume holding a folder, in bytes;
/// -1 when unknown. This asks the volume itself and blocks while a network server
/// does not answer: never call it on the user-interface thread.
struct VolumeSpace {
    qint64 total = -1;
    qint64 available = -1;
};
VolumeSpace volumeSpace(const ShellFolder& folder);

/// The mount point of the volume holding a file-system folder ("/", "/home", ...);
/// empty for a virtual or invalid folder. Reads the mount table only.
QString mountPointOf(const ShellFolder& folder);
