/*
 * Undoes a finished job from its UndoRecord by the job's kind. Whatever a copy, link or create
 * made is deleted by removeMade. What a move or rename moved goes back through a TransferWork in
 * move mode, and trashed items are restored through RestoreWork. Before an item is touched, its
 * current FileIdentity is compared with the recorded one, so items that were changed or are gone
 * are reported rather than undone. All of it runs on the one JobContext, so progress, cancellation
 * and failures belong to a single job; other kinds do nothing.
 */
#include "shell/undowork.h"

#include "shell/fsops.h"
#include "shell/jobcontext.h"
#include "shell/jobmessages.h"
#include "shell/transferwork.h"
#include "shell/trashwork.h"

#include <QSet>
#include <cerrno>
#include <unistd.h>

void UndoWork::run(JobContext& context)
{
    switch (m_record.kind) {
    case FileJobKind::Copy:
    case FileJobKind::Link:
    case FileJobKind::CreateFolder:
    case FileJobKind::CreateFile:
        removeMade(context);
        return;
    case FileJobKind::Move:
    case FileJobKind::Rename: {
        QList<TransferItem> items;
        const QList<UndoEntry> entries = unchanged(context);
        // Walked from the last entry to the first. Each item moves from where the job put it (to)
        // back to the folder and name it had (from).
        for (auto it = entries.crbegin(); it != entries.crend(); ++it)
            items.append({it->to, fsops::parentOf(it->from), fsops::nameOf(it->from)});
        TransferWork back(TransferWork::Mode::Move, items);
        // Folders the items came from are made again if they are missing now.
        back.setMakeTargetFolders(true);
        back.run(context);
        return;
    }
    case FileJobKind::Trash: {
        QList<QByteArray> trashed;
        for (const UndoEntry& entry : unchanged(context))
            trashed.append(entry.to);
        RestoreWork(trashed).run(context);
        return;
    }
    default:
        return;
    }
}

QList<UndoEntry> UndoWork::unchanged(JobContext& context)
{
    QList<UndoEntry> entries;
    for (const UndoEntry& entry : std::as_const(m_record.entries)) {
        const FileIdentity now = FileIdentity::of(entry.to);
        // An invalid identity means nothing is at the path any more (Vanished); a different one
        // means something else is there (Changed). Errno 0, since no call failed.
        if (entry.identity.sameAs(now))
            entries.append(entry);
        else
            context.fail(entry.to, now.valid() ? Problem::Changed : Problem::Vanished, 0, true);
    }
    return entries;
}

void UndoWork::removeMade(JobContext& context)
{
    // Only what the job made at the top is listed one by one; what it made inside
    // its own folders is reported when it can't go.
    QSet<QByteArray> made;
    // Every path the job made. An entry whose parent is in this set was made inside a folder the
    // job made, so it is not top level.
    for (const UndoEntry& entry : std::as_const(m_record.entries))
        made.insert(entry.to);
    // The totals are known at once, one per entry, so counting ends before any removal.
    context.count(0, m_record.entries.size());
    context.countingDone();
    // Reverse order removes the contents of a made folder before the folder: entries [d, d/f]
    // remove d/f first, then rmdir on d succeeds.
    for (auto it = m_record.entries.crbegin(); it != m_record.entries.crend(); ++it) {
        const bool topLevel = !made.contains(fsops::parentOf(it->to));
        // After a cancel, every remaining top-level entry is reported as not done; nested ones are
        // skipped silently.
        if (!context.checkpoint()) {
            if (topLevel)
                context.fail(it->to, Problem::Cancelled, 0, true, ItemResult::Outcome::NotDone);
            continue;
        }
        context.setCurrent(it->to);
        const FileIdentity now = FileIdentity::of(it->to);
        int error = 0;
        Problem problem = Problem::None;
        if (!now.valid()) {
            problem = Problem::Vanished;
        } else if (!it->identity.sameAs(now)) {
            problem = Problem::Changed;
        } else if (S_ISDIR(now.mode)) {
            // rmdir removes only an empty folder; ENOTEMPTY or EEXIST means something was added,
            // which counts as a change.
            if (::rmdir(it->to.constData()) != 0)
                error = errno;
            // Something was put into it since: it stays.
            problem = error == ENOTEMPTY || error == EEXIST ? Problem::Changed
                                                            : jobmessages::problemOf(error);
        } else if (::unlink(it->to.constData()) != 0) {
            error = errno;
            problem = jobmessages::problemOf(error);
        }
        context.addItems(1);
        if (problem == Problem::Vanished && !topLevel)
            continue; // gone with its folder's removal, or by hand: nothing to undo
        if (problem != Problem::None) {
            context.fail(it->to, problem, error, topLevel);
        } else if (topLevel) {
            ItemResult item;
            item.source = it->to;
            item.outcome = ItemResult::Outcome::Done;
            context.add(item);
        }
    }
}
