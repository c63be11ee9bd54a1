// The icon-like views and the grouped details view over a small folder model: items
// shown in every mode, keyboard navigation, selection, group headers with counts,
// collapse and expand, rename; in details, rows in the columns of the view's header.

#include "../unit/smallfoldermodel.h"
#include "panes/itemgridview.h"

#include "support/testmain.h"
#include <QAccessible>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QtTest>

class TestItemGridView : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void everyModeShowsEveryItem_data();
    void everyModeShowsEveryItem();
    void keyboardNavigation_data();
    void keyboardNavigation();
    void rubberBandSelects();
    void groupHeadersAndCounts_data();
    void groupHeadersAndCounts();
    void collapseAndExpand_data();
    void collapseAndExpand();
    void navigationSkipsCollapsedGroups();
    void regroupsWhenRowsArrive();
    void restsWhileNothingChanges();
    void scrollsToRowsJustAdded_data();
    void scrollsToRowsJustAdded();
    void renameOpensOverTheName_data();
    void renameOpensOverTheName();
    void typeAheadFindsByPrefix_data();
    void typeAheadFindsByPrefix();
    void typeAheadGoesInShownOrder();
    void shownAfterAndGroupHeaders();
    void manyItemsLayOutByArithmetic();
    void detailsCellsFollowTheHeader_data();
    void detailsCellsFollowTheHeader();
    void detailsKeysMoveByRowAcrossGroups_data();
    void detailsKeysMoveByRowAcrossGroups();
    void detailsRubberBandFromBesideTheColumns();
    void detailsHeaderClickSorts();
    void detailsHeaderEdgeFitsTheRowsShown();
    void detailsPaintsOnlyVisibleRows();
    void screenReaderWalksEveryMode_data();
    void screenReaderWalksEveryMode();

private:
    QStandardItemModel* m_model = nullptr;
    ItemGridView* m_view = nullptr;
};

namespace {

// Computed once, so every sample item carries the same modified time.
const QDateTime Now = QDateTime::currentDateTime();

// Presses, moves and releases the left button, as a rubber-band drag does (QTest's
// mouseMove carries no button).
void dragWithLeftButton(QWidget* viewport, const QPoint& from, const QPoint& to)
{
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    // The move reports Qt::LeftButton among its held buttons, so the view treats it as a drag and
    // grows the rubber band.
    QMouseEvent move(QEvent::MouseMove, to, viewport->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
}

// Twenty rows in model order: rows 0–3 are the folders dir0–dir3 with size -1, rows 4–13 are
// pic0.png–pic9.png with size 1000 and an image MIME type, and rows 14–19 are text0.txt–text5.txt.
// Tests depend on these numbers; for example, row 4 is pic0.png and row 7 is pic3.png.
QList<SmallItem> sample()
{
    QList<SmallItem> items;
    for (int i = 0; i < 4; ++i)
        items.append({QStringLiteral("dir%1").arg(i), -1, Now, QStringLiteral("文件夹")});
    for (int i = 0; i < 10; ++i)
        items.append({QStringLiteral("pic%1.png").arg(i),
                      1000,
                      Now,
                      QStringLiteral("PNG 图像"),
                      {},
                      QStringLiteral("image/png")});
    for (int i = 0; i < 6; ++i)
        items.append({QStringLiteral("text%1.txt").arg(i), 10, Now, QStringLiteral("文本文档")});
    return items;
}

// Maps model rows to their column-0 text in the order given, so a group's rows can be compared by
// name.
QStringList rowNames(const QAbstractItemModel* m, const QList<int>& rows)
{
    QStringList out;
    for (int r : rows)
        out << m->index(r, 0).data().toString();
    return out;
}

} // namespace

void TestItemGridView::init()
{
    // Each test gets a fresh model and a 640×480 view, shown and exposed, so visualRect, indexAt,
    // scrolling and painting all work on real geometry.
    m_model = makeFolderModel(sample());
    m_view = new ItemGridView;
    m_view->setModel(m_model);
    m_view->resize(640, 480);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view));
}

void TestItemGridView::cleanup()
{
    // The view is deleted first, while the model it shows still exists.
    delete m_view;
    delete m_model;
}

void TestItemGridView::everyModeShowsEveryItem_data()
{
    // sideways marks the modes whose items run along the horizontal axis (list and filmstrip), so
    // the scroll bars swap roles.
    QTest::addColumn<ViewMode>("mode");
    QTest::addColumn<bool>("sideways");
    QTest::newRow("large icons") << ViewMode::LargeIcons << false;
    QTest::newRow("small icons") << ViewMode::SmallIcons << false;
    QTest::newRow("list") << ViewMode::List << true;
    QTest::newRow("thumbnails") << ViewMode::Thumbnails << false;
    QTest::newRow("tiles") << ViewMode::Tiles << false;
    QTest::newRow("filmstrip") << ViewMode::Filmstrip << true;
    QTest::newRow("grid") << ViewMode::Grid << false;
}

void TestItemGridView::everyModeShowsEveryItem()
{
    QFETCH(ViewMode, mode);
    QFETCH(bool, sideways);
    m_view->setMode(mode);
    QCOMPARE(m_view->mode(), mode);
    // In each mode, every item uses this one cell size.
    const QSize cell = m_view->cellSize();
    QSet<QPair<int, int>> places;
    for (int r = 0; r < m_model->rowCount(); ++r) {
        const QModelIndex index = m_model->index(r, 0);
        // Each item is scrolled into view first, because not every mode can fit all twenty items
        // in the viewport at once.
        m_view->scrollTo(index);
        const QRect rect = m_view->visualRect(index);
        QCOMPARE(rect.size(), cell);
        // Every item is reachable by a click at its centre once scrolled to.
        QVERIFY2(m_view->viewport()->rect().contains(rect.center()),
                 qPrintable(index.data().toString()));
        QCOMPARE(m_view->indexAt(rect.center()), index);
        // Positions are stored in content coordinates by adding back the scroll values, so items
        // seen at different scroll positions can be compared. Two items on one spot would collapse
        // into one set entry and leave the count short of 20.
        places.insert({rect.x() + m_view->horizontalScrollBar()->value(),
                       rect.y() + m_view->verticalScrollBar()->value()});
    }
    QCOMPARE(places.size(), m_model->rowCount()); // no two items on one spot
    if (mode == ViewMode::Filmstrip) {
        // One row of items below the preview.
        QSet<int> ys;
        for (const auto& p : places)
            ys.insert(p.second);
        QCOMPARE(ys.size(), 1);
        // The single filmstrip row sits in the lower half of the viewport.
        QVERIFY(*ys.begin() > m_view->viewport()->height() / 2);
    }
    const QScrollBar* along =
        sideways ? m_view->horizontalScrollBar() : m_view->verticalScrollBar();
    const QScrollBar* across =
        sideways ? m_view->verticalScrollBar() : m_view->horizontalScrollBar();
    // Items wrap inside the viewport across the flow axis, so the cross scroll bar must have
    // nothing to scroll.
    QCOMPARE(across->maximum(), 0);
    Q_UNUSED(along);
    // A paint of each mode runs through every kind of item without trouble.
    m_view->viewport()->repaint();
}

