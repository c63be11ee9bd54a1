/*
 * Builds the children of the Computer folder from a mount table: the home folder, then the root
 * file system, then the other mounts a user browses, each with a caption, type and network and
 * removable flags. Labels and removable flags come from readVolumeHints, which reads
 * /dev/disk/by-label and sysfs; computerChildren can therefore also be given a table and hints
 * directly. The file also gives a folder's volume size and free space through statvfs, and the
 * mount point that holds a folder.
 */
#include "shell/computerfolder.h"

#include "shell/fsname.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <sys/statvfs.h>

namespace {

bool under(const QByteArray& path, const char* prefix)
{
    const QByteArray p(prefix);
    // Matches whole components only: "/mnt" and "/mnt/usb" are under "/mnt", but "/mntx" is not.
    return path == p || path.startsWith(p + '/');
}

bool hasHiddenComponent(const QByteArray& path)
{
    // Any component starting with a dot, as in "/home/u/.cache/x", counts as hidden.
    return path.contains("/.");
}

// Whether the mount is a volume a user browses, not a piece of the system's plumbing.
bool isUserVolume(const MountEntry& e, const QByteArray& home)
{
    // Order matters here. The removable media places are tested before the system trees, so
    // "/run/media/u/usb" is kept even though "/run" is excluded. Whatever is left at the end
    // counts only for a network type, /home, a place inside the home folder, or a device node
    // source.
    if (e.mountPoint == "/")
        return true;
    if (e.root != "/" || MountTable::isSystemType(e.fsType) || hasHiddenComponent(e.mountPoint))
        return false;
    if (under(e.mountPoint, "/media") || under(e.mountPoint, "/run/media")
        || under(e.mountPoint, "/mnt"))
        return true;
    for (const char* system : {"/proc", "/sys", "/dev", "/run", "/boot", "/efi", "/snap", "/var",
                               "/usr", "/tmp", "/etc", "/lib", "/opt"})
        if (under(e.mountPoint, system))
            return false;
    if (MountTable::isNetworkType(e.fsType) || e.mountPoint == "/home")
        return true;
    if (!home.isEmpty() && e.mountPoint.startsWith(home + '/'))
        return true;
    return e.source.startsWith("/dev/");
}

// mount(8)-style escapes in /dev/disk/by-label names: "\x20" is a space.
QString unescapeLabel(const QString& name)
{
    QByteArray out;
    // Works on the encoded bytes, so escaped bytes are restored before the whole name is decoded
    // as a file name.
    const QByteArray in = fsname::encode(name);
    for (qsizetype i = 0; i < in.size(); ++i) {
        // An escape needs four characters: a backslash, 'x' and two hex digits. Example:
        // "My\x20Disk" becomes "My Disk", and a malformed escape is copied as it is.
        if (in.at(i) == '\\' && i + 3 < in.size() && in.at(i + 1) == 'x') {
            bool ok = false;
            const int value = in.mid(i + 2, 2).toInt(&ok, 16);
            if (ok) {
                out += char(value);
                i += 3;
                continue;
            }
        }
        out += in.at(i);
    }
    return fsname::decode(out);
}

QByteArray readSmallFile(const QString& path)
{
    QFile f(path);
    // Reads at most 64 bytes and trims the newline that sysfs files end with. A file that cannot
    // be opened gives an empty array.
    return f.open(QIODevice::ReadOnly) ? f.read(64).trimmed() : QByteArray();
}

} // namespace

