#include "stores/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

FileError::FileError(const QString& path, const QString& reason)
    : std::runtime_error(QStringLiteral("无法创建文件 \"%1\"。%2").arg(path, reason).toStdString()),
      m_path(path)
{}

namespace {

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    void reset(int fd)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

// NAME.XXXXXX, the shape mkstemp gives (and Qt's QSaveFile gave).
constexpr int SuffixLength = 6;

QByteArray temporaryName(const QByteArray& name)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray out = name + '.';
    for (int i = 0; i < SuffixLength; ++i)
        out += letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
    return out;
}

bool isTemporaryNameOf(const QByteArray& candidate, const QByteArray& name)
{
    if (candidate.size() != name.size() + 1 + SuffixLength || !candidate.startsWith(name)
        || candidate[name.size()] != '.')
        return false;
    for (qsizetype i = name.size() + 1; i < candidate.size(); ++i) {
        const char c = candidate[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// Removes the leftovers of name in the open folder; a leftover a save still holds
// locked is left alone.
int removeStale(int folder, const QByteArray& name)
{
    const int scan = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (scan < 0)
        return 0;
    DIR* dir = ::fdopendir(scan);
    if (!dir) {
        ::close(scan);
        return 0;
    }
    QList<QByteArray> candidates;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray candidate(entry->d_name);
        if (isTemporaryNameOf(candidate, name))
            candidates << candidate;
    }
    ::closedir(dir);

    int removed = 0;
    for (const QByteArray& candidate : std::as_const(candidates)) {
        Descriptor fd(::openat(folder, candidate.constData(),
                               O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat held, named;
        if (fd.get() < 0 || ::fstat(fd.get(), &held) != 0 || !S_ISREG(held.st_mode))
            continue;
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
            continue; // a save is writing it
        // The name must still be the file we locked: a save that just finished has
        // renamed it away, and a new one may have taken the name since.
        if (::fstatat(folder, candidate.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0
            || named.st_dev != held.st_dev || named.st_ino != held.st_ino)
            continue;
        if (::unlinkat(folder, candidate.constData(), 0) == 0)
            ++removed;
    }
    return removed;
}

bool writeAll(int fd, const QByteArray& data)
{
    const char* p = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0) {
            errno = EIO;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

} // namespace

int removeStaleTemporaryFiles(const QStringList& paths)
{
    int removed = 0;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        Descriptor folder(::open(QFile::encodeName(info.absolutePath()).constData(),
                                 O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (folder.get() >= 0)
            removed += removeStale(folder.get(), QFile::encodeName(info.fileName()));
    }
    return removed;
}

void writeFileAtomically(const QString& path, const QByteArray& data)
{
    // A state file that is a symbolic link stays one: its target is replaced.
    QFileInfo info(path);
    for (int hops = 0; hops < 40 && info.isSymLink(); ++hops)
        info.setFile(info.symLinkTarget());
    const QByteArray name = QFile::encodeName(info.fileName());
    auto fail = [&path](int error) { throw FileError(path, systemErrorText(error)); };

    Descriptor folder(::open(QFile::encodeName(info.absolutePath()).constData(),
                             O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0)
        fail(errno);
    removeStale(folder.get(), name);

    // An unnamed file cannot be left behind by a kill before it is linked. Where the
    // file system has none, a named one from the start, locked at once.
    QByteArray temporary;
    Descriptor file(::openat(folder.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    if (file.get() < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        do {
            temporary = temporaryName(name);
            file.reset(::openat(folder.get(), temporary.constData(),
                                O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666));
        } while (file.get() < 0 && errno == EEXIST);
    }
    if (file.get() < 0)
        fail(errno);
    // Held until the file has its final name or is gone; closing releases it.
    ::flock(file.get(), LOCK_EX);

    auto failAndRemove = [&](int error) {
        if (!temporary.isEmpty())
            ::unlinkat(folder.get(), temporary.constData(), 0);
        fail(error);
    };
    // The replacement keeps the permissions of the file it replaces.
    struct stat old;
    if (::fstatat(folder.get(), name.constData(), &old, 0) == 0 && S_ISREG(old.st_mode))
        ::fchmod(file.get(), old.st_mode & 07777);
    if (!writeAll(file.get(), data))
        failAndRemove(errno);
    // The rename must not reach the disk before the data does.
    if (::fsync(file.get()) != 0)
        failAndRemove(errno);
    if (temporary.isEmpty()) {
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(file.get());
        int linked;
        do {
            temporary = temporaryName(name);
            linked = ::linkat(AT_FDCWD, self.constData(), folder.get(), temporary.constData(),
                              AT_SYMLINK_FOLLOW);
        } while (linked != 0 && errno == EEXIST);
        if (linked != 0) {
            temporary.clear();
            fail(errno);
        }
    }
    if (::renameat(folder.get(), temporary.constData(), folder.get(), name.constData()) != 0)
        failAndRemove(errno);
    // Without this, a power loss could bring back the old file, or leave neither.
    // Some file systems cannot flush a folder (EINVAL); they have nothing to lose here.
    if (::fsync(folder.get()) != 0 && errno != EINVAL)
        fail(errno);
}