void TestItemGridView::keyboardNavigation_data()
{
    QTest::addColumn<ViewMode>("mode");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expectedFrom5"); // -1: computed from the layout (one line on)
    // Row 5 is pic1.png. Right and Left move one item either way, and Home and End go to rows 0
    // and 19. In list and filmstrip, Down moves to the next item, 6, because items flow along one
    // axis.
    QTest::newRow("large icons right") << ViewMode::LargeIcons << int(Qt::Key_Right) << 6;
    QTest::newRow("large icons left") << ViewMode::LargeIcons << int(Qt::Key_Left) << 4;
    QTest::newRow("large icons down") << ViewMode::LargeIcons << int(Qt::Key_Down) << -1;
    QTest::newRow("small icons down") << ViewMode::SmallIcons << int(Qt::Key_Down) << -1;
    QTest::newRow("tiles right") << ViewMode::Tiles << int(Qt::Key_Right) << 6;
    QTest::newRow("list down") << ViewMode::List << int(Qt::Key_Down) << 6;
    QTest::newRow("filmstrip right") << ViewMode::Filmstrip << int(Qt::Key_Right) << 6;
    QTest::newRow("filmstrip down") << ViewMode::Filmstrip << int(Qt::Key_Down) << 6;
    QTest::newRow("grid home") << ViewMode::Grid << int(Qt::Key_Home) << 0;
    QTest::newRow("grid end") << ViewMode::Grid << int(Qt::Key_End) << 19;
}

void TestItemGridView::keyboardNavigation()
{
    QFETCH(ViewMode, mode);
    QFETCH(int, key);
    QFETCH(int, expectedFrom5);
    m_view->setMode(mode);
    m_view->setFocus();
    // Setting the current index also sets the anchor that the later Shift+Home extends from.
    m_view->setCurrentIndex(m_model->index(5, 0));
    QTest::keyClick(m_view, Qt::Key(key));
    int expected = expectedFrom5;
    // For -1, the expected row is the item one cell height below row 5's centre. If nothing is
    // there, because row 5 is on the last line, the test expects the last row, 19.
    if (expected < 0) {
        // One line down: the item at the same place one cell lower.
        const QRect r = m_view->visualRect(m_model->index(5, 0));
        expected = m_view->indexAt(r.center() + QPoint(0, r.height())).row();
        if (expected < 0)
            expected = 19;
    }
    QCOMPARE(m_view->currentIndex().row(), expected);
    // Moving the current item also selects it.
    QVERIFY(m_view->selectionModel()->isSelected(m_view->currentIndex()));
    // Shift extends the selection from the anchor.
    QTest::keyClick(m_view, Qt::Key_Home, Qt::ShiftModifier);
    // After a plain move, the anchor is at the current row, so Shift+Home selects rows 0 through
    // it inclusive. A current row of 6 gives 7 selected rows.
    QCOMPARE(m_view->selectionModel()->selectedRows().size(), expected + 1);
}

void TestItemGridView::rubberBandSelects()
{
    m_view->setMode(ViewMode::LargeIcons);
    const QRect a = m_view->visualRect(m_model->index(0, 0));
    const QRect b = m_view->visualRect(m_model->index(2, 0));
    // A drag from the empty space left of the first item to the middle of the third.
    const QPoint from(a.left() - 3, a.top() + 5);
    const QPoint to(b.center());
    dragWithLeftButton(m_view->viewport(), from, to);
    // In the large-icon layout, the band from beside item 0 to item 2's centre covers items 0, 1
    // and 2.
    QCOMPARE(m_view->selectionModel()->selectedRows().size(), 3);
}

void TestItemGridView::groupHeadersAndCounts_data()
{
    QTest::addColumn<ViewMode>("mode");
    // One row for each ViewMode value from 0 to ViewModeCount - 1, named by its number, so every
    // mode is covered, details included.
    for (int v = 0; v < ViewModeCount; ++v)
        QTest::newRow(qPrintable(QString::number(v))) << ViewMode(v);
}

void TestItemGridView::groupHeadersAndCounts()
{
    QFETCH(ViewMode, mode);
    m_view->setMode(mode);
    // Grouping by type gives three groups, with the PNG group first (10 rows), then the 4 folders,
    // then the 6 text files.
    m_view->setGrouping(true, FolderColumn::Type);
    QCOMPARE(m_view->groupCount(), 3);
    const ItemGrouping& g = m_view->grouping();
    QCOMPARE(g.group(0).key.caption, QStringLiteral("PNG 图像"));
    QCOMPARE(g.group(0).rows.size(), 10);
    QCOMPARE(g.group(1).rows.size(), 4);
    QCOMPARE(g.group(2).rows.size(), 6);
    // Each group's header comes before its items along the scrolling axis, and the
    // items of a group follow one another without another group between.
    const bool sideways = mode == ViewMode::Filmstrip;
    auto along = [&](const QRect& r) { return sideways ? r.left() : r.top(); };
    // lastEnd holds the furthest item start seen so far, in content coordinates. Each header must
    // begin beyond it, which rules out groups interleaving.
    int lastEnd = INT_MIN;
    for (int i = 0; i < 3; ++i) {
        // Scrolling to each group's first row brings its header into view. Rects are in viewport
        // coordinates, so the scroll offset is added back before comparing across groups.
        m_view->scrollTo(m_model->index(g.group(i).rows.first(), 0));
        const QRect header = m_view->groupHeaderRect(i);
        QVERIFY(!header.isEmpty());
        const int offset = sideways ? m_view->horizontalScrollBar()->value()
                                    : m_view->verticalScrollBar()->value();
        QVERIFY(along(header) + offset > lastEnd);
        for (int row : g.group(i).rows) {
            const QRect r = m_view->visualRect(m_model->index(row, 0));
            // Items begin after the whole header and never overlap it.
            QVERIFY(along(r) >= along(header) + (sideways ? header.width() : header.height()));
            lastEnd = std::max(lastEnd, along(r) + offset);
        }
    }
    // With grouping off, no groups remain, and the header rect for group 0 comes back empty.
    m_view->setGrouping(false, FolderColumn::Type);
    QCOMPARE(m_view->groupCount(), 0);
    QVERIFY(m_view->groupHeaderRect(0).isEmpty());
}

