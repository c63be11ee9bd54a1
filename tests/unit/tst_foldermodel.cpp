// The folder model against real temporary folders: what a listing shows (hidden items,
// names that are not UTF-8, links, vanishing entries, folders that can't be read), the
// sort order, the accept hook, the virtual folders, and changes applied as row edits.

#include "shell/changenotifier.h"
#include "shell/folderitems.h"
#include "shell/foldermodel.h"
#include "shell/folderroles.h"
#include "shell/foldersortmodel.h"
#include "shell/fsname.h"
#include "shell/mimebyname.h"
#include "shell/mountwatcher.h"
#include "shell/naturalcollator.h"
#include "support/testdir.h"

#include "support/testmain.h"
#include <QAbstractItemModelTester>
#include <QtTest>
#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Watches models through a test: QAbstractItemModelTester fails the test on any break
// of the model contract (rows announced and delivered, indexes, parents, data).
class ModelWatch {
public:
    // One tester per model, kept for the life of the watch. With QtTest reporting, a broken rule
    // counts as a failure of the running test.
    ModelWatch(std::initializer_list<QAbstractItemModel*> models)
    {
        for (QAbstractItemModel* model : models)
            m_testers.push_back(std::make_unique<QAbstractItemModelTester>(
                model, QAbstractItemModelTester::FailureReportingMode::QtTest));
    }

private:
    // In every test the watch is declared after its models, so it is destroyed before them.
    std::vector<std::unique_ptr<QAbstractItemModelTester>> m_testers;
};

// Made through the file's bytes, since QFile would change a name that is not UTF-8.
bool makeFile(const QByteArray& path, const QByteArray& content = QByteArray())
{
    // O_TRUNC lets the same helper rewrite an existing file. The "grow" change and
    // sortedRowsMoveWithTheirChanges use this to give a file a new size.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    // The write counts only if every byte went out. close is evaluated first in the return, so it
    // always runs, and the result is false if either step failed.
    const bool ok = ::write(fd, content.constData(), size_t(content.size())) == content.size();
    return ::close(fd) == 0 && ok;
}

// Lists a folder through a fresh model and waits for the end of the listing.
bool listFolder(FolderModel& model, const ShellFolder& folder)
{
    // The spies are made before browse, so a listing that ends at once is still caught.
    QSignalSpy finished(&model, &FolderModel::enumFinished);
    QSignalSpy failed(&model, &FolderModel::listingFailed);
    model.browse(folder);
    // Waits up to ten seconds for either signal. The result is true only when enumFinished came,
    // so a failure ends the wait early with false.
    return QTest::qWaitFor([&] { return finished.count() > 0 || failed.count() > 0; }, 10000)
           && finished.count() > 0;
}

// Names are read as their bytes through NameBytes, so names that are not UTF-8 compare exactly;
// the set ignores row order.
QSet<QByteArray> namesOf(const QAbstractItemModel& model)
{
    QSet<QByteArray> names;
    for (int row = 0; row < model.rowCount(); ++row)
        names.insert(model.index(row, 0).data(FolderRole::NameBytes).toByteArray());
    return names;
}

// Reads the display names in row order, so the result is the order a proxy shows.
QStringList shownOrder(const QAbstractItemModel& model)
{
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names.append(model.index(row, 0).data().toString());
    return names;
}

} // namespace

class TestFolderModel : public QObject {
    Q_OBJECT
private slots:
    void listing_data();
    void listing();
    void detailsOfItems();
    void foldersThatCannotBeListed_data();
    void foldersThatCannotBeListed();
    void failedBrowseKeepsTheShownFolder();
    void vanishedEntriesAreSkipped();
    void newListingCancelsTheRunningOne();
    void acceptHookSeesSnapshotOfEachListing();
    void naturalOrder_data();
    void naturalOrder();
    void sortByColumns();
    void largeFolderSortsOnAWorker();
    void batchesTakeTheListingsOrder();
    void otherDirectionMatchesAFullSort_data();
    void otherDirectionMatchesAFullSort();
    void mimeTypesByName_data();
    void mimeTypesByName();
    void notifierAppliesChangesAsRowEdits_data();
    void notifierAppliesChangesAsRowEdits();
    void sortedRowsMoveWithTheirChanges();
    void notifierOverflowReadsEverythingAgain();
    void notifierPollsWhereItCannotWatch();
    void notifierRegistry();
    void trashListing();
    void trashRecords_data();
    void trashRecords();
    void computerFolder();
    void itemBlocks_data();
    void itemBlocks();
};

void TestFolderModel::listing_data()
{
    QTest::addColumn<bool>("showHidden");
    QTest::addColumn<QList<QByteArray>>("expected");
    // Every kind of entry made below that isn't hidden, including the dangling link and the name
    // that is not UTF-8.
    const QList<QByteArray> visible = {"a.txt",       "sub",      "link-to-a",
                                       "link-to-sub", "dangling", QByteArray("bad\xff\xfename"),
                                       "名字.png"};
    QTest::newRow("hidden items left out") << false << visible;
    // The second row adds the dotted names and "listed-hidden", which is hidden because the
    // ".hidden" file names it.
    QTest::newRow("hidden items shown")
        << true << (visible + QList<QByteArray>{".dot", ".hidden", "listed-hidden", ".dotdir"});
}

void TestFolderModel::listing()
{
    QFETCH(bool, showHidden);
    QFETCH(QList<QByteArray>, expected);
    TestDir dir;
    const QByteArray root = QFile::encodeName(dir.path());
    QVERIFY(makeFile(root + "/a.txt", "hello"));
    QVERIFY(makeFile(root + "/.dot"));
    QVERIFY(makeFile(root + "/listed-hidden"));
    // ".hidden" holds one name per line. "listed-hidden" exists and "not-there" does not, so the
    // second name adds no row.
    QVERIFY(makeFile(root + "/.hidden", "listed-hidden\nnot-there\n"));
    QVERIFY(makeFile(root + "/bad\xff\xfename"));
    QVERIFY(makeFile(root + "/名字.png"));
    QVERIFY(mkdir(root + "/sub", 0755) == 0);
    QVERIFY(mkdir(root + "/.dotdir", 0755) == 0);
    // Link targets are relative to the folder: one link reaches the file, one the folder, and
    // "dangling" nothing.
    QVERIFY(symlink("a.txt", root + "/link-to-a") == 0);
    QVERIFY(symlink("sub", root + "/link-to-sub") == 0);
    QVERIFY(symlink("nowhere", root + "/dangling") == 0);

    FolderModel model;
    const ModelWatch watch{&model};
    model.setShowHidden(showHidden);
    QVERIFY(listFolder(model, ShellFolder::fromPath(root)));
    QCOMPARE(namesOf(model), QSet<QByteArray>(expected.cbegin(), expected.cend()));

    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row, 0);
        const QByteArray name = index.data(FolderRole::NameBytes).toByteArray();
        // The parsing name goes back to exactly the bytes on disk.
        QCOMPARE(fsname::encode(index.data(FolderRole::ParsingName).toString()), root + '/' + name);
        // An item is hidden when its name starts with a dot or when ".hidden" lists it.
        // "link-to-sub" counts as a folder through its target.
        QCOMPARE(index.data(FolderRole::IsHidden).toBool(),
                 name.startsWith('.') || name == "listed-hidden");
        const bool folder = name == "sub" || name == "link-to-sub" || name == ".dotdir";
        QCOMPARE(index.data(FolderRole::IsFolder).toBool(), folder);
    }
    const int bad = model.rowOfName(QByteArray("bad\xff\xfename"));
    QVERIFY(bad >= 0);
    // The display text shows each invalid byte as U+FFFD, while the edit role holds a string that
    // encodes back to the original bytes.
    QCOMPARE(model.index(bad, 0).data().toString(), QStringLiteral("bad\uFFFD\uFFFDname"));
    QCOMPARE(fsname::encode(model.index(bad, 0).data(Qt::EditRole).toString()),
             QByteArray("bad\xff\xfename"));
    // itemFolder builds the item's folder from its bytes, not from the display text.
    QCOMPARE(model.itemFolder(bad).path(), root + "/bad\xff\xfename");
}

