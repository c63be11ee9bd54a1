/*
 * Moves an item into a trash on its own file system and writes its record there, and maps a
 * trashed path back to its trash folder and record. trash checks the item, tries the home trash
 * when it shares the item's device, then the volume trashes under the item's mount point found in
 * the mount table. trashInto makes files/ and info/, claims a free record name exclusively, and
 * only then renames the item in without replacing anything. EXDEV or ENOTSUP from one trash lets
 * the next be tried; any other result ends the attempt.
 */
#include "shell/trashcan.h"

#include "shell/filecopier.h"
#include "shell/fsops.h"
#include "shell/mounttable.h"
#include "shell/uniquename.h"

#include <QFile>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// A folder of this user's own: a real folder (not a link), owned by us.
bool ownFolder(const QByteArray& path)
{
    // lstat, so a link to a folder does not count; the owner must be the real user id.
    struct stat st;
    return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
}

// Makes the folder with mode 0700 unless it is there; true when it is one of ours.
bool ensureOwnFolder(const QByteArray& path)
{
    // EEXIST is accepted because ownFolder then checks whatever is there; mode 0700 applies only
    // when the folder is made here.
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    return ownFolder(path);
}

// The mount point of the file system holding the folder at path (with that device):
// read afresh, since a volume may have been mounted just now.
QByteArray topDirOf(const QByteArray& path, dev_t device)
{
    char real[PATH_MAX];
    // Canonical form, so the prefix test below compares resolved paths; a failure gives empty,
    // which trash reports as ENOTSUP.
    if (!::realpath(path.constData(), real))
        return QByteArray();
    const QByteArray canonical(real);
    QFile file(QStringLiteral("/proc/self/mountinfo"));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    const MountTable table = MountTable::parse(file.readAll());
    // Mountinfo gives the device as major:minor text, so it is built the same way to compare as
    // text: device 8,2 gives "8:2".
    const QByteArray deviceText =
        QByteArray::number(major(device)) + ':' + QByteArray::number(minor(device));
    QByteArray best;
    for (const MountEntry& m : table.entries()) {
        // The match must end at a '/' boundary: /mnt/data is under /mnt, but /mntx is not. When
        // startsWith holds and the two differ, canonical is longer, so at() stays in range.
        const bool under =
            m.mountPoint == "/" || canonical == m.mountPoint
            || (canonical.startsWith(m.mountPoint) && canonical.at(m.mountPoint.size()) == '/');
        // With >=, the longest matching mount point wins, and of equal ones the later entry, which
        // is the one mounted on top.
        if (under && m.device == deviceText && m.mountPoint.size() >= best.size())
            best = m.mountPoint;
    }
    return best;
}

} // namespace

QList<QByteArray> TrashCan::volumeTrashes(const QByteArray& topDir)
{
    // The root becomes empty so the paths come out as "/.Trash" and not "//.Trash".
    const QByteArray top = topDir == "/" ? QByteArray() : topDir;
    const QByteArray uid = QByteArray::number(uint(::getuid()));
    QList<QByteArray> trashes;
    // The shared .Trash counts only as a real, sticky folder: otherwise anybody could
    // have planted it to read what others throw away.
    struct stat shared;
    const QByteArray sharedPath = top + "/.Trash";
    // lstat refuses a link named .Trash; the per-user folder inside must then be one of ours.
    if (::lstat(sharedPath.constData(), &shared) == 0 && S_ISDIR(shared.st_mode)
        && (shared.st_mode & S_ISVTX) && ensureOwnFolder(sharedPath + '/' + uid))
        trashes.append(sharedPath + '/' + uid);
    if (ensureOwnFolder(top + "/.Trash-" + uid))
        trashes.append(top + "/.Trash-" + uid);
    return trashes;
}

int TrashCan::trash(const QByteArray& path, Trashed& out) const
{
    if (!path.startsWith('/') || path == "/")
        return EINVAL;
    int error = 0;
    const QByteArray name = fsops::nameOf(path);
    // The parent is opened and the item looked up relative to it, so the device check and the
    // later rename act on the same folder.
    const DirRef parent = DirHandle::open(AT_FDCWD, fsops::parentOf(path), true, &error);
    struct statx st;
    if (!parent || (error = fsops::statAt(parent->fd(), name, st)))
        return error;
    const dev_t device = makedev(st.stx_dev_major, st.stx_dev_minor);
    // An item on another device than its parent is a mount point, and rename cannot move it.
    if (device != parent->device())
        return EBUSY; // a mount point: it can't leave its place

    // The home trash when it is on the item's file system; it is made when missing.
    struct stat home;
    if (!m_homeTrash.isEmpty() && fsops::makePath(m_homeTrash) == 0
        && ::stat(m_homeTrash.constData(), &home) == 0 && home.st_dev == device) {
        error = trashInto(m_homeTrash, QByteArray(), parent->fd(), name, path, device, out);
        // EXDEV means the home trash's files/ is elsewhere, so the volume trashes are tried;
        // success or any other error is final.
        if (error != EXDEV)
            return error;
    }
    const QByteArray top = topDirOf(fsops::parentOf(path), device);
    if (top.isEmpty())
        return ENOTSUP;
    for (const QByteArray& trashDir : volumeTrashes(top)) {
        error = trashInto(trashDir, top, parent->fd(), name, path, device, out);
        // The next trash is tried only when this one is on another device or unusable.
        if (error != EXDEV && error != ENOTSUP)
            return error;
    }
    return ENOTSUP;
}

