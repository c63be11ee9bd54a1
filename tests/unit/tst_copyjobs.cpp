// Copying, moving and linking with real files: within one file system and across to a
// second one (a tmpfs mounted in the test's own mount namespace), sparse and large
// files, links, names that are not UTF-8, permissions, conflicts with each answer, a
// source that vanishes, a target that fills up and a cancel midway.

#include "jobfixture.h"

#include "shell/filejobqueue.h"
#include "shell/jobcontext.h"

#include <sys/file.h>
#include <sys/resource.h>
#include <sys/xattr.h>

using namespace jobtest;

// init gives each test function a fresh temporary root with src and same folders, a queue that
// asks m_answers about conflicts and, where mounting works, a second file system at other. cleanup
// tears all of it down.
class TestCopyJobs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void copyKeepsEverything_data();
    void copyKeepsEverything();
    void moveKeepsEverything_data();
    void moveKeepsEverything();
    void sparseAndLarge_data();
    void sparseAndLarge();
    void extendedAttributes_data();
    void extendedAttributes();
    void hardLinksStayLinked();
    void conflicts_data();
    void conflicts();
    void applyToAllAsksOnce();
    void copyIntoSameFolderKeepsBoth();
    void intoItselfRefused_data();
    void intoItselfRefused();
    void vanishedSourceReported();
    void fullTarget_data();
    void fullTarget();
    void cancelMidway_data();
    void cancelMidway();
    void leftoversOfKilledCopiesRemoved();
    void readOnlyTarget();
    void unreadableSource();
    void links();
    void manyFoldersFewDescriptors();

private:
    void makeTree(const QByteArray& root);
    QByteArray target(bool across);
    // Cases within one file system always run. Cases across run only when the second file system
    // is mounted.
    bool haveOther(bool across) const { return !across || (m_other && m_other->mounted()); }

    // Set once in initTestCase. When false, m_other stays null and the tests that need a mount
    // skip.
    bool m_canMount = false;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScratchMount> m_other;
    std::unique_ptr<FileJobQueue> m_queue;
    ScriptedAnswers m_answers;
    // The root path in local 8-bit encoding. Every path here is raw bytes, so names that are not
    // UTF-8 can be joined and passed to system calls unchanged.
    QByteArray m_root;
};

void TestCopyJobs::initTestCase()
{
    // Decided once for the whole run: whether this process has a mount namespace of its own to
    // mount in.
    m_canMount = ownMountNamespace();
}

void TestCopyJobs::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_root = QFile::encodeName(m_dir->path());
    makeDir(m_root + "/src");
    makeDir(m_root + "/same");
    if (m_canMount)
        m_other = std::make_unique<ScratchMount>(m_root + "/other", "size=64m");
    // Reset before the queue is built, because the queue is handed this very member as its
    // conflict handler. asked collects the questions, and script holds the answers a test sets.
    m_answers = ScriptedAnswers();
    m_queue = std::make_unique<FileJobQueue>(settingsFor(m_root + "/home-trash"));
    m_queue->setConflictHandler(&m_answers);
}

void TestCopyJobs::cleanup()
{
    // Torn down in reverse of init: the queue first, then the mount under the root, then the
    // files, and the temporary folder object last.
    m_queue.reset();
    m_other.reset();
    removeTree(m_root);
    m_dir.reset();
}

QByteArray TestCopyJobs::target(bool across)
{
    return across ? m_root + "/other" : m_root + "/same";
}

// A tree with what a copy must keep: folders (one read-only), files of several modes
// and times, a relative link, a dangling link, a link to a folder, names that are not
// UTF-8.
void TestCopyJobs::makeTree(const QByteArray& root)
{
    makeDir(root);
    makeDir(root + "/sub");
    makeDir(root + "/sub/deeper");
    makeFile(root + "/plain.txt", "plain text\n");
    makeFile(root + "/empty", "");
    makeFile(root + "/private", "secret", 0600);
    makeFile(root + "/tool", "#!/bin/sh\n", 0755);
    makeFile(root + "/sub/caf\xe9.txt", "latin-1 name");
    makeFile(root + "/sub/deeper/\xff\xfe", "stray bytes");
    makeFile(root + "/sub/文件.txt", "utf-8 name");
    QVERIFY(::symlink("sub/文件.txt", (root + "/relative-link").constData()) == 0);
    QVERIFY(::symlink("/nowhere/at/all", (root + "/dangling").constData()) == 0);
    QVERIFY(::symlink("sub", (root + "/folder-link").constData()) == 0);
    makeDir(root + "/readonly");
    // The file inside is made before the folder is set to 0555, because a folder without write
    // permission takes no new entries.
    makeFile(root + "/readonly/inside", "kept");
    ::chmod((root + "/readonly").constData(), 0555);
    // Times to keep, set last (making the items above changed their folders' times).
    const timespec times[2] = {{1000000000, 123456789}, {1200000000, 987654321}};
    // Access and modification times are distinct and carry nanoseconds. AT_SYMLINK_NOFOLLOW
    // changes nothing for ordinary items, but for the dangling link it sets the link's own times,
    // since its target does not exist.
    for (const char* item : {"/plain.txt", "/private", "/sub/deeper", "/readonly", "/sub"})
        ::utimensat(AT_FDCWD, (root + item).constData(), times, AT_SYMLINK_NOFOLLOW);
    ::utimensat(AT_FDCWD, (root + "/dangling").constData(), times, AT_SYMLINK_NOFOLLOW);
}

