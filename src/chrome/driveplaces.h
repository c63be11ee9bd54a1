#pragma once
// The places the drive bar offers: the file-system root, the home folder, the
// Computer folder, the Trash, then every mounted volume a user cares about (as the
// Computer folder lists them). Each has a full caption, shown when the bar stands on
// a side dock, and a short one for the top and bottom docks. Reading them touches the
// mount table, /dev/disk/by-label and /sys only, never the volumes themselves.

#include "shell/computerfolder.h"
#include "shell/shellfolder.h"

#include <QList>
#include <QString>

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
