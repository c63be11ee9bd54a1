/*
 * Three jobs on the trash: sending paths into it one by one, moving trashed items back where their
 * records say they came from, and deleting everything in each trash folder. Results and failures
 * go through the JobContext item by item. Restore reads every record first and hands the readable
 * ones to a TransferWork move, deleting a record only after its item came back completely.
 * Emptying first counts every tree for progress, then removes items with their records, then
 * records left without items.
 */
#include "shell/trashwork.h"

#include "shell/filecopier.h"
#include "shell/fsops.h"
#include "shell/jobcontext.h"
#include "shell/jobmessages.h"
#include "shell/transferwork.h"
#include "shell/trashcan.h"
#include "shell/treeremover.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A record by its bytes (QFile can't name every byte of a name that is not UTF-8).
QByteArray readRecord(const QByteArray& path)
{
    QByteArray text;
    // O_NOFOLLOW, so a link in place of a record is not read; an unreadable record gives empty
    // text, which parses as invalid.
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    char buffer[4096];
    // Reading stops once 64 KiB are in, so the text is capped at that plus one buffer.
    for (ssize_t n;
         fd >= 0 && text.size() < (64 << 10) && (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, n);
    if (fd >= 0)
        ::close(fd);
    return text;
}

} // namespace

void TrashWork::run(JobContext& context)
{
    const TrashCan can(context.settings().homeTrash);
    // The total is known at once, one per path, so counting ends immediately.
    context.count(0, m_paths.size());
    context.countingDone();
    for (const QByteArray& path : std::as_const(m_paths)) {
        // After a cancel each remaining path is still reported as not done, so every path gets a
        // result.
        if (!context.checkpoint()) {
            context.fail(path, Problem::Cancelled, 0, true, ItemResult::Outcome::NotDone);
            continue;
        }
        context.setCurrent(path);
        TrashCan::Trashed trashed;
        const int error = can.trash(path, trashed);
        context.addItems(1);
        if (error) {
            // ENOTSUP and EBUSY are the codes trash returns for no usable trash and for a mount
            // point.
            const Problem problem = error == ENOTSUP ? Problem::NoTrash
                                    : error == EBUSY ? Problem::MountPoint
                                                     : jobmessages::problemOf(error);
            context.fail(path, problem, error, true);
            continue;
        }
        ItemResult item;
        item.source = path;
        item.target = trashed.filesPath;
        item.outcome = ItemResult::Outcome::Done;
        context.add(item);
        // The identity is taken after the move, of the item in its new place.
        context.addUndo({path, trashed.filesPath, FileIdentity::of(trashed.filesPath)});
    }
}

void RestoreWork::run(JobContext& context)
{
    QList<TransferItem> items;
    QHash<QByteArray, QByteArray> records; // item in the trash: its record
    for (const QByteArray& path : std::as_const(m_paths)) {
        TrashDir trash;
        QByteArray name;
        TrashInfo info;
        const QByteArray infoPath =
            TrashCan::locate(path, trash, name) ? TrashCan::infoPathOf(trash, name) : QByteArray();
        if (!infoPath.isEmpty())
            info = parseTrashInfo(readRecord(infoPath), trash.topDir);
        // A record naming the root would have no parent to move back into, so it is refused with
        // the broken records.
        if (!info.valid || info.originalPath == "/") {
            ItemResult item;
            item.source = path;
            item.outcome = ItemResult::Outcome::Failed;
            item.problem = Problem::Other;
            item.message = QStringLiteral("回收站中“%1”的记录不存在或已损坏，不知道它原来的位置。")
                               .arg(jobmessages::shownName(path));
            context.add(item);
            continue;
        }
        items.append({path, fsops::parentOf(info.originalPath), fsops::nameOf(info.originalPath)});
        records.insert(path, infoPath);
    }
    TransferWork transfer(TransferWork::Mode::Move, items);
    // The original folder may have gone since the item was trashed.
    transfer.setMakeTargetFolders(true);
    // Runs during transfer.run, so the captured records outlive every call; a partial move keeps
    // the record.
    transfer.setAfterItem([&records](const TransferItem& item, bool done) {
        if (done)
            ::unlink(records.value(item.source).constData());
    });
    transfer.run(context);
}