void TestCopyJobs::copyKeepsEverything_data()
{
    QTest::addColumn<bool>("across");
    QTest::addColumn<QByteArray>("item"); // under src
    // across picks the second file system as target. item is the path under src that is copied;
    // its last part becomes the name at the target.
    QTest::newRow("tree, same file system") << false << QByteArray("tree");
    QTest::newRow("tree, other file system") << true << QByteArray("tree");
    QTest::newRow("file, same file system") << false << QByteArray("tree/plain.txt");
    QTest::newRow("file, other file system") << true << QByteArray("tree/plain.txt");
    QTest::newRow("not utf-8 folder, other file system") << true << QByteArray("tree/sub");
    QTest::newRow("link to a folder stays a link") << true << QByteArray("tree/folder-link");
}

void TestCopyJobs::copyKeepsEverything()
{
    QFETCH(bool, across);
    QFETCH(QByteArray, item);
    if (!haveOther(across))
        QSKIP("no second file system: this test may not mount one");
    makeTree(m_root + "/src/tree");
    const QByteArray source = m_root + "/src/" + item;
    // Snapshot of all of src, to show afterwards that the copy changed nothing there.
    const QByteArray before = describe(m_root + "/src", true);

    FileJob* job = m_queue->copy({source}, target(across));
    const JobResult result = finish(job);

    QCOMPARE(result.status, JobResult::Status::Succeeded);
    // The copy keeps the source's last name. "tree/plain.txt" gives target/plain.txt. "tree" has
    // no slash, so lastIndexOf returns -1, mid(0) is the whole and the result is target/tree.
    const QByteArray copied = target(across) + '/' + item.mid(item.lastIndexOf('/') + 1);
    QCOMPARE(result.doneTargets(), QList<QByteArray>{copied});
    QCOMPARE(describe(copied, true), describe(source, true));
    QCOMPARE(describe(m_root + "/src", true), before);
    QVERIFY(leftovers(target(across)).isEmpty());
    // The target starts empty, so no conflict question may be asked.
    QVERIFY(m_answers.asked.isEmpty());
    // Progress must end with every item and every byte counted.
    QCOMPARE(job->progress().itemsDone, job->progress().itemsTotal);
    QCOMPARE(job->progress().bytesDone, job->progress().bytesTotal);
}

void TestCopyJobs::moveKeepsEverything_data()
{
    // The move runs over the same rows as the copy.
    copyKeepsEverything_data();
}

void TestCopyJobs::moveKeepsEverything()
{
    QFETCH(bool, across);
    QFETCH(QByteArray, item);
    if (!haveOther(across))
        QSKIP("no second file system: this test may not mount one");
    makeTree(m_root + "/src/tree");
    const QByteArray source = m_root + "/src/" + item;
    const QByteArray before = describe(source, true);
    // Taken before the move, to tell a rename from a copy followed by a delete within one file
    // system.
    const ino_t inode = statOf(source).st_ino;

    const JobResult result = finish(m_queue->move({source}, target(across)));

    QCOMPARE(result.status, JobResult::Status::Succeeded);
    const QByteArray moved = target(across) + '/' + item.mid(item.lastIndexOf('/') + 1);
    QCOMPARE(describe(moved, true), before);
    QVERIFY(!exists(source));
    // Within one file system a move is a rename: the same item, not a copy.
    if (!across)
        QCOMPARE(statOf(moved).st_ino, inode);
    QVERIFY(leftovers(target(across)).isEmpty());
}

void TestCopyJobs::sparseAndLarge_data()
{
    QTest::addColumn<bool>("across");
    QTest::addColumn<bool>("move");
    QTest::addColumn<qint64>("size");
    QTest::newRow("sparse 64 MiB, same") << false << false << (qint64(64) << 20);
    QTest::newRow("sparse 64 MiB, other") << true << false << (qint64(64) << 20);
    QTest::newRow("5 GiB, data past 4 GiB, same") << false << false << (qint64(5) << 30);
    QTest::newRow("5 GiB, data past 4 GiB, other") << true << false << (qint64(5) << 30);
    QTest::newRow("5 GiB moved to other") << true << true << (qint64(5) << 30);
}