void TestFolderModel::detailsOfItems()
{
    TestDir dir;
    const QByteArray root = QFile::encodeName(dir.path());
    QVERIFY(makeFile(root + "/a.txt", "hello"));
    QVERIFY(makeFile(root + "/one", "x"));
    QVERIFY(mkdir(root + "/sub", 0750) == 0);
    QVERIFY(symlink("a.txt", root + "/link.txt") == 0);
    QVERIFY(symlink("nowhere", root + "/dangling") == 0);
    // A fixed modification time in seconds, set through QFile so the Modified role can be compared
    // exactly.
    const QDateTime stamp = QDateTime::fromSecsSinceEpoch(1600000000);
    QFile file(QFile::decodeName(root + "/a.txt"));
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(stamp, QFileDevice::FileModificationTime));
    file.close();

    FolderModel model;
    const ModelWatch watch{&model};
    QVERIFY(listFolder(model, ShellFolder::fromPath(root)));
    const auto value = [&](const char* name, int role, int column = 0) {
        return model.index(model.rowOfName(name), column).data(role);
    };
    // Size is in bytes ("hello" is 5). The Sort role of the Size column gives the same number for
    // ordering.
    QCOMPARE(value("a.txt", FolderRole::Size).toLongLong(), 5);
    QCOMPARE(value("a.txt", FolderRole::Modified).toDateTime(), stamp);
    QCOMPARE(value("a.txt", FolderRole::MimeType).toString(), QStringLiteral("text/plain"));
    QCOMPARE(value("a.txt", FolderRole::Sort, FolderColumn::Size).toLongLong(), 5);
    // In Chinese whatever the locale, and never "1 bytes".
    QCOMPARE(value("one", Qt::DisplayRole, FolderColumn::Size).toString(),
             QStringLiteral("1 字节"));
    // A folder has no size: the role gives -1 and the Size column shows nothing. Attributes give
    // the type letter and the mode bits, so mode 0750 shows as "drwxr-x---".
    QCOMPARE(value("sub", FolderRole::Size).toLongLong(), -1);
    QCOMPARE(value("sub", FolderRole::MimeType).toString(), QStringLiteral("inode/directory"));
    QCOMPARE(value("sub", Qt::DisplayRole, FolderColumn::Size).toString(), QString());
    QCOMPARE(value("sub", Qt::DisplayRole, FolderColumn::Attributes).toString(),
             QStringLiteral("drwxr-x---"));
    // A link shows what it points to; one that points nowhere shows itself.
    QCOMPARE(value("link.txt", FolderRole::Size).toLongLong(), 5);
    QCOMPARE(value("link.txt", FolderRole::MimeType).toString(), QStringLiteral("text/plain"));
    QCOMPARE(value("dangling", FolderRole::MimeType).toString(), QStringLiteral("inode/symlink"));
    QVERIFY(!value("a.txt", Qt::DisplayRole, FolderColumn::Type).toString().isEmpty());
    QVERIFY(!value("a.txt", Qt::DisplayRole, FolderColumn::Modified).toString().isEmpty());

    // The column titles and ColumnKind values are checked in column order, one per column.
    QCOMPARE(model.columnCount(), int(FolderColumn::Count));
    const QStringList titles = {"名称", "大小", "修改时间", "类型", "属性"};
    const QList<ColumnKind> kinds = {ColumnKind::Name, ColumnKind::Size, ColumnKind::Date,
                                     ColumnKind::Text, ColumnKind::Text};
    for (int c = 0; c < model.columnCount(); ++c) {
        QCOMPARE(model.headerData(c, Qt::Horizontal).toString(), titles[c]);
        QCOMPARE(model.headerData(c, Qt::Horizontal, ColumnKindRole).toInt(), int(kinds[c]));
    }
}

// Each row gives a path under the temporary folder that can't be listed and a phrase the failure
// message must hold. needsUnprivileged marks the row the superuser could list.
void TestFolderModel::foldersThatCannotBeListed_data()
{
    QTest::addColumn<QByteArray>("relative");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("needsUnprivileged");
    QTest::newRow("missing") << QByteArray("/missing") << "该位置不存在。" << false;
    QTest::newRow("a file") << QByteArray("/file") << "这不是文件夹。" << false;
    QTest::newRow("no permission") << QByteArray("/locked") << "拒绝访问。" << true;
    // Any other reason is the system's, in Chinese too.
    QTest::newRow("name too long") << "/" + QByteArray(300, 'x') << "文件名过长。" << false;
}

void TestFolderModel::foldersThatCannotBeListed()
{
    QFETCH(QByteArray, relative);
    QFETCH(QString, reason);
    QFETCH(bool, needsUnprivileged);
    if (needsUnprivileged && geteuid() == 0)
        QSKIP("permissions don't stop the superuser");
    TestDir dir;
    const QByteArray root = QFile::encodeName(dir.path());
    QVERIFY(makeFile(root + "/file"));
    // "locked" is made with mode 0, so opening it fails for an ordinary user.
    QVERIFY(mkdir(root + "/locked", 0) == 0);

    FolderModel model;
    const ModelWatch watch{&model};
    QSignalSpy failed(&model, &FolderModel::listingFailed);
    QSignalSpy rebuilt(&model, &FolderModel::rootRebuilt);
    const ShellFolder target = ShellFolder::fromPath(root + relative);
    model.browse(target);
    // The failure arrives later; its arguments are the folder asked for and a message holding the
    // reason and the path.
    QTRY_COMPARE(failed.count(), 1);
    QCOMPARE(failed[0][0].value<ShellFolder>(), target);
    const QString message = failed[0][1].toString();
    QVERIFY2(message.contains(reason) && message.contains(QFile::decodeName(root + relative)),
             qPrintable(message));
    // A failed browse doesn't rebuild the root.
    QCOMPARE(rebuilt.count(), 0);
    // The mode is put back so the temporary folder can be removed.
    chmod(root + "/locked", 0700);
}

// After a failed browse the model still shows the folder it had: no reset, the same path and the
// same rows.
void TestFolderModel::failedBrowseKeepsTheShownFolder()
{
    TestDir dir;
    const QByteArray root = QFile::encodeName(dir.path());
    QVERIFY(makeFile(root + "/kept"));
    FolderModel model;
    const ModelWatch watch{&model};
    QVERIFY(listFolder(model, ShellFolder::fromPath(root)));
    QSignalSpy failed(&model, &FolderModel::listingFailed);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.browse(ShellFolder::fromPath(root + "/missing"));
    QTRY_COMPARE(failed.count(), 1);
    QCOMPARE(reset.count(), 0);
    QCOMPARE(model.folder().path(), root);
    QCOMPARE(namesOf(model), QSet<QByteArray>{"kept"});
}

