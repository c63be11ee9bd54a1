// The trash with real folders: items go into the trash of their own file system (the
// home trash, or a volume's .Trash/$uid or .Trash-$uid on a tmpfs mounted in the test's
// own mount namespace), never copied; the record is right; restoring puts them back,
// asking when the place is taken; emptying clears every trash without following links
// or going into mounts.

#include "jobfixture.h"

#include "shell/trashfolder.h"

using namespace jobtest;

// Each test function, and each data row, runs on a new temporary tree with its own queue. The home
// trash sits inside that tree. A tmpfs volume is mounted at vol only when the test could get its
// own mount namespace, and volume tests skip when it is absent.
class TestTrash : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void trashAndRestore_data();
    void trashAndRestore();
    void sameNameTwice();
    void unsafeSharedTrashNotUsed_data();
    void unsafeSharedTrashNotUsed();
    void volumeWithoutTrash();
    void restoreAsksWhenTaken_data();
    void restoreAsksWhenTaken();
    void restoreWithoutRecord();
    void restoreMakesTheFolderAgain();
    void sameFileSystemByMountTable();
    void emptyEveryTrash();
    void deleteFromTrashTakesRecord();

private:
    // False both when mounting was impossible and when the ScratchMount exists but did not mount.
    // Every volume test QSKIPs on this.
    bool haveVolume() const { return m_volume && m_volume->mounted(); }
    // Decimal text of the real user id, as used in the .Trash-$uid and .Trash/$uid names. For
    // example, uid 1000 gives "1000".
    QByteArray uid() const { return QByteArray::number(uint(::getuid())); }

    // Decided once per run in initTestCase, and read by every init.
    bool m_canMount = false;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScratchMount> m_volume;
    std::unique_ptr<FileJobQueue> m_queue;
    // Replaced in init, so one test's script and its record of questions never carry into the
    // next.
    ScriptedAnswers m_answers;
    // The temporary folder as local 8-bit bytes, so names that are not UTF-8 can be joined onto
    // it.
    QByteArray m_root;
    QByteArray m_home; // the home trash
};

void TestTrash::initTestCase()
{
    // Whether mounting is possible decides whether init makes the second volume at all.
    m_canMount = ownMountNamespace();
}

void TestTrash::init()
{
    // init runs before every data row too, so each row starts from an empty tree.
    m_dir = std::make_unique<QTemporaryDir>();
    m_root = QFile::encodeName(m_dir->path());
    // The home trash lives inside the temporary tree, so the user's real trash is never touched.
    m_home = m_root + "/data/Trash";
    makeDir(m_root + "/docs");
    // Mode 0777 on the mounted volume lets the test user create .Trash and .Trash-$uid at its top.
    if (m_canMount)
        m_volume = std::make_unique<ScratchMount>(m_root + "/vol", "size=16m,mode=0777");
    m_answers = ScriptedAnswers();
    FileJobSettings settings = settingsFor(m_home);
    // Copied into locals so the lambda captures plain values rather than the test object.
    const QByteArray root = m_root;
    const QByteArray user = uid();
    // Three candidate trashes. The first is the home trash, with no mount top. The other two are
    // the per-user .Trash-$uid and the shared .Trash/$uid, both tied to the volume's top folder.
    settings.trashDirs = [root, user] {
        return QList<TrashDir>{{root + "/data/Trash", {}},
                               {root + "/vol/.Trash-" + user, root + "/vol"},
                               {root + "/vol/.Trash/" + user, root + "/vol"}};
    };
    m_queue = std::make_unique<FileJobQueue>(settings);
    // The handler points into this object. cleanup resets the queue first, so it never outlives
    // m_answers.
    m_queue->setConflictHandler(&m_answers);
}

void TestTrash::cleanup()
{
    // Queue first, then the volume is unmounted before removeTree. The tree removal then meets a
    // plain vol folder rather than a live mount, and the temporary folder goes last.
    m_queue.reset();
    m_volume.reset();
    removeTree(m_root);
    m_dir.reset();
}