void TestCopyJobs::sparseAndLarge()
{
    QFETCH(bool, across);
    QFETCH(bool, move);
    QFETCH(qint64, size);
    if (!haveOther(across))
        QSKIP("no second file system: this test may not mount one");
    const QByteArray source = m_root + "/src/sparse";
    // Three pieces of data: at the start, just past the middle, and in the last four bytes. For 64
    // MiB the offsets are 0, 33566777 and 67108860, and everything else is hole. For 5 GiB the
    // last piece lies past 4 GiB.
    const QList<qint64> dataAt = {0, size / 2 + 12345, size - 4};
    makeSparse(source, size, dataAt);
    const blkcnt_t blocks = statOf(source).st_blocks;

    const JobResult result = finish(move ? m_queue->move({source}, target(across))
                                         : m_queue->copy({source}, target(across)),
                                    120000);

    QCOMPARE(result.status, JobResult::Status::Succeeded);
    const QByteArray copy = target(across) + "/sparse";
    const struct stat st = statOf(copy);
    QCOMPARE(qint64(st.st_size), size);
    // Holes stay holes: a few pages of data, not gigabytes.
    QVERIFY2(st.st_blocks <= blocks + 64, QByteArray::number(qint64(st.st_blocks)).constData());
    const int fd = ::open(copy.constData(), O_RDONLY);
    for (qint64 at : dataAt) {
        char buffer[4];
        QCOMPARE(::pread(fd, buffer, 4, at), ssize_t(4));
        QCOMPARE(QByteArray(buffer, 4), QByteArray("data"));
    }
    char zero[4];
    // Offset 4096 lies in the hole after the first piece, so it must read back as zeros.
    QCOMPARE(::pread(fd, zero, 4, 4096), ssize_t(4));
    QCOMPARE(QByteArray(zero, 4), QByteArray(4, '\0'));
    ::close(fd);
    // A copy keeps the source; a move removes it.
    QCOMPARE(exists(source), !move);
}

void TestCopyJobs::extendedAttributes_data()
{
    QTest::addColumn<bool>("across");
    QTest::newRow("same file system") << false;
    QTest::newRow("other file system") << true;
}

void TestCopyJobs::extendedAttributes()
{
    QFETCH(bool, across);
    if (!haveOther(across))
        QSKIP("no second file system: this test may not mount one");
    const QByteArray source = m_root + "/src/tagged";
    makeFile(source, "with attributes");
    // The value is 6 bytes, the UTF-8 of two Chinese characters. If the source's file system
    // refuses user attributes, the test is skipped.
    if (::setxattr(source.constData(), "user.vorla.tag", "红色", 6, 0) != 0)
        QSKIP("this file system keeps no user attributes");
    makeDir(m_root + "/src/taggedFolder");
    ::setxattr((m_root + "/src/taggedFolder").constData(), "user.vorla.tag", "blue", 4, 0);

    finish(m_queue->copy({source, m_root + "/src/taggedFolder"}, target(across)));

    char value[16] = {};
    const ssize_t n =
        ::getxattr((target(across) + "/tagged").constData(), "user.vorla.tag", value, sizeof value);
    // The second file system may keep none even when the first does.
    if (n < 0 && errno == ENOTSUP)
        QSKIP("the target keeps no user attributes");
    QCOMPARE(QByteArray(value, int(n)), QByteArray("红色"));
    // The folder's 4-byte attribute must come across too; getxattr returns its length.
    QCOMPARE(::getxattr((target(across) + "/taggedFolder").constData(), "user.vorla.tag", value,
                        sizeof value),
             ssize_t(4));
}

void TestCopyJobs::hardLinksStayLinked()
{
    makeDir(m_root + "/src/linked");
    makeFile(m_root + "/src/linked/one", "shared content");
    // one and two share an inode in src. The copy must make one new inode shared by both.
    QVERIFY(
        ::link((m_root + "/src/linked/one").constData(), (m_root + "/src/linked/two").constData())
        == 0);

    QCOMPARE(finish(m_queue->copy({m_root + "/src/linked"}, target(false))).status,
             JobResult::Status::Succeeded);

    const struct stat one = statOf(target(false) + "/linked/one");
    const struct stat two = statOf(target(false) + "/linked/two");
    QCOMPARE(one.st_ino, two.st_ino);
    // The inode is new, so the copy is not a hard link back to the source.
    QVERIFY(one.st_ino != statOf(m_root + "/src/linked/one").st_ino);
}

