// The per-folder view-state store: round trips, damaged files, the bound on records.

#include "panes/viewstatestore.h"

#include "support/testmain.h"
#include <QtTest>

class TestViewStates : public QObject {
    Q_OBJECT
private slots:
    void roundTripThroughFile();
    void missingFileKeepsStore();
    void damagedDataEmptiesStore_data();
    void damagedDataEmptiesStore();
    void everyTruncationIsRejected();
    void flippedBytesNeverCrash();
    void damagedFileIsTraced();
    void oldestRecordsAreDropped();
    void loadKeepsMostRecentWhenOverCapacity();
};

namespace {

// Builds a state that varies with n: views cycle through eight modes, directions through three,
// the grouping column is 3 for odd n and -1 otherwise, and column c of five is visible unless c is
// 4, with width 80 + 10c + n (n = 2, c = 1 gives 92).
FolderViewState sample(int n)
{
    FolderViewState s;
    s.view = ViewMode(n % 8);
    s.grouped = n % 2;
    s.groupingColumn = n % 2 ? 3 : -1;
    s.sortColumn = n % 5;
    s.sortDirection = SortDirection(n % 3);
    for (int c = 0; c < 5; ++c)
        s.columns.append({c != 4, 80 + 10 * c + n, (c + n) % 5});
    return s;
}

// Identifier lists in their binary form: items of a 16-bit length and a payload.
QByteArray folderId(const QByteArray& path)
{
    QByteArray id;
    for (const QByteArray& part : path.split('/')) {
        if (part.isEmpty())
            continue;
        // The size counts its own two bytes, so "home" is written as 6, 0 and then the four
        // letters. Empty parts are skipped, so "/" gives only the two-zero end, and "/home/ann"
        // gives 6 + 5 + 2 = 13 bytes.
        const quint16 size = quint16(part.size() + 2);
        id += char(size & 0xFF);
        id += char(size >> 8);
        id += part;
    }
    return id + QByteArray(2, '\0');
}

// There are two records, and the second key holds a byte that is not ASCII.
QByteArray validData()
{
    ViewStateStore store;
    store.store(folderId("/home/ann"), sample(1));
    store.store(folderId("/tmp/caf\xe9"), sample(2));
    return store.serialize();
}

} // namespace

void TestViewStates::roundTripThroughFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("states1.dat");
    ViewStateStore saved;
    saved.store(folderId("/"), sample(0));
    for (int i = 1; i < 20; ++i)
        saved.store(folderId("/data/folder" + QByteArray::number(i)), sample(i));
    // Replacing a record keeps the count at 20: "/" plus folder1 to folder19.
    saved.store(folderId("/data/folder3"), sample(42)); // replaces the earlier record
    saved.save(path);

    ViewStateStore loaded;
    QVERIFY(loaded.load(path));
    QCOMPARE(loaded.count(), 20);
    QCOMPARE(loaded.find(folderId("/")), sample(0));
    QCOMPARE(loaded.find(folderId("/data/folder3")), sample(42));
    QCOMPARE(loaded.find(folderId("/data/folder19")), sample(19));
    // Only a whole key matches, so a prefix of a stored identifier finds nothing.
    QVERIFY(!loaded.find(folderId("/data")).has_value());
    // Read and written again, the data is the same: nothing lost or reordered.
    ViewStateStore copy;
    QVERIFY(copy.deserialize(saved.serialize()));
    QCOMPARE(copy.serialize(), saved.serialize());
}

void TestViewStates::missingFileKeepsStore()
{
    QTemporaryDir dir;
    ViewStateStore store;
    store.store("x", sample(1));
    // A file that does not exist counts as success and keeps the record stored before, unlike a
    // damaged file.
    QVERIFY(store.load(dir.filePath("absent.dat")));
    QCOMPARE(store.count(), 1);
}

