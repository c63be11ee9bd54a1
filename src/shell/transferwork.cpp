/*
 * Carries out a copy, move or link job over a list of top-level items through a JobContext
 * (progress, questions, undo, results) and a FileCopier (batched file writes). run first prepares
 * every item: it checks the item, opens its folders, refuses a folder moved into itself and counts
 * the work. It then processes the items one by one, walking folders recursively with directory
 * handles. A Top holds each item's state until complete turns it into one ItemResult. Regular
 * files are copied through the copier's batch, so their outcome arrives later in a callback. An
 * item can only complete once it has been walked and no file of it is still waiting in the batch.
 */
#include "shell/transferwork.h"

#include "shell/fsops.h"
#include "shell/jobcontext.h"
#include "shell/jobmessages.h"
#include "shell/uniquename.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using fsops::join;

namespace {

// Joins the statx major and minor numbers into one dev_t. This lets it be compared with a
// DirHandle's device and used in the hard-link key.
dev_t deviceOf(const struct statx& st)
{
    return makedev(st.stx_dev_major, st.stx_dev_minor);
}

// Two stats of one name show the same version of a file only if inode, size and modification time
// down to the nanosecond all agree. ctime is not compared.
bool sameVersion(const struct statx& a, const struct statx& b)
{
    return a.stx_ino == b.stx_ino && a.stx_size == b.stx_size
           && a.stx_mtime.tv_sec == b.stx_mtime.tv_sec
           && a.stx_mtime.tv_nsec == b.stx_mtime.tv_nsec;
}

// Truncates to milliseconds: tv_sec 2 with tv_nsec 345678901 gives 2000 + 345 = 2345 ms.
QDateTime modified(const struct statx& st)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(st.stx_mtime.tv_sec) * 1000
                                          + st.stx_mtime.tv_nsec / 1000000);
}

} // namespace

// The state of one top-level item, from prepare until its ItemResult is made. The copy callbacks
// reach it by its index in m_tops.
struct TransferWork::Top {
    TransferItem item;
    DirRef srcParent;
    QByteArray srcName;
    struct statx st;
    DirRef target;
    // Set first from the requested name and updated whenever a conflict picks another name. It is
    // reported only for Done or Partly outcomes.
    QByteArray targetPath; // the item as placed (after a keep-both name)
    bool sameDevice = false;
    bool started = false;
    // complete waits for both walked being true and outstanding being zero. Every path that ends
    // an item sets walked first.
    bool walked = false; // gone through; files may still wait in the batch
    bool completed = false;
    int outstanding = 0; // files waiting in the batch
    int failures = 0;    // things inside it that failed
    int doneEntries = 0;
    bool skipped = false;
    // Set when a cancel is met inside the item, not on the item itself. With doneEntries above
    // zero it makes the outcome Partly.
    bool cancelled = false;
    int error = 0; // the item itself failed
    Problem problem = Problem::None;
    QByteArray errorPath; // what the message names, when not the item
    QList<FolderToFinish> folders;
    ItemResult result; // once completed
};

TransferWork::TransferWork(Mode mode, QList<TransferItem> items)
    : m_mode(mode), m_items(std::move(items))
{}

TransferWork::~TransferWork() = default;

// m_copier points to a local, so it is valid only while run runs. The final loop completes every
// Top, even one that was never prepared because of an early cancel. For such a Top the second loop
// has already recorded ECANCELED.
void TransferWork::run(JobContext& context)
{
    m_context = &context;
    FileCopier copier(context);
    m_copier = &copier;
    // Sized once and never resized afterwards: the copy callbacks hold indices into this vector.
    m_tops.resize(size_t(m_items.size()));
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        m_tops[size_t(i)].item = m_items.at(i);
        // After a cancel the remaining items are only copied into their Top. The next loop then
        // marks them Cancelled through the failed checkpoint.
        if (!context.cancelled())
            prepare(m_tops[size_t(i)]);
    }
    // All counting happens before any writing, so the totals are known before progress starts.
    context.countingDone();
    for (Top& top : m_tops) {
        if (top.completed)
            continue;
        // After a full disk (m_stop) every item not yet processed ends as NoSpace. After a cancel
        // it ends as Cancelled. Either way it is NotDone, because started stays false.
        if (m_stop || !context.checkpoint()) {
            top.error = m_stop ? ENOSPC : ECANCELED;
            top.problem = m_stop ? Problem::NoSpace : Problem::Cancelled;
            top.walked = true;
            complete(top);
            continue;
        }
        process(top);
        finishTop(top);
    }
    // Flushes or drops whatever files are still in the batch. Their callbacks settle items that
    // finishTop could not complete yet.
    if (context.cancelled())
        copier.discard();
    else
        copier.commit();
    // The job's own items in their order; what failed inside them came as it happened.
    for (Top& top : m_tops) {
        top.walked = true;
        complete(top);
        context.add(top.result);
    }
    m_copier = nullptr;
}

