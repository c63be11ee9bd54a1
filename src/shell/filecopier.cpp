/*
 * Copies and writes files so that an item appears under its final name only once it is whole and
 * flushed to disk. Each file is first made as a temporary: an unnamed O_TMPFILE where the file
 * system and /proc allow, else a hidden ".vorla-<random>.part" file locked with flock. Finished
 * files wait in m_pending; addPending calls commit() when a batch fills, and commit flushes them,
 * names each through place(), closes it and reports to its placed callback, while discard(), run
 * by the destructor, drops what remains with ECANCELED. DirHandle keeps an open folder with its
 * device and inode for these steps.
 */
#include "shell/filecopier.h"

#include "shell/fsops.h"
#include "shell/jobcontext.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QSet>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// Size of the pread/pwrite buffer used when copy_file_range is off: 1 MiB, allocated only on first
// need.
constexpr qsizetype BufferSize = 1 << 20;

// Files without a name get one through their /proc/self/fd link; without /proc they
// could never be named, so they are made only where it is there.
bool procFdUsable()
{
    // Checked once per process; the static keeps the answer.
    static const bool usable = ::access("/proc/self/fd", X_OK) == 0;
    return usable;
}

timespec toTimespec(const statx_timestamp& t)
{
    return {time_t(t.tv_sec), long(t.tv_nsec)};
}

} // namespace

std::shared_ptr<DirHandle> DirHandle::open(int atFd, const QByteArray& name, bool follow,
                                           int* error)
{
    const int fd = ::openat(atFd, name.constData(),
                            O_RDONLY | O_DIRECTORY | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW));
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        // With follow false, O_NOFOLLOW makes a symbolic link fail with ELOOP, which is reported
        // as ENOTDIR: the name is not a folder to enter.
        if (error)
            *error = errno == ELOOP ? ENOTDIR : errno;
        if (fd >= 0)
            ::close(fd);
        return nullptr;
    }
    // Device and inode come from the open handle, so they describe the folder actually opened even
    // if its name changes later.
    return std::shared_ptr<DirHandle>(new DirHandle(fd, st.st_dev, st.st_ino));
}

DirHandle::~DirHandle()
{
    ::close(m_fd);
}

FileCopier::FileCopier(JobContext& context)
    : m_context(context), m_unnamed(context.settings().unnamedFiles), m_euid(::geteuid()),
      m_egid(::getegid())
{
    rlimit files;
    const rlim_t limit = ::getrlimit(RLIMIT_NOFILE, &files) == 0 ? files.rlim_cur : 1024;
    // Each pending file keeps a descriptor open until commit, so a batch holds at most an eighth
    // of the open-file limit, at least 8 and at most BatchFiles; with a soft limit of 1024,
    // limit/8 gives 128 before the cap.
    m_batchFiles = int(qBound<rlim_t>(8, limit / 8, BatchFiles));
}

FileCopier::~FileCopier()
{
    discard();
}

QByteArray FileCopier::temporaryName()
{
    // A random 64-bit number in base 36 forms the middle, so names rarely collide and
    // createTemporary retries on the rare EEXIST.
    return ".vorla-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36) + ".part";
}

bool FileCopier::isTemporaryName(const QByteArray& name)
{
    // ".vorla-" is 7 bytes and ".part" 5, so a size above 12 demands at least one byte between
    // them, as temporaryName always gives.
    return name.startsWith(".vorla-") && name.endsWith(".part") && name.size() > 12;
}