void TestItemGridView::collapseAndExpand_data()
{
    QTest::addColumn<ViewMode>("mode");
    QTest::newRow("large icons") << ViewMode::LargeIcons;
    QTest::newRow("details") << ViewMode::Details;
}

void TestItemGridView::collapseAndExpand()
{
    QFETCH(ViewMode, mode);
    m_view->setMode(mode);
    m_view->setGrouping(true, FolderColumn::Type);
    // The rows are copied before any clicks, because collapsing changes the grouping that the
    // reference points into.
    const QList<int> pngRows = m_view->grouping().group(0).rows;
    const QRect header = m_view->groupHeaderRect(0);
    // A click on the header collapses the group: its items are hidden, the next
    // group moves up.
    const int nextHeaderTop = m_view->groupHeaderRect(1).top();
    // The second click reuses the point taken before collapsing, so the first group's header must
    // still be at that point.
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, header.center());
    QVERIFY(m_view->grouping().isCollapsed(0));
    QVERIFY(m_view->visualRect(m_model->index(pngRows.first(), 0)).isEmpty());
    // Rows of a collapsed group report an empty rect, and the next group's header moves up into
    // the freed space.
    QVERIFY(m_view->groupHeaderRect(1).top() < nextHeaderTop);
    QCOMPARE(m_view->groupCount(), 3); // still counted
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, header.center());
    QVERIFY(!m_view->grouping().isCollapsed(0));

    m_view->collapseAll();
    for (int i = 0; i < 3; ++i)
        QVERIFY(m_view->grouping().isCollapsed(i));
    // With every group collapsed, no item lies where the first header is.
    QVERIFY(!m_view->indexAt(m_view->groupHeaderRect(0).center()).isValid());
    m_view->expandAll();
    for (int i = 0; i < 3; ++i)
        QVERIFY(!m_view->grouping().isCollapsed(i));
    // After expanding, a hit test at the first PNG row's centre finds that row again.
    QCOMPARE(m_view->indexAt(m_view->visualRect(m_model->index(pngRows.first(), 0)).center()).row(),
             pngRows.first());
}

void TestItemGridView::navigationSkipsCollapsedGroups()
{
    m_view->setMode(ViewMode::Tiles);
    m_view->setGrouping(true, FolderColumn::Type);
    const ItemGrouping& g = m_view->grouping();
    // Group 1 holds the folders, so the PNG group and the text group now sit next to each other.
    m_view->setGroupCollapsed(1, true); // the folders
    m_view->setFocus();
    m_view->setCurrentIndex(m_model->index(g.group(0).rows.last(), 0));
    // In tiles, Right from the last PNG item skips the hidden folders and lands on the first text
    // item. Left comes back, and End goes to the last text item.
    QTest::keyClick(m_view, Qt::Key_Right);
    QCOMPARE(m_view->currentIndex().row(), g.group(2).rows.first());
    QTest::keyClick(m_view, Qt::Key_Left);
    QCOMPARE(m_view->currentIndex().row(), g.group(0).rows.last());
    QTest::keyClick(m_view, Qt::Key_End);
    QCOMPARE(m_view->currentIndex().row(), g.group(2).rows.last());
}

void TestItemGridView::regroupsWhenRowsArrive()
{
    m_view->setGrouping(true, FolderColumn::Type);
    QCOMPARE(m_view->groupCount(), 3);
    // A row of a fourth type is moved in from a throwaway model, which is deleted once the row is
    // taken. The view regroups by itself, which is polled, and the new type becomes group 3.
    QStandardItemModel* more =
        makeFolderModel({{QStringLiteral("song.ogg"), 5, Now, QStringLiteral("音频")}});
    m_model->appendRow(more->takeRow(0));
    delete more;
    QTRY_COMPARE(m_view->groupCount(), 4);
    QCOMPARE(rowNames(m_model, m_view->grouping().group(3).rows),
             QStringList{QStringLiteral("song.ogg")});
}

void TestItemGridView::restsWhileNothingChanges()
{
    // A shown view lays out once for a change and then waits: a layout must not
    // schedule another, or the view would lay out and paint for ever.
    for (ViewMode mode : {ViewMode::List, ViewMode::Details, ViewMode::LargeIcons}) {
        m_view->setMode(mode);
        // Each append is a single change for the view to lay out.
        m_model->appendRow(new QStandardItem(QStringLiteral("late.txt")));
        // 50 ms gives the layout caused by the append time to run. The generation counter must
        // then stay the same for another 100 ms.
        QTest::qWait(50);
        const quint64 settled = m_view->layoutGeneration();
        QTest::qWait(100);
        QCOMPARE(m_view->layoutGeneration(), settled);
    }
}

void TestItemGridView::scrollsToRowsJustAdded_data()
{
    QTest::addColumn<ViewMode>("mode");
    QTest::newRow("details") << ViewMode::Details;
    QTest::newRow("large icons") << ViewMode::LargeIcons;
}