void TestCopyJobs::conflicts_data()
{
    QTest::addColumn<bool>("move");
    QTest::addColumn<QByteArray>("item");     // under src and under the target: "file" or "folder"
    QTest::addColumn<int>("action");          // ConflictAction
    QTest::addColumn<QByteArray>("newName");  // for keep both
    QTest::addColumn<QByteArray>("expected"); // describe() of the target folder, names and contents
    QTest::addColumn<bool>("sourceStays");

    using A = ConflictAction;
    // Files: "file" new "NEW", old "OLD". Folders: src/folder {a: new, b: new}, old {b: old, c:
    // old}.
    QTest::newRow("copy file, replace") << false << QByteArray("file") << int(A::Replace)
                                        << QByteArray() << QByteArray("file=NEW") << true;
    QTest::newRow("copy file, skip") << false << QByteArray("file") << int(A::Skip) << QByteArray()
                                     << QByteArray("file=OLD") << true;
    QTest::newRow("copy file, keep both")
        << false << QByteArray("file") << int(A::KeepBoth) << QByteArray()
        << QByteArray("file=OLD file (2)=NEW") << true;
    QTest::newRow("copy file, keep both named")
        << false << QByteArray("file") << int(A::KeepBoth) << QByteArray("mine")
        << QByteArray("file=OLD mine=NEW") << true;
    // Cancel leaves the old file in place and ends the job as Cancelled, as conflicts checks.
    QTest::newRow("copy file, cancel") << false << QByteArray("file") << int(A::Cancel)
                                       << QByteArray() << QByteArray("file=OLD") << true;
    QTest::newRow("move file, replace") << true << QByteArray("file") << int(A::Replace)
                                        << QByteArray() << QByteArray("file=NEW") << false;
    // A skipped move leaves the source in place, unlike a move that replaces or keeps both.
    QTest::newRow("move file, skip") << true << QByteArray("file") << int(A::Skip) << QByteArray()
                                     << QByteArray("file=OLD") << true;
    QTest::newRow("move file, keep both")
        << true << QByteArray("file") << int(A::KeepBoth) << QByteArray()
        << QByteArray("file=OLD file (2)=NEW") << false;
    // The second scripted answer replaces b inside the merged folder. a is new and c is untouched.
    QTest::newRow("copy folder, merge and replace")
        << false << QByteArray("folder") << int(A::Merge) << QByteArray()
        << QByteArray("folder/a=NEW folder/b=NEW folder/c=OLD") << true;
    QTest::newRow("copy folder, skip")
        << false << QByteArray("folder") << int(A::Skip) << QByteArray()
        << QByteArray("folder/b=OLD folder/c=OLD") << true;
    // Keep both makes a second folder beside the old one and merges nothing.
    QTest::newRow("copy folder, keep both")
        << false << QByteArray("folder") << int(A::KeepBoth) << QByteArray()
        << QByteArray("folder/b=OLD folder/c=OLD folder (2)/a=NEW folder (2)/b=NEW") << true;
    QTest::newRow("move folder, merge and replace")
        << true << QByteArray("folder") << int(A::Merge) << QByteArray()
        << QByteArray("folder/a=NEW folder/b=NEW folder/c=OLD") << false;
}

// Lists the files under folder as "relative=content", sorted.
static QByteArray contents(const QByteArray& folder, const QByteArray& rel = QByteArray())
{
    QList<QByteArray> out;
    // A folder that cannot be opened gives no names, and so an empty string.
    DIR* dir = ::opendir(folder.constData());
    QList<QByteArray> names;
    while (dir) {
        const dirent* e = ::readdir(dir);
        if (!e)
            break;
        const QByteArray n(e->d_name);
        if (n != "." && n != "..")
            names.append(n);
    }
    if (dir)
        ::closedir(dir);
    // Sorted as bytes, so the output order is fixed whatever order readdir returns.
    std::sort(names.begin(), names.end());
    for (const QByteArray& n : names) {
        const QByteArray path = folder + '/' + n;
        const QByteArray r = rel.isEmpty() ? n : rel + '/' + n;
        // Folders are walked into, and their entries carry the path from the top, for example
        // "folder (2)/a=NEW".
        if (S_ISDIR(statOf(path).st_mode))
            out.append(contents(path, r));
        else
            out.append(r + '=' + readFile(path));
    }
    // A folder without files adds an empty string. Dropping those keeps single spaces between
    // entries.
    out.removeAll(QByteArray());
    return out.join(' ');
}

void TestCopyJobs::conflicts()
{
    QFETCH(bool, move);
    QFETCH(QByteArray, item);
    QFETCH(int, action);
    QFETCH(QByteArray, newName);
    QFETCH(QByteArray, expected);
    QFETCH(bool, sourceStays);
    // Every conflict here is within the same file system.
    const QByteArray to = target(false);
    if (item == "file") {
        makeFile(m_root + "/src/file", "NEW");
        makeFile(to + "/file", "OLD");
    } else {
        makeDir(m_root + "/src/folder");
        makeFile(m_root + "/src/folder/a", "NEW");
        makeFile(m_root + "/src/folder/b", "NEW");
        makeDir(to + "/folder");
        makeFile(to + "/folder/b", "OLD");
        makeFile(to + "/folder/c", "OLD");
    }
    // A merge is asked about the folder, then about the file inside it.
    m_answers.script = {ConflictAnswer{ConflictAction(action), false, newName},
                        ConflictAnswer{ConflictAction::Replace, false, {}}};

    const QByteArray source = m_root + "/src/" + item;
    const JobResult result =
        finish(move ? m_queue->move({source}, to) : m_queue->copy({source}, to));

    QCOMPARE(contents(to), expected);
    QCOMPARE(exists(source), sourceStays);
    QVERIFY(!m_answers.asked.isEmpty());
    const FileConflict& first = m_answers.asked.first();
    QCOMPARE(first.kind, item == "file" ? FileConflict::Kind::File : FileConflict::Kind::Folder);
    QCOMPARE(first.job, move ? FileJobKind::Move : FileJobKind::Copy);
    QCOMPARE(first.source, source);
    QCOMPARE(first.target, to + '/' + item);
    // The suggested name adds " (2)" to the item's name: "file (2)" or "folder (2)".
    QCOMPARE(first.keepBothName, item + " (2)");
    if (item == "file") {
        // 3 bytes each: "NEW" and "OLD".
        QCOMPARE(first.sourceSize, qint64(3));
        QCOMPARE(first.targetSize, qint64(3));
        QVERIFY(first.targetModified.isValid());
    }
    // Merge gets two questions, the folder and then b. Every other action ends the asking after
    // one.
    QCOMPARE(m_answers.asked.size(), ConflictAction(action) == ConflictAction::Merge ? 2 : 1);
    if (ConflictAction(action) == ConflictAction::Cancel)
        QCOMPARE(result.status, JobResult::Status::Cancelled);
    else
        QCOMPARE(result.status, JobResult::Status::Succeeded);
    // Whatever the answer, no temporary file stays in the target.
    QVERIFY(leftovers(to).isEmpty());
}

