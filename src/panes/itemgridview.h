#pragma once
// The icon-like views of a pane: large icons, small icons, list, thumbnails, tiles,
// filmstrip and grid, over the pane's folder model and selection model; and the
// details view, grouped or not, whose rows are cells in the columns of a header of its
// own.
// Where the items go is worked out by ItemGridLayout (panes/itemgridlayout.h); this
// class measures, paints and handles input. A folder of 100,000 items lays out and
// scrolls as fast as one of ten. When grouped, each group gets a header with its
// caption and item count, which a click collapses or expands.

#include "panes/itemgridlayout.h"
#include "panes/itemgrouping.h"
#include "panes/paneview.h"

#include <QAbstractItemView>
#include <QElapsedTimer>
#include <QPointer>

class ListNameWidth;
class QHeaderView;
class QTimer;
class Thumbnailer;

class ItemGridView : public QAbstractItemView {
    Q_OBJECT
public:
    explicit ItemGridView(QWidget* parent = nullptr);
    ~ItemGridView() override;

    void setModel(QAbstractItemModel* model) override;
    using QAbstractItemView::edit;

    ViewMode mode() const { return m_mode; }
    /// In details mode the view shows one row per item with a cell per column of its
    /// header, above the rows; the pane's details views, grouped and ungrouped, are
    /// item grids in this mode.
    void setMode(ViewMode mode);
    /// The column header of details mode; nullptr in the other modes.
    QHeaderView* header() const;

    /// Groups the items by column, or shows them ungrouped. With reversed, groups come
    /// last to first (the pane sorts its grouping column descending).
    void setGrouping(bool grouped, int column, bool reversed = false);
    bool isGrouped() const { return m_grouped; }
    int groupingColumn() const { return m_groupColumn; }
    /// The number of groups shown; 0 when not grouped.
    int groupCount() const;
    const ItemGrouping& grouping() const;
    void setGroupCollapsed(int group, bool collapsed);
    void expandAll();
    void collapseAll();
    /// Where group's header is, in viewport coordinates; empty when not grouped.
    QRect groupHeaderRect(int group) const;

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    /// In details mode the index is a cell: the column under the point, invalid past
    /// the last column. Elsewhere it is the item (column 0).
    QModelIndex indexAt(const QPoint& point) const override;
    void keyboardSearch(const QString& search) override;
    /// The item shown after from, the last one followed by the first; the first shown
    /// when from is invalid or not shown. Invalid when nothing is shown.
    QModelIndex shownAfter(const QModelIndex& from) const;
    /// The group whose header lies at a point of the viewport; -1 for none.
    int groupHeaderAt(const QPoint& pos) const;
    /// Where the item's name is drawn, in viewport coordinates; the rename editor opens there.
    QRect textRect(const QModelIndex& index) const;

    /// The size of every item's cell in the current mode and font.
    QSize cellSize() const;
    /// In details mode, the width the rows shown in the viewport need in a column, as
    /// the delegate measures them; only those, so that a folder of any size costs the
    /// same. -1 in the other modes.
    int sizeHintForColumn(int column) const override;
    /// Makes a details column as wide as its caption and the rows shown need; a
    /// double click on the edge of the column's header does it.
    void resizeColumnToContents(int column);

    // What the view shows, in the order it shows it, for screen readers (see
    // itemgridaccessible.h): when grouped, each group's header followed by the items the
    // group shows; else the items.
    /// The number of headers and items shown.
    int shownEntryCount() const;
    /// The i-th entry shown: a header (*row = -1, *group its group) or an item (*row its
    /// model row, *group its group or -1). False for an i out of range.
    bool shownEntry(int i, int* group, int* row) const;
    /// The place of a group's header (row -1) or of a model row in that order; -1 when
    /// it is not shown.
    int shownEntryOf(int group, int row) const;
    /// A group header's text as drawn: the caption and the number of items.
    QString groupHeaderText(int group) const;
    /// Counts each new layout: entries numbered before it may now be others.
    quint64 layoutGeneration() const
    {
        ensureLayout();
        return m_layoutGeneration;
    }

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex& index) const override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void updateGeometries() override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void updateEditorGeometries() override;
    void scrollContentsBy(int dx, int dy) override;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;
    void showEvent(QShowEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    using Place = ItemGridLayout::Place;

    /// Puts the open rename editor over the item's name, whatever delegate made it.
    void placeEditor();
    /// Lays out anew now when shown, else once shown; regroup sorts the items into
    /// their groups again first.
    void relayout(bool regroup);
    /// Lays out once back in the event loop, and no sooner than spacingMs after the
    /// last layout.
    void scheduleRelayout(bool regroup, int spacingMs = 0);
    static constexpr int RowsArrivingMs = 250;
    void setAllGroupsCollapsed(bool collapsed);
    void ensureLayout() const;
    void doLayout();
    /// The figures of the font, the viewport and the header the layout is made from.
    ItemGridLayout::Measures measures() const;

    /// The model row of the item shown at place.
    int rowAt(Place place) const;
    /// The place of a model row; invalid when it is not shown.
    Place placeOf(int row) const;
    QModelIndex indexOf(Place place) const;
    QPoint contentOffset() const;
    QModelIndex modelIndex(int row) const;
    QModelIndex stepVisual(const QModelIndex& from, int steps) const;
    QModelIndex stepLine(const QModelIndex& from, int lines) const;
    QModelIndex firstShown() const;
    QModelIndex lastShown() const;

    bool details() const { return m_mode == ViewMode::Details; }
    void makeHeader();
    /// The rows' cells through the pane's delegate, in the header's columns.
    void paintRow(QPainter& p, int row, const QRect& rowRect, const QRect& clip);
    void paintItem(QPainter& p, const QModelIndex& index, const QRect& cell);
    void paintHeader(QPainter& p, int section, const QRect& rect);
    void paintPreview(QPainter& p);
    QImage pictureFor(const QModelIndex& index, bool large);
    Thumbnailer* thumbnailer(bool large);

    ViewMode m_mode = ViewMode::LargeIcons;
    bool m_grouped = false;
    int m_groupColumn = 0;
    bool m_groupsReversed = false;
    ItemGrouping m_grouping;

    // Layout, rebuilt lazily.
    mutable bool m_layoutDirty = true;
    mutable bool m_groupsDirty = true;
    int m_pendingAllCollapsed = -1; ///< 0 or 1: expand or collapse all once grouped
    ItemGridLayout m_layout;
    quint64 m_layoutGeneration = 0;
    QElapsedTimer m_laidOut; ///< since the last layout

    QPersistentModelIndex m_hover;
    QString m_typeAhead;
    QElapsedTimer m_typeAheadClock;
    QPoint m_pressContent;
    bool m_rubberBand = false;
    bool m_keySelecting = false;
    QPoint m_rubberEnd;
    QTimer* m_regroupTimer = nullptr;
    Thumbnailer* m_thumbs = nullptr;
    Thumbnailer* m_largeThumbs = nullptr;
    QHeaderView* m_header = nullptr;
    ListNameWidth* m_nameWidth = nullptr; ///< the widest name, for the list's columns
};