void TestFolderModel::vanishedEntriesAreSkipped()
{
    // The folder is small enough for one read of its entries, so the names removed by
    // the hook while the first item is offered still come from readdir, and their
    // stat fails.
    TestDir dir;
    const QByteArray root = QFile::encodeName(dir.path());
    for (int i = 0; i < 10; ++i)
        QVERIFY(makeFile(root + "/v" + QByteArray::number(i)));
    FolderModel model;
    const ModelWatch watch{&model};
    // The hook is a factory called once per listing; the function it returns is asked about each
    // item. The flag is shared by every copy of that function, so only the first item offered
    // deletes the other nine.
    model.setAcceptHook([root] {
        auto first = std::make_shared<std::atomic<bool>>(true);
        return AcceptItemFn([root, first](const FolderItem& item) {
            if (first->exchange(false))
                for (int i = 0; i < 10; ++i) {
                    const QByteArray name = "v" + QByteArray::number(i);
                    if (name != item.name())
                        unlink(root + '/' + name);
                }
            return true;
        });
    });
    QVERIFY(listFolder(model, ShellFolder::fromPath(root)));
    // Only the item offered first is left; the nine whose stat failed are skipped, and the listing
    // still finishes.
    QCOMPARE(model.rowCount(), 1);
}

void TestFolderModel::newListingCancelsTheRunningOne()
{
    TestDir big, small;
    const QByteArray bigRoot = QFile::encodeName(big.path());
    // 20000 files make a listing long enough to be caught while it runs.
    for (int i = 0; i < 20000; ++i)
        QVERIFY(makeFile(bigRoot + "/f" + QByteArray::number(i)));
    QVERIFY(makeFile(QFile::encodeName(small.path()) + "/only"));

    FolderModel model;
    const ModelWatch watch{&model};
    QSignalSpy finished(&model, &FolderModel::enumFinished);
    QSignalSpy rebuilt(&model, &FolderModel::rootRebuilt);
    model.browse(ShellFolder::fromPath(bigRoot));
    // Waits until the big listing has delivered rows or finished, so the second browse comes after
    // it has started.
    QTRY_VERIFY(model.rowCount() > 0 || finished.count() > 0); // the big listing is under way
    model.browse(ShellFolder::fromPath(QFile::encodeName(small.path())));
    // Needs a finished listing and the model on the small folder; a finished signal from the big
    // listing alone does not meet the second condition.
    QTRY_VERIFY(finished.count() > 0 && model.folder().path() == QFile::encodeName(small.path()));
    // Nothing of the cancelled listing arrives afterwards.
    QTest::qWait(300);
    QCOMPARE(namesOf(model), QSet<QByteArray>{"only"});

    // A model destroyed while its listing runs neither waits for it nor hears of it.
    {
        // The model is destroyed right after browse, at the end of this scope; the wait after it
        // gives a late result time to arrive.
        FolderModel doomed;
        doomed.browse(ShellFolder::fromPath(bigRoot));
    }
    QTest::qWait(100);
}

void TestFolderModel::acceptHookSeesSnapshotOfEachListing()
{
    TestDir dir;
    const QByteArray root = QFile::encodeName(dir.path());
    for (const char* name : {"keep.txt", "drop.txt", "keep.png"})
        QVERIFY(makeFile(root + '/' + name));
    // The hook reads these locals when a listing starts, and each function it returns keeps its
    // own copy of the pattern.
    QByteArray pattern = "keep";
    int snapshots = 0;
    FolderModel model;
    const ModelWatch watch{&model};
    // snapshots counts calls to the factory, one per listing.
    model.setAcceptHook([&] {
        ++snapshots;
        const QByteArray taken = pattern; // what the listing thread sees
        return AcceptItemFn(
            [taken](const FolderItem& item) { return item.name().contains(taken); });
    });
    QVERIFY(listFolder(model, ShellFolder::fromPath(root)));
    QCOMPARE(namesOf(model), (QSet<QByteArray>{"keep.txt", "keep.png"}));
    QCOMPARE(snapshots, 1);

    // Changing the state after the snapshot affects the next listing only.
    QSignalSpy finished(&model, &FolderModel::enumFinished);
    // refresh takes its snapshot before returning, so the pattern changed after it still gives
    // "keep". The next refresh takes ".txt" and shows the two text files.
    model.refresh();
    pattern = ".txt";
    QVERIFY(finished.wait());
    QCOMPARE(namesOf(model), (QSet<QByteArray>{"keep.txt", "keep.png"}));
    model.refresh();
    QVERIFY(finished.wait());
    QCOMPARE(namesOf(model), (QSet<QByteArray>{"keep.txt", "drop.txt"}));
    // Three listings, three snapshots.
    QCOMPARE(snapshots, 3);
}

void TestFolderModel::naturalOrder_data()
{
    QTest::addColumn<QList<QByteArray>>("files");
    QTest::addColumn<QList<QByteArray>>("folders");
    QTest::addColumn<QStringList>("expected");
    // Digit runs compare by value, letters ignore case and folders come first.
    QTest::newRow("numbers by value")
        << QList<QByteArray>{"file10", "file2", "file1"} << QList<QByteArray>{}
        << QStringList{"file1", "file2", "file10"};
    QTest::newRow("case ignored") << QList<QByteArray>{"banana", "Apple", "cherry", "apple2"}
                                  << QList<QByteArray>{}
                                  << QStringList{"Apple", "apple2", "banana", "cherry"};
    QTest::newRow("folders first")
        << QList<QByteArray>{"a.txt", "z.txt"} << QList<QByteArray>{"b", "y"}
        << QStringList{"b", "y", "a.txt", "z.txt"};
    // A number past 64 bits still compares by value, and leading zeros don't put "v007" after
    // "v99".
    QTest::newRow("leading zeros and long numbers")
        << QList<QByteArray>{"v100000000000000000001", "v99", "v007"} << QList<QByteArray>{}
        << QStringList{"v007", "v99", "v100000000000000000001"};
    QTest::newRow("numbers inside names")
        << QList<QByteArray>{"img12b", "img2b", "img12a"} << QList<QByteArray>{}
        << QStringList{"img2b", "img12a", "img12b"};
}

void TestFolderModel::naturalOrder()
{
    QFETCH(QList<QByteArray>, files);
    QFETCH(QList<QByteArray>, folders);
    QFETCH(QStringList, expected);
    TestDir dir;
    const QByteArray root = QFile::encodeName(dir.path());
    for (const QByteArray& f : files)
        QVERIFY(makeFile(root + '/' + f));
    for (const QByteArray& f : folders)
        QVERIFY(mkdir(root + '/' + f, 0755) == 0);
    FolderModel model;
    // The proxy's row order is what a view shows.
    FolderSortModel sorted;
    const ModelWatch watch{&model, &sorted};
    sorted.setSourceModel(&model);
    QVERIFY(listFolder(model, ShellFolder::fromPath(root)));
    QCOMPARE(shownOrder(sorted), expected);

    // Descending keeps folders first.
    sorted.sort(FolderColumn::Name, Qt::DescendingOrder);
    QStringList descending;
    for (const QString& f : expected)
        if (folders.contains(f.toUtf8()))
            descending.prepend(f);
    QStringList filesDescending;
    for (const QString& f : expected)
        if (!folders.contains(f.toUtf8()))
            filesDescending.prepend(f);
    QCOMPARE(shownOrder(sorted), descending + filesDescending);
}

// For size, date and type several files share a value, so the way ties are ordered is part of what
// is compared.
void TestFolderModel::otherDirectionMatchesAFullSort_data()
{
    QTest::addColumn<int>("column");
    QTest::newRow("name") << int(FolderColumn::Name);
    QTest::newRow("size, equal sizes") << int(FolderColumn::Size);
    QTest::newRow("date, equal dates") << int(FolderColumn::Modified);
    QTest::newRow("type, equal types") << int(FolderColumn::Type);
}