void TestCopyJobs::applyToAllAsksOnce()
{
    const QByteArray to = target(false);
    for (const char* name : {"/one", "/two", "/three"}) {
        makeFile(m_root + "/src" + name, "NEW");
        makeFile(to + name, "OLD");
    }
    // A folder conflict is of another kind: asked on its own.
    makeDir(m_root + "/src/dir");
    makeDir(to + "/dir");
    // With its second field true, this one keep-both answer serves the later file conflicts as
    // well.
    m_answers.script = {ConflictAnswer{ConflictAction::KeepBoth, true, {}}};

    const JobResult result = finish(m_queue->copy(
        {m_root + "/src/one", m_root + "/src/two", m_root + "/src/dir", m_root + "/src/three"},
        to));

    // Sources go one, two, dir, three. There is one question for one, whose answer covers two and
    // three, and one for dir, a folder.
    QCOMPARE(m_answers.asked.size(), 2);
    QCOMPARE(m_answers.asked.at(1).kind, FileConflict::Kind::Folder);
    // The empty folders add nothing. In byte order "one" sorts before "one (2)".
    QCOMPARE(contents(to),
             QByteArray("one=OLD one (2)=NEW three=OLD three (2)=NEW two=OLD two (2)=NEW"));
    // The folder got keep both as well.
    QVERIFY(exists(to + "/dir (2)"));
    QCOMPARE(result.status, JobResult::Status::Succeeded);
}

void TestCopyJobs::copyIntoSameFolderKeepsBoth()
{
    makeFile(m_root + "/src/report.tar.gz", "archive");
    makeDir(m_root + "/src/新建文件夹");

    // Copying into the items' own folder makes a copy beside each one without asking.
    const JobResult result = finish(m_queue->copy(
        {m_root + "/src/report.tar.gz", m_root + "/src/新建文件夹"}, m_root + "/src"));

    QVERIFY(m_answers.asked.isEmpty());
    // The number goes before the whole extension, so report.tar.gz becomes "report (2).tar.gz". A
    // folder just gets " (2)" at the end.
    QCOMPARE(result.doneTargets(), (QList<QByteArray>{m_root + "/src/report (2).tar.gz",
                                                      m_root + "/src/新建文件夹 (2)"}));
    QCOMPARE(readFile(m_root + "/src/report (2).tar.gz"), QByteArray("archive"));
}

void TestCopyJobs::intoItselfRefused_data()
{
    QTest::addColumn<bool>("move");
    QTest::addColumn<QByteArray>("into"); // under src/outer
    // An empty into makes the target the source itself.
    QTest::newRow("copy into itself") << false << QByteArray("");
    QTest::newRow("copy into its subfolder") << false << QByteArray("/inner/deeper");
    QTest::newRow("move into its subfolder") << true << QByteArray("/inner");
}

void TestCopyJobs::intoItselfRefused()
{
    QFETCH(bool, move);
    QFETCH(QByteArray, into);
    makeDir(m_root + "/src/outer");
    makeDir(m_root + "/src/outer/inner");
    makeDir(m_root + "/src/outer/inner/deeper");
    const QByteArray before = describe(m_root + "/src");
    const QByteArray source = m_root + "/src/outer";
    const QByteArray target = source + into;

    const JobResult result =
        finish(move ? m_queue->move({source}, target) : m_queue->copy({source}, target));

    // The single source fails as one item with problem IntoItself.
    QCOMPARE(result.status, JobResult::Status::Failed);
    QCOMPARE(result.items.size(), 1);
    QCOMPARE(result.items.first().problem, Problem::IntoItself);
    QVERIFY2(result.items.first().message.contains("子文件夹"),
             qPrintable(result.items.first().message));
    // Nothing under src changed; no folder was made inside itself.
    QCOMPARE(describe(m_root + "/src"), before);
}