void TestItemGridView::scrollsToRowsJustAdded()
{
    QFETCH(ViewMode, mode);
    m_view->setMode(mode);
    // Rows enough to scroll, added as a listing adds them; a selection made at once
    // brings its row to the top before the view has laid them out on its own.
    QList<SmallItem> items;
    // 500 rows are appended one at a time, and scrollTo is called right away, before the event
    // loop runs.
    for (int i = 0; i < 500; ++i)
        items.append({QStringLiteral("more%1").arg(i), 1, Now, QStringLiteral("文本文档")});
    std::unique_ptr<QStandardItemModel> more(makeFolderModel(items));
    while (more->rowCount() > 0)
        m_model->appendRow(more->takeRow(0));
    // The target row is 100 rows before the end, far below the first screen.
    const QModelIndex far = m_model->index(m_model->rowCount() - 100, 0);
    m_view->scrollTo(far, QAbstractItemView::PositionAtTop);
    const QRect at = m_view->visualRect(far);
    // PositionAtTop must put the row within one cell height of the viewport's top, and row 0 must
    // end up scrolled above the viewport.
    QVERIFY2(at.top() >= 0 && at.top() < m_view->cellSize().height(),
             qPrintable(QString::number(at.top())));
    QVERIFY(m_view->visualRect(m_model->index(0, 0)).bottom() < 0);
}

void TestItemGridView::renameOpensOverTheName_data()
{
    QTest::addColumn<ViewMode>("mode");
    QTest::addColumn<bool>("grouped");
    QTest::newRow("large icons") << ViewMode::LargeIcons << false;
    QTest::newRow("grouped details") << ViewMode::Details << true;
}

void TestItemGridView::renameOpensOverTheName()
{
    QFETCH(ViewMode, mode);
    QFETCH(bool, grouped);
    m_view->setMode(mode);
    m_view->setGrouping(grouped, FolderColumn::Type);
    if (mode == ViewMode::Details) // the name column elsewhere than first
        m_view->header()->moveSection(0, 2);
    // Row 4 is pic0.png, the first picture.
    const QModelIndex index = m_model->index(4, 0);
    m_view->setCurrentIndex(index);
    m_view->scrollTo(index);
    // edit opens a QLineEdit in the viewport, filled with the current name.
    m_view->edit(index);
    auto* editor = m_view->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    QVERIFY(editor->isVisible());
    QCOMPARE(editor->text(), QStringLiteral("pic0.png"));
    const QRect text = m_view->textRect(index);
    const QRect cell = m_view->visualRect(index);
    // In every mode, the editor must overlap the rect in which the name text is drawn.
    QVERIFY(editor->geometry().intersects(text));
    if (mode == ViewMode::Details) {
        // Inside the name cell, where the name's text is.
        QVERIFY(cell.contains(editor->geometry().center()));
        QVERIFY(cell.contains(text));
        // In details, the editor's left edge must be within 2 px of the text's left edge, and it
        // must keep within the cell's height with 2 px of slack.
        QVERIFY(std::abs(editor->geometry().left() - text.left()) <= 2);
        QVERIFY(editor->geometry().top() >= cell.top() - 2
                && editor->geometry().bottom() <= cell.bottom() + 2);
    } else {
        // In large icons, the editor sits at least 40 px below the cell's top, under the icon.
        QVERIFY(editor->geometry().top() >= cell.top() + 40); // below the icon
    }
    editor->setText(QStringLiteral("renamed.png"));
    // Return commits the edit, and the model's name updates, which is polled.
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(index.data().toString(), QStringLiteral("renamed.png"));
}

void TestItemGridView::typeAheadFindsByPrefix_data()
{
    QTest::addColumn<ViewMode>("mode");
    QTest::addColumn<int>("column"); // of the current cell
    QTest::newRow("small icons") << ViewMode::SmallIcons << 0;
    // In details, the current cell starts in the type column, and type-ahead must still match
    // against names.
    QTest::newRow("details, from the type column") << ViewMode::Details << int(FolderColumn::Type);
}

void TestItemGridView::typeAheadFindsByPrefix()
{
    QFETCH(ViewMode, mode);
    QFETCH(int, column);
    m_view->setMode(mode);
    m_view->setGrouping(mode == ViewMode::Details, FolderColumn::Type);
    m_view->setFocus();
    m_view->setCurrentIndex(m_model->index(0, column));
    // Typed as one burst, "tex" matches by prefix, so the first text row, text0.txt, becomes
    // current.
    QTest::keyClicks(m_view, QStringLiteral("tex"));
    QCOMPARE(m_view->currentIndex().data().toString(), QStringLiteral("text0.txt"));
}

void TestItemGridView::typeAheadGoesInShownOrder()
{
    // Grouped by type, the rows show as b.png, a3.png | a2.zip | a1.txt.
    std::unique_ptr<QStandardItemModel> model(makeFolderModel({
        {QStringLiteral("a1.txt"), 10, Now, QStringLiteral("文本文档")},
        {QStringLiteral("b.png"), 10, Now, QStringLiteral("PNG 图像")},
        {QStringLiteral("a2.zip"), 10, Now, QStringLiteral("ZIP 归档")},
        {QStringLiteral("a3.png"), 10, Now, QStringLiteral("PNG 图像")},
    }));
    m_view->setModel(model.get());
    m_view->setMode(ViewMode::Details);
    m_view->setGrouping(true, FolderColumn::Type);
    m_view->setFocus();
    m_view->setCurrentIndex(model->index(1, 0));
    // The interval is an application-wide setting, so it is saved here and restored at the end to
    // keep it from leaking into later tests.
    const int interval = QApplication::keyboardInputInterval();
    QApplication::setKeyboardInputInterval(0); // every key starts a search of its own
    QStringList found;
    for (int i = 0; i < 4; ++i) {
        // Each A searches forward from the current item in shown order and wraps. Starting from
        // b.png, it finds a3.png, a2.zip and a1.txt, then wraps to a3.png.
        QTest::keyClick(m_view, Qt::Key_A);
        found << m_view->currentIndex().data().toString();
    }
    QCOMPARE(found, (QStringList{"a3.png", "a2.zip", "a1.txt", "a3.png"}));
    // Items of a collapsed group are passed over.
    m_view->setGroupCollapsed(1, true);
    // Group 1 holds a2.zip. With it collapsed, A from a3.png passes over it and lands on a1.txt.
    QTest::keyClick(m_view, Qt::Key_A);
    QCOMPARE(m_view->currentIndex().data().toString(), QStringLiteral("a1.txt"));
    QApplication::setKeyboardInputInterval(interval);
}

