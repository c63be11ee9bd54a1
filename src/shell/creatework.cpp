/*
 * Runs the two jobs declared beside it on a job context: each counts one item, does its work, adds
 * one ItemResult and, when something changed, an undo record. CreateWork asks uniquename::free for
 * a free name and makes a folder, an empty file, or a file written from a template through
 * FileCopier, which names the file only once it is written whole. RenameWork hands the change to
 * renameItem and reports the message it returns.
 */
#include "shell/creatework.h"

#include "shell/filecopier.h"
#include "shell/fsname.h"
#include "shell/fsops.h"
#include "shell/itemactions.h"
#include "shell/jobcontext.h"
#include "shell/jobmessages.h"
#include "shell/uniquename.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

int CreateWork::writeTemplate(int fd) const
{
    // Returns the errno of the first failed open, read or write, or 0 once the template's end is
    // reached; the caller's fd stays open.
    const int src = ::open(m_template.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (src < 0)
        return errno;
    char buffer[64 << 10];
    int error = 0;
    for (;;) {
        const ssize_t n = ::read(src, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 ? errno : 0;
            break;
        }
        // A short write counts as a failure; errno may be 0 after a short write with no error, so
        // EIO is reported then.
        if (::write(fd, buffer, size_t(n)) != n) {
            error = errno ? errno : EIO;
            break;
        }
    }
    ::close(src);
    return error;
}

void CreateWork::run(JobContext& context)
{
    context.count(0, 1);
    context.countingDone();
    const bool folder = m_what == What::Folder;
    int error = 0;
    const DirRef dir = DirHandle::open(AT_FDCWD, m_folder, true, &error);
    if (!error && !fsops::validName(m_name))
        error = EINVAL;
    QByteArray name;
    // Up to 20 tries: each asks for a free name and tries to make it; only EEXIST, another process
    // taking that name between the look and the make, leads to another try.
    for (int attempt = 0; !error && attempt < 20; ++attempt) {
        name = uniquename::free(dir->fd(), m_name, folder);
        if (name.isEmpty()) {
            error = EEXIST;
            break;
        }
        if (folder) {
            error = ::mkdirat(dir->fd(), name.constData(), 0777) == 0 ? 0 : errno;
        } else if (m_template.isEmpty()) {
            // An empty file is never half written: made under its name at once.
            const int fd = ::openat(dir->fd(), name.constData(),
                                    O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, 0666);
            error = fd < 0 ? errno : 0;
            if (fd >= 0)
                ::close(fd);
        } else {
            FileCopier copier(context);
            // Stays ECANCELED unless commit() places the file and calls back; writeFile itself
            // returns 0 once the file is pending, so the placing's result decides the outcome.
            int placedError = ECANCELED;
            error = copier.writeFile(
                dir, name, 0666, [this](int fd) { return writeTemplate(fd); },
                [&placedError](int e, const FileIdentity&) { placedError = e; });
            if (!error) {
                copier.commit();
                error = placedError;
            }
        }
        if (error != EEXIST)
            break; // taken meanwhile: the next free name
    }
    context.addItems(1);
    // When no name was ever chosen, the wished name is used in the reported path.
    const QByteArray path = fsops::join(m_folder, name.isEmpty() ? m_name : name);
    if (error) {
        ItemResult item;
        item.source = m_folder;
        item.outcome = ItemResult::Outcome::Failed;
        item.problem = jobmessages::problemOf(error);
        item.error = error;
        // A missing folder (ENOENT) is reported by the folder's path, other failures by the new
        // item's path.
        item.message = jobmessages::text(context.kind(), item.problem,
                                         error == ENOENT ? m_folder : path, error);
        context.add(item);
        return;
    }
    ItemResult item;
    item.source = m_folder;
    item.target = path;
    item.outcome = ItemResult::Outcome::Done;
    context.add(item);
    context.addUndo({{}, path, FileIdentity::of(path)});
}

void RenameWork::run(JobContext& context)
{
    context.count(0, 1);
    context.countingDone();
    const QByteArray from = fsops::join(m_folder, m_oldName);
    const QByteArray newName = fsname::encode(m_newName);
    const QByteArray to = fsops::join(m_folder, newName);
    context.setCurrent(from);
    const QString message = renameItem(m_folder, m_oldName, m_newName);
    context.addItems(1);
    ItemResult item;
    item.source = from;
    if (!message.isEmpty()) {
        item.outcome = ItemResult::Outcome::Failed;
        item.problem = Problem::Other;
        item.message = message;
        context.add(item);
        return;
    }
    item.outcome = ItemResult::Outcome::Done;
    item.target = to;
    context.add(item);
    // The new name is compared in its encoded bytes, so a rename to the same name leaves no undo
    // record.
    if (newName != m_oldName)
        context.addUndo({from, to, FileIdentity::of(to)});
}