void TestTrash::trashAndRestore_data()
{
    QTest::addColumn<QByteArray>("where"); // "docs" (home file system) or "vol"
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QByteArray>("sharedTrash");  // made on the volume first: "", "sticky"
    QTest::addColumn<QByteArray>("trash");        // where it must go, "@" for the test's folder
    // Home rows record the absolute path. Volume rows record the path relative to the volume's
    // top. In both, bytes outside the plain set are percent-encoded.
    QTest::addColumn<QByteArray>("recordedPath"); // the record's Path= line

    QTest::newRow("file on the home file system")
        << QByteArray("docs") << QByteArray("note.txt") << false << QByteArray()
        << QByteArray("@/data/Trash") << QByteArray("@/docs/note.txt");
    QTest::newRow("folder on the home file system")
        << QByteArray("docs") << QByteArray("album") << true << QByteArray()
        << QByteArray("@/data/Trash") << QByteArray("@/docs/album");
    QTest::newRow("file on a volume")
        << QByteArray("vol") << QByteArray("note.txt") << false << QByteArray()
        << QByteArray("@/vol/.Trash-$uid") << QByteArray("note.txt");
    QTest::newRow("folder on a volume")
        << QByteArray("vol") << QByteArray("album") << true << QByteArray()
        << QByteArray("@/vol/.Trash-$uid") << QByteArray("album");
    // A sticky, world-writable .Trash already on the volume makes the item go to .Trash/$uid
    // instead of .Trash-$uid.
    QTest::newRow("volume with a shared sticky trash")
        << QByteArray("vol") << QByteArray("note.txt") << false << QByteArray("sticky")
        << QByteArray("@/vol/.Trash/$uid") << QByteArray("note.txt");
    // Worked example of the encoding: the byte \xe9 becomes %E9, each space %20, '#' %23 and '%'
    // %25, while "caf" and "1100" stay as they are.
    QTest::newRow("name that is not utf-8, on a volume")
        << QByteArray("vol") << QByteArray("caf\xe9 #1 100%") << false << QByteArray()
        << QByteArray("@/vol/.Trash-$uid") << QByteArray("caf%E9%20%231%20100%25");
    // Each of the six UTF-8 bytes of the two Chinese characters is percent-encoded, and ".txt" is
    // kept. The path stays absolute because the item is on the home file system.
    QTest::newRow("chinese name at home")
        << QByteArray("docs") << QByteArray("报告.txt") << false << QByteArray()
        << QByteArray("@/data/Trash") << QByteArray("@/docs/%E6%8A%A5%E5%91%8A.txt");
}

void TestTrash::trashAndRestore()
{
    QFETCH(QByteArray, where);
    QFETCH(QByteArray, name);
    QFETCH(bool, folder);
    QFETCH(QByteArray, sharedTrash);
    QFETCH(QByteArray, trash);
    QFETCH(QByteArray, recordedPath);
    if (where == "vol" && !haveVolume())
        QSKIP("no second volume: this test may not mount one");
    // With root /tmp/x and uid 1000, "@/vol/.Trash-$uid" becomes "/tmp/x/vol/.Trash-1000".
    trash.replace("@", m_root).replace("$uid", uid());
    recordedPath.replace("@", m_root);
    // 01777 is the sticky bit plus world-writable: the only shape of shared .Trash that the other
    // rows' fallback does not apply to.
    if (sharedTrash == "sticky")
        makeDir(m_root + "/vol/.Trash", 01777);
    const QByteArray item = m_root + '/' + where + '/' + name;
    if (folder) {
        makeDir(item);
        makeFile(item + "/inside", "kept");
    } else {
        makeFile(item, "kept");
    }
    // Snapshot and inode taken before trashing, so the restore can be compared against both.
    const QByteArray before = describe(item);
    const ino_t inode = statOf(item).st_ino;

    const JobResult trashed = finish(m_queue->trash({item}));

    QCOMPARE(trashed.status, JobResult::Status::Succeeded);
    QVERIFY(!exists(item));
    const QByteArray inTrash = trash + "/files/" + name;
    // Exactly one target, under files/ with the name unchanged, since nothing of that name is in
    // the trash yet.
    QCOMPARE(trashed.doneTargets(), QList<QByteArray>{inTrash});
    // Renamed into the trash, not copied.
    QCOMPARE(statOf(inTrash).st_ino, inode);
    const QByteArray record = readFile(trash + "/info/" + name + ".trashinfo");
    // Header, Path and DeletionDate must come in this order at the start of the record. The record
    // text is printed when the check fails.
    QVERIFY2(record.startsWith("[Trash Info]\nPath=" + recordedPath + "\nDeletionDate="),
             record.constData());
    // Volume rows pass the volume's top, so the relative Path is joined to it. After
    // percent-decoding, the result must give back the exact original bytes.
    const TrashInfo info = parseTrashInfo(record, where == "vol" ? m_root + "/vol" : QByteArray());
    QCOMPARE(info.originalPath, item);
    // qAbs accepts a deletion date up to 60 seconds either side of now.
    QVERIFY(qAbs(info.deletionDate.secsTo(QDateTime::currentDateTime())) < 60);
    // A trash job leaves an undoable record, unlike emptying the trash in emptyEveryTrash.
    QVERIFY(m_queue->canUndo());

    const JobResult restored = finish(m_queue->restore({inTrash}));

    QCOMPARE(restored.status, JobResult::Status::Succeeded);
    // The same description and the same inode show the item was renamed back, not copied. The
    // record in info/ goes with it.
    QCOMPARE(describe(item), before);
    QCOMPARE(statOf(item).st_ino, inode);
    QVERIFY(!exists(inTrash));
    QVERIFY(!exists(trash + "/info/" + name + ".trashinfo"));
}

