// The order a listing keeps as its batches go out: after any run of batches it is the
// order a full sort of every item gives (folders first, names in natural order, equal
// names in the order they were listed), whatever order the batches come in.

#include "shell/listingorder.h"

#include "shell/folderlister.h"
#include "shell/fsname.h"

#include "support/testmain.h"
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <fcntl.h>
#include <numeric>
#include <unistd.h>

namespace {

// A name ending in '/' is a folder.
FolderItem itemOf(const QByteArray& entry)
{
    // Only one trailing '/' is cut off, so "d/" is stored under the name "d" and only the Folder
    // flag marks it as a folder. The second argument to setName is derived from the same bytes
    // through fsname::displayBytes.
    FolderItem item;
    const bool folder = entry.endsWith('/');
    const QByteArray name = folder ? entry.chopped(1) : entry;
    item.setName(name, fsname::displayBytes(name));
    if (folder)
        item.flags |= FolderItem::Folder;
    return item;
}

// The names of the rows in the order given.
QList<QByteArray> namesIn(const QList<int>& rows, const QList<QByteArray>& all)
{
    // A row outside all yields "?" through QList::value's default, so a bad row from the order
    // shows up as a mismatched name rather than an out-of-range access.
    QList<QByteArray> names;
    for (int row : rows)
        names.append(all.value(row, "?"));
    return names;
}

} // namespace

class TestListingOrder : public QObject {
    Q_OBJECT
private slots:
    void matchesAFullSort_data();
    void matchesAFullSort();
    void manyBatchesInAnyOrder_data();
    void manyBatchesInAnyOrder();
    void largeFolderComesInBoundedBatches();
};

// Each data row feeds its batches to add in the order given; expected is the full-sort order of
// every entry.
void TestListingOrder::matchesAFullSort_data()
{
    QTest::addColumn<QList<QList<QByteArray>>>("batches");
    QTest::addColumn<QList<QByteArray>>("expected");
    using Batches = QList<QList<QByteArray>>;
    QTest::newRow("one batch") << Batches{{"a", "b", "c"}} << QList<QByteArray>{"a", "b", "c"};
    QTest::newRow("each batch after the last")
        << Batches{{"a", "b"}, {"c", "d"}, {"e"}} << QList<QByteArray>{"a", "b", "c", "d", "e"};
    QTest::newRow("each batch before the last")
        << Batches{{"x", "y"}, {"m"}, {"a", "b"}} << QList<QByteArray>{"a", "b", "m", "x", "y"};
    QTest::newRow("batches that interleave")
        << Batches{{"a", "c", "e"}, {"b", "d", "f"}, {"a0", "e0"}}
        << QList<QByteArray>{"a", "a0", "b", "c", "d", "e", "e0", "f"};
    QTest::newRow("folders first in every batch") << Batches{{"b", "d/"}, {"a/", "c"}, {"e/"}}
                                                  << QList<QByteArray>{"a/", "d/", "e/", "b", "c"};
    // Digit runs compare by value and case does not decide here: file1, file2, File3, file10,
    // file20, even though file10 precedes file2 inside its batch.
    QTest::newRow("numbers by value, a batch out of order")
        << Batches{{"file10", "file2"}, {"file1", "file20", "File3"}}
        << QList<QByteArray>{"file1", "file2", "File3", "file10", "file20"};
    // Repeated names are tagged "#row" with their row in listing order: the three "same" entries
    // sit at rows 0, 2 and 4, because "z" and "a" take rows 1 and 3.
    QTest::newRow("equal names in the order listed")
        << Batches{{"same", "z"}, {"same", "a"}, {"same"}}
        << QList<QByteArray>{"a", "same#0", "same#2", "same#4", "z"};
    // An empty batch must add nothing to count and must not disturb the rows already ordered.
    QTest::newRow("an empty batch") << Batches{{"b"}, {}, {"a"}} << QList<QByteArray>{"a", "b"};
}

void TestListingOrder::matchesAFullSort()
{
    QFETCH(QList<QList<QByteArray>>, batches);
    QFETCH(QList<QByteArray>, expected);
    ListingOrder order;
    // Rows are numbered across batches in arrival order, so all[row] is the entry that row of the
    // order refers to.
    QList<QByteArray> all; // the entries by row
    for (const QList<QByteArray>& entries : batches) {
        QList<FolderItem> batch;
        for (const QByteArray& entry : entries) {
            batch.append(itemOf(entry));
            all.append(entry);
        }
        order.add(batch);
        // count is checked after each add, so an empty batch must leave it unchanged rather than
        // drift.
        QCOMPARE(order.count(), all.size());
    }
    // A shown name gets its "#row" suffix only if expected holds that exact tagged form; a
    // repeated name at the wrong row stays untagged and fails the compare.
    QList<QByteArray> shown = namesIn(order.rows(), all);
    // Equal names are told apart by their rows.
    for (qsizetype i = 0; i < shown.size(); ++i)
        if (expected.contains(shown[i] + "#" + QByteArray::number(order.rows()[i])))
            shown[i] += "#" + QByteArray::number(order.rows()[i]);
    QCOMPARE(shown, expected);
}