// Any failure here completes the item at once, with started false, so its outcome is NotDone
// rather than Failed.
void TransferWork::prepare(Top& top)
{
    const QByteArray& source = top.item.source;
    auto fail = [&](int error, const QByteArray& path = QByteArray()) {
        top.error = error;
        top.problem = jobmessages::problemOf(error);
        top.errorPath = path;
        top.walked = true;
        complete(top);
    };
    // Rejects a relative source, the root itself and an invalid target name before anything is
    // opened.
    if (!source.startsWith('/') || source == "/" || !fsops::validName(top.item.targetName))
        return fail(EINVAL);
    int error = 0;
    top.srcName = fsops::nameOf(source);
    top.srcParent = DirHandle::open(AT_FDCWD, fsops::parentOf(source), true, &error);
    if (!top.srcParent || (error = fsops::statAt(top.srcParent->fd(), top.srcName, top.st)))
        return fail(error);
    // Only when the job was set up to create missing target folders. The message then names the
    // folder, not the item.
    if (m_makeTargetFolders && (error = fsops::makePath(top.item.targetFolder)))
        return fail(error, top.item.targetFolder);
    top.target = DirHandle::open(AT_FDCWD, top.item.targetFolder, true, &error);
    if (!top.target)
        return fail(error, top.item.targetFolder);
    // Done once per target folder per job, tracked in m_cleaned. A link job writes no files
    // through the copier, so it does not clean.
    if (m_mode != Mode::Link && !m_cleaned.contains(top.item.targetFolder)) {
        // What a copy killed midway left in the folder goes before this one writes there.
        m_cleaned.insert(top.item.targetFolder);
        FileCopier::removeLeftovers(top.target->fd());
    }
    // Decides between a rename and copy-then-delete for moves.
    top.sameDevice = deviceOf(top.st) == top.target->device();
    // A folder copied or moved into a folder inside itself would never finish walking, so it is
    // refused before any counting.
    if (S_ISDIR(top.st.stx_mode) && m_mode != Mode::Link
        && fsops::isInside(top.target->fd(), deviceOf(top.st), top.st.stx_ino)) {
        top.error = EINVAL;
        top.problem = Problem::IntoItself;
        top.walked = true;
        complete(top);
        return;
    }
    // A link, or a move within one device, is a single rename or symlink: one item and no bytes.
    // Everything else counts its whole tree.
    if (m_mode == Mode::Link || (m_mode == Mode::Move && top.sameDevice))
        m_context->count(0, 1);
    else
        countTree(top.srcParent->fd(), top.srcName, top.st);
}

// Adds one item per entry and the size of each regular file, recursing into folders. An unreadable
// folder counts only as itself. The walk stops when the job is cancelled.
void TransferWork::countTree(int dir, const QByteArray& name, const struct statx& st)
{
    m_context->count(S_ISREG(st.stx_mode) ? qint64(st.stx_size) : 0, 1);
    if (!S_ISDIR(st.stx_mode))
        return;
    const DirRef folder = DirHandle::open(dir, name, false);
    QList<QByteArray> names;
    if (!folder || fsops::listNames(folder->fd(), names) != 0)
        return;
    for (const QByteArray& child : std::as_const(names)) {
        struct statx cst;
        if (fsops::statAt(folder->fd(), child, cst) == 0)
            countTree(folder->fd(), child, cst);
        if (m_context->cancelled())
            return;
    }
}

// Marks the item started, so a later error is reported as Failed rather than NotDone.
void TransferWork::process(Top& top)
{
    top.started = true;
    top.targetPath = join(top.item.targetFolder, top.item.targetName);
    if (m_mode == Mode::Link)
        linkEntry(top);
    else if (m_mode == Mode::Move && top.sameDevice)
        moveEntry(top, top.srcParent, top.item.source, top.srcName, top.st, top.target,
                  top.item.targetFolder, top.item.targetName, true);
    else
        copyEntry(top, top.srcParent, top.item.source, top.srcName, top.st, top.target,
                  top.item.targetFolder, top.item.targetName, true, true);
}