void TestFolderModel::otherDirectionMatchesAFullSort()
{
    QFETCH(int, column);
    TestDir dir;
    const QByteArray root = QFile::encodeName(dir.path());
    struct File {
        const char* name;
        int size;
        qint64 time;
    };
    // x1.txt, x2.txt and y.png share size 10; x1.txt, x2.txt and z.txt share time 1000; four files
    // are text and two are PNG.
    for (const File& f :
         {File{"x1.txt", 10, 1000}, File{"x2.txt", 10, 1000}, File{"y.png", 10, 2000},
          File{"z.txt", 300, 1000}, File{"w.png", 300, 2000}, File{"v.txt", 0, 3000}}) {
        QVERIFY(makeFile(root + '/' + f.name, QByteArray(f.size, 'x')));
        QFile file(QFile::decodeName(root + '/' + f.name));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::fromSecsSinceEpoch(f.time),
                                 QFileDevice::FileModificationTime));
    }
    for (const char* folder : {"b-dir", "a-dir"})
        QVERIFY(mkdir(root + '/' + folder, 0755) == 0);
    FolderModel model;
    // flipped only changes direction on rows it has already sorted; reference is sorted afresh
    // each time.
    FolderSortModel flipped, reference;
    const ModelWatch watch{&model, &flipped, &reference};
    flipped.setSourceModel(&model);
    reference.setSourceModel(&model);
    QVERIFY(listFolder(model, ShellFolder::fromPath(root)));

    flipped.sort(column, Qt::AscendingOrder);
    // The index is persistent, so it follows its item through every re-sort and must still name
    // the same item afterwards.
    const QPersistentModelIndex first = flipped.index(0, 0);
    const QString firstName = first.data().toString();
    for (Qt::SortOrder order : {Qt::DescendingOrder, Qt::AscendingOrder, Qt::DescendingOrder}) {
        flipped.sort(column, order);
        // sort(-1) goes back to source order, so the reference sort starts from the listing and
        // not from the last sort.
        reference.sort(-1); // from the listing's order, a sort of its own
        reference.sort(column, order);
        // Flipping must give exactly the rows that a fresh sort in that direction gives, ties
        // included.
        QCOMPARE(shownOrder(flipped), shownOrder(reference));
        QCOMPARE(first.data().toString(), firstName);
    }
    // The order it has already is no change at all (every view asks for it when shown).
    QSignalSpy relayouts(&flipped, &QAbstractItemModel::layoutAboutToBeChanged);
    // Asking for the order already in force emits no layout change.
    flipped.sort(column, Qt::DescendingOrder);
    QCOMPARE(relayouts.count(), 0);
}

void TestFolderModel::sortByColumns()
{
    TestDir dir;
    const QByteArray root = QFile::encodeName(dir.path());
    QVERIFY(makeFile(root + "/big.txt", QByteArray(3000, 'x')));
    QVERIFY(makeFile(root + "/small.png", "x"));
    QVERIFY(makeFile(root + "/mid.txt", QByteArray(200, 'x')));
    QVERIFY(mkdir(root + "/folder", 0755) == 0);
    // Opens the file read-write and sets its modification time; false if either step fails.
    const auto age = [&](const char* name, qint64 secs) {
        QFile f(QFile::decodeName(root + '/' + name));
        return f.open(QIODevice::ReadWrite)
               && f.setFileTime(QDateTime::fromSecsSinceEpoch(secs),
                                QFileDevice::FileModificationTime);
    };
    QVERIFY(age("big.txt", 1000));
    QVERIFY(age("small.png", 3000));
    QVERIFY(age("mid.txt", 2000));

    FolderModel model;
    FolderSortModel sorted;
    const ModelWatch watch{&model, &sorted};
    sorted.setSourceModel(&model);
    QVERIFY(listFolder(model, ShellFolder::fromPath(root)));
    sorted.sort(FolderColumn::Size);
    // The folder stays first in both directions; files go by size: 1, 200, 3000 bytes.
    QCOMPARE(shownOrder(sorted), (QStringList{"folder", "small.png", "mid.txt", "big.txt"}));
    sorted.sort(FolderColumn::Size, Qt::DescendingOrder);
    QCOMPARE(shownOrder(sorted), (QStringList{"folder", "big.txt", "mid.txt", "small.png"}));
    sorted.sort(FolderColumn::Modified);
    // mid(1) skips the folder, whose time was not set. The files follow the times 1000, 2000, 3000
    // set above.
    QCOMPARE(shownOrder(sorted).mid(1), (QStringList{"big.txt", "mid.txt", "small.png"}));
    sorted.sort(FolderColumn::Type);
    // The type text comes from the MIME data, so the expected order is chosen by comparing the two
    // type texts with the same collator. The two text files have the same type and go by name, big
    // before mid.
    const QString png =
        model.index(model.rowOfName("small.png"), FolderColumn::Type).data().toString();
    const QString txt =
        model.index(model.rowOfName("mid.txt"), FolderColumn::Type).data().toString();
    const QStringList byType = naturalcollator::compare(png, txt) < 0
                                   ? QStringList{"folder", "small.png", "big.txt", "mid.txt"}
                                   : QStringList{"folder", "big.txt", "mid.txt", "small.png"};
    QCOMPARE(shownOrder(sorted), byType);
}

void TestFolderModel::largeFolderSortsOnAWorker()
{
    // A folder large enough to be sorted on the worker, with sizes and types in an
    // order of their own, and some folders.
    QTemporaryDir dir;
    const QByteArray root = QFile::encodeName(dir.path());
    // 500 more than WorkerSortRows, so the row count is past that mark.
    const int files = FolderSortModel::WorkerSortRows + 500;
    const char* const suffixes[] = {".txt", ".png", ".pdf", ""};
    for (int i = 0; i < files; ++i)
        QVERIFY(makeFile(root + "/f" + QByteArray::number(i) + suffixes[i % 4],
                         QByteArray(i * 7919 % 613, 'x')));
    for (const char* folder : {"b-dir", "a-dir"})
        QVERIFY(mkdir(root + '/' + folder, 0755) == 0);
    FolderModel model;
    FolderSortModel sorted;
    sorted.setSourceModel(&model);
    QVERIFY(listFolder(model, ShellFolder::fromPath(root)));
    // Every row in its place under the order now in force (the order is total: equal
    // keys go by name, then by source row).
    const auto inOrder = [&] {
        for (int p = 1; p < sorted.rowCount(); ++p)
            if (sorted.lessThan(sorted.mapToSource(sorted.index(p, 0)).row(),
                                sorted.mapToSource(sorted.index(p - 1, 0)).row()))
                return false;
        return sorted.rowCount() == model.rowCount();
    };

    const struct {
        int column;
        Qt::SortOrder order;
    } steps[] = {{FolderColumn::Size, Qt::DescendingOrder},
                 {FolderColumn::Type, Qt::AscendingOrder},
                 {FolderColumn::Name, Qt::AscendingOrder}};
    for (const auto& step : steps) {
        const QStringList before = shownOrder(sorted);
        // A persistent index from the middle must still name the same item once the worker's order
        // is applied.
        const QPersistentModelIndex kept = sorted.index(before.size() / 2, 0);
        const QString keptName = kept.data().toString();
        QSignalSpy done(&sorted, &FolderSortModel::sorted);
        sorted.sort(step.column, step.order);
        // The rows keep their order until the worker is done; the order asked for
        // is the one reported at once.
        QVERIFY(sorted.isSorting());
        QCOMPARE(sorted.sortColumn(), step.column);
        QCOMPARE(sorted.sortOrder(), step.order);
        QCOMPARE(shownOrder(sorted), before);
        QVERIFY(done.wait(20000));
        QVERIFY(!sorted.isSorting());
        QVERIFY(inOrder());
        // Folders come first in every order, so the first two rows are the two folders in either
        // order.
        const QStringList first = shownOrder(sorted).mid(0, 2); // folders first
        QCOMPARE(QSet<QString>(first.cbegin(), first.cend()), (QSet<QString>{"a-dir", "b-dir"}));
        QCOMPARE(kept.data().toString(), keptName);
    }

    // Asked for again before it is done, the later order wins.
    sorted.sort(FolderColumn::Size);
    sorted.sort(FolderColumn::Modified, Qt::DescendingOrder);
    QSignalSpy done(&sorted, &FolderSortModel::sorted);
    QVERIFY(done.wait(20000));
    QCOMPARE(sorted.sortColumn(), int(FolderColumn::Modified));
    QCOMPARE(sorted.sortOrder(), Qt::DescendingOrder);
    QVERIFY(inOrder());

    // Rows that change before the worker is done: the sort is finished then and there,
    // or the worker's order comes first; either way the rows end in order.
    sorted.sort(FolderColumn::Size);
    QVERIFY(unlink(root + "/f1.png") == 0);
    model.applyChanges({QByteArray("f1.png")});
    // The files plus two folders, minus the deleted one: files + 1 rows.
    QTRY_COMPARE(model.rowCount(), files + 1);
    QTRY_VERIFY(!sorted.isSorting());
    QCOMPARE(sorted.sortColumn(), int(FolderColumn::Size));
    QVERIFY(inOrder());
}

