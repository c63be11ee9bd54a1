/*
 * Changes owner, group and permission bits of the job's paths on the worker thread and reports
 * through the JobContext. run works in two passes. The first counts every item: count recurses
 * into folders when the change is recursive and stays on one device, and then countingDone is
 * called. The second pass handles each top-level path: it stats the path through a handle on its
 * parent, applies the change, and walks a folder's contents by the same device rule. Failures
 * below a top-level item are reported one by one and also summed into that item's result; a cancel
 * stops the walk and marks the remaining top-level items as not done.
 */
#include "shell/attributework.h"

#include "shell/filecopier.h"
#include "shell/fsops.h"
#include "shell/jobcontext.h"
#include "shell/jobmessages.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/sysmacros.h>
#include <unistd.h>

// Returns 0 or an errno. Owner and group go first, with -1 for an id that is kept, so changing
// only the owner leaves the group as it is. A link gets the owner change but never a mode change.
int AttributeWork::apply(int dir, const QByteArray& name, const struct statx& st)
{
    if (m_change.owner >= 0 || m_change.group >= 0) {
        const uid_t owner = m_change.owner >= 0 ? uid_t(m_change.owner) : uid_t(-1);
        const gid_t group = m_change.group >= 0 ? gid_t(m_change.group) : gid_t(-1);
        if (::fchownat(dir, name.constData(), owner, group, AT_SYMLINK_NOFOLLOW) != 0)
            return errno;
    }
    if (S_ISLNK(st.stx_mode))
        return 0;
    const bool folder = S_ISDIR(st.stx_mode);
    const quint32 mask = (folder ? m_change.folderMask : m_change.fileMask) & 07777;
    if (!mask)
        return 0;
    // Read again: a new owner may have cleared set-id bits.
    struct statx now;
    if (const int error = fsops::statAt(dir, name, now))
        return error;
    // Example: mode 0755 with mask 0022 and bits 0020 gives (0755 & ~0022) | (0020 & 0022) = 0775,
    // which sets group write and keeps others' write clear.
    const mode_t mode = (now.stx_mode & 07777 & ~mask)
                        | ((folder ? m_change.folderBits : m_change.fileBits) & mask);
    // An item whose bits already match gets no chmod call and counts as done.
    if ((now.stx_mode & 07777) == mode)
        return 0;
    return ::fchmodat(dir, name.constData(), mode, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
}

void AttributeWork::count(int dir, const QByteArray& name, const struct statx& st)
{
    // Each item counts once before anything is changed. Counting ignores errors: an item that
    // cannot be opened, listed or statted simply adds nothing below it.
    m_context->count(0, 1);
    if (!m_change.recursive || !S_ISDIR(st.stx_mode))
        return;
    const DirRef folder = DirHandle::open(dir, name, false);
    QList<QByteArray> names;
    if (!folder || fsops::listNames(folder->fd(), names) != 0)
        return;
    for (const QByteArray& child : std::as_const(names)) {
        struct statx cst;
        // Only children on the folder's own device are counted, which matches walk, since walk
        // skips mount points below.
        if (fsops::statAt(folder->fd(), child, cst) == 0
            && folder->device() == makedev(cst.stx_dev_major, cst.stx_dev_minor))
            count(folder->fd(), child, cst);
    }
}

void AttributeWork::walk(int dir, const QByteArray& name, const QByteArray& path,
                         const struct statx& st, int& failures)
{
    const DirRef folder = DirHandle::open(dir, name, false);
    QList<QByteArray> names;
    if (!folder || fsops::listNames(folder->fd(), names) != 0)
        return;
    for (const QByteArray& child : std::as_const(names)) {
        // On a cancel this level returns at once, and each enclosing level returns at its next
        // check.
        if (!m_context->checkpoint())
            return;
        const QByteArray childPath = fsops::join(path, child);
        m_context->setCurrent(childPath);
        struct statx cst;
        if (fsops::statAt(folder->fd(), child, cst) != 0)
            continue;
        if (folder->device() != makedev(cst.stx_dev_major, cst.stx_dev_minor))
            continue; // another file system mounted here
        // A failed child is reported with its full path and added to failures. The walk still goes
        // into a folder whose own change failed.
        const int error = apply(folder->fd(), child, cst);
        m_context->addItems(1);
        if (error) {
            ++failures;
            m_context->fail(childPath, jobmessages::problemOf(error), error, false);
        }
        if (S_ISDIR(cst.stx_mode))
            walk(folder->fd(), child, childPath, cst, failures);
    }
}

void AttributeWork::run(JobContext& context)
{
    m_context = &context;
    // One parent handle is kept per path, from counting through the change pass, so both passes
    // look names up through the same folders. A null handle stands for a parent that could not be
    // opened and becomes ENOENT below.
    QList<DirRef> parents;
    for (const QByteArray& path : std::as_const(m_paths)) {
        const DirRef parent = DirHandle::open(AT_FDCWD, fsops::parentOf(path), true);
        struct statx st;
        if (parent && fsops::statAt(parent->fd(), fsops::nameOf(path), st) == 0)
            count(parent->fd(), fsops::nameOf(path), st);
        parents.append(parent);
    }
    context.countingDone();
    for (qsizetype i = 0; i < m_paths.size(); ++i) {
        const QByteArray& path = m_paths.at(i);
        if (!context.checkpoint()) {
            // After a cancel, each remaining path is still reported, as not done, rather than left
            // out.
            context.fail(path, Problem::Cancelled, 0, true, ItemResult::Outcome::NotDone);
            continue;
        }
        context.setCurrent(path);
        const QByteArray name = fsops::nameOf(path);
        struct statx st;
        int error = parents.at(i) ? fsops::statAt(parents.at(i)->fd(), name, st) : ENOENT;
        if (!error)
            error = apply(parents.at(i)->fd(), name, st);
        context.addItems(1);
        if (error) {
            context.fail(path, jobmessages::problemOf(error), error, true);
            continue;
        }
        int failures = 0;
        if (m_change.recursive && S_ISDIR(st.stx_mode))
            walk(parents.at(i)->fd(), name, path, st, failures);
        ItemResult item;
        item.source = path;
        item.target = path;
        // A top-level item whose own change succeeded is Partly when anything under it failed. Its
        // message gives the number of failures, which walk has already reported one by one.
        item.outcome = failures ? ItemResult::Outcome::Partly : ItemResult::Outcome::Done;
        if (failures)
            item.message = QStringLiteral("“%1”中有 %2 个项目的属性未能更改。")
                               .arg(jobmessages::shownName(path))
                               .arg(failures);
        context.add(item);
    }
}
