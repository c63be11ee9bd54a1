// The job queue with real files: one queue per file system (a job stuck on a hung
// mount holds only itself), pause, resume and cancel, progress, undo of each kind of
// job and its refusals, new items' names, permanent deletes and attribute changes.

#include "jobfixture.h"

#include "shell/attributework.h"

#include <condition_variable>
#include <grp.h>
#include <mutex>

using namespace jobtest;

namespace {

// Holds a job's worker thread where the test wants it, like a mount that stopped
// answering, until released.
class Gate {
public:
    // Marks itself as waiting, then blocks until open() is called; waiting() lets the test thread
    // poll until the worker has reached the hook.
    void wait()
    {
        std::unique_lock lock(m_mutex);
        m_waiting = true;
        // The predicate makes spurious wake-ups harmless, and lets a wait that starts after open()
        // return at once.
        m_wake.wait(lock, [this] { return m_open; });
    }
    bool waiting()
    {
        std::lock_guard lock(m_mutex);
        return m_waiting;
    }
    // The flag is set under the lock and the waiters are woken after it is released; the gate
    // never closes again.
    void open()
    {
        {
            std::lock_guard lock(m_mutex);
            m_open = true;
        }
        m_wake.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_open = false;
    bool m_waiting = false;
};

} // namespace

class TestJobQueue : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void onlyOneJobPerFileSystem();
    void stalledJobLetsTheNextStart();
    void pauseAndResume();
    void cancelQueuedJob();
    void cancelledHungJobEndsWithoutItsWorker();
    void progressComesAtIntervals();
    void withoutHandlerConflictsSkip();
    void undo_data();
    void undo();
    void undoRefusesChangedItems();
    void undoLeavesWhatReplaced();
    void deleteCannotBeUndone();
    void newItemNames();
    void fileFromTemplate();
    void renameTakenNameFails();
    void deletePermanently();
    void changeAttributes_data();
    void changeAttributes();

private:
    // Every job's trash goes to a folder inside the test's temporary directory.
    FileJobSettings settings() const { return settingsFor(m_root + "/home-trash"); }

    bool m_canMount = false;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScratchMount> m_other;
    QByteArray m_root;
};

void TestJobQueue::initTestCase()
{
    // Checked once for the run; tests that need a second file system skip when none can be
    // mounted.
    m_canMount = ownMountNamespace();
}

void TestJobQueue::init()
{
    // Each test starts with a new temporary tree holding src and dst, plus a small mounted file
    // system at "other" when mounting is possible.
    m_dir = std::make_unique<QTemporaryDir>();
    m_root = QFile::encodeName(m_dir->path());
    makeDir(m_root + "/src");
    makeDir(m_root + "/dst");
    if (m_canMount)
        m_other = std::make_unique<ScratchMount>(m_root + "/other", "size=64m");
}

void TestJobQueue::cleanup()
{
    // The mount is taken down first, so removeTree finds a plain folder where it was.
    m_other.reset();
    removeTree(m_root);
    m_dir.reset();
}

void TestJobQueue::onlyOneJobPerFileSystem()
{
    if (!(m_other && m_other->mounted()))
        QSKIP("no second file system: this test may not mount one");
    // 2 << 20 is 2 MiB, so with 1 MiB chunks the copy of "big" takes two pieces; the hook holds
    // the worker on the first.
    makeFile(m_root + "/src/big", QByteArray(2 << 20, 'x'));
    makeFile(m_root + "/src/small", "small");
    Gate gate;
    FileJobSettings s = settings();
    s.chunkBytes = 1 << 20;
    // Long enough that the held job is never treated as stalled; compare the 200 used by
    // stalledJobLetsTheNextStart.
    s.stallMs = 600000;
    s.chunkHook = [&gate](const QByteArray& path, qint64) {
        if (path.endsWith("/big"))
            gate.wait();
    };
    FileJobQueue queue(s);

    FileJob* first = queue.copy({m_root + "/src/big"}, m_root + "/dst");
    FileJob* sameDisk = queue.copy({m_root + "/src/small"}, m_root + "/dst");
    // Two jobs go to dst's file system and one to the mounted one.
    FileJob* otherDisk = queue.copy({m_root + "/src/small"}, m_root + "/other");
    QTRY_VERIFY(gate.waiting());

    // The other file system's job runs and ends while the first one is held; the job
    // for the first one's file system waits its turn.
    QTRY_VERIFY(otherDisk->isFinished());
    QCOMPARE(first->state(), FileJob::State::Running);
    QCOMPARE(sameDisk->state(), FileJob::State::Queued);
    QVERIFY(queue.isBusy());
    QSignalSpy idle(&queue, &FileJobQueue::idle);
    gate.open();
    QTRY_VERIFY(sameDisk->isFinished());
    QCOMPARE(first->result().status, JobResult::Status::Succeeded);
    QCOMPARE(sameDisk->result().status, JobResult::Status::Succeeded);
    // idle comes once, after the last job on either file system has ended.
    QTRY_COMPARE(idle.count(), 1);
}