// Called after process, even when process returned early. The item may still not complete here if
// files are outstanding in the batch.
void TransferWork::finishTop(Top& top)
{
    top.walked = true;
    if (!top.folders.isEmpty()) {
        // Folders get their mode and times (and a moved folder's source goes) only once
        // what belongs in them is in place.
        if (m_context->cancelled())
            m_copier->discard();
        else
            m_copier->commit();
        // Folders were appended parent first, so the reverse order finishes children before their
        // parents. A moved source folder is then already empty of its subfolders when its parent's
        // rmdir runs.
        for (auto it = top.folders.crbegin(); it != top.folders.crend(); ++it) {
            if (it->created)
                FileCopier::finishFolder(it->targetPath, it->st);
            // rmdir fails on a source folder that still holds something that failed to move, so
            // that folder stays. Its undo entry is recorded regardless.
            if (it->removeSource) {
                (void)::rmdir(it->sourcePath.constData());
                if (it->unitRoot && it->created)
                    m_context->addUndo(
                        {it->sourcePath, it->targetPath, FileIdentity::of(it->targetPath)});
            }
        }
        top.folders.clear();
    }
    complete(top);
}

// Runs at most once per item. It is called from many places: prepare, finishTop, the batch
// callbacks and run's final loop. Only the call that finds the item walked with nothing
// outstanding builds the result.
void TransferWork::complete(Top& top)
{
    if (top.completed || !top.walked || top.outstanding > 0)
        return;
    top.completed = true;
    using O = ItemResult::Outcome;
    ItemResult result;
    result.source = top.item.source;
    result.topLevel = true;
    if (top.error) {
        // Errors are checked first, so a failure on the item outranks skips, cancels and inner
        // failures.
        result.outcome = !top.started || top.problem == Problem::Cancelled ? O::NotDone : O::Failed;
        result.problem = top.problem;
        result.error = top.error;
        result.message =
            jobmessages::text(m_context->kind(), top.problem,
                              top.errorPath.isEmpty() ? top.item.source : top.errorPath, top.error);
    } else if (top.skipped) {
        result.outcome = O::Skipped;
    } else if (top.cancelled) {
        // Example: a cancel after three entries were placed gives Partly; a cancel before any
        // gives NotDone.
        result.outcome = top.doneEntries ? O::Partly : O::NotDone;
        result.problem = Problem::Cancelled;
        result.message = jobmessages::text(m_context->kind(), Problem::Cancelled, top.item.source);
    } else if (top.failures) {
        result.outcome = O::Partly;
        result.problem = Problem::Other;
        result.message = QStringLiteral("“%1”中有 %2 个项目未能完成。")
                             .arg(jobmessages::shownName(top.item.source))
                             .arg(top.failures);
    } else {
        result.outcome = O::Done;
    }
    // A skipped, failed or not-done item reports no target, since nothing of it was placed.
    if (result.outcome == O::Done || result.outcome == O::Partly)
        result.target = top.targetPath;
    top.result = result;
    m_context->settle(result);
    if (m_afterItem)
        m_afterItem(top.item, result.outcome == O::Done);
}