void TestCopyJobs::vanishedSourceReported()
{
    // big is 4 MiB and is copied in 1 MiB chunks, so the hook runs while big is copied, before
    // later's turn.
    makeFile(m_root + "/src/big", QByteArray(4 << 20, 'x'));
    makeFile(m_root + "/src/later", "gone before its turn");
    FileJobSettings settings = settingsFor(m_root + "/home-trash");
    settings.chunkBytes = 1 << 20;
    const QByteArray later = m_root + "/src/later";
    // Each chunk unlinks later again. After the first call there is nothing to unlink, and the
    // file is simply missing when its turn comes.
    settings.chunkHook = [later](const QByteArray&, qint64) { ::unlink(later.constData()); };
    // A queue of its own, because m_queue was built without these settings.
    FileJobQueue queue(settings);

    const JobResult result = finish(queue.copy({m_root + "/src/big", later}, target(false)));

    // Per item, in order: big done, later failed. One failure among successes makes the job
    // PartlyFailed.
    QCOMPARE(outcomes(result), QByteArray("done,failed"));
    QCOMPARE(result.items.at(1).problem, Problem::Vanished);
    QVERIFY(result.items.at(1).message.contains("later"));
    QCOMPARE(result.status, JobResult::Status::PartlyFailed);
    // big arrives whole: 4 << 20 is 4194304 bytes.
    QCOMPARE(readFile(target(false) + "/big").size(), 4 << 20);
}

void TestCopyJobs::fullTarget_data()
{
    QTest::addColumn<bool>("move");
    QTest::addColumn<bool>("inFolder");
    QTest::addColumn<bool>("named"); // written under a hidden temporary name, not unnamed
    // Each of the four cases is run first with unnamed files and then with a hidden named one.
    for (bool named : {false, true}) {
        const char* how = named ? ", named while written" : "";
        QTest::addRow("copy a file%s", how) << false << false << named;
        QTest::addRow("move a file%s", how) << true << false << named;
        QTest::addRow("copy a folder%s", how) << false << true << named;
        QTest::addRow("move a folder%s", how) << true << true << named;
    }
}

void TestCopyJobs::fullTarget()
{
    QFETCH(bool, move);
    QFETCH(bool, inFolder);
    QFETCH(bool, named);
    FileJobSettings settings = settingsFor(m_root + "/home-trash");
    // Named rows turn unnamed files off, so the file is written under a temporary name.
    settings.unnamedFiles = !named;
    FileJobQueue queue(settings);
    // The queue is made before the skip; only the mount needs the namespace.
    if (!m_canMount)
        QSKIP("no small file system: this test may not mount one");
    // 1 MiB of room against a 3 MiB file, so the write runs out of space partway.
    ScratchMount small(m_root + "/small", "size=1m");
    QVERIFY(small.mounted());
    QByteArray big = m_root + "/src/big";
    if (inFolder) {
        makeDir(m_root + "/src/folder");
        makeFile(m_root + "/src/folder/a small one", "fits");
        big = m_root + "/src/folder/big";
    }
    makeFile(big, QByteArray(3 << 20, 'b'));
    makeFile(m_root + "/src/after", "comes after");
    const QByteArray before = describe(m_root + "/src", true);
    // In folder rows the folder is the first source, so its small file may fit before big fails.
    const QByteArray first = inFolder ? m_root + "/src/folder" : big;

    const JobResult result =
        finish(move ? queue.move({first, m_root + "/src/after"}, small.path())
                    : queue.copy({first, m_root + "/src/after"}, small.path()));

    // The job either fails or partly fails, depending on whether anything fitted.
    QVERIFY(result.status == JobResult::Status::Failed
            || result.status == JobResult::Status::PartlyFailed);
    // after, the last source, must end NotDone.
    QCOMPARE(result.items.last().outcome, ItemResult::Outcome::NotDone);
    bool saysFull = false;
    for (const ItemResult& item : result.items)
        saysFull |= item.problem == Problem::NoSpace && item.message.contains("空间不足");
    QVERIFY(saysFull);
    // Nothing under the real name of the file that did not fit, no temporary file
    // either; the source is as it was.
    QVERIFY(!exists(small.path() + "/big"));
    // Neither a partial big nor a temporary for it may stay on the small file system.
    QVERIFY(!exists(small.path() + "/folder/big"));
    QVERIFY(!exists(small.path() + "/after"));
    QVERIFY(leftovers(small.path()).isEmpty());
    QVERIFY(leftovers(small.path() + "/folder").isEmpty());
    // A copy must leave every source exactly as it was. A move is checked below.
    if (!move) {
        QCOMPARE(describe(m_root + "/src", true), before);
        return;
    }
    // A move loses nothing: what was moved before the target filled up is complete
    // there, the rest is still where it was.
    QCOMPARE(readFile(big), QByteArray(3 << 20, 'b'));
    QCOMPARE(readFile(m_root + "/src/after"), QByteArray("comes after"));
    // The small file is complete in one of the two places.
    if (inFolder)
        QVERIFY(readFile(m_root + "/src/folder/a small one") == "fits"
                || readFile(small.path() + "/folder/a small one") == "fits");
}

void TestCopyJobs::cancelMidway_data()
{
    QTest::addColumn<bool>("move");
    QTest::addColumn<bool>("across");
    QTest::addColumn<bool>("named");
    QTest::newRow("copy, same file system") << false << false << false;
    QTest::newRow("copy, other file system") << false << true << false;
    QTest::newRow("move, other file system") << true << true << false;
    QTest::newRow("copy, named while written") << false << false << true;
    QTest::newRow("move, other file system, named while written") << true << true << true;
}