// Two files with the same name from different folders share the home trash. The second must get
// another name under files/. Restoring both in one job, second first, sends each to its own
// folder, so each record follows its trash name.
void TestTrash::sameNameTwice()
{
    makeDir(m_root + "/docs/a");
    makeDir(m_root + "/docs/b");
    makeFile(m_root + "/docs/a/same.txt", "from a");
    makeFile(m_root + "/docs/b/same.txt", "from b");

    finish(m_queue->trash({m_root + "/docs/a/same.txt"}));
    const JobResult second = finish(m_queue->trash({m_root + "/docs/b/same.txt"}));

    const QByteArray secondInTrash = second.doneTargets().value(0);
    QVERIFY(secondInTrash != m_home + "/files/same.txt");
    QCOMPARE(readFile(secondInTrash), QByteArray("from b"));
    QCOMPARE(readFile(m_home + "/files/same.txt"), QByteArray("from a"));
    finish(m_queue->restore({secondInTrash, m_home + "/files/same.txt"}));
    QCOMPARE(readFile(m_root + "/docs/a/same.txt"), QByteArray("from a"));
    QCOMPARE(readFile(m_root + "/docs/b/same.txt"), QByteArray("from b"));
}

// Two shared .Trash shapes that must be refused: world-writable without the sticky bit, and a
// symlink to a folder that is sticky.
void TestTrash::unsafeSharedTrashNotUsed_data()
{
    QTest::addColumn<QByteArray>("kind");
    QTest::newRow("not sticky") << QByteArray("plain");
    QTest::newRow("a link to a folder") << QByteArray("link");
}

void TestTrash::unsafeSharedTrashNotUsed()
{
    QFETCH(QByteArray, kind);
    if (!haveVolume())
        QSKIP("no second volume: this test may not mount one");
    if (kind == "plain") {
        makeDir(m_root + "/vol/.Trash", 0777);
    } else {
        makeDir(m_root + "/vol/elsewhere", 01777);
        // A relative link, so .Trash resolves to vol/elsewhere on the same volume.
        QVERIFY(::symlink("elsewhere", (m_root + "/vol/.Trash").constData()) == 0);
    }
    makeFile(m_root + "/vol/item", "x");

    const JobResult result = finish(m_queue->trash({m_root + "/vol/item"}));

    // In both rows the item falls back to the per-user .Trash-$uid.
    QCOMPARE(result.doneTargets(),
             QList<QByteArray>{m_root + "/vol/.Trash-" + uid() + "/files/item"});
    // Nothing was created under the link's target.
    QVERIFY(!exists(m_root + "/vol/elsewhere/" + uid()));
}

void TestTrash::volumeWithoutTrash()
{
    if (!haveVolume())
        QSKIP("no second volume: this test may not mount one");
    // Where the trash folder should be, a file is in the way: no trash can be made,
    // and nothing is copied anywhere else either.
    makeFile(m_root + "/vol/.Trash-" + uid(), "in the way");
    makeFile(m_root + "/vol/item", "stays");

    const JobResult result = finish(m_queue->trash({m_root + "/vol/item"}));

    // The trash job fails with NoTrash, and its message must contain the given text. The item
    // stays where it was.
    QCOMPARE(result.status, JobResult::Status::Failed);
    QCOMPARE(result.items.first().problem, Problem::NoTrash);
    QVERIFY(result.items.first().message.contains("永久删除"));
    QCOMPARE(readFile(m_root + "/vol/item"), QByteArray("stays"));
    // It was not moved to the home trash on the other file system either.
    QVERIFY(!exists(m_home + "/files/item"));
}

