// Where the item grid places items in each view mode: cells, lines, group headers, the
// content's extent, what is under a point, where the cursor keys lead, scrolling.

#include "panes/itemgridlayout.h"

#include "support/testmain.h"
#include <QtTest>

using Place = ItemGridLayout::Place;
using Hit = ItemGridLayout::Hit;
using Target = ItemGridLayout::ScrollTarget;

Q_DECLARE_METATYPE(Place)
Q_DECLARE_METATYPE(Hit)
Q_DECLARE_METATYPE(ViewMode)
Q_DECLARE_METATYPE(Target)

char* toString(const Place& p)
{
    return QTest::toString(QStringLiteral("(%1, %2)").arg(p.section).arg(p.k));
}

char* toString(const Hit& h)
{
    return QTest::toString(QStringLiteral("(%1, %2%3)")
                               .arg(h.section)
                               .arg(h.k)
                               .arg(h.onHeader ? QLatin1String(", header") : QLatin1String()));
}

class TestItemGridLayout : public QObject {
    Q_OBJECT
private slots:
    void layout_data();
    void layout();
    void smallIconRowsFitTheFont();
    void listColumnsFitTheWidestItem_data();
    void listColumnsFitTheWidestItem();
    void itemAndHeaderRects_data();
    void itemAndHeaderRects();
    void hitTest_data();
    void hitTest();
    void steps_data();
    void steps();
    void placesIn_data();
    void placesIn();
    void ordinals();
    void scrollValue_data();
    void scrollValue();
};

namespace {

// A font of 16-pixel lines and 7-pixel characters in a 640 x 480 view; the details
// rows are 24 pixels high under a header 500 pixels long; the style's rows of a small
// icon are 20 pixels high.
ItemGridLayout::Measures measures(ViewMode mode, bool grouped, QSize viewport = {640, 480})
{
    ItemGridLayout::Measures m;
    m.mode = mode;
    m.lineHeight = 16;
    m.charWidth = 7;
    m.viewport = viewport;
    m.grouped = grouped;
    m.detailsRowHeight = 24;
    m.detailsImage = 16;
    m.detailsWidth = 500;
    m.listRowHeight = 20;
    return m;
}

// Ungrouped with counts[0] items when grouped is false, else one group per count.
ItemGridLayout laidOut(ViewMode mode, bool grouped, const QList<int>& counts)
{
    ItemGridLayout layout;
    if (grouped)
        layout.layOutGroups(measures(mode, grouped), counts);
    else
        layout.layOut(measures(mode, grouped), counts.value(0));
    return layout;
}

// Large icons, 6 to a line: five items, an empty (collapsed) group, seven items. The
// groups start at 6, 138 and 174, each with a 30-pixel header; cells are 100 x 96.
ItemGridLayout threeGroups()
{
    return laidOut(ViewMode::LargeIcons, true, {5, 0, 7});
}

} // namespace

void TestItemGridLayout::layout_data()
{
    QTest::addColumn<ViewMode>("mode");
    QTest::addColumn<bool>("grouped");
    QTest::addColumn<QList<int>>("counts");
    QTest::addColumn<QSize>("cell");
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<int>("perLine");
    QTest::addColumn<int>("contentExtent");

    // Lines run down the view, as many cells to a line as fit between the margins.
    QTest::newRow("large icons") << ViewMode::LargeIcons << false << QList{20} << QSize(100, 96)
                                 << false << 6 << 6 + 4 * 96 + 6;
    QTest::newRow("small icons") << ViewMode::SmallIcons << false << QList{20} << QSize(170, 20)
                                 << false << 3 << 6 + 7 * 20 + 6;
    QTest::newRow("thumbnails") << ViewMode::Thumbnails << false << QList{9} << QSize(148, 166)
                                << false << 4 << 6 + 3 * 166 + 6;
    QTest::newRow("tiles") << ViewMode::Tiles << false << QList{5} << QSize(250, 62) << false << 2
                           << 6 + 3 * 62 + 6;
    QTest::newRow("grid") << ViewMode::Grid << false << QList{3} << QSize(176, 196) << false << 3
                          << 6 + 196 + 6;
    // Details: a row per item, as wide as the header.
    QTest::newRow("details") << ViewMode::Details << false << QList{20} << QSize(500, 24) << false
                             << 1 << 6 + 20 * 24 + 6;
    // A list runs in columns sideways, as many rows as fit the view's height.
    QTest::newRow("list") << ViewMode::List << false << QList{50} << QSize(170, 20) << true << 23
                          << 6 + 3 * 170 + 6;
    // The filmstrip is one strip of cells under the preview.
    QTest::newRow("filmstrip") << ViewMode::Filmstrip << false << QList{20} << QSize(114, 132)
                               << true << 1 << 6 + 20 * 114 + 6;
    QTest::newRow("empty") << ViewMode::LargeIcons << false << QList{0} << QSize(100, 96) << false
                           << 6 << 12;
    // Grouped, a list runs down like small icons; every group has a 30-pixel header and
    // a margin below; a collapsed group keeps its header.
    QTest::newRow("grouped list") << ViewMode::List << true << QList{5, 0, 7} << QSize(170, 20)
                                  << false << 3
                                  << 6 + (30 + 2 * 20 + 6) + (30 + 6) + (30 + 3 * 20 + 6) + 6;
    QTest::newRow("grouped large icons")
        << ViewMode::LargeIcons << true << QList{5, 0, 7} << QSize(100, 96) << false << 6 << 408;
    QTest::newRow("no groups") << ViewMode::LargeIcons << true << QList<int>{} << QSize(100, 96)
                               << false << 6 << 12;
    // The filmstrip's group headers run beside the strip, 110 pixels wide.
    QTest::newRow("grouped filmstrip")
        << ViewMode::Filmstrip << true << QList{2, 3} << QSize(114, 132) << true << 1
        << 6 + (110 + 2 * 114 + 6) + (110 + 3 * 114 + 6) + 6;
}