void TestFolderModel::batchesTakeTheListingsOrder()
{
    // Enough entries for several batches, made in an order of their own; every tenth a
    // folder, names that share prefixes and numbers.
    TestDir dir;
    const QByteArray root = QFile::encodeName(dir.path());
    // 30000 entries, so the listing arrives in several rowsInserted batches.
    const int entries = 30000;
    for (int i = 0; i < entries; ++i) {
        // 7919 shares no factor with 30000, so each number from 0 to 29999 is used once: i=1 gives
        // n7919.txt and i=4 gives n1676. Even i gets no suffix, and every i divisible by 10 is
        // even, so each folder is a bare number.
        const QByteArray name =
            root + "/n" + QByteArray::number(i * 7919 % entries) + (i % 2 ? ".txt" : "");
        QVERIFY(i % 10 ? makeFile(name) : mkdir(name.constData(), 0755) == 0);
    }
    QVERIFY(makeFile(root + "/gone.txt"));
    QVERIFY(makeFile(root + "/old.txt"));
    FolderModel model;
    // One sort model watched by the tester (whose persistent indexes are many), one with
    // a single persistent index.
    FolderSortModel watched, plain;
    const ModelWatch watch{&model, &watched};
    watched.setSourceModel(&model);
    plain.setSourceModel(&model);
    int batches = 0;
    QPersistentModelIndex kept;
    QString keptName;
    // The first batch on plain picks the tracked item and makes the changes; later batches only
    // add to the count.
    connect(&plain, &QAbstractItemModel::rowsInserted, this, [&] {
        if (++batches > 1)
            return;
        // An item of the first batch is followed through the later ones.
        for (int row = plain.rowCount() / 2; row < plain.rowCount() && !kept.isValid(); ++row) {
            const QString name = plain.index(row, 0).data().toString();
            if (name != QLatin1String("gone.txt") && name != QLatin1String("old.txt"))
                kept = plain.index(row, 0);
        }
        keptName = kept.data().toString();
        // Changes while the listing runs, applied once it is done.
        QVERIFY(unlink(root + "/gone.txt") == 0);
        QVERIFY(::rename(root + "/old.txt", root + "/new.txt") == 0);
        // Applied while the listing still runs; the names cover the deleted file and both sides of
        // the rename.
        model.applyChanges({"gone.txt", "old.txt", "new.txt"});
    });
    QVERIFY(listFolder(model, ShellFolder::fromPath(root)));
    // A listing that came in one batch would leave the merging untested.
    QVERIFY2(batches > 1, "the listing came in one batch: nothing was merged");
    // 30000 entries and the two files, with gone.txt removed and old.txt renamed: 30001 rows.
    QTRY_COMPARE(model.rowCount(), entries + 1);
    QTRY_VERIFY(!model.isListing());
    const QSet<QByteArray> names = namesOf(plain);
    QVERIFY(names.contains("new.txt"));
    QVERIFY(!names.contains("old.txt") && !names.contains("gone.txt"));
    // In both proxies every row maps back to itself and sorts after the row above it once the
    // batches and changes are merged.
    for (FolderSortModel* sorted : {&watched, &plain}) {
        QCOMPARE(sorted->rowCount(), model.rowCount());
        for (int p = 0; p < sorted->rowCount(); ++p) {
            const QModelIndex source = sorted->mapToSource(sorted->index(p, 0));
            QCOMPARE(sorted->mapFromSource(source).row(), p);
            if (p > 0)
                QVERIFY(sorted->lessThan(sorted->mapToSource(sorted->index(p - 1, 0)).row(),
                                         source.row()));
        }
    }
    // The item picked from the first batch is still followed by its persistent index.
    QVERIFY(kept.isValid());
    QCOMPARE(kept.data().toString(), keptName);
}

void TestFolderModel::mimeTypesByName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    // Each row gives a file name and the MIME type found for it by name alone; the rows cover
    // suffixes, literal names, glob patterns and case rules.
    QTest::newRow("extension") << "notes.txt"
                               << "text/plain";
    QTest::newRow("extension in capitals") << "PHOTO.JPG"
                                           << "image/jpeg";
    QTest::newRow("longest suffix") << "backup.tar.gz"
                                    << "application/x-compressed-tar";
    QTest::newRow("literal name") << "Makefile"
                                  << "text/x-makefile";
    QTest::newRow("pattern") << "libfoo.so.1"
                             << "application/x-sharedlib";
    QTest::newRow("pattern with a set") << "ls.1"
                                        << "application/x-troff-man";
    QTest::newRow("pattern with a prefix") << "README.first"
                                           << "text/x-readme";
    QTest::newRow("backup suffix") << "notes~"
                                   << "application/x-trash";
    QTest::newRow("case-sensitive rule") << "main.C"
                                         << "text/x-c++src";
    QTest::newRow("nothing matches") << "qwertyuiop"
                                     << "application/octet-stream";
    QTest::newRow("suffix of more than eight letters")
        << "disk.RAW-DISK-IMAGE.xz"
        << "application/x-raw-disk-image-xz-compressed";
    QTest::newRow("suffix of eight letters") << "MyApp.Desktop"
                                             << "application/x-desktop";
    QTest::newRow("suffix of one letter") << "main.c"
                                          << "text/x-csrc";
    QTest::newRow("ends in a dot") << "notes.txt."
                                   << "application/octet-stream";
    QTest::newRow("not ASCII") << QStringLiteral("报告.PDF") << "application/pdf";
    QTest::newRow("pattern of a fixed length") << "123.vdr"
                                               << "video/mpeg";
    QTest::newRow("pattern after a star") << "intro.ANIM1"
                                          << "video/x-anim";
    QTest::newRow("pattern inside a name") << "libbar.so.2.1"
                                           << "application/x-sharedlib";
}