// The expected column is "name=content" for item and then "item (2)", joined by spaces, listing
// only those that exist. Replace puts TRASHED over NEW, Skip leaves NEW and the trash entry, and
// KeepBoth brings TRASHED back as "item (2)".
void TestTrash::restoreAsksWhenTaken_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<QByteArray>("expected"); // the folder's files afterwards
    QTest::addColumn<bool>("recordStays");
    QTest::newRow("replace") << int(ConflictAction::Replace) << QByteArray("item=TRASHED") << false;
    QTest::newRow("skip") << int(ConflictAction::Skip) << QByteArray("item=NEW") << true;
    QTest::newRow("keep both") << int(ConflictAction::KeepBoth)
                               << QByteArray("item=NEW item (2)=TRASHED") << false;
}

void TestTrash::restoreAsksWhenTaken()
{
    QFETCH(int, action);
    QFETCH(QByteArray, expected);
    QFETCH(bool, recordStays);
    makeFile(m_root + "/docs/item", "TRASHED");
    const QByteArray inTrash =
        finish(m_queue->trash({m_root + "/docs/item"})).doneTargets().value(0);
    makeFile(m_root + "/docs/item", "NEW");
    // One scripted answer. The restore must ask exactly once, and as a Restore job.
    m_answers.script = {ConflictAnswer{ConflictAction(action), false, {}}};

    finish(m_queue->restore({inTrash}));

    QCOMPARE(m_answers.asked.size(), 1);
    QCOMPARE(m_answers.asked.first().job, FileJobKind::Restore);
    QList<QByteArray> files;
    // Fixed order, so the joined text can be compared with the expected column directly.
    for (const char* name : {"item", "item (2)"})
        if (exists(m_root + "/docs/" + name))
            files.append(QByteArray(name) + '=' + readFile(m_root + "/docs/" + name));
    QCOMPARE(files.join(' '), expected);
    // recordStays covers both the .trashinfo record and the file under files/: Skip keeps both,
    // the other actions remove both.
    QCOMPARE(exists(m_home + "/info/item.trashinfo"), recordStays);
    QCOMPARE(exists(inTrash), recordStays);
}

// The record is removed behind the queue's back. The restore fails with a message containing the
// given text, and the file stays in the trash.
void TestTrash::restoreWithoutRecord()
{
    makeFile(m_root + "/docs/gone-folder-item", "x");
    const QByteArray inTrash =
        finish(m_queue->trash({m_root + "/docs/gone-folder-item"})).doneTargets().value(0);
    ::unlink((m_home + "/info/gone-folder-item.trashinfo").constData());

    const JobResult result = finish(m_queue->restore({inTrash}));

    QCOMPARE(result.status, JobResult::Status::Failed);
    QVERIFY(result.items.first().message.contains("记录"));
    QVERIFY(exists(inTrash));
}

// The item's parent folders are deleted after trashing. The restore must create docs/gone/deeper
// again before putting the file back.
void TestTrash::restoreMakesTheFolderAgain()
{
    makeDir(m_root + "/docs/gone");
    makeDir(m_root + "/docs/gone/deeper");
    makeFile(m_root + "/docs/gone/deeper/item", "back again");
    const QByteArray inTrash =
        finish(m_queue->trash({m_root + "/docs/gone/deeper/item"})).doneTargets().value(0);
    removeTree(m_root + "/docs/gone");

    QCOMPARE(finish(m_queue->restore({inTrash})).status, JobResult::Status::Succeeded);

    QCOMPARE(readFile(m_root + "/docs/gone/deeper/item"), QByteArray("back again"));
}

void TestTrash::sameFileSystemByMountTable()
{
    if (!haveVolume())
        QSKIP("no second volume: this test may not mount one");
    makeDir(m_root + "/vol/inside");
    // The mount table is read at most once a second: wait for it to show the volume.
    QTRY_VERIFY_WITH_TIMEOUT(!FileJobQueue::sameFileSystem(m_root + "/docs", m_root + "/vol"),
                             3000);
    // A folder and its parent on the same file system compare as the same.
    QVERIFY(FileJobQueue::sameFileSystem(m_root + "/docs", m_root));
    // A folder inside the volume and the volume's top compare as the same.
    QVERIFY(FileJobQueue::sameFileSystem(m_root + "/vol/inside", m_root + "/vol"));
}