void TestJobQueue::stalledJobLetsTheNextStart()
{
    makeFile(m_root + "/src/big", QByteArray(2 << 20, 'x'));
    makeFile(m_root + "/src/small", "small");
    Gate gate;
    FileJobSettings s = settings();
    s.chunkBytes = 1 << 20;
    // Once "big" has been held longer than 200 ms, the next job for the same file system may start
    // beside it.
    s.stallMs = 200;
    s.chunkHook = [&gate](const QByteArray& path, qint64) {
        if (path.endsWith("/big"))
            gate.wait();
    };
    FileJobQueue queue(s);

    FileJob* hung = queue.copy({m_root + "/src/big"}, m_root + "/dst");
    FileJob* next = queue.copy({m_root + "/src/small"}, m_root + "/dst");

    QTRY_VERIFY(next->isFinished());
    QVERIFY(!hung->isFinished());
    QCOMPARE(readFile(m_root + "/dst/small"), QByteArray("small"));
    gate.open();
    QTRY_VERIFY(hung->isFinished());
}

void TestJobQueue::pauseAndResume()
{
    // 4 MiB in 1 MiB chunks gives four pieces, which is the count checked once the job finishes.
    makeFile(m_root + "/src/big", QByteArray(4 << 20, 'x'));
    FileJobSettings s = settings();
    s.chunkBytes = 1 << 20;
    FileJob* job = nullptr;
    // Atomic because the worker thread counts and the test thread reads.
    std::atomic<int> pieces{0};
    // Paused from the worker thread after the first piece: nothing more is copied
    // until it is resumed.
    s.chunkHook = [&](const QByteArray&, qint64) {
        if (++pieces == 1)
            job->pause();
    };
    FileJobQueue queue(s);
    FileJob* queued = queue.copy({m_root + "/src/big"}, m_root + "/other-folder");
    // Paused while still queued, and queued ahead of the next job; that job starts anyway.
    queued->pause();
    job = queue.copy({m_root + "/src/big"}, m_root + "/dst");

    QTRY_COMPARE(job->state(), FileJob::State::Paused);
    QCOMPARE(pieces.load(), 1);
    // After one piece the file is not yet there under its own name.
    QVERIFY(!exists(m_root + "/dst/big"));
    QCOMPARE(queued->state(), FileJob::State::Paused); // paused before it started: never starts
    job->resume();
    QTRY_VERIFY(job->isFinished());
    QCOMPARE(job->result().status, JobResult::Status::Succeeded);
    QCOMPARE(pieces.load(), 4);
    QCOMPARE(queued->state(), FileJob::State::Paused);
    // A paused job that never started ends as Cancelled as soon as it is cancelled.
    queued->cancel();
    QCOMPARE(queued->result().status, JobResult::Status::Cancelled);
}

void TestJobQueue::cancelQueuedJob()
{
    makeFile(m_root + "/src/a", "a");
    FileJobQueue queue(settings());
    FileJob* job = queue.copy({m_root + "/src/a"}, m_root + "/dst");
    QSignalSpy finished(job, &FileJob::finished);

    job->cancel();

    // Checked with no event loop run, so the queued job's finished signal comes during cancel()
    // itself.
    QCOMPARE(finished.count(), 1);
    QCOMPARE(job->result().status, JobResult::Status::Cancelled);
    QCOMPARE(outcomes(job->result()), QByteArray("notdone"));
    QVERIFY(!exists(m_root + "/dst/a"));
}

