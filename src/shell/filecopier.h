#pragma once
// How a file is copied so that nothing half-written ever has the real name: its bytes
// go into a file without a name (O_TMPFILE) or, where the file system can't make one,
// under a hidden temporary name, in the target folder; files are flushed to disk in
// batches and only then given their names. A cancel, a crash or a full disk leaves at
// most a hidden temporary file, never a partial file under the real name; the next copy
// into the folder removes such a file.
//
// Bytes are copied by reflink where the file system offers it, else copy_file_range,
// else read and write; holes of sparse files stay holes. Mode, owner (where allowed),
// times and extended attributes (where the target supports them) come along.

#include "shell/filejobtypes.h"

#include <QByteArray>
#include <QList>
#include <functional>
#include <memory>
#include <sys/stat.h>

class JobContext;

/// An open folder, kept open as long as something refers to it.
class DirHandle {
public:
    /// Opens the folder name in atFd; a final symbolic link is followed only with
    /// follow (the folder a user names), never inside a tree being worked on.
    static std::shared_ptr<DirHandle> open(int atFd, const QByteArray& name, bool follow,
                                           int* error = nullptr);
    ~DirHandle();
    int fd() const { return m_fd; }
    dev_t device() const { return m_device; }
    ino_t inode() const { return m_inode; }

private:
    DirHandle(int fd, dev_t device, ino_t inode) : m_fd(fd), m_device(device), m_inode(inode) {}
    int m_fd;
    dev_t m_device;
    ino_t m_inode;
};
using DirRef = std::shared_ptr<DirHandle>;

/// Called once a written file has its name (error 0; identity tells the file as it is
/// then) or was given up (the errno).
using PlacedFn = std::function<void(int error, const FileIdentity& identity)>;

/// A written file waiting to get its name.
struct PendingFile {
    int fd = -1;
    DirRef dir;
    QByteArray tempName;  ///< empty for a file without a name
    QByteArray name;      ///< the name it gets
    bool replace = false; ///< may replace an existing item of that name
    FileIdentity identity;
    PlacedFn placed;
};

class FileCopier {
public:
    explicit FileCopier(JobContext& context);
    ~FileCopier();
    FileCopier(const FileCopier&) = delete;
    FileCopier& operator=(const FileCopier&) = delete;

    /// Opens the regular file name in srcDir to copy it; st gets its details. When
    /// expected is given (what the file was seen as), another item found there gives
    /// ENOENT, as does anything but a regular file. Returns the descriptor or -errno.
    static int openSource(int srcDir, const QByteArray& srcName, struct statx& st,
                          const struct statx* expected);

    /// Copies the open regular file src (with details st) into a new file in dir, to be
    /// named name at the next commit (placed is called then). Returns 0 once the file
    /// waits in the batch, else the errno (ECANCELED for a cancel); on an error nothing
    /// is left behind. A copy that must not go on when the source changed meanwhile (a
    /// move) passes checkSource: such a change gives ESTALE.
    int copyFile(int src, const QByteArray& srcPath, const struct statx& st, const DirRef& dir,
                 const QByteArray& name, bool replace, bool keepTimes, PlacedFn placed,
                 bool checkSource = false);

    /// Makes a new file in dir from data written by write(fd) (for new items from a
    /// template). Same rules as copyFile.
    int writeFile(const DirRef& dir, const QByteArray& name, mode_t mode,
                  const std::function<int(int fd)>& write, PlacedFn placed);

    /// Flushes the waiting files and gives them their names. Returns 0, or the errno
    /// of the flush (then none of them got its name).
    int commit();
    /// Drops the waiting files (their placed callbacks get ECANCELED).
    void discard();
    bool hasPending() const { return !m_pending.isEmpty(); }

    /// Copies extended attributes, owner, mode and (with keepTimes) times of src to dst;
    /// dst is as described by now (what it was made with), so that owner and mode are
    /// set only where they differ.
    static void copyAttributes(int srcFd, int dstFd, const struct statx& st, bool keepTimes,
                               bool withMode = true, const struct stat* now = nullptr);
    /// Sets mode and times of the folder at path from st, after its contents are done.
    static void finishFolder(const QByteArray& path, const struct statx& st);
    /// Owner and times of a link made in dir.
    static void copyLinkAttributes(int dir, const QByteArray& name, const struct statx& st);
    /// renameat that never replaces an existing item (atomically where the file system
    /// can). Returns 0 or the errno.
    static int renameNoReplace(int fromDir, const QByteArray& from, int toDir,
                               const QByteArray& to);
    /// A hidden name for a temporary item that is free in dir.
    static QByteArray temporaryName();
    /// Whether name is one temporaryName() makes.
    static bool isTemporaryName(const QByteArray& name);
    /// Removes the temporary files of copies in the folder that nobody writes any more
    /// (a copy killed midway): a copy holds a lock on its file while it writes it, and a
    /// file written to within the last minute is left alone too.
    static void removeLeftovers(int dir);

    /// Bytes of a copy that aren't flushed yet beyond which the batch is committed.
    /// Bytes of copies not yet flushed, and files, beyond which the batch is committed:
    /// each flush of a disk costs a wait, so it comes once per many small files. The
    /// waiting files hold descriptors, so their number keeps well below the limit.
    static constexpr qint64 BatchBytes = 128 << 20;
    static constexpr int BatchFiles = 256;

private:
    int createTemporary(const DirRef& dir, mode_t mode, PendingFile& file,
                        bool exposedMode = false);
    void release(PendingFile& file);
    int copyData(int src, int dst, const struct statx& st, const QByteArray& path);
    void applyAttributes(int srcFd, int dstFd, const struct statx& st, bool keepTimes,
                         bool withMode, const struct stat* now)
    {
        applyAttributes(srcFd, dstFd, st, keepTimes, withMode, now, m_euid, m_egid);
    }
    static void applyAttributes(int srcFd, int dstFd, const struct statx& st, bool keepTimes,
                                bool withMode, const struct stat* now, uid_t euid, gid_t egid);
    int copyRange(int src, int dst, qint64 offset, qint64 length, const QByteArray& path,
                  qint64& done);
    int place(PendingFile& file);
    int addPending(PendingFile file, qint64 bytes);

    JobContext& m_context;
    QList<PendingFile> m_pending;
    qint64 m_pendingBytes = 0;
    bool m_rangeCopy = true; // copy_file_range works between these file systems
    bool m_clone = true;     // reflinks may work
    bool m_unnamed = true;   // files without a name can be made in the target
    int m_batchFiles;
    uid_t m_euid;
    gid_t m_egid;
    std::unique_ptr<char[]> m_buffer;
};
