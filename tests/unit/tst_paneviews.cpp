// The rules of the view, sort and font-size commands, and the grouping of a folder
// model's rows.

#include "panes/itemgrouping.h"
#include "panes/paneview.h"
#include "smallfoldermodel.h"

#include "support/testmain.h"
#include <QtTest>
#include <ctime>

class TestPaneViews : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cycleView_data();
    void cycleView();
    void cycleViewRunsTheWholeRound();
    void cycleSortOrder_data();
    void cycleSortOrder();
    void cycleFontSize_data();
    void cycleFontSize();
    void groups_data();
    void groups();
    void groupsKeepModelOrderWithin();
    void groupCaptionsInNameOrder();
    void lettersBeyondTheBasicPlaneGroupApart();
    void reversedGroups();
    void collapsedGroupsSurviveRegrouping();
    void collapsedGroupsForgottenOnOtherColumn();
    void columnOutOfRangeGivesNoGroups();
};

// Date groups are computed from fixed wall times, so TZ is forced to UTC, and tzset makes the C
// library reread it before any local time is derived.
void TestPaneViews::initTestCase()
{
    qputenv("TZ", "UTC");
    tzset();
}

// Values are ViewMode as ints in the round large icons, small icons, list, details, thumbnails,
// tiles, filmstrip; grid (7) and any value outside the round both lead to large icons (0).
void TestPaneViews::cycleView_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::newRow("large icons") << 0 << 1;
    QTest::newRow("small icons") << 1 << 2;
    QTest::newRow("list") << 2 << 3;
    QTest::newRow("details") << 3 << 4;
    QTest::newRow("thumbnails") << 4 << 5;
    QTest::newRow("tiles") << 5 << 6;
    QTest::newRow("filmstrip back to large icons") << 6 << 0;
    QTest::newRow("grid leads to large icons") << 7 << 0;
    QTest::newRow("damaged value leads to large icons") << 42 << 0;
}

void TestPaneViews::cycleView()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QCOMPARE(paneview::next(ViewMode(from)), ViewMode(to));
}

void TestPaneViews::cycleViewRunsTheWholeRound()
{
    // From list: details, thumbnails, tiles, filmstrip, large icons, small icons, list;
    // grid is never reached.
    ViewMode v = ViewMode::List;
    QList<int> seen;
    // Seven steps from list (2) return to list, which shows the round has seven members and that
    // next never yields grid (7).
    for (int i = 0; i < 7; ++i) {
        v = paneview::next(v);
        seen << int(v);
    }
    QCOMPARE(seen, (QList<int>{3, 4, 5, 6, 0, 1, 2}));
}

// From descending, next goes back to ascending, so a sorted column never returns to unsorted (0).
void TestPaneViews::cycleSortOrder_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::newRow("none") << 0 << 1;
    QTest::newRow("ascending") << 1 << 2;
    QTest::newRow("descending, never none") << 2 << 1;
}

void TestPaneViews::cycleSortOrder()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QCOMPARE(paneview::nextSortDirection(SortDirection(from)), SortDirection(to));
}

// Sizes step by one up to 17; 17 and anything larger wrap to 4.
void TestPaneViews::cycleFontSize_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::newRow("design size") << 8 << 9;
    QTest::newRow("16") << 16 << 17;
    QTest::newRow("17 wraps") << 17 << 4;
    QTest::newRow("larger than the round wraps") << 30 << 4;
    QTest::newRow("4") << 4 << 5;
}

void TestPaneViews::cycleFontSize()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QCOMPARE(paneview::nextFontSize(from), to);
}

namespace {

// rebuild takes this time as now, so date bands never depend on the clock.
const QDateTime Now(QDate(2026, 12, 16), QTime(15, 0)); // a Wednesday

// Sizes hit one band each: -1 for the folder, then 0, 100 bytes, 20 KB, 3 MB and 2 GB. Dates run
// from one minute to 400 days before Now. Big.iso has an empty type.
QList<SmallItem> sample()
{
    return {
        {QStringLiteral("docs"), -1, Now.addDays(-40), QStringLiteral("文件夹")},
        {QStringLiteral("a.png"), 20 * 1024, Now.addSecs(-600), QStringLiteral("PNG 图像")},
        {QStringLiteral("b.png"), 3 * 1024 * 1024, Now.addDays(-1), QStringLiteral("PNG 图像")},
        {QStringLiteral("notes.txt"), 0, Now.addDays(-400), QStringLiteral("文本文档")},
        {QStringLiteral("Big.iso"), 2LL * 1024 * 1024 * 1024, Now.addSecs(-60), QString()},
        {QStringLiteral("1984.txt"), 100, Now.addDays(-2), QStringLiteral("文本文档")},
    };
}

// Formats each group as caption:count, so one compare checks both the group order and how the rows
// split.
QStringList captionsWithCounts(const ItemGrouping& g)
{
    QStringList out;
    for (int i = 0; i < g.groupCount(); ++i)
        out << QStringLiteral("%1:%2").arg(g.group(i).key.caption).arg(g.group(i).rows.size());
    return out;
}

} // namespace