void TestJobQueue::cancelledHungJobEndsWithoutItsWorker()
{
    makeDir(m_root + "/src/d");
    makeFile(m_root + "/src/d/a", "a");
    makeFile(m_root + "/src/big", QByteArray(2 << 20, 'x'));
    Gate gate;
    FileJobSettings s = settings();
    s.chunkBytes = 1 << 20;
    // How long cancel waits for the worker before ending the job without it.
    s.cancelWaitMs = 100;
    s.chunkHook = [&gate](const QByteArray& path, qint64) {
        if (path.endsWith("/big"))
            gate.wait();
    };
    FileJobQueue queue(s);
    // The folder d is copied first and is done; the worker is then held on "big".
    FileJob* job = queue.copy({m_root + "/src/d", m_root + "/src/big"}, m_root + "/dst");
    QSignalSpy finished(job, &FileJob::finished);
    QTRY_VERIFY(gate.waiting());

    // The worker never comes back from the file system: the job ends without it, with
    // what it had done (and can undo) and the item it was on not done.
    job->cancel();
    QTRY_VERIFY(job->isFinished());
    QCOMPARE(finished.count(), 1);
    QCOMPARE(job->result().status, JobResult::Status::Cancelled);
    QCOMPARE(outcomes(job->result()), QByteArray("done,notdone"));
    QCOMPARE(job->result().items.last().problem, Problem::Cancelled);
    QVERIFY(!queue.isBusy());
    // The part that was done is kept as an undo record.
    QVERIFY(queue.canUndo());
    QCOMPARE(readFile(m_root + "/dst/d/a"), QByteArray("a"));

    // When it does come back it stops and removes what it had begun; its result goes nowhere.
    QSignalSpy progress(job, &FileJob::progressChanged);
    gate.open();
    // The released worker reports progress once more; processEvents then lets any late finished
    // signal arrive, and the count must still be 1.
    QVERIFY(progress.wait());
    QCoreApplication::processEvents();
    QCOMPARE(finished.count(), 1);
    QCOMPARE(outcomes(job->result()), QByteArray("done,notdone"));
    // Only d is left: the partly copied "big" has been removed.
    QTRY_COMPARE(QDir(QFile::decodeName(m_root + "/dst"))
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("d")});
}

void TestJobQueue::progressComesAtIntervals()
{
    makeDir(m_root + "/src/folder");
    // 20 files of 1 MiB in 64 KiB chunks is 320 pieces; the items are the folder plus 20 files, 21
    // in all.
    for (int i = 0; i < 20; ++i)
        makeFile(m_root + "/src/folder/f" + QByteArray::number(i),
                 QByteArray(1 << 20, char('a' + i)));
    FileJobSettings s = settings();
    s.chunkBytes = 64 << 10;
    s.progressIntervalMs = 50;
    FileJobQueue queue(s);
    FileJob* job = queue.copy({m_root + "/src/folder"}, m_root + "/dst");
    QList<JobProgress> seen;
    connect(job, &FileJob::progressChanged, this,
            [&seen](const JobProgress& p) { seen.append(p); });

    finish(job);

    QVERIFY(!seen.isEmpty());
    const JobProgress last = job->progress();
    QCOMPARE(last.bytesTotal, qint64(20) << 20);
    QCOMPARE(last.bytesDone, last.bytesTotal);
    QCOMPARE(last.itemsTotal, qint64(21));
    QCOMPARE(last.itemsDone, qint64(21));
    QVERIFY(!last.counting);
    // Hundreds of pieces, but progress only as often as asked for.
    QVERIFY2(seen.size() <= last.elapsedMs / 50 + 5, QByteArray::number(seen.size()).constData());
    for (qsizetype i = 1; i < seen.size(); ++i)
        QVERIFY(seen.at(i).bytesDone >= seen.at(i - 1).bytesDone);
}

void TestJobQueue::withoutHandlerConflictsSkip()
{
    makeFile(m_root + "/src/a", "NEW");
    makeFile(m_root + "/dst/a", "OLD");
    FileJobQueue queue(settings());

    // dst/a already exists and no conflict handler is set, so the item is skipped.
    const JobResult result = finish(queue.copy({m_root + "/src/a"}, m_root + "/dst"));

    QCOMPARE(outcomes(result), QByteArray("skipped"));
    QCOMPARE(readFile(m_root + "/dst/a"), QByteArray("OLD"));
}

void TestJobQueue::undo_data()
{
    QTest::addColumn<QByteArray>("operation");
    QTest::addColumn<QString>("caption");
    QTest::newRow("copy") << QByteArray("copy") << "撤销复制";
    QTest::newRow("copy, merged into a folder") << QByteArray("copy merge") << "撤销复制";
    QTest::newRow("move") << QByteArray("move") << "撤销移动";
    QTest::newRow("move across file systems") << QByteArray("move across") << "撤销移动";
    QTest::newRow("rename") << QByteArray("rename") << "撤销重命名";
    QTest::newRow("trash") << QByteArray("trash") << "撤销移到回收站";
    QTest::newRow("create folder") << QByteArray("create folder") << "撤销新建文件夹";
    QTest::newRow("create file") << QByteArray("create file") << "撤销新建文件";
    QTest::newRow("link") << QByteArray("link") << "撤销创建链接";
}