QList<ComputerItem> computerChildren(const MountTable& mounts, const QByteArray& home,
                                     const VolumeHints& hints)
{
    QList<ComputerItem> items;
    // Home comes first unless it is invalid or is the root itself.
    const ShellFolder homeFolder = ShellFolder::fromPath(home);
    if (homeFolder.isValid() && !homeFolder.isRoot()) {
        ComputerItem item;
        item.folder = homeFolder;
        item.caption = homeFolder.displayName();
        item.isHome = true;
        items.append(item);
    }

    // Only the topmost mount on each point is what a user sees there.
    QList<const MountEntry*> topmost;
    for (const MountEntry& e : mounts.entries()) {
        // A later mount on the same point replaces the earlier one and takes the later position.
        // Example: A on /mnt, B on /x and C on /mnt give [B, C].
        topmost.removeIf([&](const MountEntry* seen) { return seen->mountPoint == e.mountPoint; });
        topmost.append(&e);
    }
    // The root file system first, the rest in mount order.
    std::stable_sort(topmost.begin(), topmost.end(), [](const MountEntry* a, const MountEntry* b) {
        // The comparator only puts "/" before everything else, so stable_sort moves the root to
        // the front and keeps the rest in mount order.
        return a->mountPoint == "/" && b->mountPoint != "/";
    });

    for (const MountEntry* e : std::as_const(topmost)) {
        // The mount of the home folder itself is skipped, because home is already listed.
        if (!isUserVolume(*e, home) || e->mountPoint == homeFolder.path())
            continue;
        ComputerItem item;
        item.folder = ShellFolder::fromPath(e->mountPoint);
        if (!item.folder.isValid())
            continue;
        // A label found for the mount's source names the item; without one, the mount point does.
        item.caption = hints.labelBySource.value(e->source);
        if (item.caption.isEmpty())
            item.caption = fsname::decode(e->mountPoint);
        item.fsType = e->fsType;
        item.isNetwork = MountTable::isNetworkType(e->fsType);
        // The item is removable when the hints list its device or when it is mounted in a
        // removable media place.
        item.isRemovable = hints.removableDevices.contains(e->device)
                           || under(e->mountPoint, "/media") || under(e->mountPoint, "/run/media");
        items.append(item);
    }
    // In a chroot or a container the table may not list the root file system, which
    // is there all the same: it comes first after the home folder.
    const auto isRoot = [](const ComputerItem& item) { return item.folder.isRoot(); };
    if (std::none_of(items.cbegin(), items.cend(), isRoot)) {
        ComputerItem root;
        root.folder = ShellFolder::fromPath("/");
        root.caption = QStringLiteral("/");
        // Inserted after the home item, or first when there is none.
        const bool homeFirst = !items.isEmpty() && items.first().isHome;
        items.insert(homeFirst ? 1 : 0, root);
    }
    return items;
}

VolumeHints readVolumeHints(const MountTable& mounts)
{
    VolumeHints hints;
    const QDir labels(QStringLiteral("/dev/disk/by-label"));
    for (const QFileInfo& link :
         labels.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        // Each entry is a link to a device node, and its resolved path becomes the key that a
        // mount's source is matched against. Links that cannot be resolved are skipped.
        const QString target = link.canonicalFilePath();
        if (!target.isEmpty())
            hints.labelBySource.insert(fsname::encode(target), unescapeLabel(link.fileName()));
    }
    for (const MountEntry& e : mounts.entries()) {
        if (!e.source.startsWith("/dev/"))
            continue;
        // A partition's flag sits on its disk, one level up.
        const QString dev = QStringLiteral("/sys/dev/block/") + QString::fromLatin1(e.device);
        // A device counts as removable only when one of the two files reads exactly "1".
        if (readSmallFile(dev + QStringLiteral("/removable")) == "1"
            || readSmallFile(dev + QStringLiteral("/../removable")) == "1")
            hints.removableDevices.insert(e.device);
    }
    return hints;
}

QList<ComputerItem> computerChildren()
{
    const MountTable mounts = MountTable::current();
    return computerChildren(mounts, fsname::encode(QDir::homePath()), readVolumeHints(mounts));
}

VolumeSpace volumeSpace(const ShellFolder& folder)
{
    VolumeSpace space;
    struct statvfs st {};
    if (folder.kind() != ShellFolder::Kind::FileSystem
        || ::statvfs(folder.path().constData(), &st) != 0)
        return space;
    // Sizes are block counts times the fragment size. Example: 1000 blocks of 4096 bytes give
    // 4096000. f_bavail counts the blocks open to unprivileged users, so available can be lower
    // than the free total.
    space.total = qint64(st.f_blocks) * qint64(st.f_frsize);
    space.available = qint64(st.f_bavail) * qint64(st.f_frsize);
    return space;
}

QString mountPointOf(const ShellFolder& folder)
{
    if (folder.kind() != ShellFolder::Kind::FileSystem)
        return {};
    const MountTable mounts = MountTable::current();
    const MountEntry* mount = mounts.find(folder.path());
    // Other kinds of folder give an empty string, and a path that no mount entry covers gives "/".
    return mount ? fsname::decode(mount->mountPoint) : QStringLiteral("/");
}