// The items are split into consecutive slices, one per batch; sortedBatches sorts each slice by
// ListingOrder::before before it is added, and false adds slices as generated.
void TestListingOrder::manyBatchesInAnyOrder_data()
{
    QTest::addColumn<int>("items");
    QTest::addColumn<int>("batches");
    QTest::addColumn<bool>("sortedBatches");
    QTest::newRow("sorted batches, as a listing sends them") << 5000 << 9 << true;
    QTest::newRow("batches as read") << 3000 << 5 << false;
    QTest::newRow("one item each") << 200 << 200 << true;
    QTest::newRow("a large folder in few batches") << 40000 << 3 << true;
}

void TestListingOrder::manyBatchesInAnyOrder()
{
    QFETCH(int, items);
    QFETCH(int, batches);
    QFETCH(bool, sortedBatches);
    // Names that share prefixes and numbers, some repeated, every seventh a folder.
    QRandomGenerator random(items);
    QList<FolderItem> all;
    for (int i = 0; i < items; ++i) {
        // Seeding with items gives each data row the same names on every run; bounded(items) keeps
        // the numbers below items, so repeats are common, and i % 3 mixes .jpg with .JPG.
        const QByteArray name = QByteArray("IMG_") + QByteArray::number(random.bounded(items))
                                + (i % 3 ? ".jpg" : ".JPG");
        // Items whose index is a multiple of 7 (0, 7, 14 ...) get a '/' and become folders.
        all.append(itemOf(i % 7 ? name : name + '/'));
    }
    ListingOrder order;
    QList<FolderItem> listed; // by row
    for (int b = 0; b < batches; ++b) {
        // Slice b spans b*items/batches up to (b+1)*items/batches, so the slices cover every item
        // exactly once; 5000 items in 9 batches give [0, 555), then [555, 1111).
        QList<FolderItem> batch = all.mid(qsizetype(b) * items / batches,
                                          qsizetype(b + 1) * items / batches - b * items / batches);
        if (sortedBatches)
            std::stable_sort(batch.begin(), batch.end(), [](const auto& x, const auto& y) {
                return ListingOrder::before(x, y);
            });
        order.add(batch);
        // listed takes the batch after any sort, because the rows add assigns follow the order
        // items arrive in, not their place in all.
        listed.append(batch);
    }
    // The reference order stable-sorts row indices by before, so equal items keep row order as the
    // equal-names rule requires; rows() must match it exactly.
    QList<int> full(listed.size());
    std::iota(full.begin(), full.end(), 0);
    std::stable_sort(full.begin(), full.end(),
                     [&](int x, int y) { return ListingOrder::before(listed[x], listed[y]); });
    QCOMPARE(order.rows(), full);
}

void TestListingOrder::largeFolderComesInBoundedBatches()
{
    // A folder larger than any batch: every batch stays within the bound, and the last
    // order sent is the order of every item.
    struct Batches : FolderLister::Sink {
        QList<QByteArray> names;
        QList<qsizetype> sizes;
        QList<int> order;
        // A plain items call fails the test: this folder must arrive through itemsInOrder.
        void items(QList<FolderItem>&&) override { QFAIL("a listing sends its order"); }
        void itemsInOrder(QList<FolderItem>&& items, const QList<int>& rows) override
        {
            sizes.append(items.size());
            for (const FolderItem& item : items)
                names.append(item.name());
            // Each call replaces order, so after run it holds the last order sent, which must
            // index every name appended across all calls.
            order = rows;
        }
    };
    QTemporaryDir dir;
    // Twice LargestBatch plus 100 files cannot fit in two bounded batches, hence the check for at
    // least three.
    const int count = int(FolderLister::LargestBatch) * 2 + 100;
    for (int i = 0; i < count; ++i) {
        const QByteArray path = QFile::encodeName(dir.path()) + "/f" + QByteArray::number(i);
        const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        QVERIFY(fd >= 0);
        ::close(fd);
    }
    ListingRequest request;
    request.folder = ShellFolder::fromPath(QFile::encodeName(dir.path()));
    Batches sink;
    FolderLister::run(request, sink);
    QCOMPARE(sink.names.size(), count);
    QVERIFY(sink.sizes.size() >= 3);
    for (qsizetype size : std::as_const(sink.sizes))
        QVERIFY2(size <= FolderLister::LargestBatch, QByteArray::number(size).constData());
    QList<QByteArray> sorted = sink.names;
    // The files are named f0, f1 ..., so sorting by the number after 'f' gives the natural order
    // the listing must produce, with f2 before f10.
    std::sort(sorted.begin(), sorted.end(), [](const QByteArray& a, const QByteArray& b) {
        return a.mid(1).toInt() < b.mid(1).toInt();
    });
    QCOMPARE(namesIn(sink.order, sink.names), sorted);
}

VORLA_TEST_GUI_MAIN(TestListingOrder)
#include "tst_listingorder.moc"
