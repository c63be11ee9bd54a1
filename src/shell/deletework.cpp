/*
 * Deletes each path in two passes over one TreeRemover: first every parent folder is opened and
 * what lies below each item is counted, then the items are removed one by one, each with one
 * ItemResult. An item removed from a trash's files folder also loses its .trashinfo record, and
 * after a cancel every item not yet started is reported NotDone.
 */
#include "shell/deletework.h"

#include "shell/filecopier.h"
#include "shell/fsops.h"
#include "shell/jobcontext.h"
#include "shell/jobmessages.h"
#include "shell/trashcan.h"
#include "shell/treeremover.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

void DeleteWork::run(JobContext& context)
{
    TreeRemover remover(context);
    QList<DirRef> parents;
    // A relative path or "/" gets no parent handle, so it is neither counted nor removed.
    for (const QByteArray& path : std::as_const(m_paths)) {
        const DirRef parent = path.startsWith('/') && path != "/"
                                  ? DirHandle::open(AT_FDCWD, fsops::parentOf(path), true)
                                  : DirRef();
        parents.append(parent);
        if (parent)
            remover.count(parent->fd(), fsops::nameOf(path));
        // After a cancel the parents list is shorter than the paths; the second pass reports those
        // items as cancelled before it would use a missing entry.
        if (context.cancelled())
            break;
    }
    context.countingDone();
    for (qsizetype i = 0; i < m_paths.size(); ++i) {
        const QByteArray& path = m_paths.at(i);
        const DirRef parent = parents.value(i);
        if (context.cancelled()) {
            context.fail(path, Problem::Cancelled, 0, true, ItemResult::Outcome::NotDone);
            continue;
        }
        if (!parent) {
            // "/" and relative paths are refused with EINVAL; an absolute path whose parent could
            // not be opened gets ENOENT.
            const int error = path.startsWith('/') && path != "/" ? ENOENT : EINVAL;
            context.fail(path, jobmessages::problemOf(error), error, true);
            continue;
        }
        // Failures are counted per item, so the count starts again for each path.
        remover.resetFailures();
        const int error = remover.remove(parent->fd(), fsops::nameOf(path), path);
        ItemResult item;
        item.source = path;
        if (error == 0) {
            item.outcome = ItemResult::Outcome::Done;
            // Deleted from the trash: its record goes too.
            TrashDir trash;
            QByteArray name;
            if (TrashCan::locate(path, trash, name))
                ::unlink(TrashCan::infoPathOf(trash, name).constData());
        } else if (error == ECANCELED) {
            item.outcome = ItemResult::Outcome::NotDone;
            item.problem = Problem::Cancelled;
        } else if (remover.failures()) {
            item.outcome = ItemResult::Outcome::Partly;
            item.problem = Problem::Other;
            item.message = QStringLiteral("“%1”中有 %2 个项目未能删除。")
                               .arg(jobmessages::shownName(path))
                               .arg(remover.failures());
        } else {
            item.outcome = ItemResult::Outcome::Failed;
            // EXDEV from the remover is reported as a mount point.
            item.problem = error == EXDEV ? Problem::MountPoint : jobmessages::problemOf(error);
            item.error = error;
        }
        if (item.message.isEmpty() && item.problem != Problem::None)
            item.message = jobmessages::text(context.kind(), item.problem, path, error);
        context.add(item);
    }
}