int TrashCan::trashInto(const QByteArray& trashDir, const QByteArray& topDir, int parentFd,
                        const QByteArray& name, const QByteArray& path, dev_t device,
                        Trashed& out) const
{
    // Failing to make the trash folder maps to ENOTSUP, so the caller moves on to the next trash.
    if (::mkdir(trashDir.constData(), 0700) != 0 && errno != EEXIST)
        return ENOTSUP;
    const DirRef trash = DirHandle::open(AT_FDCWD, trashDir, false);
    if (!trash)
        return ENOTSUP;
    (void)::mkdirat(trash->fd(), "files", 0700);
    (void)::mkdirat(trash->fd(), "info", 0700);
    const DirRef files = DirHandle::open(trash->fd(), "files", false);
    const DirRef info = DirHandle::open(trash->fd(), "info", false);
    if (!files || !info)
        return ENOTSUP;
    // Checked on files/ itself, because the rename must stay within one file system.
    if (files->device() != device)
        return EXDEV; // never copied into a trash elsewhere
    const QByteArray text = infoText(path, topDir, QDateTime::currentDateTime());
    // Room for ".trashinfo" after the name.
    const QByteArray base = name.size() > 240 ? name.left(240) : name;
    // The first try uses the plain name, later ones numbered names, up to 9999 tries.
    for (int n = 1; n < 10000; ++n) {
        const QByteArray trashName = n == 1 ? base : uniquename::numbered(base, n, false);
        const QByteArray infoName = trashName + ".trashinfo";
        // O_EXCL claims the record name atomically; O_NOFOLLOW refuses a link planted in its
        // place.
        const int fd = ::openat(info->fd(), infoName.constData(),
                                O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            // Permission and read-only errors become ENOTSUP so another trash can be tried.
            return errno == EACCES || errno == EROFS ? ENOTSUP : errno;
        }
        const bool written =
            ::write(fd, text.constData(), size_t(text.size())) == text.size() && ::fsync(fd) == 0;
        // errno is kept before close can change it.
        const int writeError = errno;
        ::close(fd);
        if (!written) {
            ::unlinkat(info->fd(), infoName.constData(), 0);
            return writeError;
        }
        // A name already taken in files/ gives EEXIST: the record goes and the next number is
        // tried.
        const int error = FileCopier::renameNoReplace(parentFd, name, files->fd(), trashName);
        if (error == 0) {
            out.filesPath = fsops::join(trashDir, "files/" + trashName);
            out.infoPath = fsops::join(trashDir, "info/" + infoName);
            return 0;
        }
        ::unlinkat(info->fd(), infoName.constData(), 0);
        if (error != EEXIST)
            return error;
    }
    return EEXIST;
}

QByteArray TrashCan::infoText(const QByteArray& path, const QByteArray& topDir,
                              const QDateTime& deleted)
{
    // Relative to topDir when under it: topDir /media/usb and path /media/usb/a/b record "a/b";
    // topDir "/" turns /etc/x into "etc/x".
    QByteArray recorded = path;
    if (!topDir.isEmpty()) {
        const QByteArray prefix = topDir.endsWith('/') ? topDir : topDir + '/';
        if (path.startsWith(prefix))
            recorded = path.mid(prefix.size());
    }
    // '/' stays unescaped; the date has no zone, so it is local time.
    return "[Trash Info]\nPath=" + recorded.toPercentEncoding("/") + "\nDeletionDate="
           + deleted.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1() + '\n';
}

bool TrashCan::locate(const QByteArray& trashedPath, TrashDir& dir, QByteArray& name)
{
    const QByteArray filesDir = fsops::parentOf(trashedPath);
    // Only an absolute path whose parent folder is named files is accepted.
    if (!trashedPath.startsWith('/') || fsops::nameOf(filesDir) != "files")
        return false;
    name = fsops::nameOf(trashedPath);
    if (!fsops::validName(name))
        return false;
    dir.path = fsops::parentOf(filesDir);
    const QByteArray trashName = fsops::nameOf(dir.path);
    // <top>/.Trash-<uid> has top as its parent; <top>/.Trash/<uid> has it two levels up; anything
    // else is taken as the home trash with absolute paths.
    const QByteArray above = fsops::parentOf(dir.path);
    // Records of a volume's trash may hold paths relative to the volume's top folder.
    if (trashName.startsWith(".Trash-"))
        dir.topDir = above;
    else if (fsops::nameOf(above) == ".Trash")
        dir.topDir = fsops::parentOf(above);
    else
        dir.topDir.clear();
    return true;
}

QByteArray TrashCan::infoPathOf(const TrashDir& dir, const QByteArray& name)
{
    return fsops::join(dir.path, "info/" + name + ".trashinfo");
}