// Looks at what already has dstName and returns how to go on. It may change dstName: a keep-both
// choice renames it and the loop checks the new name again. A stat error other than ENOENT is
// reported here through entryFailed.
TransferWork::Go TransferWork::resolve(Top& top, const DirRef& dstDir, const QByteArray& dstFolder,
                                       QByteArray& dstName, const QByteArray& srcPath,
                                       const struct statx& st, bool topLevel)
{
    const bool isDir = S_ISDIR(st.stx_mode);
    for (;;) {
        struct statx existing;
        if (const int error = fsops::statAt(dstDir->fd(), dstName, existing)) {
            if (error == ENOENT)
                return Go::Create;
            entryFailed(top, srcPath, error, topLevel);
            return Go::Failed;
        }
        // The same inode on the same device means the source itself sits at the target name. For a
        // move that is nothing to do. For a copy or link a free name is taken without asking.
        if (deviceOf(existing) == deviceOf(st) && existing.stx_ino == st.stx_ino) {
            if (m_mode == Mode::Move)
                return Go::Same;
            // A copy or link into the item's own folder: a new name, no question.
            dstName = uniquename::free(dstDir->fd(), dstName, isDir, true);
            return dstName.isEmpty() ? Go::Failed : Go::Create;
        }
        FileConflict conflict;
        const bool targetIsDir = S_ISDIR(existing.stx_mode);
        // A folder over a folder can be merged, a file over a file replaced. Mismatch covers a
        // folder against a non-folder.
        conflict.kind = isDir && targetIsDir     ? FileConflict::Kind::Folder
                        : !isDir && !targetIsDir ? FileConflict::Kind::File
                                                 : FileConflict::Kind::Mismatch;
        conflict.job = m_context->kind();
        conflict.source = srcPath;
        conflict.target = join(dstFolder, dstName);
        // -1 stands for folders, which have no size to show.
        conflict.sourceSize = isDir ? -1 : qint64(st.stx_size);
        conflict.targetSize = targetIsDir ? -1 : qint64(existing.stx_size);
        conflict.sourceModified = modified(st);
        conflict.targetModified = modified(existing);
        conflict.keepBothName = uniquename::free(dstDir->fd(), dstName, isDir, true);
        const ConflictAnswer answer = m_context->ask(conflict);
        switch (answer.action) {
        case ConflictAction::Replace:
            return Go::Replace;
        case ConflictAction::Merge:
            return Go::Merge;
        case ConflictAction::Skip:
            return Go::Skip;
        case ConflictAction::Cancel:
            return Go::Stop;
        case ConflictAction::KeepBoth:
            // An invalid name typed in the answer falls back to the suggested free name.
            dstName = fsops::validName(answer.newName) ? answer.newName : conflict.keepBothName;
            if (dstName.isEmpty())
                return Go::Failed;
            break; // and look again: the name may be taken too
        }
    }
}

// Counts the skipped entry's item and bytes, so progress still reaches its total. A top-level skip
// only marks the Top; a skip inside an item is reported as its own result.
void TransferWork::skipped(Top& top, const QByteArray& srcPath, const QByteArray& dstPath,
                           const struct statx& st, bool topLevel)
{
    m_context->addItems(1);
    if (S_ISREG(st.stx_mode))
        m_context->addBytes(qint64(st.stx_size));
    if (topLevel) {
        top.skipped = true;
        return;
    }
    ItemResult item;
    item.source = srcPath;
    item.target = dstPath;
    item.outcome = ItemResult::Outcome::Skipped;
    item.topLevel = false;
    m_context->add(item);
}

// freshParent is true only for entries of a folder this job has just created, where the conflict
// lookup is skipped. A new name picked by resolve becomes the item's targetPath when topLevel.
void TransferWork::copyEntry(Top& top, const DirRef& srcDir, const QByteArray& srcPath,
                             const QByteArray& srcName, const struct statx& st,
                             const DirRef& dstDir, const QByteArray& dstFolder, QByteArray dstName,
                             bool topLevel, bool unitRoot, bool freshParent)
{
    if (m_stop)
        return;
    if (!m_context->checkpoint()) {
        entryFailed(top, srcPath, ECANCELED, topLevel);
        return;
    }
    m_context->setCurrent(srcPath);
    // Nothing can be in the way in a folder the job has just made.
    const Go go =
        freshParent ? Go::Create : resolve(top, dstDir, dstFolder, dstName, srcPath, st, topLevel);
    const QByteArray dstPath = join(dstFolder, dstName);
    if (topLevel)
        top.targetPath = dstPath;
    copyResolved(top, go, srcDir, srcPath, srcName, st, dstDir, dstPath, dstName, topLevel,
                 unitRoot);
}

// Shared by copyEntry and by moveEntry's fallback across mounts, so a resolved conflict is acted
// on the same way in both.
void TransferWork::copyResolved(Top& top, Go go, const DirRef& srcDir, const QByteArray& srcPath,
                                const QByteArray& srcName, const struct statx& st,
                                const DirRef& dstDir, const QByteArray& dstPath,
                                const QByteArray& dstName, bool topLevel, bool unitRoot)
{
    switch (go) {
    case Go::Failed:
        return;
    case Go::Stop:
        entryFailed(top, srcPath, ECANCELED, topLevel);
        return;
    case Go::Skip:
    case Go::Same:
        skipped(top, srcPath, dstPath, st, topLevel);
        return;
    default:
        break;
    }
    // Anything that is neither folder nor regular file goes to copyOther: symlinks and special
    // files.
    if (S_ISDIR(st.stx_mode))
        copyFolder(top, srcDir, srcPath, srcName, st, dstDir, dstPath, dstName, go == Go::Merge,
                   topLevel, unitRoot);
    else if (S_ISREG(st.stx_mode))
        copyRegular(top, srcDir, srcPath, srcName, &st, dstDir, dstPath, dstName, go == Go::Replace,
                    topLevel, unitRoot);
    else
        copyOther(top, srcDir, srcPath, srcName, st, dstDir, dstPath, dstName, go == Go::Replace,
                  topLevel, unitRoot);
}