void TestPaneViews::groups_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("expected");
    // Letters group without regard to case, so b.png and Big.iso share B; the leading digit puts
    // 1984.txt under "0 - 9", which comes first.
    QTest::newRow("name by letter")
        << int(FolderColumn::Name) << QStringList{"0 - 9:1", "A:1", "B:2", "D:1", "N:1"};
    // The folder forms a group of its own ahead of the size bands, which then run from empty
    // upward.
    QTest::newRow("size by band") << int(FolderColumn::Size)
                                  << QStringList{"文件夹:1",           "空 (0 KB):1",
                                                 "微小 (0 - 16 KB):1", "小 (16 KB - 1 MB):1",
                                                 "中 (1 - 128 MB):1",  "特大 (> 1 GB):1"};
    // a.png and Big.iso are minutes old and share the first band; b.png is one day back, 1984.txt
    // two days, docs 40 days and notes.txt 400 days.
    QTest::newRow("date by band") << int(FolderColumn::Modified)
                                  << QStringList{"今天:2", "Last 24 Hours:1", "本周早些时候:1",
                                                 "上个月:1", "去年:1"};
    // Big.iso's empty type gets a group of its own, placed after every named type.
    QTest::newRow("type by text, empty apart")
        << int(FolderColumn::Type)
        << QStringList{"PNG 图像:2", "文件夹:1", "文本文档:2", "未指定:1"};
}

void TestPaneViews::groups()
{
    QFETCH(int, column);
    QFETCH(QStringList, expected);
    std::unique_ptr<QStandardItemModel> model(makeFolderModel(sample()));
    ItemGrouping g;
    g.rebuild(*model, column, Now);
    QCOMPARE(captionsWithCounts(g), expected);
    // Every row is in exactly the group that says so, at the place it says.
    int total = 0;
    // Checked both ways: each listed row maps back through groupOfRow and positionInGroup, and the
    // total proves no row is missing; together with the mapping, it proves none sits in two
    // groups.
    for (int i = 0; i < g.groupCount(); ++i)
        for (int k = 0; k < g.group(i).rows.size(); ++k) {
            const int row = g.group(i).rows[k];
            QCOMPARE(g.groupOfRow(row), i);
            QCOMPARE(g.positionInGroup(row), k);
            ++total;
        }
    QCOMPARE(total, model->rowCount());
}

void TestPaneViews::groupCaptionsInNameOrder()
{
    // As names sort: without regard to case, numbers by value, whatever the locale.
    QList<SmallItem> items;
    for (const char* type : {"plain text", "Type 10", "PNG image", "folder", "Type 9"})
        items.append({QString::fromLatin1(type), 1, Now, QString::fromLatin1(type)});
    std::unique_ptr<QStandardItemModel> model(makeFolderModel(items));
    ItemGrouping g;
    g.rebuild(*model, FolderColumn::Type, Now);
    QCOMPARE(captionsWithCounts(g),
             (QStringList{"folder:1", "plain text:1", "PNG image:1", "Type 9:1", "Type 10:1"}));
}

void TestPaneViews::lettersBeyondTheBasicPlaneGroupApart()
{
    // U+1D400 and U+1D401 are written with the same first UTF-16 unit.
    const QString boldA = QString::fromUcs4(U"\U0001D400x"),
                  boldB = QString::fromUcs4(U"\U0001D401y");
    // If only the first UTF-16 unit were taken, all three names would share one group; each
    // caption must be the whole surrogate pair (left(2)), with both boldA names counted together.
    std::unique_ptr<QStandardItemModel> model(makeFolderModel({{boldA, 1, Now, QString()},
                                                               {boldB, 1, Now, QString()},
                                                               {boldA + 'z', 1, Now, QString()}}));
    ItemGrouping g;
    g.rebuild(*model, FolderColumn::Name, Now);
    QCOMPARE(captionsWithCounts(g), (QStringList{boldA.left(2) + ":2", boldB.left(2) + ":1"}));
}

