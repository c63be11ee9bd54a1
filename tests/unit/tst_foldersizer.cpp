// Size and count of a selection's contents, counted on a thread of its own with
// updates as it goes: links as links, a file with several names once, no other file
// system mounted inside gone into.

#include "jobfixture.h"

#include "shell/foldersizer.h"

using namespace jobtest;

class TestFolderSizer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void counts_data();
    void counts();
    void updatesWhileCounting();
    void restartDropsTheOldCount();

private:
    // Set once in initTestCase. When it is false, the row that needs a mount is skipped.
    bool m_canMount = false;
    std::unique_ptr<QTemporaryDir> m_dir;
    QByteArray m_root;
};

void TestFolderSizer::initTestCase()
{
    // Whatever ownMountNamespace returns decides whether the "another file system inside" row can
    // run.
    m_canMount = ownMountNamespace();
}

void TestFolderSizer::init()
{
    // Qt Test calls init before each test function and before each data row, so every run starts
    // from a new tree and files made by one run (such as "many") do not carry over into the next.
    m_dir = std::make_unique<QTemporaryDir>();
    m_root = QFile::encodeName(m_dir->path());
    // folder: 10 + 20 + 30 bytes, sub/40 bytes, an empty folder, a link of 5 bytes
    // ("10.tx"), a second name of the 10-byte file.
    makeDir(m_root + "/folder");
    makeFile(m_root + "/folder/10.txt", QByteArray(10, 'a'));
    makeFile(m_root + "/folder/20.txt", QByteArray(20, 'b'));
    makeFile(m_root + "/folder/caf\xe9", QByteArray(30, 'c'));
    makeDir(m_root + "/folder/sub");
    makeFile(m_root + "/folder/sub/40", QByteArray(40, 'd'));
    makeDir(m_root + "/folder/empty");
    // The link target "10.tx" does not exist. The link is still counted as a link of 5 bytes, the
    // length of its target text, and is not followed.
    QVERIFY(::symlink("10.tx", (m_root + "/folder/link").constData()) == 0);
    // A hard link gives 10.txt a second name, and the expected totals count the file only once.
    QVERIFY(::link((m_root + "/folder/10.txt").constData(),
                   (m_root + "/folder/second name").constData())
            == 0);
    makeFile(m_root + "/loose", QByteArray(7, 'e'));
    QVERIFY(::symlink("folder", (m_root + "/folder-link").constData()) == 0);
}

void TestFolderSizer::cleanup()
{
    removeTree(m_root);
    m_dir.reset();
}

void TestFolderSizer::counts_data()
{
    QTest::addColumn<QList<QByteArray>>("items");
    QTest::addColumn<bool>("mountInside");
    QTest::addColumn<QList<qint64>>("expected"); // bytes, files, folders
    // 10+20+30+40 bytes of files plus 5 for the link gives 105. The files are 10.txt, 20.txt, the
    // 0xE9 name, sub/40 and link, which makes 5. The folders are sub and empty, which makes 2,
    // since the selected folder itself is not counted.
    QTest::newRow("a folder") << QList<QByteArray>{"folder"} << false << QList<qint64>{105, 5, 2};
    // Adding "loose" gives 105+7 = 112 bytes and 6 files.
    QTest::newRow("a folder and a file")
        << QList<QByteArray>{"folder", "loose"} << false << QList<qint64>{112, 6, 2};
    // The link's target text "folder" is 6 bytes, so it counts as one file with no folders.
    QTest::newRow("a link to a folder is a link")
        << QList<QByteArray>{"folder-link"} << false << QList<qint64>{6, 1, 0};
    // The mount point adds a third folder, but none of what lies inside it is counted, so the
    // bytes and the file count stay the same.
    QTest::newRow("another file system inside")
        << QList<QByteArray>{"folder"} << true << QList<qint64>{105, 5, 3};
}

void TestFolderSizer::counts()
{
    QFETCH(QList<QByteArray>, items);
    QFETCH(bool, mountInside);
    QFETCH(QList<qint64>, expected);
    std::unique_ptr<ScratchMount> mount;
    if (mountInside) {
        if (!m_canMount)
            QSKIP("no second file system: this test may not mount one");
        mount = std::make_unique<ScratchMount>(m_root + "/folder/mounted", "size=1m");
        // This file would add 1000 bytes if the counter went into the other file system.
        makeFile(m_root + "/folder/mounted/not counted", QByteArray(1000, 'x'));
    }
    QList<QByteArray> paths;
    for (const QByteArray& item : items)
        paths.append(m_root + '/' + item);
    FolderSizer sizer;
    QSignalSpy finished(&sizer, &FolderSizer::finished);

    sizer.start(paths);

    // start returns while the count is still running on its own thread, so finished has to be
    // awaited.
    QVERIFY(sizer.isRunning());
    QVERIFY(finished.wait(10000));
    // Takes the FolderSize argument of the first finished signal.
    const FolderSize size = finished.first().first().value<FolderSize>();
    QCOMPARE((QList<qint64>{size.bytes, size.files, size.folders}), expected);
    QCOMPARE(size.unreadable, qint64(0));
    QVERIFY(size.allocated > 0 || size.folders == 0); // a short link takes no block
    QVERIFY(!sizer.isRunning());
}

void TestFolderSizer::updatesWhileCounting()
{
    makeDir(m_root + "/many");
    for (int i = 0; i < 300; ++i)
        makeFile(m_root + "/many/" + QByteArray::number(i), QByteArray(i, 'x'));
    FolderSizer sizer;
    // An interval of 0 lets updates come as often as the counter produces them, which is how 300
    // small files yield more than 10 of them.
    sizer.setUpdateInterval(0);
    QList<FolderSize> updates;
    connect(&sizer, &FolderSizer::updated, this,
            [&updates](const FolderSize& s) { updates.append(s); });
    QSignalSpy finished(&sizer, &FolderSizer::finished);

    sizer.start({m_root + "/many"});

    QVERIFY(finished.wait(10000));
    QVERIFY(updates.size() > 10);
    for (qsizetype i = 1; i < updates.size(); ++i)
        QVERIFY(updates.at(i).files >= updates.at(i - 1).files);
    const FolderSize total = sizer.size();
    QCOMPARE(total.files, qint64(300));
    // The file sizes run from 0 to 299 bytes, so the total is 299·300/2 = 44850.
    QCOMPARE(total.bytes, qint64(299 * 300 / 2));
    // The last update may lag behind the final total, but it never goes past it.
    QVERIFY(updates.last().files <= total.files);
}

void TestFolderSizer::restartDropsTheOldCount()
{
    makeDir(m_root + "/many");
    for (int i = 0; i < 2000; ++i)
        makeFile(m_root + "/many/" + QByteArray::number(i), "x");
    FolderSizer sizer;
    QSignalSpy finished(&sizer, &FolderSizer::finished);

    sizer.start({m_root + "/many"});
    // The second start comes before the large first count can finish, and the first finished
    // signal must then carry only the 7 bytes of "loose".
    sizer.start({m_root + "/loose"});

    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.first().first().value<FolderSize>().bytes, qint64(7));
    QCOMPARE(sizer.size().files, qint64(1));
}

JOBTEST_MAIN(TestFolderSizer)
#include "tst_foldersizer.moc"