// A merge opens the existing folder; otherwise a new folder is made. In both cases the folder
// joins top.folders, to be finished in finishTop. Every entry is then copied into it. A cancel
// inside sets top.cancelled and stops the walk.
void TransferWork::copyFolder(Top& top, const DirRef& srcDir, const QByteArray& srcPath,
                              const QByteArray& srcName, const struct statx& st,
                              const DirRef& dstDir, const QByteArray& dstPath,
                              const QByteArray& dstName, bool merge, bool topLevel, bool unitRoot)
{
    int error = 0;
    const DirRef source = DirHandle::open(srcDir->fd(), srcName, false, &error);
    DirRef target;
    // In a copy job the created folder gets an undo entry of its own, besides those of its files.
    if (source && merge) {
        target = DirHandle::open(dstDir->fd(), dstName, false, &error);
    } else if (source) {
        // Open to the owner only while it fills; its own mode comes at the end.
        if (::mkdirat(dstDir->fd(), dstName.constData(), 0700) != 0)
            error = errno;
        else if ((target = DirHandle::open(dstDir->fd(), dstName, false, &error))) {
            FileCopier::copyAttributes(source->fd(), target->fd(), st, false, false);
            if (m_mode == Mode::Copy)
                m_context->addUndo({{}, dstPath, FileIdentity::of(dstPath)});
        }
    }
    // The folder counts as one item whether or not it could be opened or made.
    m_context->addItems(1);
    if (!target) {
        entryFailed(top, srcPath, error, topLevel);
        return;
    }
    ++top.doneEntries;
    // Fields in order: target path, source stat, created (not a merge), remove source (a move),
    // source path, unit root.
    top.folders.append({dstPath, st, !merge, m_mode == Mode::Move, srcPath, unitRoot});
    QList<fsops::Entry> entries;
    if ((error = fsops::listEntries(source->fd(), entries))) {
        entryFailed(top, srcPath, error, false);
        return;
    }
    // In a move that merges into an existing folder, the folder is not one unit that an undo could
    // move back. Each child is then its own unit. Otherwise children belong to the unit of the
    // folder above.
    const bool unitRoots = merge && m_mode == Mode::Move;
    for (const fsops::Entry& entry : std::as_const(entries)) {
        if (m_stop)
            return;
        const QByteArray childPath = join(srcPath, entry.name);
        // Most entries of a folder just made are files: opened and looked at once.
        if (!merge && entry.type == DT_REG) {
            if (!m_context->checkpoint()) {
                top.cancelled = true;
                return;
            }
            m_context->setCurrent(childPath);
            copyRegular(top, source, childPath, entry.name, nullptr, target,
                        join(dstPath, entry.name), entry.name, false, false, unitRoots);
            continue;
        }
        // Entries other than new-folder files are stat'ed here. A failed stat still counts one
        // item, so progress totals stay matched.
        struct statx cst;
        if ((error = fsops::statAt(source->fd(), entry.name, cst))) {
            m_context->addItems(1);
            entryFailed(top, childPath, error, false);
            continue;
        }
        // Passes !merge as freshParent: in a new folder no name can already exist, in a merged one
        // it can.
        copyEntry(top, source, childPath, entry.name, cst, target, dstPath, entry.name, false,
                  unitRoots, !merge);
        if (top.cancelled)
            return;
    }
}