void TestFolderModel::mimeTypesByName()
{
    QFETCH(QString, name);
    QFETCH(QString, type);
    // globs2 is the shared MIME database's list of name patterns; without it the rows can't be
    // checked.
    if (QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral("mime/globs2"))
            .isEmpty())
        QSKIP("no shared MIME database");
    // typeOf finds the type for a name and name gives its text; the result must agree with
    // QMimeDatabase matching by extension.
    QCOMPARE(mimebyname::name(mimebyname::typeOf(name)), type);
    // The same answer QMimeDatabase gives by name.
    QCOMPARE(type, QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension).name());
}

namespace {

// A pane's worth of model, sort proxy, selection and notifier over a temporary folder.
struct WatchedFolder {
    TestDir dir;
    // Members are set up in declaration order, so dir exists before root reads its path.
    QByteArray root = QFile::encodeName(dir.path());
    FolderModel model;
    FolderSortModel sorted;
    // Declared after model and sorted, so the watch is destroyed before them.
    const ModelWatch watch{&model, &sorted};
    // The selection is made over the proxy, as a view's would be.
    QItemSelectionModel selection{&sorted};
    ChangeNotifier notifier;
    // Counts resets after the first listing, to show that changes come as row edits.
    int resets = 0;

    // The reset counter and the notifier are set up only after the first listing, so its reset
    // isn't counted and the notifier watches the folder the model shows. Pane id 1 is what
    // shellNotify reports.
    bool start()
    {
        sorted.setSourceModel(&model);
        if (!listFolder(model, ShellFolder::fromPath(root)))
            return false;
        QObject::connect(&model, &QAbstractItemModel::modelReset, [this] { ++resets; });
        notifier.registerPane(1, &model);
        notifier.watchFolder(1, model.folder());
        return true;
    }
    // The proxy index of a name, or an invalid index when the name isn't listed.
    QModelIndex find(const QByteArray& name) const
    {
        const int row = model.rowOfName(name);
        return row < 0 ? QModelIndex() : sorted.mapFromSource(model.index(row, 0));
    }
};

} // namespace

void TestFolderModel::notifierAppliesChangesAsRowEdits_data()
{
    // Each row makes one change to a folder holding "keep" and "old" and gives the names expected
    // after it. The hidden file adds no name, since this listing does not show hidden items.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QList<QByteArray>>("expected");
    QTest::newRow("create") << "create" << QList<QByteArray>{"keep", "old", "new"};
    QTest::newRow("delete") << "delete" << QList<QByteArray>{"keep"};
    QTest::newRow("rename") << "rename" << QList<QByteArray>{"keep", "renamed"};
    QTest::newRow("grow") << "grow" << QList<QByteArray>{"keep", "old"};
    QTest::newRow("hidden file") << "hidden" << QList<QByteArray>{"keep", "old"};
}

void TestFolderModel::notifierAppliesChangesAsRowEdits()
{
    QFETCH(QString, change);
    QFETCH(QList<QByteArray>, expected);
    WatchedFolder w;
    QVERIFY(makeFile(w.root + "/keep"));
    QVERIFY(makeFile(w.root + "/old"));
    QVERIFY(w.start());
    // The current item and selection are set so that a reset would show as their loss.
    w.selection.setCurrentIndex(w.find("keep"), QItemSelectionModel::SelectCurrent);
    QSignalSpy notified(&w.notifier, &ChangeNotifier::shellNotify);

    QElapsedTimer clock;
    clock.start();
    if (change == "create")
        QVERIFY(makeFile(w.root + "/new"));
    else if (change == "delete")
        QVERIFY(unlink(w.root + "/old") == 0);
    else if (change == "rename")
        QVERIFY(rename(w.root + "/old", w.root + "/renamed") == 0);
    else if (change == "grow")
        QVERIFY(makeFile(w.root + "/old", "now longer"));
    else if (change == "hidden")
        QVERIFY(makeFile(w.root + "/.secret"));
    QTRY_VERIFY_WITH_TIMEOUT(notified.count() > 0, 2000);
    // Collected over the dispatch delay, applied well within a second.
    QVERIFY(clock.elapsed() >= ChangeNotifier::DispatchDelayMs - 20);
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    // The first argument is the pane id given in start.
    QCOMPARE(notified[0][0].toInt(), 1);
    QCOMPARE(namesOf(w.sorted), QSet<QByteArray>(expected.cbegin(), expected.cend()));
    // "now longer" is 10 bytes, so the changed row's size has been read again.
    if (change == "grow")
        QCOMPARE(w.model.index(w.model.rowOfName("old"), 0).data(FolderRole::Size).toLongLong(),
                 10);
    // Row edits, not a new listing: the views keep their selection and current item.
    QCOMPARE(w.resets, 0);
    QCOMPARE(w.selection.currentIndex(), w.find("keep"));
    QVERIFY(w.selection.isSelected(w.find("keep")));
}

void TestFolderModel::sortedRowsMoveWithTheirChanges()
{
    TestDir dir;
    const QByteArray root = QFile::encodeName(dir.path());
    QVERIFY(makeFile(root + "/a", "1"));
    QVERIFY(makeFile(root + "/b", "22"));
    QVERIFY(makeFile(root + "/c", "333"));
    FolderModel model;
    FolderSortModel sorted;
    const ModelWatch watch{&model, &sorted};
    sorted.setSourceModel(&model);
    // The sort is set before the listing, so the rows arrive ordered by size: a, b, c at 1, 2 and
    // 3 bytes.
    sorted.sort(FolderColumn::Size);
    QItemSelectionModel selection(&sorted);
    QVERIFY(listFolder(model, ShellFolder::fromPath(root)));
    QCOMPARE(shownOrder(sorted), (QStringList{"a", "b", "c"}));
    const auto at = [&](const char* name) {
        return sorted.mapFromSource(model.index(model.rowOfName(name), 0));
    };
    selection.setCurrentIndex(at("a"), QItemSelectionModel::SelectCurrent);
    QSignalSpy moved(&sorted, &QAbstractItemModel::rowsMoved);
    QSignalSpy applied(&model, &FolderModel::changesApplied);

    // a grows past c: it moves to the end, and the selection goes with it.
    QVERIFY(makeFile(root + "/a", "4444"));
    model.applyChanges({"a"});
    QVERIFY(applied.wait());
    QCOMPARE(shownOrder(sorted), (QStringList{"b", "c", "a"}));
    QCOMPARE(moved.count(), 1);
    QCOMPARE(selection.currentIndex(), at("a"));
    QVERIFY(selection.isSelected(at("a")));

    // New and removed items find their places in the sorted rows.
    QVERIFY(makeFile(root + "/d", ""));
    QVERIFY(unlink(root + "/b") == 0);
    model.applyChanges({"b", "d"});
    QVERIFY(applied.wait());
    QCOMPARE(shownOrder(sorted), (QStringList{"d", "c", "a"}));
    QCOMPARE(selection.currentIndex(), at("a"));
}

void TestFolderModel::notifierOverflowReadsEverythingAgain()
{
    // The inotify queue limit of the kernel; a limit too large to fill quickly skips the test.
    QFile limitFile(QStringLiteral("/proc/sys/fs/inotify/max_queued_events"));
    QVERIFY(limitFile.open(QIODevice::ReadOnly));
    const int limit = limitFile.readAll().trimmed().toInt();
    if (limit <= 0 || limit > 100000)
        QSKIP("the event queue is too long to overflow in a test");
    WatchedFolder w;
    QVERIFY(makeFile(w.root + "/keep"));
    QVERIFY(w.start());
    w.selection.setCurrentIndex(w.find("keep"), QItemSelectionModel::SelectCurrent);
    // Without the event loop running nobody reads the queue, so this overflows it.
    const int count = limit + 500;
    for (int i = 0; i < count; ++i)
        QVERIFY(makeFile(w.root + "/f" + QByteArray::number(i)));
    // After the overflow the model ends with every file plus "keep", with no reset, and keeps its
    // current item.
    QTRY_COMPARE_WITH_TIMEOUT(w.model.rowCount(), count + 1, 20000);
    QCOMPARE(w.resets, 0);
    QCOMPARE(w.selection.currentIndex(), w.find("keep"));
}