void TestItemGridView::shownAfterAndGroupHeaders()
{
    // Grouped by type, the rows show as b.png, a3.png | a2.zip | a1.txt.
    std::unique_ptr<QStandardItemModel> model(makeFolderModel({
        {QStringLiteral("a1.txt"), 10, Now, QStringLiteral("文本文档")},
        {QStringLiteral("b.png"), 10, Now, QStringLiteral("PNG 图像")},
        {QStringLiteral("a2.zip"), 10, Now, QStringLiteral("ZIP 归档")},
        {QStringLiteral("a3.png"), 10, Now, QStringLiteral("PNG 图像")},
    }));
    m_view->setModel(model.get());
    m_view->setMode(ViewMode::Details);
    m_view->setGrouping(true, FolderColumn::Type);
    // Calls shownAfter five times, each time starting from the last result. An invalid start
    // yields the first shown item, and stepping past the last item wraps to the first.
    const auto order = [&](QModelIndex from) {
        QStringList names;
        for (int i = 0; i < 5; ++i)
            names << (from = m_view->shownAfter(from)).data().toString();
        return names;
    };
    // Four items in shown order, then back to b.png.
    QCOMPARE(order({}), (QStringList{"b.png", "a3.png", "a2.zip", "a1.txt", "b.png"}));
    // This collapses a2.zip's group. Row 2 is a2.zip, now hidden, so the walk starts from the
    // first shown item.
    m_view->setGroupCollapsed(1, true);
    // From an item no longer shown: the first shown.
    QCOMPARE(order(model->index(2, 0)),
             (QStringList{"b.png", "a3.png", "a1.txt", "b.png", "a3.png"}));
    // groupHeaderAt maps a point on each header back to its group number. It returns -1 over an
    // item and when grouping is off.
    for (int group = 0; group < 3; ++group)
        QCOMPARE(m_view->groupHeaderAt(m_view->groupHeaderRect(group).center()), group);
    QCOMPARE(m_view->groupHeaderAt(m_view->visualRect(model->index(1, 0)).center()), -1);
    m_view->setGrouping(false, FolderColumn::Type);
    QCOMPARE(m_view->groupHeaderAt(QPoint(2, 2)), -1);
}

void TestItemGridView::manyItemsLayOutByArithmetic()
{
    QList<SmallItem> items;
    // 20000 rows named with five zero-padded digits, such as f00042. Rows with i % 3 == 0 are PNG
    // and the rest are text, so there are two groups.
    items.reserve(20000);
    for (int i = 0; i < 20000; ++i)
        items.append({QStringLiteral("f%1").arg(i, 5, 10, QLatin1Char('0')), i, Now,
                      i % 3 ? QStringLiteral("文本文档") : QStringLiteral("PNG 图像")});
    std::unique_ptr<QStandardItemModel> big(makeFolderModel(items));
    m_view->setModel(big.get());
    m_view->setMode(ViewMode::Thumbnails);
    m_view->setGrouping(true, FolderColumn::Type);
    QCOMPARE(m_view->groupCount(), 2);
    const QModelIndex last = big->index(19999, 0);
    // The last row, far down, must be placed so that a hit test at its centre finds it again.
    m_view->scrollTo(last);
    QCOMPARE(m_view->indexAt(m_view->visualRect(last).center()), last);
    m_view->setCurrentIndex(last);
    // Home goes to the first row of the first group shown, which need not be model row 0.
    QTest::keyClick(m_view, Qt::Key_Home);
    QCOMPARE(m_view->currentIndex().row(), m_view->grouping().group(0).rows.first());
    // The view goes back to m_model before big is destroyed at the end of this scope, so it never
    // holds a deleted model.
    m_view->setModel(m_model);
}

namespace {

/// Where a row is in the grouped view: group and place in it.
struct Place {
    // A group number in the view's grouping.
    int group;
    int k; ///< -1: the last of the group
};

} // namespace
// Lets QTest data columns hold Place values.
Q_DECLARE_METATYPE(Place)

void TestItemGridView::detailsCellsFollowTheHeader_data()
{
    // What is done to the header before the cells are checked against it.
    QTest::addColumn<QString>("change");
    QTest::newRow("as built") << QString();
    QTest::newRow("type moved first") << QStringLiteral("move");
    QTest::newRow("size widened") << QStringLiteral("resize");
    QTest::newRow("date hidden") << QStringLiteral("hide");
    QTest::newRow("scrolled sideways") << QStringLiteral("scroll");
}