// Copies one regular file through the batch. The result arrives in the placed callback, which may
// run during this call or later on a commit. Each file adds one to top.outstanding until that
// callback or a synchronous error takes it back. known may be null, and openSource then stats the
// opened file itself.
void TransferWork::copyRegular(Top& top, const DirRef& srcDir, const QByteArray& srcPath,
                               const QByteArray& srcName, const struct statx* known,
                               const DirRef& dstDir, const QByteArray& dstPath,
                               const QByteArray& dstName, bool replace, bool topLevel,
                               bool unitRoot)
{
    struct statx st;
    const int src = FileCopier::openSource(srcDir->fd(), srcName, st, known);
    if (src < 0) {
        m_context->addItems(1);
        entryFailed(top, srcPath, -src, topLevel);
        return;
    }
    // Files linked to one another stay linked in the copy.
    const auto key = qMakePair(quint64(deviceOf(st)), quint64(st.stx_ino));
    const bool linked = st.stx_nlink > 1;
    // Only a file with more than one link is looked up. The first copy of a linked file is
    // recorded with pending true until the batch has placed it.
    if (linked && m_hardLinks.contains(key)) {
        if (m_hardLinks.value(key).pending)
            m_copier->commit(); // the first copy needs its name first
        // Looked up again because the commit above may have run the first copy's callback, which
        // clears pending or removes the entry. If the link cannot be made, the file is copied in
        // full below.
        const auto it = m_hardLinks.constFind(key);
        if (it != m_hardLinks.cend() && !it->pending && !replace
            && ::linkat(AT_FDCWD, it->path.constData(), dstDir->fd(), dstName.constData(), 0)
                   == 0) {
            ::close(src);
            m_context->addBytes(qint64(st.stx_size));
            m_context->addItems(1);
            entryDone(top, srcDir, srcPath, srcName, st, dstPath, topLevel, unitRoot);
            return;
        }
    }
    // The callback keeps an index rather than a reference and finds its Top in m_tops when it
    // runs.
    const size_t index = size_t(&top - m_tops.data());
    auto placed = [this, index, srcDir, srcPath, srcName, st, dstPath, topLevel, unitRoot, key,
                   replace](int error, const FileIdentity& made) {
        Top& t = m_tops[index];
        --t.outstanding;
        m_context->addItems(1);
        if (error) {
            m_hardLinks.remove(key);
            entryFailed(t, srcPath, error, topLevel);
        } else {
            if (auto it = m_hardLinks.find(key); it != m_hardLinks.end())
                it->pending = false;
            entryDone(t, srcDir, srcPath, srcName, st, dstPath, topLevel, unitRoot, &made, replace);
        }
        complete(t);
    };
    // Recorded before the copy, so later files of the same inode find it even while this copy is
    // still in the batch.
    if (linked)
        m_hardLinks.insert(key, {dstPath, true});
    ++top.outstanding;
    const int error = m_copier->copyFile(src, srcPath, st, dstDir, dstName, replace, true,
                                         std::move(placed), m_mode == Mode::Move);
    ::close(src);
    // A synchronous error undoes the outstanding count and the hard-link record. The placed
    // callback does not run for it.
    if (error) {
        --top.outstanding;
        m_hardLinks.remove(key);
        m_context->addItems(1);
        entryFailed(top, srcPath, error, topLevel);
    }
}

// Remakes a symlink from its target text, or a device, FIFO or socket node with mknodat. Replacing
// builds the new entry under a temporary name and renames it over the old one.
void TransferWork::copyOther(Top& top, const DirRef& srcDir, const QByteArray& srcPath,
                             const QByteArray& srcName, const struct statx& st,
                             const DirRef& dstDir, const QByteArray& dstPath,
                             const QByteArray& dstName, bool replace, bool topLevel, bool unitRoot)
{
    const bool isLink = S_ISLNK(st.stx_mode);
    int error = 0;
    const QByteArray linkTarget =
        isLink ? fsops::readLink(srcDir->fd(), srcName, &error) : QByteArray();
    auto make = [&](const QByteArray& name) -> int {
        if (isLink)
            return ::symlinkat(linkTarget.constData(), dstDir->fd(), name.constData()) == 0 ? 0
                                                                                            : errno;
        // The device number is only used for device nodes, but it is passed for every special
        // file.
        const dev_t rdev = makedev(st.stx_rdev_major, st.stx_rdev_minor);
        return ::mknodat(dstDir->fd(), name.constData(), st.stx_mode & (S_IFMT | 07777), rdev) == 0
                   ? 0
                   : errno;
    };
    if (!error && replace) {
        // Made beside the old item, then renamed over it in one step.
        const QByteArray temp = FileCopier::temporaryName();
        error = make(temp);
        if (!error
            && ::renameat(dstDir->fd(), temp.constData(), dstDir->fd(), dstName.constData()) != 0) {
            error = errno;
            ::unlinkat(dstDir->fd(), temp.constData(), 0);
        }
    } else if (!error) {
        error = make(dstName);
    }
    m_context->addItems(1);
    if (error) {
        entryFailed(top, srcPath, error, topLevel);
        return;
    }
    FileCopier::copyLinkAttributes(dstDir->fd(), dstName, st);
    // mknodat's mode is reduced by the umask, so the permission bits are set again exactly.
    // Symlinks have no mode of their own to set.
    if (!isLink)
        (void)::fchmodat(dstDir->fd(), dstName.constData(), st.stx_mode & 07777, 0);
    entryDone(top, srcDir, srcPath, srcName, st, dstPath, topLevel, unitRoot, nullptr, replace);
}