void TestViewStates::damagedDataEmptiesStore_data()
{
    QTest::addColumn<QByteArray>("data");
    const QByteArray good = validData();
    // The offsets 0, 8 and 12 patched below are the magic, version and record count, 8, 4 and 4
    // bytes long.
    const int header = 8 + 4 + 4;
    auto patched = [&](int offset, QByteArray bytes) {
        QByteArray d = good;
        d.replace(offset, bytes.size(), bytes);
        return d;
    };
    // The first record: key length, key, then view at header + 4 + key length.
    const int keyLength = folderId("/home/ann").size();
    // With the 13-byte key this is 16 + 4 + 13 = 33. The rows below patch grouped at +1, a
    // four-byte grouping column at +2, the sort direction at +10, a two-byte column count at +11
    // and the first width at +14.
    const int view = header + 4 + keyLength;
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("other magic") << patched(0, "XXXXXXXX");
    QTest::newRow("other version") << patched(8, QByteArray("\x03\0\0\0", 4));
    QTest::newRow("count beyond the bytes") << patched(12, QByteArray("\xff\xff\xff\x0f", 4));
    QTest::newRow("key length beyond the bytes") << patched(header, QByteArray("\xff\xff\0\0", 4));
    QTest::newRow("key length near 4 GB") << patched(header, QByteArray("\xf0\xff\xff\xff", 4));
    // Each patched value lies outside what sample produces: views 0 to 7, grouped 0 or 1, grouping
    // column 3 or -1, and direction 0 to 2.
    QTest::newRow("view 8") << patched(view, QByteArray("\x08"));
    QTest::newRow("grouped 2") << patched(view + 1, QByteArray("\x02"));
    QTest::newRow("grouping column -2") << patched(view + 2, QByteArray("\xfe\xff\xff\xff", 4));
    QTest::newRow("sort direction 3") << patched(view + 10, QByteArray("\x03"));
    QTest::newRow("column count beyond the bytes") << patched(view + 11, QByteArray("\xff\x00", 2));
    QTest::newRow("negative width") << patched(view + 14, QByteArray("\xff\xff\xff\xff", 4));
    QTest::newRow("trailing bytes") << good + "x";
    QTest::newRow("text file") << QByteArray("[states]\nview=2\n");
}

void TestViewStates::damagedDataEmptiesStore()
{
    QFETCH(QByteArray, data);
    ViewStateStore store;
    store.store("before", sample(1));
    // A failed read also drops the "before" record, so the store is never left holding stale or
    // partial contents.
    QVERIFY(!store.deserialize(data));
    QCOMPARE(store.count(), 0);
}

void TestViewStates::everyTruncationIsRejected()
{
    const QByteArray good = validData();
    // Every proper prefix, from empty to one byte short, must fail, and the whole data is excluded
    // because it is valid.
    for (int n = 0; n < good.size(); ++n) {
        ViewStateStore store;
        QVERIFY2(!store.deserialize(good.left(n)), qPrintable(QString::number(n)));
        QCOMPARE(store.count(), 0);
    }
}

void TestViewStates::flippedBytesNeverCrash()
{
    const QByteArray good = validData();
    for (int i = 0; i < good.size(); ++i) {
        // The masks flip the low bit, the high bit and all bits of each byte. A flip may still
        // give valid data, such as a changed width, so only a failed read is checked for leaving
        // the store empty.
        for (const char mask : {char(0x01), char(0x80), char(0xff)}) {
            QByteArray data = good;
            data[i] = char(data[i] ^ mask);
            ViewStateStore store;
            if (!store.deserialize(data))
                QCOMPARE(store.count(), 0);
        }
    }
}

void TestViewStates::damagedFileIsTraced()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("states2.dat");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(validData().left(30));
    file.close();

    // This enables the warning, and ignoreMessage fails the test if no warning names the file as
    // damaged.
    QLoggingCategory::setFilterRules(QStringLiteral("vorlafile.trace.warning=true"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("states2.dat.*damaged"));
    ViewStateStore store;
    store.store("before", sample(1));
    QVERIFY(!store.load(path));
    QCOMPARE(store.count(), 0);
    QLoggingCategory::setFilterRules(QString());

    // A folder in the file's place cannot be read either.
    QVERIFY(QDir(dir.path()).mkdir("states1.dat"));
    // Unlike a missing file, a directory at the path makes load fail.
    QVERIFY(!store.load(dir.filePath("states1.dat")));
}

void TestViewStates::oldestRecordsAreDropped()
{
    ViewStateStore store(3);
    store.store("a", sample(1));
    store.store("b", sample(2));
    store.store("c", sample(3));
    // After storing a, b and c, the lookup makes a the most recent, so the order from oldest is b,
    // c, a and storing d evicts b.
    QVERIFY(store.find("a").has_value()); // "a" is now the most recently used
    store.store("d", sample(4));
    QCOMPARE(store.count(), 3);
    QVERIFY(!store.find("b").has_value());
    QVERIFY(store.find("a").has_value());
    QVERIFY(store.find("c").has_value());
    QVERIFY(store.find("d").has_value());
    QCOMPARE(ViewStateStore().capacity(), ViewStateStore::DefaultCapacity);
}

void TestViewStates::loadKeepsMostRecentWhenOverCapacity()
{
    ViewStateStore big(10);
    for (int i = 0; i < 10; ++i)
        big.store(QByteArray::number(i), sample(i));
    // The recency order from oldest is now 1 to 9, then 0. The small store keeps the last three,
    // 8, 9 and 0, so the serialized data must carry that order.
    big.find("0"); // most recently used, so it survives
    ViewStateStore small(3);
    QVERIFY(small.deserialize(big.serialize()));
    QCOMPARE(small.count(), 3);
    QVERIFY(small.find("0").has_value());
    QVERIFY(small.find("9").has_value());
    QVERIFY(small.find("8").has_value());
    QVERIFY(!small.find("7").has_value());
}

VORLA_TEST_GUILESS_MAIN(TestViewStates)
#include "tst_viewstates.moc"