void TestItemGridView::detailsCellsFollowTheHeader()
{
    QFETCH(QString, change);
    m_view->setMode(ViewMode::Details);
    m_view->setGrouping(true, FolderColumn::Type);
    QHeaderView* header = m_view->header();
    QVERIFY(header);
    // One header section for each FolderColumn.
    QCOMPARE(header->count(), int(FolderColumn::Count));
    QVERIFY(header->isVisible());
    // The header sits right above the rows.
    QCOMPARE(header->geometry().bottom() + 1, m_view->viewport()->geometry().top());
    // move puts the type column first visually, resize widens the size column to 260 px, and hide
    // hides the modified column.
    if (change == QLatin1String("move"))
        header->moveSection(header->visualIndex(FolderColumn::Type), 0);
    else if (change == QLatin1String("resize"))
        header->resizeSection(FolderColumn::Size, 260);
    else if (change == QLatin1String("hide"))
        header->setSectionHidden(FolderColumn::Modified, true);
    else if (change == QLatin1String("scroll")) {
        // Widening the attributes column to 400 px makes the columns longer than the viewport, so
        // the scroll bar's range is the header length minus the viewport width. Scrolling by 150
        // must move the header's offset by the same 150.
        header->resizeSection(FolderColumn::Attributes, 400);
        QCOMPARE(m_view->horizontalScrollBar()->maximum(),
                 header->length() - m_view->viewport()->width());
        m_view->horizontalScrollBar()->setValue(150);
        QCOMPARE(header->offset(), 150);
    }

    const ItemGrouping& g = m_view->grouping();
    QCOMPARE(g.groupCount(), 3);
    for (int i = 0; i < g.groupCount(); ++i) {
        const QList<int>& rows = g.group(i).rows;
        m_view->scrollTo(m_model->index(rows.first(), 0));
        // The group's header with its count comes right before its rows.
        const QRect groupHeader = m_view->groupHeaderRect(i);
        QVERIFY(!groupHeader.isEmpty());
        QCOMPARE(groupHeader.left(), 0);
        QCOMPARE(groupHeader.width(), m_view->viewport()->width());
        // lastTop starts at the group header's bottom, so the group's first row must start below
        // its header.
        int lastTop = groupHeader.bottom();
        for (int row : rows) {
            const QRect name = m_view->visualRect(m_model->index(row, 0));
            QVERIFY(name.top() > lastTop); // one row under another, in group order
            lastTop = name.top();
            for (int c = 0; c < FolderColumn::Count; ++c) {
                const QModelIndex cell = m_model->index(row, c);
                const QRect r = m_view->visualRect(cell);
                if (header->isSectionHidden(c)) {
                    QVERIFY(r.isEmpty());
                    continue;
                }
                // Each shown cell takes its x position and width from its header section, in
                // viewport coordinates, so moves, resizes and sideways scrolling all show up here.
                // Every cell in a row shares the name cell's top.
                QCOMPARE(r.left(), header->sectionViewportPosition(c));
                QCOMPARE(r.width(), header->sectionSize(c));
                QCOMPARE(r.top(), name.top());
                // Only cells whose centre lies in the viewport are hit-tested.
                if (m_view->viewport()->rect().contains(r.center()))
                    QCOMPARE(m_view->indexAt(r.center()), cell);
            }
        }
    }
    // Past the last column there is no item.
    const QRect last = m_view->visualRect(m_model->index(g.group(0).rows.first(), 0));
    // end is the right edge of the last section in viewport coordinates. The check runs only when
    // more than 5 px of empty space follow it.
    const int end = header->length() - header->offset();
    if (end < m_view->viewport()->width() - 5)
        QVERIFY(!m_view->indexAt(QPoint(end + 3, last.center().y())).isValid());
    // A paint after each kind of header change must run through without trouble.
    m_view->viewport()->repaint();
}

void TestItemGridView::detailsKeysMoveByRowAcrossGroups_data()
{
    QTest::addColumn<Place>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<Place>("to");
    QTest::addColumn<bool>("collapseSecond");
    // Groups by type: 0 "PNG 图像" (10), 1 "文件夹" (4), 2 "文本文档" (6).
    QTest::newRow("down within a group")
        << Place{0, 2} << int(Qt::Key_Down) << Place{0, 3} << false;
    // Down from a group's last row goes to the next group's first row, and Up does the reverse;
    // the group headers are passed over.
    QTest::newRow("down into the next group")
        << Place{0, -1} << int(Qt::Key_Down) << Place{1, 0} << false;
    QTest::newRow("up into the group before")
        << Place{1, 0} << int(Qt::Key_Up) << Place{0, -1} << false;
    QTest::newRow("down over a collapsed group")
        << Place{0, -1} << int(Qt::Key_Down) << Place{2, 0} << true;
    QTest::newRow("up over a collapsed group")
        << Place{2, 0} << int(Qt::Key_Up) << Place{0, -1} << true;
    QTest::newRow("home") << Place{2, 3} << int(Qt::Key_Home) << Place{0, 0} << false;
    QTest::newRow("end") << Place{0, 3} << int(Qt::Key_End) << Place{2, -1} << false;
    QTest::newRow("left stays") << Place{1, 1} << int(Qt::Key_Left) << Place{1, 1} << false;
    // Five rows fit the view (set below): a page moves by about that many rows.
    QTest::newRow("page down") << Place{0, 0} << int(Qt::Key_PageDown) << Place{0, 5} << false;
    QTest::newRow("page up across groups")
        << Place{1, 1} << int(Qt::Key_PageUp) << Place{0, 6} << false;
}

void TestItemGridView::detailsKeysMoveByRowAcrossGroups()
{
    QFETCH(Place, from);
    QFETCH(int, key);
    QFETCH(Place, to);
    QFETCH(bool, collapseSecond);
    m_view->setMode(ViewMode::Details);
    m_view->setGrouping(true, FolderColumn::Type);
    // The height fits five full rows and half of a sixth under the header, plus the frame on both
    // sides. The check is polled until the resize reaches the viewport.
    const int rowHeight = m_view->cellSize().height();
    m_view->resize(640, m_view->header()->height() + 5 * rowHeight + rowHeight / 2
                            + 2 * m_view->frameWidth());
    QTRY_COMPARE(m_view->viewport()->height() / rowHeight, 5);
    if (collapseSecond)
        m_view->setGroupCollapsed(1, true);
    const ItemGrouping& g = m_view->grouping();
    auto rowOf = [&](const Place& p) {
        const QList<int>& rows = g.group(p.group).rows;
        // -1 picks the group's last row.
        return p.k < 0 ? rows.last() : rows.at(p.k);
    };
    m_view->setFocus();
    // The current cell is in the type column; moves keep to that column.
    m_view->setCurrentIndex(m_model->index(rowOf(from), FolderColumn::Type));
    QTest::keyClick(m_view, Qt::Key(key));
    QCOMPARE(m_view->currentIndex().row(), rowOf(to));
    QCOMPARE(m_view->currentIndex().column(), int(FolderColumn::Type));
    QVERIFY(
        m_view->viewport()->rect().contains(m_view->visualRect(m_view->currentIndex()).center()));
    // Shift+Home selects every row shown from the first up to the current one.
    QTest::keyClick(m_view, Qt::Key_Home, Qt::ShiftModifier);
    // ordinal counts the shown rows before the target: every row of each shown group before it,
    // plus the target's place in its own group. Collapsed groups add nothing. For example, group
    // 2's first row with group 1 collapsed gives 10 + 0, so 11 rows are selected.
    int ordinal = 0;
    for (int i = 0; i < g.groupCount(); ++i)
        if (!g.isCollapsed(i)) {
            const int at = g.group(i).rows.indexOf(rowOf(to));
            if (at >= 0) {
                ordinal += at;
                break;
            }
            ordinal += int(g.group(i).rows.size());
        }
    QCOMPARE(m_view->selectionModel()->selectedRows().size(), ordinal + 1);
}