// A copy only records its undo. A move across file systems also checks the copy and the source
// before the source is unlinked. Link jobs do not come here.
void TransferWork::entryDone(Top& top, const DirRef& srcDir, const QByteArray& srcPath,
                             const QByteArray& srcName, const struct statx& st,
                             const QByteArray& dstPath, bool topLevel, bool unitRoot,
                             const FileIdentity* made, bool replaced)
{
    ++top.doneEntries;
    if (m_mode == Mode::Copy) {
        // What replaced an item is not removed by an undo: the name would be left
        // empty, which it never was.
        if (!replaced)
            m_context->addUndo({{}, dstPath, made ? *made : FileIdentity::of(dstPath)});
        return;
    }
    // Read from the disk: its size is checked against the source's.
    const FileIdentity target = FileIdentity::of(dstPath);
    // A move across file systems: the source goes only now that its copy is in place,
    // flushed, and as large as the source, and only if the source did not change.
    struct statx now;
    // Example: if the source was written to after it was opened, its size or mtime differs from
    // st. The entry then fails with ESTALE, reported as SourceChanged, and both files stay.
    const bool sourceSame = fsops::statAt(srcDir->fd(), srcName, now) == 0 && sameVersion(now, st);
    const bool complete = !S_ISREG(st.stx_mode) || target.size == qint64(st.stx_size);
    if (!sourceSame || !complete) {
        entryFailed(top, srcPath, ESTALE, topLevel);
        return;
    }
    if (::unlinkat(srcDir->fd(), srcName.constData(), 0) != 0) {
        entryFailed(top, srcPath, errno, topLevel);
        return;
    }
    // Only unit roots are undone as a move back. Files inside a moved folder go back with their
    // folder.
    if (unitRoot)
        m_context->addUndo({srcPath, dstPath, target});
}

// A full disk sets m_stop, which ends every walk and marks all items not yet processed as NoSpace.
// A top-level error is kept on the Top. Inside an item, a cancel only marks it cancelled, and any
// other error is reported at once and counted in failures.
void TransferWork::entryFailed(Top& top, const QByteArray& srcPath, int error, bool topLevel)
{
    const Problem problem =
        error == ESTALE ? Problem::SourceChanged : jobmessages::problemOf(error);
    if (problem == Problem::NoSpace)
        m_stop = true;
    if (topLevel) {
        top.error = error;
        top.problem = problem;
        return;
    }
    if (problem == Problem::Cancelled) {
        top.cancelled = true;
        return;
    }
    ++top.failures;
    m_context->fail(srcPath, problem, error, false);
}