void TestFolderModel::notifierPollsWhereItCannotWatch()
{
    WatchedFolder w;
    // A decider that answers true for every folder makes the notifier poll instead of watching.
    w.notifier.setPollDecider([](const ShellFolder&) { return true; });
    QVERIFY(makeFile(w.root + "/old"));
    QVERIFY(w.start());
    QVERIFY(w.notifier.isPolling(1));
    QVERIFY(makeFile(w.root + "/new"));
    QVERIFY(unlink(w.root + "/old") == 0);
    // The changes are found by polling within three poll intervals.
    QTRY_COMPARE_WITH_TIMEOUT(namesOf(w.model), QSet<QByteArray>{"new"},
                              ChangeNotifier::PollIntervalMs * 3);
    QCOMPARE(w.resets, 0);
}

void TestFolderModel::notifierRegistry()
{
    TestDir a, b;
    FolderModel one, two;
    QVERIFY(listFolder(one, ShellFolder::fromPath(QFile::encodeName(a.path()))));
    QVERIFY(listFolder(two, ShellFolder::fromPath(QFile::encodeName(b.path()))));
    MountWatcher mounts;
    // This notifier is given a MountWatcher; panes 1 and 2 each watch their own folder.
    ChangeNotifier notifier(&mounts);
    QSignalSpy notified(&notifier, &ChangeNotifier::shellNotify);
    notifier.registerPane(1, &one);
    notifier.registerPane(2, &two);
    notifier.watchFolder(1, one.folder());
    notifier.watchFolder(2, two.folder());
    QVERIFY(!notifier.isPolling(1));
    QVERIFY(makeFile(QFile::encodeName(b.path()) + "/x"));
    // A file made in b reaches only pane 2, with a single notification.
    QTRY_COMPARE(two.rowCount(), 1);
    QCOMPARE(one.rowCount(), 0);
    QCOMPARE(notified.count(), 1);
    QCOMPARE(notified[0][0].toInt(), 2);

    // The Computer folder is not read on a clock: the mount table tells of new volumes.
    FolderModel computer;
    QVERIFY(listFolder(computer, ShellFolder::computer()));
    notifier.registerPane(3, &computer);
    notifier.watchFolder(3, ShellFolder::computer());
    QVERIFY(!notifier.isPolling(3));
    QCOMPARE(notifier.watchedFolder(3), ShellFolder::computer());

    // After releaseAll nothing is watched any more.
    notifier.releaseAll();
    // releaseAll unregisters every pane.
    QVERIFY(!notifier.isRegistered(1) && !notifier.isRegistered(2) && !notifier.isRegistered(3));
    QVERIFY(makeFile(QFile::encodeName(a.path()) + "/y"));
    // Waits two dispatch delays; nothing reaches pane 1.
    QTest::qWait(ChangeNotifier::DispatchDelayMs * 2);
    QCOMPARE(one.rowCount(), 0);
}

namespace {

// Writes the stored item under files/ and its record under info/ with ".trashinfo" added; false if
// either file can't be made.
bool trashItem(const QByteArray& trash, const QByteArray& stored, const QByteArray& record,
               const QByteArray& content = "data")
{
    return makeFile(trash + "/files/" + stored, content)
           && makeFile(trash + "/info/" + stored + ".trashinfo", record);
}

} // namespace

void TestFolderModel::trashListing()
{
    TestDir dir;
    // A home trash and a volume trash, both inside the temporary folder.
    const QByteArray home = QFile::encodeName(dir.path()) + "/home-trash";
    const QByteArray volume = QFile::encodeName(dir.path()) + "/vol/.Trash-1000";
    for (const QByteArray& t : {home, volume}) {
        QVERIFY(QDir().mkpath(QFile::decodeName(t + "/files")));
        QVERIFY(QDir().mkpath(QFile::decodeName(t + "/info")));
    }
    QVERIFY(trashItem(
        home, "report.txt",
        "[Trash Info]\nPath=/home/u/docs/report.txt\nDeletionDate=2024-03-05T10:20:30\n", "12345"));
    // Two items of the same name from different places are stored under other names.
    QVERIFY(
        trashItem(home, "report.2.txt",
                  "[Trash Info]\nPath=/home/u/old/report.txt\nDeletionDate=2024-03-06T08:00:00\n"));
    QVERIFY(trashItem(
        home, "bad",
        "[Trash Info]\nPath=/home/u/%E6%95%B0%FF.txt\nDeletionDate=2024-01-01T00:00:00\n"));
    // Stored under its own name, which is not UTF-8, as items trashed from here are.
    QVERIFY(trashItem(home, "raw\xff\xfe",
                      "[Trash Info]\nPath=/home/u/raw%FF%FE\nDeletionDate=2024-01-02T00:00:00\n"));
    QVERIFY(makeFile(home + "/files/orphan")); // no record: not the trash's item
    QVERIFY(trashItem(volume, "pic.png",
                      "[Trash Info]\nPath=photos/pic.png\nDeletionDate=2023-12-31T23:59:59\n"));

    FolderModel model;
    const ModelWatch watch{&model};
    // Each trash folder comes with its volume's top folder; the home trash has an empty one.
    model.setTrashDirsProvider([&] {
        return QList<TrashDir>{{home, QByteArray()},
                               {volume, QFile::encodeName(dir.path()) + "/vol"}};
    });
    QVERIFY(listFolder(model, ShellFolder::trash()));
    // Five items with records; the orphan is left out.
    QCOMPARE(model.rowCount(), 5);
    // The trash has columns of its own; the third is a date column.
    const QStringList titles = {"名称", "原位置", "删除日期", "大小", "类型", "修改时间"};
    for (int c = 0; c < titles.size(); ++c)
        QCOMPARE(model.headerData(c, Qt::Horizontal).toString(), titles[c]);
    QCOMPARE(model.headerData(2, Qt::Horizontal, ColumnKindRole).toInt(), int(ColumnKind::Date));

    // Keyed by the item name, which is the original file name from the record, so both stored
    // report files are named "report.txt".
    QMultiHash<QByteArray, QString> locations;
    for (int row = 0; row < model.rowCount(); ++row)
        locations.insert(model.item(row).name(), model.index(row, 1).data().toString());
    QCOMPARE(locations.values("report.txt").size(), 2);
    QVERIFY(locations.values("report.txt").contains(QStringLiteral("/home/u/docs")));
    QVERIFY(locations.values("report.txt").contains(QStringLiteral("/home/u/old")));
    // The relative path in the volume's record is taken under the volume's top folder.
    QCOMPARE(locations.value("pic.png"),
             QFile::decodeName(QFile::encodeName(dir.path()) + "/vol/photos"));
    // Percent escapes in a record decode to raw bytes, kept even where they are not valid UTF-8.
    QVERIFY(locations.contains(QByteArray("\xe6\x95\xb0\xff.txt")));
    QCOMPARE(locations.value("raw\xff\xfe"), QStringLiteral("/home/u"));

    // Finds the row whose location is "/home/u/docs".
    const QModelIndex report = model.index(
        [&] {
            for (int row = 0; row < model.rowCount(); ++row)
                if (model.index(row, 1).data().toString() == QLatin1String("/home/u/docs"))
                    return row;
            return -1;
        }(),
        0);
    // The date column's Sort role gives the deletion date from the record; the size column gives
    // the stored file's size, five bytes.
    QCOMPARE(report.siblingAtColumn(2).data(FolderRole::Sort).toDateTime(),
             QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30)));
    QCOMPARE(report.siblingAtColumn(3).data(FolderRole::Sort).toLongLong(), 5);
    // The parsing name is the stored file inside the trash, not the original path.
    QCOMPARE(report.data(FolderRole::ParsingName).toString(),
             QFile::decodeName(home + "/files/report.txt"));
    QCOMPARE(report.data(FolderRole::MimeType).toString(), QStringLiteral("text/plain"));
}

