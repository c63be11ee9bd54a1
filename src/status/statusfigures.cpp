/*
 * Reads the two status bar figures of a folder on detached tasks. request drops earlier tasks,
 * raises m_generation and starts one task for each figure through m_space and m_bytes. A result is
 * emitted only if the generation its task captured is still the current one. cancel raises the
 * generation too, so no result of an older request is emitted, whatever dropAll leaves running.
 * The default readers find the mount and free space of the folder and add up the sizes of the
 * entries directly in it.
 */
#include "status/statusfigures.h"

#include "shell/computerfolder.h"
#include "shell/fsname.h"
#include "shell/mounttable.h"

#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

StatusFiguresReader::StatusFiguresReader(QObject* parent)
    : StatusFiguresReader(readDriveSpace, readFolderBytes, parent)
{}

StatusFiguresReader::StatusFiguresReader(SpaceFn space, BytesFn bytes, QObject* parent)
    : QObject(parent), m_space(std::move(space)), m_bytes(std::move(bytes))
{}

DriveSpace StatusFiguresReader::readDriveSpace(const ShellFolder& folder)
{
    DriveSpace space;
    // A virtual folder keeps an empty drive and -1 for the space.
    if (folder.kind() != ShellFolder::Kind::FileSystem)
        return space;
    // The mount table names the mount by path; a link may lead onto another one.
    QByteArray path = folder.path();
    // Links are resolved so that a folder reached through a link matches the mount it really lies
    // on; if realpath fails, the path as given is used.
    if (char* real = ::realpath(path.constData(), nullptr)) {
        path = real;
        ::free(real);
    }
    const MountTable mounts = MountTable::current();
    const MountEntry* mount = mounts.find(path);
    // With no matching mount entry, the drive is shown as "/".
    space.drive = mount ? fsname::display(fsname::decode(mount->mountPoint)) : QStringLiteral("/");
    space.available = volumeSpace(ShellFolder::fromPath(path)).available;
    return space;
}

qint64 StatusFiguresReader::readFolderBytes(const ShellFolder& folder,
                                            const std::atomic<bool>& cancelled)
{
    if (folder.kind() != ShellFolder::Kind::FileSystem)
        return 0;
    // After fdopendir, closedir closes this descriptor; it is closed by hand only when fdopendir
    // fails.
    const int fd = ::open(folder.path().constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return 0;
    }
    qint64 total = 0;
    // Checked before each entry; a cancelled read returns the partial total.
    while (!cancelled) {
        const dirent* entry = ::readdir(dir);
        if (!entry)
            break;
        // DT_DIR entries are skipped without a stat. Entries whose type the listing leaves unknown
        // are statted, and folders among them are dropped by the S_ISDIR test below.
        if (entry->d_type == DT_DIR)
            continue; // "." and ".." among them
        struct statx sx;
        // The first stat follows links, so a link counts the size of what it leads to. If that
        // fails, the link itself is statted: a dangling link counts its own size.
        if (::statx(fd, entry->d_name, 0, STATX_TYPE | STATX_SIZE, &sx) != 0
            && ::statx(fd, entry->d_name, AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_SIZE, &sx) != 0)
            continue; // gone, or a link that leads nowhere and is gone too
        if (!S_ISDIR(sx.stx_mode))
            total += qint64(sx.stx_size);
    }
    ::closedir(dir);
    return total;
}

void StatusFiguresReader::request(const ShellFolder& folder)
{
    m_tasks.dropAll();
    // Captured by both tasks and compared on delivery.
    const int generation = ++m_generation;
    // Two threads: the space of the drive need not wait for a large folder to be read.
    m_tasks.start([folder, space = m_space](const std::atomic<bool>&) { return space(folder); },
                  [this, generation, folder](const DriveSpace& found) {
                      // A result from a request that was replaced or cancelled is dropped here.
                      if (generation == m_generation)
                          emit driveSpaceRead(folder, found);
                  });
    m_tasks.start([folder, bytes = m_bytes](
                      const std::atomic<bool>& cancelled) { return bytes(folder, cancelled); },
                  [this, generation, folder](qint64 total) {
                      if (generation == m_generation)
                          emit folderBytesRead(folder, total);
                  });
}

void StatusFiguresReader::cancel()
{
    m_tasks.dropAll();
    ++m_generation;
}
