/*
 * The path helpers cut absolute byte paths as strings, without looking at the disk. The rest wrap
 * POSIX and Linux calls and report failure as an errno value, 0 meaning success. listNames reads
 * through listEntries, and isInside climbs by ".." from an open folder.
 */
#include "shell/fsops.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace fsops {

QByteArray join(const QByteArray& folder, const QByteArray& name)
{
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

QByteArray parentOf(const QByteArray& path)
{
    // No slash, or only the leading one, gives "/": "/a" and "a" both yield "/", and "/a/b" yields
    // "/a".
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

QByteArray nameOf(const QByteArray& path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

int listEntries(int fd, QList<Entry>& entries)
{
    // fdopendir takes over the descriptor it is given and closedir closes it, so a fresh one is
    // opened on the same folder to leave the caller's fd open.
    const int own = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (own < 0)
        return errno;
    DIR* dir = ::fdopendir(own);
    if (!dir) {
        const int error = errno;
        ::close(own);
        return error;
    }
    // readdir returns null both at the end and on error; errno, cleared before each call, tells
    // the two apart and becomes the result.
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const char* n = entry->d_name;
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
            continue;
        entries.append({QByteArray(n), entry->d_type});
        errno = 0;
    }
    const int error = errno;
    ::closedir(dir);
    return error;
}

int listNames(int fd, QList<QByteArray>& names)
{
    QList<Entry> entries;
    const int error = listEntries(fd, entries);
    names.reserve(entries.size());
    for (const Entry& entry : std::as_const(entries))
        names.append(entry.name);
    return error;
}

QByteArray readLink(int dir, const QByteArray& name, int* error)
{
    // readlinkat does not say whether it truncated: a result filling the whole buffer may be cut,
    // so the buffer doubles (256, 512, ...) and the call repeats.
    QByteArray target(256, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::readlinkat(dir, name.constData(), target.data(), size_t(target.size()));
        if (n < 0) {
            *error = errno;
            return QByteArray();
        }
        if (n < target.size()) {
            target.truncate(n);
            *error = 0;
            return target;
        }
        target.resize(target.size() * 2);
    }
}

int makePath(const QByteArray& path)
{
    struct stat st;
    // An existing path counts as success only when it is a folder.
    if (::stat(path.constData(), &st) == 0)
        return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    // Each prefix ending before a slash is made in turn, starting after the leading slash; for
    // "/a/b" that is "/a", then "/a/b". Folders that exist already are passed over.
    for (qsizetype slash = path.indexOf('/', 1);; slash = path.indexOf('/', slash + 1)) {
        const QByteArray part = slash < 0 ? path : path.left(slash);
        if (::mkdir(part.constData(), 0777) != 0 && errno != EEXIST)
            return errno;
        if (slash < 0)
            return 0;
    }
}

bool isInside(int fd, dev_t device, ino_t inode)
{
    int at = ::openat(fd, ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    for (int depth = 0; at >= 0 && depth < 4096; ++depth) {
        struct stat here;
        if (::fstat(at, &here) != 0)
            break;
        if (here.st_dev == device && here.st_ino == inode) {
            ::close(at);
            return true;
        }
        const int up = ::openat(at, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
        struct stat parent;
        // A folder whose ".." is itself is the root, where the climb stops without a match.
        if (up < 0 || ::fstat(up, &parent) != 0
            || (parent.st_dev == here.st_dev && parent.st_ino == here.st_ino)) {
            if (up >= 0)
                ::close(up);
            break; // the root
        }
        ::close(at);
        at = up;
    }
    if (at >= 0)
        ::close(at);
    return false;
}

int statAt(int dir, const QByteArray& name, struct statx& st)
{
    return ::statx(dir, name.constData(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &st) == 0 ? 0
                                                                                            : errno;
}

bool validName(const QByteArray& name)
{
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/')
           && !name.contains('\0') && name.size() <= 255;
}

} // namespace fsops