void TestFolderModel::trashRecords_data()
{
    // Each row gives a record, the volume's top folder (empty for the home trash), whether it is
    // valid and the original path.
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QByteArray>("topDir");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QByteArray>("path");
    // %20 decodes to a space.
    QTest::newRow("absolute") << QByteArray(
        "[Trash Info]\nPath=/a/b%20c\nDeletionDate=2020-01-02T03:04:05\n")
                              << QByteArray() << true << QByteArray("/a/b c");
    QTest::newRow("relative on a volume")
        << QByteArray("[Trash Info]\nPath=x/y\n") << QByteArray("/media/usb") << true
        << QByteArray("/media/usb/x/y");
    // A relative path has no folder to start from in the home trash, so the record is invalid.
    QTest::newRow("relative in the home trash")
        << QByteArray("[Trash Info]\nPath=x/y\n") << QByteArray() << false << QByteArray();
    QTest::newRow("wrong section")
        << QByteArray("[Other]\nPath=/a\n") << QByteArray() << false << QByteArray();
    QTest::newRow("no path") << QByteArray("[Trash Info]\nDeletionDate=2020-01-02T03:04:05\n")
                             << QByteArray() << false << QByteArray();
    // A path that decodes to a NUL byte is rejected.
    QTest::newRow("NUL in the path") << QByteArray("[Trash Info]\nPath=/home/u/a%00/etc/passwd\n")
                                     << QByteArray() << false << QByteArray();
    // "%rf" is not a valid escape, so the record is rejected even with a top folder.
    QTest::newRow("malformed escape") << QByteArray("[Trash Info]\nPath=%rfetc/passwd\n")
                                      << QByteArray("/media/usb") << false << QByteArray();
}

void TestFolderModel::trashRecords()
{
    QFETCH(QByteArray, record);
    QFETCH(QByteArray, topDir);
    QFETCH(bool, valid);
    QFETCH(QByteArray, path);
    const TrashInfo info = parseTrashInfo(record, topDir);
    QCOMPARE(info.valid, valid);
    QCOMPARE(info.originalPath, path);
}

void TestFolderModel::computerFolder()
{
    TestDir dir;
    const QByteArray home = QFile::encodeName(dir.path());
    // Three mounts; the proc mount gives no row.
    const MountTable mounts({{"/", "/", "ext4", "/dev/sda1", "8:1"},
                             {"/media/usb", "/", "vfat", "/dev/sdb1", "8:17"},
                             {"/proc", "/", "proc", "proc", "0:20"}});
    VolumeHints hints;
    // A label by source device replaces the shown name of the matching mount.
    hints.labelBySource.insert("/dev/sdb1", QStringLiteral("STICK"));
    FolderModel model;
    const ModelWatch watch{&model};
    // computerChildren builds the items from the mount table, the home folder and the hints.
    model.setComputerProvider([&] { return computerChildren(mounts, home, hints); });
    QVERIFY(listFolder(model, ShellFolder::computer()));
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("名称"));
    QCOMPARE(model.headerData(2, Qt::Horizontal, ColumnKindRole).toInt(), int(ColumnKind::Size));
    QCOMPARE(model.headerData(3, Qt::Horizontal, ColumnKindRole).toInt(), int(ColumnKind::Size));
    QStringList targets;
    for (int row = 0; row < model.rowCount(); ++row) {
        QVERIFY(model.index(row, 0).data(FolderRole::IsFolder).toBool());
        targets.append(model.index(row, 0).data(FolderRole::ParsingName).toString());
    }
    // The home folder first, then the mounts in table order.
    QCOMPARE(targets, (QStringList{QFile::decodeName(home), "/", "/media/usb"}));
    QCOMPARE(model.index(2, 0).data().toString(), QStringLiteral("STICK"));
    QCOMPARE(model.itemFolder(1), ShellFolder::root());
    // Sizes follow the list: the root volume and the home folder answer.
    QTRY_VERIFY(model.index(1, 2).data(FolderRole::Sort).toLongLong() > 0);
    QVERIFY(model.index(1, 3).data(FolderRole::Sort).toLongLong() >= 0);
}

void TestFolderModel::itemBlocks_data()
{
    // Items added in batches of these sizes, then count items removed from first on.
    QTest::addColumn<QList<int>>("batches");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("count");
    // Items are kept in blocks of BlockSize, and the rows cross block boundaries.
    const int block = int(FolderItems::BlockSize);
    QTest::newRow("within the first block") << QList<int>{10, 20} << 5 << 3;
    // The batches give 3*block+9 items. Removing block+20 from block-10 ends at 2*block+10, so the
    // removal touches three blocks.
    QTest::newRow("batches across blocks, removed across blocks")
        << QList<int>{block - 3, 7, 2 * block + 5} << block - 10 << block + 20;
    // 3*block+1 items minus 2*block+1 from block on leaves exactly one whole block.
    QTest::newRow("the tail, leaving whole blocks")
        << QList<int>{3 * block + 1} << block << 2 * block + 1;
    QTest::newRow("everything") << QList<int>{block + 1} << 0 << block + 1;
    QTest::newRow("the first item of many") << QList<int>{4 * block + 2} << 0 << 1;
}

void TestFolderModel::itemBlocks()
{
    QFETCH(QList<int>, batches);
    QFETCH(int, first);
    QFETCH(int, count);
    FolderItems items;
    QList<qint64> expected; // each item is known by its size
    for (const int n : batches) {
        QList<FolderItem> batch;
        for (int i = 0; i < n; ++i) {
            FolderItem item;
            // Name and size both equal the item's position, so every item can be checked.
            item.setName(QByteArray::number(expected.size()), QString::number(expected.size()));
            item.size = expected.size();
            expected.append(item.size);
            batch.append(item);
        }
        items.append(std::move(batch));
    }
    // A copy, as a sort on a worker takes, keeps the items as they were.
    const FolderItems before = items;
    items.remove(first, count);
    expected.remove(first, count);
    if (!expected.isEmpty())
        items.ref(0).modified = 99;
    QCOMPARE(items.size(), expected.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        QCOMPARE(items[i].size, expected[i]);
        QCOMPARE(items[i].nameView(), QByteArray::number(expected[i]));
    }
    QCOMPARE(items.isEmpty() || items[0].modified == 99, true);
    // The copy still holds every original item in order, with modified untouched.
    for (qsizetype i = 0; i < before.size(); ++i) {
        QCOMPARE(before[i].size, i);
        QCOMPARE(before[i].modified, 0);
    }
    // Appended after a removal, an item lands right after the last one.
    FolderItem last;
    last.size = -7;
    // Added after the removal; it must become the last item.
    items.append(std::move(last));
    QCOMPARE(items[items.size() - 1].size, -7);
    QCOMPARE(items.size(), expected.size() + 1);
}

VORLA_TEST_GUI_MAIN(TestFolderModel)
#include "tst_foldermodel.moc"
