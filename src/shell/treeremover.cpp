/*
 * Removes a tree depth first through directory descriptors. remove stats the item, unlinks
 * anything that is not a folder and hands folders to removeFolder, which opens the folder, checks
 * that it lies on its parent's device, removes each child through remove and then removes the
 * folder itself. Failures inside a folder go to the job context and add to m_failures, which grows
 * across calls until resetFailures; only the errno of the top item is returned. count walks the
 * same tree beforehand to fill the job's totals.
 */
#include "shell/treeremover.h"

#include "shell/filecopier.h"
#include "shell/fsops.h"
#include "shell/jobcontext.h"
#include "shell/jobmessages.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/sysmacros.h>
#include <unistd.h>

void TreeRemover::count(int dir, const QByteArray& name)
{
    // The item counts before its type is known, so a folder adds itself plus one for every entry
    // found under it.
    m_context.count(0, 1);
    struct statx st;
    // Items that can't be statted, and all non-folders, end the walk here; counting reports no
    // errors.
    if (fsops::statAt(dir, name, st) != 0 || !S_ISDIR(st.stx_mode))
        return;
    const DirRef folder = DirHandle::open(dir, name, false);
    QList<QByteArray> names;
    if (!folder || fsops::listNames(folder->fd(), names) != 0)
        return;
    for (const QByteArray& child : std::as_const(names)) {
        count(folder->fd(), child);
        // Checked after each child, so a deep walk stops soon after a cancel.
        if (m_context.cancelled())
            return;
    }
}

int TreeRemover::remove(int dir, const QByteArray& name, const QByteArray& path)
{
    // A false checkpoint means the job was cancelled; ECANCELED then travels up through
    // removeFolder, which stops its loop on it.
    if (!m_context.checkpoint())
        return ECANCELED;
    m_context.setCurrent(path);
    struct statx st;
    if (const int error = fsops::statAt(dir, name, st))
        return error;
    if (!S_ISDIR(st.stx_mode)) {
        // Counted before the unlink, so a failed unlink still advances the progress.
        m_context.addItems(1);
        return ::unlinkat(dir, name.constData(), 0) == 0 ? 0 : errno;
    }
    // The folder's own device goes down, so a child on another device is recognised from its stat
    // without being opened.
    return removeFolder(dir, name, path, makedev(st.stx_dev_major, st.stx_dev_minor));
}

int TreeRemover::removeFolder(int dir, const QByteArray& name, const QByteArray& path, dev_t device)
{
    int error = 0;
    const DirRef folder = DirHandle::open(dir, name, false, &error);
    if (!folder)
        return error;
    struct stat parent;
    // Catches a mount on the named folder itself, which the device check on children can't see for
    // the top item; if fstat fails, this check is skipped.
    if (::fstat(dir, &parent) == 0 && folder->device() != parent.st_dev)
        return EXDEV; // another file system is mounted here
    QList<QByteArray> names;
    if ((error = fsops::listNames(folder->fd(), names)))
        return error;
    for (const QByteArray& child : std::as_const(names)) {
        const QByteArray childPath = fsops::join(path, child);
        struct statx st;
        if (fsops::statAt(folder->fd(), child, st) != 0)
            continue; // gone meanwhile: nothing to do
        // A child folder on another device is a mount point: it is reported and left, so the later
        // removal of this folder fails.
        if (S_ISDIR(st.stx_mode) && makedev(st.stx_dev_major, st.stx_dev_minor) != device) {
            ++m_failures;
            m_context.fail(childPath, Problem::MountPoint, EXDEV, false);
            continue;
        }
        error = remove(folder->fd(), child, childPath);
        if (error == ECANCELED)
            return error;
        // ENOENT means the child went meanwhile, which counts as removed.
        if (error && error != ENOENT) {
            ++m_failures;
            m_context.fail(childPath, jobmessages::problemOf(error), error, false);
        }
    }
    m_context.addItems(1);
    if (::unlinkat(dir, name.constData(), AT_REMOVEDIR) == 0)
        return 0;
    // What failed inside was reported already; the folder stays for it.
    return m_failures ? ENOTEMPTY : errno;
}