void FileCopier::removeLeftovers(int dir)
{
    QList<QByteArray> names;
    // A folder that cannot be listed is left as it is, without error.
    if (fsops::listNames(dir, names) != 0)
        return;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    for (const QByteArray& name : std::as_const(names)) {
        if (!isTemporaryName(name))
            continue;
        const int fd =
            ::openat(dir, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        // The lock test works because createTemporary takes LOCK_EX on every named temporary it
        // makes, held through its descriptor until release() closes it.
        struct stat st;
        struct stat named;
        // Ours to remove: a file nobody holds the lock of, not written to for a minute,
        // and still the file of that name.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && now - st.st_mtime > 60
            && ::flock(fd, LOCK_EX | LOCK_NB) == 0
            && ::fstatat(dir, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0
            && named.st_dev == st.st_dev && named.st_ino == st.st_ino)
            ::unlinkat(dir, name.constData(), 0);
        ::close(fd);
    }
}

int FileCopier::renameNoReplace(int fromDir, const QByteArray& from, int toDir,
                                const QByteArray& to)
{
    // RENAME_NOREPLACE makes the check and the rename one step: an existing target gives EEXIST.
    if (::renameat2(fromDir, from.constData(), toDir, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    // EINVAL or ENOSYS mean the flag is not supported here; any other errno is a real failure of
    // the rename.
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // File systems without the flag get a look first, which only a racing process beats.
    struct stat st;
    if (::fstatat(toDir, to.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        return EEXIST;
    return ::renameat(fromDir, from.constData(), toDir, to.constData()) == 0 ? 0 : errno;
}

int FileCopier::createTemporary(const DirRef& dir, mode_t mode, PendingFile& file, bool exposedMode)
{
    // Once O_TMPFILE has been refused, m_unnamed stays false, so every later file of this copier
    // goes straight to a named temporary.
    if (m_unnamed && procFdUsable()) {
        // O_TMPFILE on "." makes a file with no name in that folder, which vanishes by itself if
        // it is never linked.
        const int fd = ::openat(dir->fd(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        if (fd >= 0) {
            // It gets a temporary name for a moment when it replaces an item.
            (void)::flock(fd, LOCK_EX | LOCK_NB);
            file.fd = fd;
            return 0;
        }
        // EOPNOTSUPP, EISDIR and EINVAL are how a kernel or file system says it has no O_TMPFILE;
        // other errors end the attempt.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return errno;
        m_unnamed = false;
    }
    // A named one can be seen while it is written: the owner's alone until it is done.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Up to 100 random names; O_CREAT with O_EXCL fails with EEXIST on any existing name, a
        // link included, and leads to another try.
        const QByteArray temp = temporaryName();
        const int fd = ::openat(dir->fd(), temp.constData(),
                                O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW,
                                exposedMode ? mode : 0600);
        if (fd >= 0) {
            // Held while it is written: a later copy into the folder leaves it alone.
            (void)::flock(fd, LOCK_EX | LOCK_NB);
            file.fd = fd;
            file.tempName = temp;
            return 0;
        }
        if (errno != EEXIST)
            return errno;
    }
    // All 100 names were taken.
    return EEXIST;
}

void FileCopier::release(PendingFile& file)
{
    // A file that place() has named keeps no tempName, so this unlinks only a temporary that was
    // never placed.
    if (!file.tempName.isEmpty())
        ::unlinkat(file.dir->fd(), file.tempName.constData(), 0);
    file.tempName.clear();
    if (file.fd >= 0)
        ::close(file.fd);
    file.fd = -1;
}

int FileCopier::openSource(int srcDir, const QByteArray& srcName, struct statx& st,
                           const struct statx* expected)
{
    const int fd = ::openat(srcDir, srcName.constData(),
                            O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    // Returns the descriptor or a negated errno; a symbolic link (ELOOP under O_NOFOLLOW) becomes
    // -ENOENT, and O_NONBLOCK keeps the open from waiting on a FIFO, which the regular-file check
    // below then turns away.
    if (fd < 0)
        return errno == ELOOP ? -ENOENT : -errno;
    // expected, when given, is an earlier statx of the item; a different inode means the name now
    // leads elsewhere.
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS, &st) != 0 || !S_ISREG(st.stx_mode)
        || (expected && st.stx_ino != expected->stx_ino)) {
        ::close(fd);
        return -ENOENT; // replaced by something else since it was looked at
    }
    return fd;
}

int FileCopier::copyFile(int src, const QByteArray& srcPath, const struct statx& st,
                         const DirRef& dir, const QByteArray& name, bool replace, bool keepTimes,
                         PlacedFn placed, bool checkSource)
{
    // Above 1 MiB the kernel is told the source is read in order, for more read-ahead.
    if (st.stx_size > (1 << 20))
        ::posix_fadvise(src, 0, 0, POSIX_FADV_SEQUENTIAL);
    PendingFile file;
    file.dir = dir;
    file.name = name;
    file.replace = replace;
    file.placed = std::move(placed);
    // Made with the source's permissions (the umask applies), so that most copies need
    // no change of mode afterwards.
    int error = createTemporary(dir, st.stx_mode & 0777, file);
    struct stat made;
    // made holds the owner, group and mode the new file got, so applyAttributes can skip changes
    // it already has.
    if (!error && ::fstat(file.fd, &made) != 0)
        error = errno;
    if (!error)
        error = copyData(src, file.fd, st, srcPath);
    if (!error)
        applyAttributes(src, file.fd, st, keepTimes, true, &made);
    // With checkSource, a change of size or modification time during the copy makes it ESTALE, and
    // the copy is thrown away.
    if (!error && checkSource) {
        struct statx after;
        if (::statx(src, "", AT_EMPTY_PATH, STATX_BASIC_STATS, &after) != 0
            || after.stx_size != st.stx_size || after.stx_mtime.tv_sec != st.stx_mtime.tv_sec
            || after.stx_mtime.tv_nsec != st.stx_mtime.tv_nsec)
            error = ESTALE;
    }
    if (error) {
        release(file);
        return error;
    }
    file.identity.device = dir->device();
    file.identity.inode = made.st_ino;
    file.identity.size = qint64(st.stx_size);
    file.identity.mode = S_IFREG;
    if (keepTimes)
        file.identity.modifiedNs = qint64(st.stx_mtime.tv_sec) * 1000000000 + st.stx_mtime.tv_nsec;
    else
        file.identity.inode = 0; // read when placed
    // The size counts toward BatchBytes; from here the file belongs to the pending list.
    return addPending(std::move(file), qint64(st.stx_size));
}

int FileCopier::writeFile(const DirRef& dir, const QByteArray& name, mode_t mode,
                          const std::function<int(int)>& write, PlacedFn placed)
{
    PendingFile file;
    file.dir = dir;
    file.name = name;
    file.placed = std::move(placed);
    // exposedMode gives a named temporary the requested mode at once, since nothing later sets it.
    int error = createTemporary(dir, mode, file, true);
    if (!error)
        error = write(file.fd);
    if (error) {
        release(file);
        return error;
    }
    // Written files add no bytes, so only the file count can make their batch commit early.
    return addPending(std::move(file), 0);
}

int FileCopier::addPending(PendingFile file, qint64 bytes)
{
    m_pending.append(std::move(file));
    m_pendingBytes += bytes;
    // Returns 0 even when this commit fails: a failure of the flush or of the placing reaches each
    // file through its placed callback.
    if (m_pending.size() >= m_batchFiles || m_pendingBytes >= BatchBytes)
        commit();
    return 0;
}

int FileCopier::copyData(int src, int dst, const struct statx& st, const QByteArray& path)
{
    const qint64 size = qint64(st.stx_size);
    if (size == 0)
        return 0;
    // FICLONE shares the source's blocks with the copy in one call, so the whole size counts as
    // done at once.
    if (m_clone) {
        if (::ioctl(dst, FICLONE, src) == 0) {
            m_context.addBytes(size);
            return m_context.checkpoint() ? 0 : ECANCELED;
        }
        // Running out of room or quota ends the copy; any other failure turns cloning off for the
        // rest of this copier's files.
        if (errno == ENOSPC || errno == EDQUOT)
            return errno;
        m_clone = false;
    }
    // Example: a 1 MiB file using 2048 blocks of 512 bytes has 1048576 bytes allocated, equal to
    // its size, so it is copied as one range; one using 8 blocks has holes and goes through the
    // loop below.
    qint64 done = 0;
    // A file that takes as much room as its size has no holes to look for.
    if (qint64(st.stx_blocks) * 512 >= size)
        return copyRange(src, dst, 0, size, path, done);
    qint64 offset = 0;
    while (offset < size) {
        // SEEK_DATA finds the next byte with data at or after offset, and SEEK_HOLE the end of
        // that run; only runs of data are copied.
        off_t data = ::lseek(src, offset, SEEK_DATA);
        off_t hole = size;
        if (data < 0) {
            // ENXIO means there is no data after offset. Any other failure, such as a file system
            // without SEEK_DATA, copies everything from offset to the end as data.
            if (errno == ENXIO)
                break; // the rest is a hole
            data = offset;
        } else {
            hole = ::lseek(src, data, SEEK_HOLE);
            if (hole < 0 || hole > size)
                hole = size;
        }
        if (data >= size)
            break;
        // Skipped holes still count as progress, so the bytes reported add up to the file's size.
        if (data > offset)
            m_context.addBytes(data - offset);
        if (const int error = copyRange(src, dst, data, hole - data, path, done))
            return error;
        offset = hole;
    }
    // A hole after the last run of data is counted here.
    if (offset < size)
        m_context.addBytes(size - offset);
    // A hole at the end is made by the size alone.
    if (::ftruncate(dst, size) != 0)
        return errno;
    return 0;
}

int FileCopier::copyRange(int src, int dst, qint64 offset, qint64 length, const QByteArray& path,
                          qint64& done)
{
    // Each step is at most chunkBytes and never under 4096 bytes, so progress and cancel are
    // checked between steps.
    const qint64 chunk = qMax<qint64>(m_context.settings().chunkBytes, 4096);
    while (length > 0) {
        qint64 copied = 0;
        const qint64 step = qMin(length, chunk);
        if (m_rangeCopy) {
            // Offsets of its own leave the descriptors' file positions alone, as with pread and
            // pwrite.
            loff_t in = offset;
            loff_t out = offset;
            const ssize_t n = ::copy_file_range(src, &in, dst, &out, size_t(step), 0);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                // These errors mean copy_file_range cannot serve these files (across file systems,
                // unsupported, or a descriptor it will not take); the copier uses pread/pwrite
                // from now on and retries the same step.
                if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP
                    || errno == EBADF) {
                    m_rangeCopy = false;
                    continue;
                }
                return errno;
            }
            copied = n;
        } else {
            if (!m_buffer)
                m_buffer.reset(new char[BufferSize]);
            while (copied < step) {
                const ssize_t n =
                    ::pread(src, m_buffer.get(), size_t(qMin<qint64>(step - copied, BufferSize)),
                            off_t(offset + copied));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n < 0)
                    return errno;
                if (n == 0)
                    break;
                // pwrite may write less than asked; the loop goes on from where it stopped.
                for (ssize_t written = 0; written < n;) {
                    const ssize_t w = ::pwrite(dst, m_buffer.get() + written, size_t(n - written),
                                               off_t(offset + copied + written));
                    if (w < 0 && errno == EINTR)
                        continue;
                    if (w < 0)
                        return errno;
                    written += w;
                }
                copied += n;
            }
        }
        // Zero bytes where more were expected means the source ended early.
        if (copied == 0)
            return ESTALE; // the source got shorter while it was copied
        offset += copied;
        length -= copied;
        done += copied;
        m_context.addBytes(copied);
        // chunkHook gets the bytes done so far for this file, summed over all its ranges.
        if (m_context.settings().chunkHook)
            m_context.settings().chunkHook(path, done);
        if (!m_context.checkpoint())
            return ECANCELED;
    }
    return 0;
}

void FileCopier::copyAttributes(int srcFd, int dstFd, const struct statx& st, bool keepTimes,
                                bool withMode, const struct stat* now)
{
    // Uses the process's effective ids as they are now, not the ones the copier stored when it was
    // made.
    applyAttributes(srcFd, dstFd, st, keepTimes, withMode, now, ::geteuid(), ::getegid());
}

void FileCopier::applyAttributes(int srcFd, int dstFd, const struct statx& st, bool keepTimes,
                                 bool withMode, const struct stat* now, uid_t euid, gid_t egid)
{
    // Extended attributes where the target takes them; what it refuses is left out.
    ssize_t length = ::flistxattr(srcFd, nullptr, 0);
    // The first call asks for the size of the name list and the second fills it; each name in the
    // list ends with a NUL.
    if (length > 0) {
        QByteArray names(length, Qt::Uninitialized);
        length = ::flistxattr(srcFd, names.data(), size_t(length));
        QByteArray value;
        // If the second listing fails, length is negative and no attribute is copied; an attribute
        // that cannot be read is skipped.
        for (qsizetype at = 0; length > 0 && at < length;) {
            const char* name = names.constData() + at;
            at += qsizetype(std::strlen(name)) + 1;
            const ssize_t size = ::fgetxattr(srcFd, name, nullptr, 0);
            if (size < 0)
                continue;
            value.resize(size);
            const ssize_t got = ::fgetxattr(srcFd, name, value.data(), size_t(size));
            if (got >= 0)
                (void)::fsetxattr(dstFd, name, value.constData(), size_t(got), 0);
        }
    }
    // mode starts with the source's permissions and set-id bits and loses set-id bits below where
    // they cannot be kept.
    mode_t mode = st.stx_mode & 07777;
    bool owned = true; // the owner the copy has is the source's, or it needs no set-id bits
    // Whether the copy already has the source's owner and group; known only when its stat is
    // given.
    const bool sameOwner = now && now->st_uid == st.stx_uid && now->st_gid == st.stx_gid;
    // As root the owner is copied; a failed fchown leaves owned false, so the mode is set again.
    if (euid == 0) {
        if (!sameOwner)
            owned = ::fchown(dstFd, st.stx_uid, st.stx_gid) == 0;
    } else {
        // A copy that isn't the owner's doesn't keep set-user-id; nor set-group-id
        // unless the group could be kept.
        if (st.stx_uid != euid)
            mode &= ~S_ISUID;
        // The group the copy has now, or the effective group it was made with when its stat is not
        // given.
        const gid_t group = now ? now->st_gid : egid;
        if (st.stx_gid != group && ::fchown(dstFd, uid_t(-1), st.stx_gid) != 0)
            mode &= ~S_ISGID;
        else if (st.stx_gid != group)
            owned = false; // the change of group cleared the set-id bits: set them again
    }
    // Example: a 4755 file owned by someone else, copied by a non-root user, becomes 0755 and is
    // always set, as the owner differs; a 0644 file of one's own whose copy is already 0644 skips
    // fchmod.
    if (withMode && (!now || !owned || !sameOwner || (now->st_mode & 07777) != mode))
        (void)::fchmod(dstFd, mode);
    if (keepTimes) {
        const timespec times[2] = {toTimespec(st.stx_atime), toTimespec(st.stx_mtime)};
        (void)::futimens(dstFd, times);
    }
}

void FileCopier::finishFolder(const QByteArray& path, const struct statx& st)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    mode_t mode = st.stx_mode & 07777;
    // As in applyAttributes, set-user-id is dropped when a non-root user copies someone else's
    // folder; the folder's owner and group are left alone.
    if (::geteuid() != 0 && st.stx_uid != ::geteuid())
        mode &= ~S_ISUID;
    (void)::fchmod(fd, mode);
    // Any entry made in the folder after this changes its modification time again.
    const timespec times[2] = {toTimespec(st.stx_atime), toTimespec(st.stx_mtime)};
    (void)::futimens(fd, times);
    ::close(fd);
}

void FileCopier::copyLinkAttributes(int dir, const QByteArray& name, const struct statx& st)
{
    // Only root can give a link another owner; fchownat and utimensat act on the link itself, not
    // on its target.
    if (::geteuid() == 0)
        (void)::fchownat(dir, name.constData(), st.stx_uid, st.stx_gid, AT_SYMLINK_NOFOLLOW);
    const timespec times[2] = {toTimespec(st.stx_atime), toTimespec(st.stx_mtime)};
    (void)::utimensat(dir, name.constData(), times, AT_SYMLINK_NOFOLLOW);
}

int FileCopier::place(PendingFile& file)
{
    const int dir = file.dir->fd();
    // Fills an identity that copyFile left incomplete from the file as it is now, before it gets
    // its name.
    if (!file.identity.valid()) {
        struct stat st;
        if (::fstat(file.fd, &st) == 0)
            file.identity = {file.dir->device(), st.st_ino, qint64(st.st_size),
                             qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                             st.st_mode};
    }
    if (file.tempName.isEmpty()) {
        char proc[40];
        std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", file.fd);
        // /proc/self/fd/N with AT_SYMLINK_FOLLOW links the open, nameless file itself; linkat
        // never replaces, so a taken name gives EEXIST.
        if (!file.replace)
            return ::linkat(AT_FDCWD, proc, dir, file.name.constData(), AT_SYMLINK_FOLLOW) == 0
                       ? 0
                       : errno;
        // Replacing: a name of its own first, then renamed over the old item at once.
        for (int attempt = 0; file.tempName.isEmpty(); ++attempt) {
            const QByteArray temp = temporaryName();
            if (::linkat(AT_FDCWD, proc, dir, temp.constData(), AT_SYMLINK_FOLLOW) == 0)
                file.tempName = temp;
            else if (errno != EEXIST || attempt > 100)
                return errno;
        }
    }
    // With replace, renameat puts the file over the old item in one step; without it, an existing
    // name gives EEXIST.
    const int error =
        file.replace ? (
            ::renameat(dir, file.tempName.constData(), dir, file.name.constData()) == 0 ? 0 : errno)
                     : renameNoReplace(dir, file.tempName, dir, file.name);
    // Once named, the file has no temporary name left for release() to unlink.
    if (error == 0)
        file.tempName.clear();
    return error;
}

int FileCopier::commit()
{
    if (m_pending.isEmpty())
        return 0;
    // A few files are flushed one by one; many at once by flushing their file system,
    // which costs one wait instead of one per file.
    int error = 0;
    // Example: 3 pending files get three fdatasync calls; 50 files on two file systems get two
    // syncfs calls, one per device.
    if (m_pending.size() <= 4) {
        for (const PendingFile& file : std::as_const(m_pending))
            if (::fdatasync(file.fd) != 0) {
                error = errno;
                break;
            }
    } else {
        QSet<dev_t> flushed;
        for (const PendingFile& file : std::as_const(m_pending)) {
            if (flushed.contains(file.dir->device()))
                continue;
            if (::syncfs(file.fd) != 0) {
                error = errno;
                break;
            }
            flushed.insert(file.dir->device());
        }
    }
    // The pending list is emptied before any file is placed, so each batch is placed and reported
    // once.
    QList<PendingFile> files = std::exchange(m_pending, {});
    m_pendingBytes = 0;
    for (PendingFile& file : files) {
        // A failed flush fails every file of the batch: none is placed, and release() removes each
        // temporary.
        const int placeError = error ? error : place(file);
        release(file);
        if (file.placed)
            file.placed(placeError, file.identity);
    }
    return error;
}

void FileCopier::discard()
{
    QList<PendingFile> files = std::exchange(m_pending, {});
    m_pendingBytes = 0;
    // Each file still waiting is removed unplaced and reported with ECANCELED.
    for (PendingFile& file : files) {
        release(file);
        if (file.placed)
            file.placed(ECANCELED, file.identity);
    }
}