void TestItemGridView::detailsRubberBandFromBesideTheColumns()
{
    m_view->setMode(ViewMode::Details);
    m_view->setGrouping(true, FolderColumn::Type);
    QHeaderView* header = m_view->header();
    // The columns must leave more than 20 px empty on the right, so the drag can start beside
    // them.
    QVERIFY(header->length() < m_view->viewport()->width() - 20);
    const QList<int> rows = m_view->grouping().group(0).rows;
    const QRect a = m_view->visualRect(m_model->index(rows.at(0), 0));
    const QRect b = m_view->visualRect(m_model->index(rows.at(2), 0));
    // From the empty space right of the last column on the first row, to the third
    // row's name.
    const QPoint from(header->length() + 10, a.center().y());
    const QPoint to(b.center());
    dragWithLeftButton(m_view->viewport(), from, to);
    QModelIndexList selected = m_view->selectionModel()->selectedRows();
    // selectedRows counts whole rows, so exactly the group's first three rows must be selected.
    QCOMPARE(selected.size(), 3);
    for (int i = 0; i < 3; ++i)
        QVERIFY(m_view->selectionModel()->isRowSelected(rows.at(i), {}));
}

void TestItemGridView::detailsHeaderClickSorts()
{
    m_view->setMode(ViewMode::Details);
    m_view->setGrouping(true, FolderColumn::Type);
    QHeaderView* header = m_view->header();
    // The middle of the name section, in the header viewport's coordinates.
    const int x = header->sectionViewportPosition(FolderColumn::Name)
                  + header->sectionSize(FolderColumn::Name) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    QCOMPARE(header->sortIndicatorSection(), int(FolderColumn::Name));
    // A second click on the same section switches to descending order.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
    // The model is sorted, and the groups list their rows in its new order.
    QCOMPARE(m_model->index(0, 0).data().toString(), QStringLiteral("text5.txt"));
    QTRY_COMPARE(rowNames(m_model, m_view->grouping().group(2).rows).first(),
                 QStringLiteral("text5.txt"));
}

void TestItemGridView::detailsHeaderEdgeFitsTheRowsShown()
{
    // Short names on top, one long name far below them.
    QList<SmallItem> items;
    // 2000 short names, f0000 to f1999, all of one type. The last is renamed to longName, far
    // below the first screen.
    for (int i = 0; i < 2000; ++i)
        items.append({QStringLiteral("f%1").arg(i, 4, 10, QLatin1Char('0')), i, Now,
                      QStringLiteral("文本文档")});
    const QString longName = QStringLiteral("a name much longer than the column is wide.txt");
    items.last().name = longName;
    std::unique_ptr<QStandardItemModel> big(makeFolderModel(items));
    m_view->setModel(big.get());
    m_view->setMode(ViewMode::Details);
    QHeaderView* header = m_view->header();
    header->resizeSection(FolderColumn::Name, 300);
    // Double-clicks the last pixel of a section, its right edge, which fits the section to its
    // contents.
    auto doubleClickEdge = [header](int column) {
        const int edge = header->sectionViewportPosition(column) + header->sectionSize(column) - 1;
        QTest::mouseDClick(header->viewport(), Qt::LeftButton, {},
                           QPoint(edge, header->height() / 2));
    };
    const int longText = m_view->fontMetrics().horizontalAdvance(longName);
    // The long name must be wider than the section's size hint, so fitting only the rows shown
    // gives a different width from fitting every row.
    QVERIFY(longText > header->sectionSizeHint(FolderColumn::Name));

    // The rows shown have short names: the column narrows to them (or to its caption).
    doubleClickEdge(FolderColumn::Name);
    // Fitting the short names shown narrows the column below 300 px, but not below its size hint.
    const int narrow = header->sectionSize(FolderColumn::Name);
    QVERIFY2(narrow < 300, qPrintable(QString::number(narrow)));
    QVERIFY(narrow >= header->sectionSizeHint(FolderColumn::Name));
    QVERIFY(narrow < longText);
    // Scrolled to the long one, the column takes its width.
    m_view->scrollTo(big->index(items.size() - 1, 0));
    doubleClickEdge(FolderColumn::Name);
    QVERIFY2(header->sectionSize(FolderColumn::Name) > longText,
             qPrintable(QString::number(header->sectionSize(FolderColumn::Name))));
    // The view goes back to m_model before big is destroyed.
    m_view->setModel(m_model);
}

namespace {

/// Counts the cells it is asked to paint.
class CountingDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Counts every paint call. painted is mutable because paint is const.
    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        ++painted;
        QStyledItemDelegate::paint(p, option, index);
    }
    mutable int painted = 0;
};

} // namespace

void TestItemGridView::detailsPaintsOnlyVisibleRows()
{
    QList<SmallItem> items;
    for (int i = 0; i < 30000; ++i)
        items.append({QStringLiteral("f%1").arg(i, 5, 10, QLatin1Char('0')), i, Now,
                      i % 3 ? QStringLiteral("文本文档") : QStringLiteral("PNG 图像")});
    std::unique_ptr<QStandardItemModel> big(makeFolderModel(items));
    // The delegate lives on the stack, so the view is given a heap delegate before this function
    // returns.
    CountingDelegate delegate;
    m_view->setItemDelegate(&delegate);
    m_view->setModel(big.get());
    m_view->setMode(ViewMode::Details);
    m_view->setGrouping(true, FolderColumn::Type);
    QCOMPARE(m_view->groupCount(), 2);
    // The rows that fit, plus 2 for partly shown rows at the top and bottom. Each row can paint at
    // most one cell per column.
    const int visibleRows = m_view->viewport()->height() / m_view->cellSize().height() + 2;
    // Checked at the top, middle and bottom of the scroll range. The count is reset before each
    // repaint, which runs at once.
    for (int value :
         {0, m_view->verticalScrollBar()->maximum() / 2, m_view->verticalScrollBar()->maximum()}) {
        m_view->verticalScrollBar()->setValue(value);
        delegate.painted = 0;
        m_view->viewport()->repaint();
        QVERIFY2(delegate.painted > 0 && delegate.painted <= visibleRows * FolderColumn::Count,
                 qPrintable(QString::number(delegate.painted)));
    }
    m_view->setModel(m_model);
    // A new delegate, parented to the view, replaces the stack delegate before the stack delegate
    // is destroyed.
    m_view->setItemDelegate(new QStyledItemDelegate(m_view));
}