void TestJobQueue::undo()
{
    QFETCH(QByteArray, operation);
    QFETCH(QString, caption);
    if (operation == "move across" && !(m_other && m_other->mounted()))
        QSKIP("no second file system: this test may not mount one");
    makeDir(m_root + "/src/folder");
    // A name that is not valid UTF-8, to be carried through the job and its undo as raw bytes.
    makeFile(m_root + "/src/folder/caf\xe9", "inside");
    makeFile(m_root + "/src/file", "file");
    makeDir(m_root + "/dst/folder");
    makeFile(m_root + "/dst/folder/existing", "was there");
    // Folders' own times change whenever something goes in or out; the rest stays.
    const QByteArray before = describe(m_root);
    ScriptedAnswers answers;
    // dst/folder already exists, so a copy or move of src/folder meets a conflict; this one
    // scripted answer merges the two folders.
    answers.script = {ConflictAnswer{ConflictAction::Merge, false, {}}};
    FileJobQueue queue(settings());
    queue.setConflictHandler(&answers);
    const QList<QByteArray> both = {m_root + "/src/folder", m_root + "/src/file"};
    // Chooses the job for the row; any other operation links both items into dst.
    FileJob* job = operation == "copy"         ? queue.copy({m_root + "/src/file"}, m_root + "/dst")
                   : operation == "copy merge" ? queue.copy(both, m_root + "/dst")
                   : operation == "move"       ? queue.move(both, m_root + "/dst")
                   : operation == "move across" ? queue.move(both, m_root + "/other")
                   : operation == "rename"      ? queue.rename(m_root + "/src", "file", "新名字")
                   : operation == "trash"       ? queue.trash(both)
                   : operation == "create folder" ? queue.createFolder(m_root + "/dst")
                   : operation == "create file"
                       ? queue.createFile(m_root + "/dst", "新建文本文档.txt")
                       : queue.link(both, m_root + "/dst");
    QSignalSpy undoChanged(&queue, &FileJobQueue::undoChanged);
    QVERIFY(finish(job).status == JobResult::Status::Succeeded);
    // A finished job that can be undone signals undoChanged once.
    QCOMPARE(undoChanged.count(), 1);
    QVERIFY(queue.canUndo());
    QCOMPARE(queue.lastRecord().caption(), caption);
    QVERIFY(describe(m_root) != before);

    FileJob* undo = queue.undo();
    QVERIFY(undo);
    QCOMPARE(undo->kind(), FileJobKind::Undo);
    // The record is taken as soon as the undo job is made, before the job finishes.
    QVERIFY(!queue.canUndo());
    const JobResult result = finish(undo);

    QCOMPARE(result.status, JobResult::Status::Succeeded);
    removeTree(m_root + "/home-trash"); // trash folders made on the way
    QCOMPARE(describe(m_root), before);
    // Once undone, there is nothing left to undo and undo() returns no job.
    QVERIFY(!queue.undo());
}

void TestJobQueue::undoRefusesChangedItems()
{
    makeFile(m_root + "/src/a", "a");
    makeFile(m_root + "/src/b", "b");
    FileJobQueue queue(settings());
    finish(queue.copy({m_root + "/src/a", m_root + "/src/b"}, m_root + "/dst"));
    // Changed after the copy, so undo must leave this file alone.
    makeFile(m_root + "/dst/a", "changed since");

    const JobResult result = finish(queue.undo());

    // PartlyFailed: b is removed, a is refused with a Changed problem and a message that says so.
    QCOMPARE(result.status, JobResult::Status::PartlyFailed);
    QCOMPARE(readFile(m_root + "/dst/a"), QByteArray("changed since"));
    QVERIFY(!exists(m_root + "/dst/b"));
    bool saysChanged = false;
    for (const ItemResult& item : result.items)
        saysChanged |= item.problem == Problem::Changed && item.message.contains("已被更改");
    QVERIFY(saysChanged);
}