// The home trash gets a folder and a link to a file outside it, plus a record with no file. The
// volume trash gets a file and a folder with another tmpfs mounted on it. Emptying must remove
// what belongs to the trashes and leave the link's target and the inner mount alone.
void TestTrash::emptyEveryTrash()
{
    if (!haveVolume())
        QSKIP("no second volume: this test may not mount one");
    // Something outside the trashes that links in them point at, and a file system
    // mounted inside a trash: neither may be touched.
    makeFile(m_root + "/docs/precious", "must survive");
    makeDir(m_root + "/docs/folder");
    makeFile(m_root + "/docs/folder/in folder", "x");
    // An absolute symlink. Trashing and emptying must remove the link itself and never its target,
    // precious.
    QVERIFY(::symlink((m_root + "/docs/precious").constData(), (m_root + "/docs/link").constData())
            == 0);
    makeFile(m_root + "/vol/on volume", "y");
    makeDir(m_root + "/vol/shared", 0777);
    // One job trashes items from both file systems, each into the trash on its own file system.
    QCOMPARE(finish(m_queue->trash({m_root + "/docs/folder", m_root + "/docs/link",
                                    m_root + "/vol/on volume", m_root + "/vol/shared"}))
                 .status,
             JobResult::Status::Succeeded);
    // An orphan record with no file behind it. It must be cleared as well, leaving info/ empty.
    makeFile(m_home + "/info/orphan.trashinfo", "[Trash Info]\nPath=/x\n");
    const QByteArray volumeTrash = m_root + "/vol/.Trash-" + uid();
    // This inner mount may fail. The test then takes the else branch, where the volume trash must
    // empty completely.
    ScratchMount inside(volumeTrash + "/files/shared", "size=1m");
    if (inside.mounted())
        makeFile(volumeTrash + "/files/shared/on another mount", "z");

    const JobResult result = finish(m_queue->emptyTrash());

    QCOMPARE(readFile(m_root + "/docs/precious"), QByteArray("must survive"));
    // The expected description is only the folder itself, with mode 40700, meaning a directory
    // with 0700 permissions.
    QCOMPARE(describe(m_home + "/files"), QByteArray(". 40700"));
    QCOMPARE(describe(m_home + "/info"), QByteArray(". 40700"));
    // With the inner mount present, the file on it survives. The job is PartlyFailed, and at least
    // one item reports MountPoint.
    if (inside.mounted()) {
        QCOMPARE(readFile(volumeTrash + "/files/shared/on another mount"), QByteArray("z"));
        QCOMPARE(result.status, JobResult::Status::PartlyFailed);
        bool mountReported = false;
        for (const ItemResult& item : result.items)
            mountReported |= item.problem == Problem::MountPoint;
        QVERIFY(mountReported);
    } else {
        QCOMPARE(describe(volumeTrash + "/files"), QByteArray(". 40700"));
        QCOMPARE(result.status, JobResult::Status::Succeeded);
    }
    QVERIFY(!exists(volumeTrash + "/files/on volume"));
    QVERIFY(!exists(volumeTrash + "/info/on volume.trashinfo"));
    // Emptying is not undoable. The last record carries a refusal whose text must contain the
    // given word.
    QVERIFY(!m_queue->canUndo());
    QVERIFY(m_queue->lastRecord().refusal().contains("清空"));
}

// Deleting permanently from the trash's files/ folder also removes the matching .trashinfo record.
void TestTrash::deleteFromTrashTakesRecord()
{
    makeFile(m_root + "/docs/item", "x");
    const QByteArray inTrash =
        finish(m_queue->trash({m_root + "/docs/item"})).doneTargets().value(0);

    QCOMPARE(finish(m_queue->deletePermanently({inTrash})).status, JobResult::Status::Succeeded);

    QVERIFY(!exists(inTrash));
    QVERIFY(!exists(m_home + "/info/item.trashinfo"));
}

JOBTEST_MAIN(TestTrash)
#include "tst_trash.moc"