void TestItemGridLayout::layout()
{
    QFETCH(ViewMode, mode);
    QFETCH(bool, grouped);
    QFETCH(QList<int>, counts);
    const ItemGridLayout layout = laidOut(mode, grouped, counts);
    QTEST(layout.metrics().cell, "cell");
    QTEST(layout.metrics().horizontal, "horizontal");
    QTEST(layout.perLine(), "perLine");
    QTEST(layout.contentExtent(), "contentExtent");
    QCOMPARE(layout.sections().size(), grouped ? counts.size() : 1);
}

void TestItemGridLayout::smallIconRowsFitTheFont()
{
    // A style whose rows are lower than a line of the font gets rows a line high.
    for (ViewMode mode : {ViewMode::SmallIcons, ViewMode::List}) {
        ItemGridLayout::Measures m = measures(mode, false);
        m.listRowHeight = 12;
        QCOMPARE(ItemGridLayout::metricsFor(m).cell.height(), 16 + 2);
    }
}

void TestItemGridLayout::listColumnsFitTheWidestItem_data()
{
    QTest::addColumn<bool>("grouped");
    QTest::addColumn<int>("widest");
    QTest::addColumn<QSize>("viewport");
    QTest::addColumn<int>("cellWidth");

    QTest::newRow("not measured") << false << 0 << QSize(640, 480) << 170;
    QTest::newRow("as wide as the widest") << false << 90 << QSize(640, 480) << 90;
    QTest::newRow("a few characters at least") << false << 10 << QSize(640, 480) << 4 * 7;
    QTest::newRow("cut to the view") << false << 2000 << QSize(640, 480) << 640 - 2 * 6;
    QTest::newRow("a tiny view") << false << 2000 << QSize(20, 480) << 8 * 7;
    // Grouped, the list runs down like small icons, in cells of their width.
    QTest::newRow("grouped") << true << 90 << QSize(640, 480) << 170;
}

void TestItemGridLayout::listColumnsFitTheWidestItem()
{
    QFETCH(bool, grouped);
    QFETCH(int, widest);
    QFETCH(QSize, viewport);
    ItemGridLayout::Measures m = measures(ViewMode::List, grouped, viewport);
    m.listItemWidth = widest;
    QTEST(ItemGridLayout::metricsFor(m).cell.width(), "cellWidth");
}

void TestItemGridLayout::itemAndHeaderRects_data()
{
    QTest::addColumn<ViewMode>("mode");
    QTest::addColumn<QList<int>>("counts");
    QTest::addColumn<Place>("place");
    QTest::addColumn<QRect>("item");
    QTest::addColumn<QRect>("header");

    // Down the view: the header spans the view, scrolled sideways by 40 pixels.
    QTest::newRow("large icons, third group")
        << ViewMode::LargeIcons << QList{5, 0, 7} << Place{2, 6} << QRect(6, 174 + 30 + 96, 100, 96)
        << QRect(40, 174, 640, 30);
    QTest::newRow("large icons, slot 4") << ViewMode::LargeIcons << QList{5, 0, 7} << Place{0, 4}
                                         << QRect(406, 36, 100, 96) << QRect(40, 6, 640, 30);
    // Sideways: the strip begins under the 336-pixel preview, the header beside it.
    QTest::newRow("filmstrip, second group")
        << ViewMode::Filmstrip << QList{2, 3} << Place{1, 2}
        << QRect(350 + 110 + 2 * 114, 342, 114, 132) << QRect(350, 342, 110, 132);
    // Details rows begin at the left edge, under the header's first column.
    QTest::newRow("details") << ViewMode::Details << QList{3, 4} << Place{1, 1}
                             << QRect(0, 6 + (30 + 3 * 24 + 6) + 30 + 24, 500, 24)
                             << QRect(40, 6 + 30 + 3 * 24 + 6, 640, 30);
}

