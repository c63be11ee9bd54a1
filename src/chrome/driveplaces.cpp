/*
 * Builds the drive bar's places from the Computer folder's children: fixed entries for the root,
 * each home item, Computer and Trash, in that order, then one per other volume. A volume's full
 * caption joins its label and mount point when they differ, and its short caption is cut to 12
 * characters. currentDrivePlaces feeds this from a fresh parse of /proc/self/mountinfo.
 */
#include "chrome/driveplaces.h"

#include "shell/fsname.h"
#include "shell/mounttable.h"

#include <QDir>
#include <QFile>

namespace {

// A short caption stays short whatever the label: a long one is cut in the middle.
QString shortened(const QString& text)
{
    // A 20-character text becomes the left 6, "…" and the right 5, which makes 12; texts of 12 or
    // fewer come back unchanged.
    constexpr int Max = 12;
    if (text.size() <= Max)
        return text;
    return text.left(Max / 2) + QChar(0x2026) + text.right(Max / 2 - 1);
}

QString lastComponent(const QByteArray& path)
{
    // Text after the last slash, decoded for display: "/mnt/data" gives "data", and a path without
    // a slash is used whole.
    const qsizetype slash = path.lastIndexOf('/');
    return fsname::display(fsname::decode(slash >= 0 ? path.mid(slash + 1) : path));
}

} // namespace

QList<DrivePlace> drivePlaces(const QList<ComputerItem>& computer)
{
    QList<DrivePlace> places;
    places.append({ShellFolder::root(), QStringLiteral("文件系统根目录 (/)"), QStringLiteral("/"),
                   QStringLiteral("drive-harddisk")});
    for (const ComputerItem& item : computer)
        if (item.isHome)
            places.append({item.folder,
                           QStringLiteral("主文件夹 (%1)").arg(fsname::display(item.caption)),
                           QStringLiteral("~"), QStringLiteral("user-home")});
    places.append({ShellFolder::computer(), shellnames::computerName(), QStringLiteral("电脑"),
                   QStringLiteral("computer")});
    places.append({ShellFolder::trash(), shellnames::trashName(), shellnames::trashName(),
                   QStringLiteral("user-trash")});
    for (const ComputerItem& item : computer) {
        // Home and root already have entries above, so they are skipped here.
        if (item.isHome || item.folder.isRoot())
            continue;
        const QByteArray mountPoint = item.folder.path();
        const QString shownPoint = fsname::displayBytes(mountPoint);
        const QString label = fsname::display(item.caption);
        // A label equal to the shown mount point counts as none: "/mnt/data" gets caption
        // "/mnt/data" and short "data", while label "Backup" there gets "Backup (/mnt/data)" and
        // short "Backup".
        const bool labelled = label != shownPoint;
        DrivePlace place;
        place.folder = item.folder;
        place.caption = labelled ? QStringLiteral("%1 (%2)").arg(label, shownPoint) : shownPoint;
        place.shortCaption = shortened(labelled ? label : lastComponent(mountPoint));
        // Network is tested before removable, so a network volume also flagged removable shows
        // folder-remote.
        place.iconName = item.isNetwork     ? QStringLiteral("folder-remote")
                         : item.isRemovable ? QStringLiteral("drive-removable-media")
                                            : QStringLiteral("drive-harddisk");
        places.append(place);
    }
    return places;
}

QList<DrivePlace> currentDrivePlaces()
{
    // Fresh: a change was just told, and the cached table may be a second old.
    QFile file(QStringLiteral("/proc/self/mountinfo"));
    // An unreadable file yields an empty table instead of an error.
    const MountTable mounts =
        file.open(QIODevice::ReadOnly) ? MountTable::parse(file.readAll()) : MountTable();
    return drivePlaces(
        computerChildren(mounts, fsname::encode(QDir::homePath()), readVolumeHints(mounts)));
}