void TestJobQueue::undoLeavesWhatReplaced()
{
    makeFile(m_root + "/src/a", "NEW");
    makeFile(m_root + "/src/b", "b");
    makeFile(m_root + "/dst/a", "OLD");
    ScriptedAnswers answers;
    // The one answer replaces dst/a with the new copy.
    answers.script = {ConflictAnswer{ConflictAction::Replace, false, {}}};
    FileJobQueue queue(settings());
    queue.setConflictHandler(&answers);
    finish(queue.copy({m_root + "/src/a", m_root + "/src/b"}, m_root + "/dst"));

    QCOMPARE(finish(queue.undo()).status, JobResult::Status::Succeeded);

    // Undo removes what the copy made but leaves what it replaced: a keeps NEW and the OLD content
    // does not come back.
    QCOMPARE(readFile(m_root + "/dst/a"), QByteArray("NEW"));
    QVERIFY(!exists(m_root + "/dst/b"));
}

void TestJobQueue::deleteCannotBeUndone()
{
    makeFile(m_root + "/src/a", "a");
    FileJobQueue queue(settings());
    finish(queue.copy({m_root + "/src/a"}, m_root + "/dst"));
    QVERIFY(queue.canUndo());

    // A permanent delete clears the way back, and the record's refusal text says why.
    finish(queue.deletePermanently({m_root + "/dst/a"}));

    QVERIFY(!queue.canUndo());
    QVERIFY(!queue.undo());
    QVERIFY(queue.lastRecord().refusal().contains("永久删除"));
}

void TestJobQueue::newItemNames()
{
    FileJobQueue queue(settings());
    QList<QByteArray> made;
    // Each new folder takes the next free name: 新建文件夹, then (2), then (3); a file's number goes
    // before its extension.
    for (int i = 0; i < 3; ++i)
        made += finish(queue.createFolder(m_root + "/dst")).doneTargets();
    made += finish(queue.createFile(m_root + "/dst", "新建文本文档.txt")).doneTargets();
    made += finish(queue.createFile(m_root + "/dst", "新建文本文档.txt")).doneTargets();

    QCOMPARE(made,
             (QList<QByteArray>{m_root + "/dst/新建文件夹", m_root + "/dst/新建文件夹 (2)",
                                m_root + "/dst/新建文件夹 (3)", m_root + "/dst/新建文本文档.txt",
                                m_root + "/dst/新建文本文档 (2).txt"}));
    QVERIFY(S_ISDIR(statOf(made.first()).st_mode));
    QCOMPARE(statOf(made.last()).st_size, off_t(0));
    // A parent folder that does not exist fails the job, and the message names it.
    const JobResult missing = finish(queue.createFolder(m_root + "/nowhere"));
    QCOMPARE(missing.status, JobResult::Status::Failed);
    QVERIFY(missing.items.first().message.contains("nowhere"));
}

void TestJobQueue::fileFromTemplate()
{
    // The template has mode 0600 and an old time, so a copy of either would show.
    makeFile(m_root + "/src/模板.odt", "template bytes", 0600);
    const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ::utimensat(AT_FDCWD, (m_root + "/src/模板.odt").constData(), old, 0);
    FileJobQueue queue(settings());

    const JobResult result =
        finish(queue.createFile(m_root + "/dst", "模板.odt", m_root + "/src/模板.odt"));

    QCOMPARE(result.doneTargets(), QList<QByteArray>{m_root + "/dst/模板.odt"});
    QCOMPARE(readFile(m_root + "/dst/模板.odt"), QByteArray("template bytes"));
    // A new file: made now, with the modes new files get, not the template's.
    QVERIFY(statOf(m_root + "/dst/模板.odt").st_mtime > 1000000000);
    // umask cannot be read without setting it, so it is set to 0 and put back; with a mask of 022
    // the file must be 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    QCOMPARE(statOf(m_root + "/dst/模板.odt").st_mode & 0777, 0666 & ~mask);
    // No temporary files are left in dst.
    QVERIFY(leftovers(m_root + "/dst").isEmpty());
}

void TestJobQueue::renameTakenNameFails()
{
    makeFile(m_root + "/src/a", "a");
    makeFile(m_root + "/src/b", "b");
    FileJobQueue queue(settings());

    // Renaming onto a name that is taken fails, and b keeps its content.
    const JobResult result = finish(queue.rename(m_root + "/src", "a", "b"));

    QCOMPARE(result.status, JobResult::Status::Failed);
    QVERIFY(result.items.first().message.contains("已存在"));
    QCOMPARE(readFile(m_root + "/src/b"), QByteArray("b"));
}