void TestItemGridLayout::itemAndHeaderRects()
{
    QFETCH(ViewMode, mode);
    QFETCH(QList<int>, counts);
    QFETCH(Place, place);
    const ItemGridLayout layout = laidOut(mode, true, counts);
    QTEST(layout.itemRect(place), "item");
    QTEST(layout.headerRect(place.section, 40), "header");
}

void TestItemGridLayout::hitTest_data()
{
    QTest::addColumn<ViewMode>("mode");
    QTest::addColumn<bool>("grouped");
    QTest::addColumn<QList<int>>("counts");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<Hit>("hit");

    const QList<int> three{5, 0, 7};
    auto icons = [&](const char* name, QPoint point, Hit hit) {
        QTest::newRow(name) << ViewMode::LargeIcons << true << three << point << hit;
    };
    icons("above the first group", {10, 3}, {});
    icons("first header", {300, 20}, {0, -1, true});
    icons("first item", {6, 36}, {0, 0, false});
    icons("fifth item", {6 + 4 * 100 + 5, 40}, {0, 4, false});
    icons("past the group's last item", {6 + 5 * 100 + 5, 40}, {});
    icons("left margin", {3, 40}, {});
    icons("collapsed group's header", {10, 140}, {1, -1, true});
    icons("below a collapsed header", {10, 170}, {});
    icons("second line", {10, 174 + 30 + 96 + 1}, {2, 6, false});
    icons("second line, past its end", {110, 174 + 30 + 96 + 1}, {});
    icons("right of the last slot", {6 + 600 + 2, 40}, {});
    icons("below everything", {10, 5000}, {});

    QTest::newRow("filmstrip item") << ViewMode::Filmstrip << false << QList{20}
                                    << QPoint(6 + 3 * 114 + 1, 352) << Hit{0, 3, false};
    QTest::newRow("filmstrip preview")
        << ViewMode::Filmstrip << false << QList{20} << QPoint(6 + 3 * 114 + 1, 300) << Hit{};
    // Beside the strip, a header is a header only level with the strip, not the preview.
    QTest::newRow("filmstrip header")
        << ViewMode::Filmstrip << true << QList{2, 3} << QPoint(10, 350) << Hit{0, -1, true};
    QTest::newRow("filmstrip header, by the preview")
        << ViewMode::Filmstrip << true << QList{2, 3} << QPoint(10, 100) << Hit{};
    QTest::newRow("list, second column")
        << ViewMode::List << false << QList{50} << QPoint(6 + 170 + 1, 6 + 2 * 20 + 1)
        << Hit{0, 23 + 2, false};
}

void TestItemGridLayout::hitTest()
{
    QFETCH(ViewMode, mode);
    QFETCH(bool, grouped);
    QFETCH(QList<int>, counts);
    QFETCH(QPoint, point);
    QTEST(laidOut(mode, grouped, counts).hitTest(point), "hit");
}

void TestItemGridLayout::steps_data()
{
    QTest::addColumn<Place>("from");
    QTest::addColumn<bool>("byLines");
    QTest::addColumn<int>("steps");
    QTest::addColumn<Place>("to");

    // In threeGroups(): one line of five, an empty group, lines of six and one.
    QTest::newRow("next item, into the next shown group")
        << Place{0, 4} << false << 1 << Place{2, 0};
    QTest::newRow("previous item, back over the empty group")
        << Place{2, 0} << false << -1 << Place{0, 4};
    QTest::newRow("past the last item") << Place{2, 6} << false << 1 << Place{2, 6};
    QTest::newRow("before the first item") << Place{0, 0} << false << -1 << Place{0, 0};
    QTest::newRow("many items") << Place{0, 1} << false << 9 << Place{2, 5};
    QTest::newRow("invalid start") << Place{} << false << 1 << Place{0, 0};
    QTest::newRow("line down keeps the slot") << Place{0, 3} << true << 1 << Place{2, 3};
    QTest::newRow("line down onto a shorter line") << Place{2, 3} << true << 1 << Place{2, 6};
    QTest::newRow("line up over the empty group") << Place{2, 3} << true << -1 << Place{0, 3};
    QTest::newRow("line down past the end") << Place{2, 6} << true << 1 << Place{2, 6};
    QTest::newRow("line up past the start") << Place{0, 2} << true << -1 << Place{0, 0};
    QTest::newRow("two lines down") << Place{0, 4} << true << 2 << Place{2, 6};
}

