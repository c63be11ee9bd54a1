/*
 * Derives a job's overall status and its reached targets from the per-item results, takes a
 * snapshot of an item with statx, and answers whether, why not, and under what caption an undo
 * record can be undone. An identity is taken once when a job leaves an item. It is compared later
 * with sameAs, which checks device, inode and file type, and for files also size and modification
 * time.
 */
#include "shell/filejobtypes.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

// Only top-level items that have a target and ended Done or Partly count; things inside folders,
// skipped items and failures are left out.
QList<QByteArray> JobResult::doneTargets() const
{
    QList<QByteArray> targets;
    for (const ItemResult& item : items)
        if (item.topLevel && !item.target.isEmpty()
            && (item.outcome == ItemResult::Outcome::Done
                || item.outcome == ItemResult::Outcome::Partly))
            targets.append(item.target);
    return targets;
}

qsizetype JobResult::count(ItemResult::Outcome outcome) const
{
    return std::count_if(items.begin(), items.end(),
                         [outcome](const ItemResult& i) { return i.outcome == outcome; });
}

void JobResult::settle(bool cancelled)
{
    using O = ItemResult::Outcome;
    // Cancellation wins over the outcomes, so a cancelled job never reads Succeeded even if every
    // item was done.
    if (cancelled) {
        status = Status::Cancelled;
        return;
    }
    bool anyDone = false;
    bool anyFailed = false;
    for (const ItemResult& item : items) {
        if (item.outcome == O::Done || item.outcome == O::Partly)
            anyDone = true;
        // Partly sets both flags. So Done+Failed gives PartlyFailed, a lone Partly also gives
        // PartlyFailed, and Failed+NotDone gives Failed; Skipped sets neither flag, so an
        // all-skipped or empty list gives Succeeded.
        if (item.outcome == O::Failed || item.outcome == O::Partly || item.outcome == O::NotDone)
            anyFailed = true;
    }
    status = !anyFailed ? Status::Succeeded : anyDone ? Status::PartlyFailed : Status::Failed;
}

FileIdentity FileIdentity::of(const QByteArray& path)
{
    FileIdentity id;
    struct statx sx;
    // The link itself is described, not what it points to; on failure the inode stays 0, which
    // valid() reports as invalid.
    if (::statx(AT_FDCWD, path.constData(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &sx) != 0)
        return id;
    id.device = makedev(sx.stx_dev_major, sx.stx_dev_minor);
    id.inode = sx.stx_ino;
    id.size = qint64(sx.stx_size);
    // Seconds and nanoseconds join into one count, e.g. 2 s and 5 ns give 2000000005.
    id.modifiedNs = qint64(sx.stx_mtime.tv_sec) * 1000000000 + sx.stx_mtime.tv_nsec;
    id.mode = sx.stx_mode;
    return id;
}

bool FileIdentity::sameAs(const FileIdentity& now) const
{
    // An invalid stored identity never matches, and a changed file type (file to folder) fails
    // even on the same inode.
    if (!valid() || now.device != device || now.inode != inode
        || (now.mode & S_IFMT) != (mode & S_IFMT))
        return false;
    // A folder's own times change whenever something in it does; its contents are
    // checked item by item where that matters.
    if (S_ISDIR(mode))
        return true;
    return now.size == size && now.modifiedNs == modifiedNs;
}

bool UndoRecord::undoable() const
{
    switch (kind) {
    case FileJobKind::Copy:
    case FileJobKind::Move:
    case FileJobKind::Link:
    case FileJobKind::Rename:
    case FileJobKind::Trash:
    case FileJobKind::CreateFolder:
    case FileJobKind::CreateFile:
        // A job of an undoable kind that recorded no entries leaves nothing to undo.
        return !entries.isEmpty();
    default:
        return false;
    }
}

QString UndoRecord::refusal() const
{
    if (undoable())
        return QString();
    // Only permanent delete and emptying the trash get their own reason; every other refused kind
    // gets the generic one.
    switch (kind) {
    case FileJobKind::Delete:
        return QStringLiteral("永久删除的项目无法恢复，此操作不能撤销。");
    case FileJobKind::EmptyTrash:
        return QStringLiteral("回收站已清空，此操作不能撤销。");
    default:
        return QStringLiteral("没有可以撤销的操作。");
    }
}

QString UndoRecord::caption() const
{
    switch (kind) {
    case FileJobKind::Copy:
        return QStringLiteral("撤销复制");
    case FileJobKind::Move:
        return QStringLiteral("撤销移动");
    case FileJobKind::Link:
        return QStringLiteral("撤销创建链接");
    case FileJobKind::Rename:
        return QStringLiteral("撤销重命名");
    case FileJobKind::Trash:
        return QStringLiteral("撤销移到回收站");
    case FileJobKind::CreateFolder:
        return QStringLiteral("撤销新建文件夹");
    case FileJobKind::CreateFile:
        return QStringLiteral("撤销新建文件");
    default:
        return QStringLiteral("撤销");
    }
}