void TestPaneViews::groupsKeepModelOrderWithin()
{
    std::unique_ptr<QStandardItemModel> model(makeFolderModel(sample()));
    // Sorting column 0 descending puts notes.txt before 1984.txt; the group must keep that model
    // order, not re-sort its rows. group(2) is the third type group, as in groups_data.
    model->sort(0, Qt::DescendingOrder);
    ItemGrouping g;
    g.rebuild(*model, FolderColumn::Type, Now);
    const ItemGroup& text = g.group(2);
    QCOMPARE(text.key.caption, QStringLiteral("文本文档"));
    QCOMPARE(model->index(text.rows[0], 0).data().toString(), QStringLiteral("notes.txt"));
    QCOMPARE(model->index(text.rows[1], 0).data().toString(), QStringLiteral("1984.txt"));
}

void TestPaneViews::reversedGroups()
{
    std::unique_ptr<QStandardItemModel> model(makeFolderModel(sample()));
    ItemGrouping g;
    // The trailing true reverses the group order; row 3 is notes.txt, whose N group now comes
    // first.
    g.rebuild(*model, FolderColumn::Name, Now, true);
    QCOMPARE(captionsWithCounts(g), (QStringList{"N:1", "D:1", "B:2", "A:1", "0 - 9:1"}));
    QCOMPARE(g.groupOfRow(3), 0);
}

void TestPaneViews::collapsedGroupsSurviveRegrouping()
{
    std::unique_ptr<QStandardItemModel> model(makeFolderModel(sample()));
    ItemGrouping g;
    g.rebuild(*model, FolderColumn::Type, Now);
    // After c.txt is inserted at row 0, every row shifts, yet PNG is still group 0 and still
    // collapsed, while the text group grows to three rows and stays open.
    g.setCollapsed(0, true); // PNG
    // A new file arrives and the listing re-groups: the PNG group stays collapsed.
    model->insertRow(0, new QStandardItem(QStringLiteral("c.txt")));
    model->setData(model->index(0, FolderColumn::Type), QStringLiteral("文本文档"));
    g.rebuild(*model, FolderColumn::Type, Now);
    QCOMPARE(g.group(0).key.caption, QStringLiteral("PNG 图像"));
    QVERIFY(g.isCollapsed(0));
    QVERIFY(!g.isCollapsed(2));
    QCOMPARE(g.group(2).rows.size(), 3);
    g.setAllCollapsed(true);
    for (int i = 0; i < g.groupCount(); ++i)
        QVERIFY(g.isCollapsed(i));
    // Clearing all collapses must also drop the stored state, so the next rebuild cannot bring
    // back the PNG collapse.
    g.setAllCollapsed(false);
    g.rebuild(*model, FolderColumn::Type, Now);
    for (int i = 0; i < g.groupCount(); ++i)
        QVERIFY(!g.isCollapsed(i));
}

void TestPaneViews::collapsedGroupsForgottenOnOtherColumn()
{
    // "文件夹" is a caption of both the size and the type grouping; collapsing it in
    // one must not collapse it in the other.
    std::unique_ptr<QStandardItemModel> model(makeFolderModel(sample()));
    ItemGrouping g;
    // Switching the column drops every collapse kept for the old one, so the size grouping's
    // folder group leaves the type grouping's same caption open.
    g.rebuild(*model, FolderColumn::Size, Now);
    g.setCollapsed(0, true);
    g.rebuild(*model, FolderColumn::Type, Now);
    for (int i = 0; i < g.groupCount(); ++i)
        QVERIFY(!g.isCollapsed(i));
}

void TestPaneViews::columnOutOfRangeGivesNoGroups()
{
    std::unique_ptr<QStandardItemModel> model(makeFolderModel(sample()));
    ItemGrouping g;
    // Columns 99 and -1 both leave no groups, and groupOfRow answers -1 for a row that lies in no
    // group.
    g.rebuild(*model, 99, Now);
    QVERIFY(g.isEmpty());
    QCOMPARE(g.groupOfRow(0), -1);
    g.rebuild(*model, -1, Now);
    QVERIFY(g.isEmpty());
}

VORLA_TEST_GUILESS_MAIN(TestPaneViews)
#include "tst_paneviews.moc"