void EmptyTrashWork::run(JobContext& context)
{
    // Without a trashDirs function nothing is emptied, but counting still ends.
    const QList<TrashDir> trashes =
        context.settings().trashDirs ? context.settings().trashDirs() : QList<TrashDir>();
    TreeRemover remover(context);
    struct Folder {
        TrashDir trash;
        DirRef files;
        DirRef info;
        QList<QByteArray> names;
    };
    QList<Folder> folders;
    for (const TrashDir& trash : trashes) {
        Folder folder{trash, nullptr, nullptr, {}};
        const DirRef dir = DirHandle::open(AT_FDCWD, trash.path, false);
        if (!dir)
            continue;
        folder.files = DirHandle::open(dir->fd(), "files", false);
        folder.info = DirHandle::open(dir->fd(), "info", false);
        // Whole trees are counted for progress; if files/ cannot be opened or listed, the trash is
        // kept with no names.
        if (folder.files && fsops::listNames(folder.files->fd(), folder.names) == 0)
            for (const QByteArray& name : std::as_const(folder.names))
                remover.count(folder.files->fd(), name);
        folders.append(folder);
        if (context.cancelled())
            break;
    }
    context.countingDone();
    for (const Folder& folder : std::as_const(folders)) {
        int failed = 0;
        bool cancelled = false;
        for (const QByteArray& name : folder.names) {
            const QByteArray path = fsops::join(folder.trash.path, "files/" + name);
            // Reset per item, so failures() tells whether this item's tree already reported its
            // own problems.
            remover.resetFailures();
            const int error = remover.remove(folder.files->fd(), name, path);
            if (error == ECANCELED) {
                cancelled = true;
                break;
            }
            // ENOENT counts as gone. The error is reported here only when the remover reported
            // nothing, so nothing is reported twice.
            if (error && error != ENOENT) {
                ++failed;
                if (!remover.failures())
                    context.fail(
                        path, error == EXDEV ? Problem::MountPoint : jobmessages::problemOf(error),
                        error, false);
                continue;
            }
            // The record goes only after its item is gone.
            if (folder.info)
                (void)::unlinkat(folder.info->fd(), (name + ".trashinfo").constData(), 0);
        }
        if (!cancelled) {
            // Records whose items are gone already.
            QList<QByteArray> records;
            if (folder.info && fsops::listNames(folder.info->fd(), records) == 0)
                for (const QByteArray& record : std::as_const(records)) {
                    struct statx st;
                    // chopped(10) strips ".trashinfo": "a.txt.trashinfo" checks for "a.txt".
                    // Without files/ every record goes.
                    if (record.endsWith(".trashinfo")
                        && (!folder.files
                            || fsops::statAt(folder.files->fd(), record.chopped(10), st) == ENOENT))
                        (void)::unlinkat(folder.info->fd(), record.constData(), 0);
                }
            if (const DirRef dir = DirHandle::open(AT_FDCWD, folder.trash.path, false))
                (void)::unlinkat(dir->fd(), "directorysizes", 0);
        }
        ItemResult item;
        item.source = folder.trash.path;
        item.outcome = cancelled ? ItemResult::Outcome::NotDone
                       : failed  ? ItemResult::Outcome::Partly
                                 : ItemResult::Outcome::Done;
        if (cancelled) {
            item.problem = Problem::Cancelled;
            item.message = QStringLiteral("已取消，回收站未清空。");
        } else if (failed) {
            item.problem = Problem::Other;
            item.message = QStringLiteral("回收站中有 %1 个项目未能删除。").arg(failed);
        }
        context.add(item);
        // The first cancelled trash ends the job; later trashes get no result.
        if (cancelled)
            return;
    }
}