void TestItemGridLayout::steps()
{
    QFETCH(Place, from);
    QFETCH(bool, byLines);
    QFETCH(int, steps);
    const ItemGridLayout layout = threeGroups();
    QTEST(byLines ? layout.stepLines(from, steps) : layout.stepItems(from, steps), "to");
}

void TestItemGridLayout::placesIn_data()
{
    QTest::addColumn<bool>("grouped");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<QList<Place>>("places");

    // Twenty large icons ungrouped, or threeGroups().
    QTest::newRow("two lines of three")
        << false << QRect(QPoint(50, 50), QPoint(260, 150))
        << QList<Place>{{0, 0}, {0, 1}, {0, 2}, {0, 6}, {0, 7}, {0, 8}};
    QTest::newRow("drawn upwards") << false << QRect(QPoint(260, 150), QPoint(50, 50))
                                   << QList<Place>{{0, 0}, {0, 1}, {0, 2}, {0, 6}, {0, 7}, {0, 8}};
    QTest::newRow("over headers and groups") << true << QRect(QPoint(0, 0), QPoint(120, 250))
                                             << QList<Place>{{0, 0}, {0, 1}, {2, 0}, {2, 1}};
    QTest::newRow("in the left margin")
        << false << QRect(QPoint(0, 0), QPoint(4, 400)) << QList<Place>{};
    QTest::newRow("on a header only")
        << true << QRect(QPoint(0, 8), QPoint(600, 30)) << QList<Place>{};
}

void TestItemGridLayout::placesIn()
{
    QFETCH(bool, grouped);
    QFETCH(QRect, rect);
    const ItemGridLayout layout =
        grouped ? threeGroups() : laidOut(ViewMode::LargeIcons, false, {20});
    QTEST(layout.placesIn(rect), "places");
}

void TestItemGridLayout::ordinals()
{
    const ItemGridLayout layout = threeGroups();
    QCOMPARE(layout.shownCount(), qsizetype(12));
    QCOMPARE(layout.ordinal({2, 1}), qsizetype(6));
    QCOMPARE(layout.ordinal({1, 0}), qsizetype(-1)); // the empty group shows nothing
    QCOMPARE(layout.first(), (Place{0, 0}));
    QCOMPARE(layout.last(), (Place{2, 6}));
    // Shift-selection runs over what is shown, across groups, either way round.
    const QList<Place> between{{0, 3}, {0, 4}, {2, 0}, {2, 1}};
    QCOMPARE(layout.placesBetween(3, 6), between);
    QCOMPARE(layout.placesBetween(6, 3), between);
    QCOMPARE(ItemGridLayout().first(), Place{});
}

void TestItemGridLayout::scrollValue_data()
{
    QTest::addColumn<Place>("place");
    QTest::addColumn<Target>("target");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("expected");

    // In threeGroups(), a page 200 pixels high; item (2, 6) spans 300 to 395, and
    // (2, 0), on its group's first line, brings the header at 174 along.
    QTest::newRow("below the page") << Place{2, 6} << Target::EnsureVisible << 0 << 196;
    QTest::newRow("above the page, first line")
        << Place{2, 0} << Target::EnsureVisible << 300 << 174;
    QTest::newRow("already in sight") << Place{2, 6} << Target::EnsureVisible << 250 << 250;
    QTest::newRow("top") << Place{2, 6} << Target::Top << 0 << 300;
    QTest::newRow("top, first line") << Place{2, 0} << Target::Top << 0 << 174;
    QTest::newRow("bottom") << Place{2, 6} << Target::Bottom << 0 << 196;
    QTest::newRow("center") << Place{2, 6} << Target::Center << 0 << 247;
}

void TestItemGridLayout::scrollValue()
{
    QFETCH(Place, place);
    QFETCH(Target, target);
    QFETCH(int, value);
    QTEST(threeGroups().scrollValueFor(place, target, value, 200), "expected");
}

VORLA_TEST_GUILESS_MAIN(TestItemGridLayout)
#include "tst_itemgridlayout.moc"