void TestCopyJobs::cancelMidway()
{
    QFETCH(bool, move);
    QFETCH(bool, across);
    QFETCH(bool, named);
    if (!haveOther(across))
        QSKIP("no second file system: this test may not mount one");
    makeDir(m_root + "/src/folder");
    makeFile(m_root + "/src/folder/first", "done before the cancel");
    makeFile(m_root + "/src/big", QByteArray(16 << 20, 'c'));
    const QByteArray before = describe(m_root + "/src", true);
    FileJobSettings settings = settingsFor(m_root + "/home-trash");
    // 1 MiB chunks over a 16 MiB file let the hook cancel with most of big still to copy.
    settings.chunkBytes = 1 << 20;
    settings.unnamedFiles = !named;
    FileJob* job = nullptr;
    // Cancelled from the worker thread itself, after the first piece of the big file.
    settings.chunkHook = [&job](const QByteArray& path, qint64 done) {
        // Cancels once at least 1 MiB of big is done. Later calls cancel again.
        if (path.endsWith("/big") && done >= (1 << 20))
            job->cancel();
    };
    FileJobQueue queue(settings);
    const QList<QByteArray> sources = {m_root + "/src/big", m_root + "/src/folder"};
    // big goes first, so the cancel comes before folder is reached.
    job = move ? queue.move(sources, target(across)) : queue.copy(sources, target(across));

    const JobResult result = finish(job);

    QCOMPARE(result.status, JobResult::Status::Cancelled);
    // Both items end NotDone, including big, part of which had been written.
    QCOMPARE(outcomes(result), QByteArray("notdone,notdone"));
    QVERIFY(!exists(target(across) + "/big"));
    QVERIFY(!exists(target(across) + "/folder"));
    QVERIFY(leftovers(target(across)).isEmpty());
    // Even a move across file systems leaves src exactly as it was.
    QCOMPARE(describe(m_root + "/src", true), before);
    QVERIFY(job->progress().bytesDone < job->progress().bytesTotal);
}