void TestJobQueue::deletePermanently()
{
    makeFile(m_root + "/precious", "outside");
    makeDir(m_root + "/src/tree");
    makeDir(m_root + "/src/tree/sub");
    makeFile(m_root + "/src/tree/sub/file", "x");
    // A link inside the tree to a file outside it: deleting the tree must remove the link, not
    // what it points to.
    QVERIFY(::symlink((m_root + "/precious").constData(), (m_root + "/src/tree/link").constData())
            == 0);
    makeFile(m_root + "/src/tree/\xff", "stray byte name");
    makeDir(m_root + "/src/tree/mounted");
    // A mount point inside the tree when mounting is possible.
    std::unique_ptr<ScratchMount> inside;
    if (m_canMount) {
        inside = std::make_unique<ScratchMount>(m_root + "/src/tree/mounted", "size=1m");
        makeFile(m_root + "/src/tree/mounted/on another file system", "kept");
    }
    FileJobQueue queue(settings());

    const JobResult result =
        finish(queue.deletePermanently({m_root + "/src/tree", m_root + "/src/missing"}));

    QCOMPARE(readFile(m_root + "/precious"), QByteArray("outside"));
    // The missing item comes last among the top-level results, as Vanished.
    QCOMPARE(topLevel(result).last().problem, Problem::Vanished);
    if (inside && inside->mounted()) {
        // Never into another file system: the mount point and what holds it stay.
        QCOMPARE(readFile(m_root + "/src/tree/mounted/on another file system"), QByteArray("kept"));
        // The tree was not fully deleted; the first item result is the mount point itself with a
        // MountPoint problem.
        QCOMPARE(topLevel(result).first().outcome, ItemResult::Outcome::Partly);
        QCOMPARE(result.items.first().problem, Problem::MountPoint);
        QCOMPARE(result.items.first().source, m_root + "/src/tree/mounted");
        QVERIFY(!exists(m_root + "/src/tree/link"));
        QVERIFY(!exists(m_root + "/src/tree/\xff"));
        // Unmounted before cleanup runs removeTree.
        inside.reset();
    } else {
        QCOMPARE(topLevel(result).first().outcome, ItemResult::Outcome::Done);
        QVERIFY(!exists(m_root + "/src/tree"));
    }
}

void TestJobQueue::changeAttributes_data()
{
    QTest::addColumn<bool>("recursive");
    QTest::addColumn<QByteArray>(
        "expected"); // modes of folder, folder/file, folder/sub, folder/sub/file
    QTest::newRow("folder only") << false << QByteArray("750 644 755 644");
    QTest::newRow("recursive") << true << QByteArray("750 640 750 640");
}

void TestJobQueue::changeAttributes()
{
    QFETCH(bool, recursive);
    QFETCH(QByteArray, expected);
    makeDir(m_root + "/src/folder");
    makeFile(m_root + "/src/folder/file", "x", 0644);
    makeDir(m_root + "/src/folder/sub");
    makeFile(m_root + "/src/folder/sub/file", "y", 0644);
    QVERIFY(::symlink("file", (m_root + "/src/folder/link").constData()) == 0);
    // Others lose every right; folders keep their search bits for the group.
    AttributeChange change;
    // Files: 0644 & ~0077 is 0600, plus 0040, giving 0640; folders: 0755 & ~0077 is 0700, plus
    // 0050, giving 0750.
    change.fileMask = 0077;
    change.fileBits = 0040;
    change.folderMask = 0077;
    change.folderBits = 0050;
    change.recursive = recursive;
    // Only as root can the group be changed; non-recursive, only the folder's group changes and
    // sub/file keeps group 0.
    const bool root = ::geteuid() == 0;
    if (root)
        change.group = 1;
    FileJobQueue queue(settings());

    const JobResult result = finish(queue.changeAttributes({m_root + "/src/folder"}, change));

    QCOMPARE(result.status, JobResult::Status::Succeeded);
    QList<QByteArray> modes;
    for (const char* item : {"", "/file", "/sub", "/sub/file"})
        modes.append(QByteArray::number(statOf(m_root + "/src/folder" + item).st_mode & 07777, 8));
    QCOMPARE(modes.join(' '), expected);
    // The link is still a link after the change.
    QVERIFY(S_ISLNK(statOf(m_root + "/src/folder/link").st_mode));
    if (root) {
        QCOMPARE(statOf(m_root + "/src/folder").st_gid, gid_t(1));
        QCOMPARE(statOf(m_root + "/src/folder/sub/file").st_gid, recursive ? gid_t(1) : gid_t(0));
    }
}

JOBTEST_MAIN(TestJobQueue)
#include "tst_jobqueue.moc"