namespace {

// What a screen reader finds: the roles and names of the list's children, in order.
QStringList walk(QAccessibleInterface* list)
{
    // Headings are prefixed with "# " so they match the expected list. A null child ends the walk
    // with a "missing" entry, which makes the compare fail.
    QStringList seen;
    for (int i = 0; i < list->childCount(); ++i) {
        QAccessibleInterface* child = list->child(i);
        if (!child)
            return seen << QStringLiteral("missing %1").arg(i);
        seen << (child->role() == QAccessible::Heading ? QStringLiteral("# ") : QString())
                    + child->text(QAccessible::Name);
    }
    return seen;
}

} // namespace

void TestItemGridView::screenReaderWalksEveryMode_data()
{
    QTest::addColumn<ViewMode>("mode");
    QTest::addColumn<bool>("grouped");
    for (const ViewMode mode : {ViewMode::LargeIcons, ViewMode::SmallIcons, ViewMode::Thumbnails,
                                ViewMode::Tiles, ViewMode::Filmstrip, ViewMode::Grid}) {
        // Each icon-like mode runs twice, ungrouped and grouped, and each row is named after the
        // mode's caption.
        QTest::addRow("%s", qPrintable(paneview::caption(mode))) << mode << false;
        QTest::addRow("%s, grouped", qPrintable(paneview::caption(mode))) << mode << true;
    }
    // List and details show their groups in a grid view of their own.
    QTest::newRow("grouped list") << ViewMode::List << true;
    QTest::newRow("grouped details") << ViewMode::Details << true;
}

void TestItemGridView::screenReaderWalksEveryMode()
{
    QFETCH(ViewMode, mode);
    QFETCH(bool, grouped);
    m_view->setMode(mode);
    m_view->setGrouping(grouped, FolderColumn::Type);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(m_view);
    QVERIFY(list);
    QCOMPARE(list->role(), QAccessible::List);
    // The list must report that more than one item can be selected.
    QVERIFY(list->state().multiSelectable);

    // Every item by its name, in the order shown; when grouped, each group's header
    // with its caption and count comes before its items.
    QStringList expected;
    // Built from shownEntry: a row of -1 marks a group header and becomes "# " plus the header
    // text; any other row becomes the item's name.
    for (int k = 0; k < m_view->shownEntryCount(); ++k) {
        int group = -1, row = -1;
        QVERIFY(m_view->shownEntry(k, &group, &row));
        expected << (row < 0 ? QStringLiteral("# ") + m_view->groupHeaderText(group)
                             : m_model->index(row, 0).data().toString());
    }
    // The 20 sample items, plus three headers when grouped.
    QCOMPARE(expected.size(), 20 + (grouped ? 3 : 0));
    // A header's text carries the caption followed by its count in brackets.
    if (grouped)
        QVERIFY(expected.contains(QStringLiteral("# PNG 图像 (10)")));
    QCOMPARE(walk(list), expected);
    for (int i = 0; i < list->childCount(); ++i) {
        // Each child's index and parent must lead back to where it was found.
        QCOMPARE(list->indexOfChild(list->child(i)), i);
        QCOMPARE(list->child(i)->parent(), list);
    }

    // Selected and focused states follow the view.
    const QModelIndex pic = m_model->index(7, 0); // pic3.png
    m_view->setFocus();
    QTRY_VERIFY(m_view->hasFocus());
    // ClearAndSelect makes pic3.png the current item and the only selected one. Because the view
    // has focus, that item's accessible state must report focused.
    m_view->selectionModel()->setCurrentIndex(pic, QItemSelectionModel::ClearAndSelect);
    const int entry = expected.indexOf(QStringLiteral("pic3.png"));
    QAccessibleInterface* item = list->child(entry);
    QCOMPARE(item->role(), QAccessible::ListItem);
    QVERIFY(item->state().selectable);
    QVERIFY(item->state().selected);
    QVERIFY(item->state().focused);
    QCOMPARE(list->focusChild(), item);
    QAccessibleInterface* other = list->child(expected.indexOf(QStringLiteral("text2.txt")));
    QVERIFY(!other->state().selected);
    QVERIFY(!other->state().focused);
    // The item's accessible rect is in global coordinates; mapped back, its centre must lie inside
    // the viewport.
    QVERIFY(m_view->viewport()->rect().contains(
        m_view->viewport()->mapFromGlobal(item->rect().center())));

    if (!grouped)
        return;
    // A collapsed group keeps its header, marked collapsed, and hides its items.
    int group = -1, headerRow = 0;
    // headerRow starts at 0, so reading -1 proves that shownEntry wrote it.
    QVERIFY(m_view->shownEntry(expected.indexOf(QStringLiteral("# PNG 图像 (10)")), &group,
                               &headerRow));
    QCOMPARE(headerRow, -1);
    m_view->setGroupCollapsed(group, true);
    // 20 items plus 3 headers, minus the 10 hidden PNG items, leaves 13 children.
    QCOMPARE(list->childCount(), 20 + 3 - 10);
    const QStringList folded = walk(list);
    QVERIFY(!folded.contains(QStringLiteral("pic3.png")));
    QAccessibleInterface* header = list->child(folded.indexOf(QStringLiteral("# PNG 图像 (10)")));
    QVERIFY(header);
    QCOMPARE(header->role(), QAccessible::Heading);
    QVERIFY(header->state().collapsed);
}

VORLA_TEST_WIDGETS_MAIN(TestItemGridView)
#include "tst_itemgridview.moc"