// Moves by renaming within one device, asking about conflicts through resolve. It merges folders
// entry by entry and falls back to copy-then-delete when the rename crosses mounts.
void TransferWork::moveEntry(Top& top, const DirRef& srcDir, const QByteArray& srcPath,
                             const QByteArray& srcName, const struct statx& st,
                             const DirRef& dstDir, const QByteArray& dstFolder, QByteArray dstName,
                             bool topLevel)
{
    if (!m_context->checkpoint()) {
        entryFailed(top, srcPath, ECANCELED, topLevel);
        return;
    }
    m_context->setCurrent(srcPath);
    // Loops only when the no-replace rename finds the name taken after resolve saw it free, so the
    // new conflict is asked about.
    for (;;) {
        const Go go = resolve(top, dstDir, dstFolder, dstName, srcPath, st, topLevel);
        const QByteArray dstPath = join(dstFolder, dstName);
        if (topLevel)
            top.targetPath = dstPath;
        int error = 0;
        switch (go) {
        case Go::Failed:
            return;
        case Go::Stop:
            entryFailed(top, srcPath, ECANCELED, topLevel);
            return;
        case Go::Skip:
        case Go::Same:
            skipped(top, srcPath, dstPath, st, topLevel);
            return;
        // Each child is moved in turn; the loop stops on a cancel or a full disk. The source
        // folder is removed afterwards only if it is empty.
        case Go::Merge: {
            const DirRef source = DirHandle::open(srcDir->fd(), srcName, false, &error);
            const DirRef target =
                source ? DirHandle::open(dstDir->fd(), dstName, false, &error) : DirRef();
            QList<QByteArray> names;
            if (!target || (error = fsops::listNames(source->fd(), names))) {
                m_context->addItems(1);
                entryFailed(top, srcPath, error, topLevel);
                return;
            }
            for (const QByteArray& name : std::as_const(names)) {
                struct statx cst;
                const QByteArray childPath = join(srcPath, name);
                if ((error = fsops::statAt(source->fd(), name, cst)))
                    entryFailed(top, childPath, error, false);
                else
                    moveEntry(top, source, childPath, name, cst, target, dstPath, name, false);
                if (top.cancelled || m_stop)
                    break;
            }
            // Gone once everything in it has moved; what stayed keeps it.
            (void)::unlinkat(srcDir->fd(), srcName.constData(), AT_REMOVEDIR);
            m_context->addItems(1);
            ++top.doneEntries;
            return;
        }
        case Go::Replace:
            // renameat replaces whatever has the target name in one step.
            error = ::renameat(srcDir->fd(), srcName.constData(), dstDir->fd(), dstName.constData())
                            == 0
                        ? 0
                        : errno;
            break;
        case Go::Create:
            // Fails with EEXIST instead of overwriting a name that appeared since resolve.
            error = FileCopier::renameNoReplace(srcDir->fd(), srcName, dstDir->fd(), dstName);
            if (error == EEXIST)
                continue; // taken meanwhile: ask
            break;
        }
        // EXDEV means the rename crossed a mount point. The tree is counted now, since prepare
        // counted it as a single rename. Then it is copied with the same resolved choice, as its
        // own unit root.
        if (error == EXDEV) {
            // Another mount of the same file system: copied and deleted after all.
            countTree(srcDir->fd(), srcName, st);
            copyResolved(top, go, srcDir, srcPath, srcName, st, dstDir, dstPath, dstName, topLevel,
                         true);
            return;
        }
        m_context->addItems(1);
        if (error) {
            entryFailed(top, srcPath, error, topLevel);
            return;
        }
        ++top.doneEntries;
        m_context->addUndo({srcPath, dstPath, FileIdentity::of(dstPath)});
        return;
    }
}

// Makes a symlink in the target folder that points to the item's absolute source path. Links are
// made only for top-level items, so every error is recorded on the Top.
void TransferWork::linkEntry(Top& top)
{
    m_context->setCurrent(top.item.source);
    QByteArray name = top.item.targetName;
    const Go go =
        resolve(top, top.target, top.item.targetFolder, name, top.item.source, top.st, true);
    const QByteArray dstPath = join(top.item.targetFolder, name);
    top.targetPath = dstPath;
    int error = 0;
    const int dir = top.target->fd();
    const QByteArray& linkTarget = top.item.source;
    switch (go) {
    case Go::Failed:
        return;
    case Go::Stop:
        entryFailed(top, top.item.source, ECANCELED, true);
        return;
    case Go::Skip:
    case Go::Same:
    // A link cannot be merged into a folder, so a merge answer is treated as a skip.
    case Go::Merge:
        skipped(top, top.item.source, dstPath, top.st, true);
        return;
    case Go::Replace: {
        const QByteArray temp = FileCopier::temporaryName();
        error = ::symlinkat(linkTarget.constData(), dir, temp.constData()) == 0 ? 0 : errno;
        if (!error && ::renameat(dir, temp.constData(), dir, name.constData()) != 0) {
            error = errno;
            ::unlinkat(dir, temp.constData(), 0);
        }
        break;
    }
    case Go::Create:
        error = ::symlinkat(linkTarget.constData(), dir, name.constData()) == 0 ? 0 : errno;
        break;
    }
    m_context->addItems(1);
    if (error) {
        entryFailed(top, top.item.source, error, true);
        return;
    }
    ++top.doneEntries;
    // A replaced name gets no undo entry, as in entryDone: removing it would leave the name empty,
    // which it never was.
    if (go != Go::Replace)
        m_context->addUndo({{}, dstPath, FileIdentity::of(dstPath)});
}