void TestCopyJobs::leftoversOfKilledCopiesRemoved()
{
    makeFile(m_root + "/src/big", QByteArray(3 << 20, 'b'));
    const QByteArray dst = m_root + "/same";
    // What copies killed midway left (an hour old), what one that still runs is writing
    // (locked), one just begun, and items that only look alike.
    const timespec anHourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    for (const char* name : {"/.vorla-killed1.part", "/.vorla-killed2.part", "/.vorla-held.part",
                             "/.vorla-fresh.part", "/.vorla-x.partial", "/keep.part"}) {
        makeFile(dst + name, "partial");
        if (qstrcmp(name, "/.vorla-fresh.part") != 0)
            QCOMPARE(::utimensat(AT_FDCWD, (dst + name).constData(), anHourAgo, 0), 0);
    }
    // A folder with the temporaries' name shape must be kept.
    makeDir(dst + "/.vorla-folder.part");
    // This descriptor's exclusive lock stands for a copy that is still running.
    const int held = ::open((dst + "/.vorla-held.part").constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(held >= 0);
    // With LOCK_NB, flock fails at once instead of waiting if the file is already locked.
    QCOMPARE(::flock(held, LOCK_EX | LOCK_NB), 0);
    // Closes the descriptor, and so drops the lock, however the test returns, including an early
    // return from a failed check.
    const auto release = qScopeGuard([held] { ::close(held); });

    FileJobSettings settings = settingsFor(m_root + "/home-trash");
    settings.chunkBytes = 1 << 20;
    // A named temporary, so the copy's own file is visible in the folder while it is written.
    settings.unnamedFiles = false;
    // Midway, the copy's own temporary file is locked against removal.
    std::atomic<int> ownLocked{-1};
    settings.chunkHook = [&](const QByteArray& path, qint64 done) {
        // Acts only when exactly the first 1 MiB of big is done.
        if (!path.endsWith("/big") || done != (1 << 20))
            return;
        for (const QByteArray& name : leftovers(dst)) {
            // The planted held, fresh and folder items are passed over.
            if (!name.endsWith(".part") || name == ".vorla-held.part" || name == ".vorla-fresh.part"
                || name == ".vorla-folder.part")
                continue;
            const int fd = ::open((dst + '/' + name).constData(), O_RDONLY | O_CLOEXEC);
            // EWOULDBLOCK on a non-blocking lock means another open file description holds it.
            ownLocked = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
            ::close(fd);
        }
    };
    FileJobQueue queue(settings);
    const JobResult result = finish(queue.copy({m_root + "/src/big"}, dst));

    QCOMPARE(result.status, JobResult::Status::Succeeded);
    // The copy must have held a lock on its temporary while writing it.
    QCOMPARE(ownLocked.load(), 1);
    QCOMPARE(readFile(dst + "/big"), QByteArray(3 << 20, 'b'));
    // The hour-old, unlocked .part files left by killed copies are removed.
    QVERIFY(!exists(dst + "/.vorla-killed1.part"));
    QVERIFY(!exists(dst + "/.vorla-killed2.part"));
    // Kept: the locked one, the fresh one, names that only look alike, and the folder.
    for (const char* kept : {"/.vorla-held.part", "/.vorla-fresh.part", "/.vorla-x.partial",
                             "/keep.part", "/.vorla-folder.part"})
        QVERIFY2(exists(dst + kept), kept);
}

void TestCopyJobs::readOnlyTarget()
{
    if (!m_canMount)
        QSKIP("no read-only file system: this test may not mount one");
    // Mounted read-only, so creating the file must fail.
    ScratchMount readOnly(m_root + "/readonly", "size=1m", MS_RDONLY);
    QVERIFY(readOnly.mounted());
    makeFile(m_root + "/src/file", "content");

    const JobResult result = finish(m_queue->copy({m_root + "/src/file"}, readOnly.path()));

    QCOMPARE(result.status, JobResult::Status::Failed);
    // Reported as Denied, with a message about lacking permission.
    QCOMPARE(result.items.first().problem, Problem::Denied);
    QVERIFY(result.items.first().message.contains("没有权限"));
    QVERIFY(!exists(readOnly.path() + "/file"));
}

void TestCopyJobs::unreadableSource()
{
    // Mode 0 leaves the file unreadable to any process that does not bypass permission checks.
    makeFile(m_root + "/src/closed", "nobody reads this", 0);
    // If the content still reads back, this process bypasses permission checks and the case cannot
    // arise.
    if (!readFile(m_root + "/src/closed").isEmpty())
        QSKIP("this process may read every file");
    makeFile(m_root + "/src/open", "readable");

    const JobResult result =
        finish(m_queue->copy({m_root + "/src/closed", m_root + "/src/open"}, target(false)));

    // The unreadable source fails alone, and the next one is still copied.
    QCOMPARE(outcomes(result), QByteArray("failed,done"));
    QCOMPARE(result.items.first().problem, Problem::Denied);
    QVERIFY(!exists(target(false) + "/closed"));
    QVERIFY(leftovers(target(false)).isEmpty());
}

void TestCopyJobs::links()
{
    makeFile(m_root + "/src/file", "linked to");
    makeFile(target(false) + "/file", "in the way");

    // Answers the one question the first link raises.
    m_answers.script = {ConflictAnswer{ConflictAction::KeepBoth, false, {}}};
    const JobResult result = finish(m_queue->link({m_root + "/src/file"}, target(false)));
    // A link made in the item's own folder gets a new name without a question.
    const JobResult beside = finish(m_queue->link({m_root + "/src/file"}, m_root + "/src"));

    QCOMPARE(result.doneTargets(), QList<QByteArray>{target(false) + "/file (2)"});
    char buffer[256];
    const ssize_t n = ::readlink((target(false) + "/file (2)").constData(), buffer, sizeof buffer);
    // The link holds the source's absolute path.
    QCOMPARE(QByteArray(buffer, int(n)), m_root + "/src/file");
    // Only the first link asked a question; the one beside its item did not.
    QCOMPARE(m_answers.asked.size(), 1);
    QCOMPARE(beside.doneTargets(), QList<QByteArray>{m_root + "/src/file (2)"});
    QVERIFY(S_ISLNK(statOf(m_root + "/src/file (2)").st_mode));
}

// A move of a tree of many folders across file systems with few descriptors allowed:
// the job holds open only what it works on, not a descriptor per folder.
void TestCopyJobs::manyFoldersFewDescriptors()
{
    if (!haveOther(true))
        QSKIP("no second file system: this test may not mount one");
    makeDir(m_root + "/src/tree");
    // 60 folders, each with inner and a file: 121 folders and 60 files against a limit of 48 open
    // descriptors.
    for (int i = 0; i < 60; ++i) {
        const QByteArray folder = m_root + "/src/tree/" + QByteArray::number(i);
        makeDir(folder);
        makeDir(folder + "/inner");
        makeFile(folder + "/inner/file", QByteArray::number(i));
    }
    // Snapshot taken before the limit is lowered.
    const QByteArray before = describe(m_root + "/src/tree");
    rlimit old;
    ::getrlimit(RLIMIT_NOFILE, &old);
    rlimit few = old;
    // Only the soft limit is lowered. The hard limit stays, so the old value can be put back.
    few.rlim_cur = 48;
    ::setrlimit(RLIMIT_NOFILE, &few);

    const JobResult result = finish(m_queue->move({m_root + "/src/tree"}, target(true)));

    ::setrlimit(RLIMIT_NOFILE, &old);
    // The limit is put back before these checks, so a failing check cannot leave it lowered for
    // later tests.
    QCOMPARE(result.status, JobResult::Status::Succeeded);
    QCOMPARE(describe(target(true) + "/tree"), before);
    QVERIFY(!exists(m_root + "/src/tree"));
}

JOBTEST_MAIN(TestCopyJobs)
#include "tst_copyjobs.moc"
