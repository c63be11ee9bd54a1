// The state files that shut-down writes beside the stores (the filter history, the
// launcher's buttons) and the pipe that turns termination signals into events.

#include "app/terminationwatcher.h"
#include "chrome/launcherstore.h"
#include "filter/filterhistory.h"
#include "shell/shellfolder.h"
#include "stores/atomicfile.h"

#include "support/testmain.h"
#include <QtTest>
#include <csignal>

class TestShutdownFiles : public QObject {
    Q_OBJECT
private slots:
    void filterHistoryBytes();
    void filterHistoryReads_data();
    void filterHistoryReads();
    void filterHistoryRoundTrip();
    void launcherRoundTrip();
    void launcherRejectsDamage_data();
    void launcherRejectsDamage();
    void launcherFileKeepsOldOnFailedWrite();
    void signalsArriveAsEvents_data();
    void signalsArriveAsEvents();
};

void TestShutdownFiles::filterHistoryBytes()
{
    // Byte-order mark, then every item in UTF-16 LE with CR LF, the last one included.
    const QByteArray expected = QByteArray("\xFF\xFE", 2)
                                + QByteArray("*\0.\0t\0x\0t\0\r\0\n\0", 14)
                                + QByteArray("\x87\x65\r\0\n\0", 6);
    QCOMPARE(filterhistory::serialize({QStringLiteral("*.txt"), QStringLiteral("文")}), expected);
    QCOMPARE(filterhistory::serialize({}), QByteArray("\xFF\xFE", 2));
}

void TestShutdownFiles::filterHistoryReads_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("items");
    const QStringList two{QStringLiteral("*.txt"), QStringLiteral("报告*")};
    QTest::newRow("utf-16 le") << filterhistory::serialize(two) << two;
    QByteArray be("\xFE\xFF", 2);
    for (QChar c : QStringLiteral("*.txt\r\n报告*\r\n")) {
        be.append(char(c.unicode() >> 8));
        be.append(char(c.unicode() & 0xFF));
    }
    QTest::newRow("utf-16 be") << be << two;
    QTest::newRow("utf-8 with mark") << QByteArray("\xEF\xBB\xBF*.txt\n报告*") << two;
    QTest::newRow("plain lines, mixed ends") << QByteArray("*.txt\r报告*\n\n") << two;
    QTest::newRow("empty") << QByteArray() << QStringList();
    QTest::newRow("dangling odd byte")
        << QByteArray("\xFF\xFE*\0x", 5) << QStringList{QStringLiteral("*")};
}

void TestShutdownFiles::filterHistoryReads()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, items);
    QCOMPARE(filterhistory::parse(bytes), items);
}

void TestShutdownFiles::filterHistoryRoundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("filters.dat"));
    const QStringList items{QStringLiteral("a b"), QStringLiteral("*.[ch]"), QStringLiteral("😀*")};
    filterhistory::save(path, items);
    QCOMPARE(filterhistory::load(path), items);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), filterhistory::serialize(items)); // read back byte for byte
    QCOMPARE(filterhistory::load(dir.filePath(QStringLiteral("missing.dat"))), QStringList());
}

void TestShutdownFiles::launcherRoundTrip()
{
    LauncherStore store;
    store.Buttons = {ShellFolder::fromParsingName(QStringLiteral("/usr/bin")).idList(),
                     ItemIdList(), ShellFolder::computer().idList(), ItemIdList::root()};
    const QByteArray bytes = store.serialize();
    // Count, then length and bytes per button; a button without an item has length 0.
    QCOMPARE(bytes.left(4), QByteArray("\x04\0\0\0", 4));
    QCOMPARE(bytes.mid(4, 4),
             QByteArray("\x0C\0\0\0", 4)); // "usr" and "bin" 2 + 3 each, terminator 2
    LauncherStore back;
    QVERIFY(back.deserialize(bytes));
    QCOMPARE(back.Buttons, store.Buttons);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("launcher.dat"));
    store.save(path);
    LauncherStore loaded;
    QVERIFY(loaded.load(path));
    QCOMPARE(loaded.Buttons, store.Buttons);
    LauncherStore empty;
    empty.save(path);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray(4, '\0'));
}

void TestShutdownFiles::launcherRejectsDamage_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("kept"); // the buttons read whole before the damage
    LauncherStore good;
    good.Buttons = {ShellFolder::fromParsingName(QStringLiteral("/tmp")).idList(),
                    ShellFolder::fromParsingName(QStringLiteral("/usr")).idList()};
    const QByteArray valid = good.serialize();
    const qsizetype second = 4 + 4 + 7; // where the second button's length starts
    QTest::newRow("truncated count") << QByteArray("\x01\0", 2) << 0;
    QTest::newRow("huge count") << QByteArray("\xFF\xFF\xFF\x7F", 4) << 0;
    QTest::newRow("negative count") << QByteArray("\xFF\xFF\xFF\xFF", 4) << 0;
    QTest::newRow("truncated list") << valid.left(valid.size() - 1) << 1;
    QTest::newRow("trailing bytes") << valid + QByteArray("x") << 2;
    QByteArray longer = valid;
    longer[second] = char(valid[second] + 50); // a length past the end
    QTest::newRow("length past end") << longer << 1;
    QByteArray inner = valid;
    inner[8] = char(0x7F); // an item whose own length does not fit
    QTest::newRow("damaged item") << inner << 0;
    QByteArray count = valid;
    count[0] = 3; // one button more than the file holds
    QTest::newRow("count past the buttons") << count << 2;
}

void TestShutdownFiles::launcherRejectsDamage()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, kept);
    LauncherStore store;
    store.Buttons = {ItemIdList::root()};
    QVERIFY(!store.deserialize(bytes));
    QCOMPARE(store.Buttons.size(), kept);
    const QStringList names{QStringLiteral("/tmp"), QStringLiteral("/usr")};
    for (int i = 0; i < kept; ++i)
        QCOMPARE(ShellFolder::fromIdList(store.Buttons[i]).parsingName(), names[i]);
}

void TestShutdownFiles::launcherFileKeepsOldOnFailedWrite()
{
    QTemporaryDir dir;
    // A folder in the way of the file: the write fails and says which file.
    const QString path = dir.filePath(QStringLiteral("launcher.dat"));
    QVERIFY(QDir().mkpath(path));
    LauncherStore store;
    QVERIFY_THROWS_EXCEPTION(FileError, store.save(path));
    QVERIFY(QFileInfo(path).isDir());
}

void TestShutdownFiles::signalsArriveAsEvents_data()
{
    QTest::addColumn<int>("number");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

void TestShutdownFiles::signalsArriveAsEvents()
{
    QFETCH(int, number);
    TerminationWatcher watcher;
    QSignalSpy spy(&watcher, &TerminationWatcher::terminationRequested);
    // The process survives the signal: the handler only writes to the pipe.
    ::raise(number);
    QVERIFY(spy.isEmpty()); // nothing runs inside the handler
    QTRY_COMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), number);
}

VORLA_TEST_GUILESS_MAIN(TestShutdownFiles)
#include "tst_shutdownfiles.moc"
