// The item grid view's model, modes, grouping, layout and geometry; input and painting
// are in itemgridviewinput.cpp and itemgridviewpaint.cpp.

#include "panes/itemgridview.h"

#include "panes/itemgridaccessible.h"
#include "panes/listnamewidth.h"
#include "shell/folderroles.h"
#include "shell/thumbnailer.h"

#include <QAccessible>
#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

ItemGridView::ItemGridView(QWidget* parent) : QAbstractItemView(parent)
{
    // Screen readers see the items of every grid view (itemgridaccessible.h).
    static const bool accessible = [] {
        // A function-local static runs this once per process, however many views are made.
        QAccessible::installFactory(itemgridaccessible::factory);
        return true;
    }();
    Q_UNUSED(accessible);
    setObjectName(QStringLiteral("ItemGridView"));
    setSelectionMode(ExtendedSelection);
    setSelectionBehavior(SelectRows);
    setEditTriggers(SelectedClicked | EditKeyPressed);
    setMouseTracking(true);
    setDragEnabled(true);
    setDragDropMode(DragDrop);
    setDefaultDropAction(Qt::CopyAction);
    m_nameWidth = new ListNameWidth(this);
    // A renamed item's longer name widens the list's columns.
    connect(m_nameWidth, &ListNameWidth::widened, this, [this] {
        // Only the ungrouped list sizes its cells from the widest name (see measures), so other
        // modes ignore a wider name.
        if (m_mode == ViewMode::List && !m_grouped)
            scheduleRelayout(false);
    });
    // A single-shot timer coalesces scheduled layouts. Whether the groups are rebuilt depends on
    // m_groupsDirty, which scheduleRelayout has already set.
    m_regroupTimer = new QTimer(this);
    m_regroupTimer->setSingleShot(true);
    connect(m_regroupTimer, &QTimer::timeout, this, [this] { relayout(false); });
}

ItemGridView::~ItemGridView()
{
    // The header outlives this class's part of the object: hiding it while QWidget's
    // destructor runs emits its geometry signals, whose handlers call this view.
    if (m_header)
        m_header->disconnect(this);
}

void ItemGridView::setModel(QAbstractItemModel* model)
{
    // Connections to the old model are dropped so that its signals no longer relayout this view.
    if (this->model())
        disconnect(this->model(), nullptr, this, nullptr);
    QAbstractItemView::setModel(model);
    m_nameWidth->setModel(model);
    if (m_header)
        m_header->setModel(model);
    if (model) {
        auto regroup = [this] { scheduleRelayout(true); };
        // A long listing adds rows many times a second: the view follows a few times
        // a second, the first rows at once.
        connect(model, &QAbstractItemModel::rowsInserted, this,
                [this] { scheduleRelayout(true, RowsArrivingMs); });
        connect(model, &QAbstractItemModel::rowsRemoved, this, regroup);
        // Pending thumbnail requests are dropped because the rows they were made for have been
        // reset.
        connect(model, &QAbstractItemModel::modelReset, this, [this] {
            if (m_thumbs)
                m_thumbs->clearPending();
            if (m_largeThumbs)
                m_largeThumbs->clearPending();
            scheduleRelayout(true);
        });
        connect(model, &QAbstractItemModel::layoutChanged, this, regroup);
        connect(model, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex& tl, const QModelIndex& br) {
                    // An edit regroups only when its column range covers the grouping column;
                    // other edits leave the groups as they are.
                    if (m_grouped && tl.column() <= m_groupColumn && br.column() >= m_groupColumn)
                        scheduleRelayout(true);
                });
        connect(model, &QAbstractItemModel::headerDataChanged, this, regroup);
    }
    scheduleRelayout(true);
}

void ItemGridView::setMode(ViewMode mode)
{
    // The same mode, or a number paneview does not accept as a mode, changes nothing.
    if (mode == m_mode || !paneview::viewModeFromNumber(int(mode)))
        return;
    m_mode = mode;
    if (details()) {
        makeHeader();
        m_header->show();
    } else if (m_header) {
        m_header->hide();
        // updateGeometries reserved a top margin for the header in details mode; other modes have
        // no header, so the margin goes.
        setViewportMargins(0, 0, 0, 0);
    }
    // The scrolling axis and the content extent can change between modes, so both bars start over,
    // and the current item is brought back into sight afterwards.
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    relayout(false);
    if (isVisible() && currentIndex().isValid())
        scrollTo(currentIndex());
}

QHeaderView* ItemGridView::header() const
{
    // Outside details mode there is no header to show, even when one has been made.
    return details() ? m_header : nullptr;
}

void ItemGridView::makeHeader()
{
    // The header is made once, on the first switch to details, and is kept when the view leaves
    // details.
    if (m_header)
        return;
    // Movable columns; a click on one sorts by it.
    m_header = new QHeaderView(Qt::Horizontal, this);
    m_header->setObjectName(QStringLiteral("DetailsHeader"));
    m_header->setSectionsMovable(true);
    m_header->setSectionsClickable(true);
    m_header->setStretchLastSection(false);
    m_header->setDefaultSectionSize(110);
    m_header->setMinimumSectionSize(24);
    m_header->setSortIndicatorShown(true);
    m_header->setHighlightSections(false);
    m_header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    if (model())
        m_header->setModel(model());
    // The rows are as wide as the header: a column resized, hidden or added changes
    // the layout; a column moved only the painting.
    auto relayout = [this] {
        scheduleRelayout(false);
        ensureLayout();
        updateGeometries();
        viewport()->update();
    };
    connect(m_header, &QHeaderView::sectionResized, this, relayout);
    connect(m_header, &QHeaderView::sectionCountChanged, this, relayout);
    connect(m_header, &QHeaderView::sectionMoved, viewport(), qOverload<>(&QWidget::update));
    connect(m_header, &QHeaderView::geometriesChanged, this, [this] { updateGeometries(); });
    connect(m_header, &QHeaderView::sortIndicatorChanged, this,
            [this](int column, Qt::SortOrder order) {
                if (model())
                    model()->sort(column, order);
            });
    connect(m_header, &QHeaderView::sectionHandleDoubleClicked, this,
            &ItemGridView::resizeColumnToContents);
}

int ItemGridView::sizeHintForColumn(int column) const
{
    // -1 outside details mode or for a column the model lacks.
    if (!details() || !model() || column < 0 || column >= model()->columnCount(rootIndex()))
        return -1;
    ensureLayout();
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    int widest = 0;
    // Only the items in the viewport are measured, so the width fits what is shown rather than the
    // whole folder.
    const QRect shown = viewport()->rect().translated(contentOffset());
    for (const Place& place : m_layout.placesIn(shown)) {
        const QModelIndex index = model()->index(rowAt(place), column, rootIndex());
        widest = std::max(widest, itemDelegateForIndex(index)->sizeHint(option, index).width());
    }
    return widest;
}

void ItemGridView::resizeColumnToContents(int column)
{
    if (!m_header || !details() || column < 0 || column >= m_header->count())
        return;
    // The column takes the wider of its contents and its caption; a hidden header's caption counts
    // as 0.
    const int caption = m_header->isHidden() ? 0 : m_header->sectionSizeHint(column);
    m_header->resizeSection(column, std::max(sizeHintForColumn(column), caption));
}

void ItemGridView::setGrouping(bool grouped, int column, bool reversed)
{
    // Unchanged settings cause no regrouping.
    if (grouped == m_grouped && column == m_groupColumn && reversed == m_groupsReversed)
        return;
    m_grouped = grouped;
    m_groupColumn = column;
    m_groupsReversed = reversed;
    if (!grouped)
        m_grouping.clear();
    relayout(true);
}

int ItemGridView::groupCount() const
{
    ensureLayout();
    return m_grouped ? m_grouping.groupCount() : 0;
}

const ItemGrouping& ItemGridView::grouping() const
{
    ensureLayout();
    return m_grouping;
}

void ItemGridView::setGroupCollapsed(int group, bool collapsed)
{
    // The layout is made first so that group numbers refer to the current grouping. The call is
    // ignored when the view is ungrouped or the group is out of range.
    ensureLayout();
    if (!m_grouped || group < 0 || group >= m_grouping.groupCount())
        return;
    m_grouping.setCollapsed(group, collapsed);
    relayout(false);
}

void ItemGridView::expandAll()
{
    setAllGroupsCollapsed(false);
}

void ItemGridView::collapseAll()
{
    setAllGroupsCollapsed(true);
}

void ItemGridView::setAllGroupsCollapsed(bool collapsed)
{
    // Groups not built yet (a hidden view builds them once shown) are collapsed or
    // expanded as soon as they are.
    if (m_groupsDirty)
        m_pendingAllCollapsed = collapsed ? 1 : 0;
    else
        m_grouping.setAllCollapsed(collapsed);
    relayout(false);
}

// ---- layout -------------------------------------------------------------------

void ItemGridView::relayout(bool regroup)
{
    // relayout lays out at once when visible. Otherwise it only marks the layout, and with regroup
    // also the groups, as dirty.
    m_layoutDirty = true;
    if (regroup)
        m_groupsDirty = true;
    // A hidden view lays out when it is shown: a pane keeps a view per mode, and
    // regrouping every one of them would multiply the cost of a change.
    if (!isVisible())
        return;
    // Laid out now: a relayout still scheduled would only do it again.
    m_regroupTimer->stop();
    ensureLayout();
    updateGeometries();
    viewport()->update();
}

void ItemGridView::showEvent(QShowEvent* event)
{
    QAbstractItemView::showEvent(event);
    // Changes made while the view was hidden are laid out now.
    if (m_layoutDirty)
        relayout(false);
}

void ItemGridView::scheduleRelayout(bool regroup, int spacingMs)
{
    m_layoutDirty = true;
    if (regroup)
        m_groupsDirty = true;
    if (!isVisible())
        return;
    // The wait keeps layouts spacingMs apart. For example, a layout 30 ms ago with a spacing of
    // 100 gives a wait of 70. Before any layout, since equals the spacing, so the wait is 0.
    const qint64 since = m_laidOut.isValid() ? m_laidOut.elapsed() : spacingMs;
    const int wait = int(qMax<qint64>(0, spacingMs - since));
    // The timer restarts only when that makes it fire sooner, so a stream of changes cannot keep
    // postponing the layout.
    if (!m_regroupTimer->isActive() || m_regroupTimer->remainingTime() > wait)
        m_regroupTimer->start(wait);
}

ItemGridLayout::Measures ItemGridView::measures() const
{
    const QFontMetrics fm = fontMetrics();
    ItemGridLayout::Measures in;
    in.mode = m_mode;
    in.lineHeight = fm.height();
    in.charWidth = fm.averageCharWidth();
    in.viewport = viewport()->size();
    in.grouped = m_grouped;
    if (details()) {
        // The height of the delegate's rows of an icon and a line of text in the
        // ungrouped view.
        QStyleOptionViewItem row;
        initViewItemOption(&row);
        row.features = QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
        // A sample text so that the style measures one line beside the icon.
        row.text = QStringLiteral("Xg");
        in.detailsRowHeight =
            style()->sizeFromContents(QStyle::CT_ItemViewItem, &row, QSize(), this).height();
        in.detailsImage = row.decorationSize.height();
        in.detailsWidth = m_header ? m_header->length() : 0;
    }
    if (m_mode == ViewMode::SmallIcons || m_mode == ViewMode::List) {
        // The list view's rows, which the style sizes for a 16 pixel icon and a line
        // of text.
        QStyleOptionViewItem row;
        initViewItemOption(&row);
        row.features = QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
        row.decorationSize = QSize(16, 16);
        row.text = QStringLiteral("Xg");
        in.listRowHeight =
            style()->sizeFromContents(QStyle::CT_ItemViewItem, &row, QSize(), this).height();
    }
    if (m_mode == ViewMode::List && !m_grouped) {
        m_nameWidth->setFont(font());
        // Beside the name: the cell's inner margins and the icon with its gap, as
        // textRect() places the name.
        if (const int name = m_nameWidth->widest())
            in.listItemWidth = name + 3 + 16 + 6 + 3 + 1;
    }
    return in;
}

// Each group header counts one entry and each shown item one; the ungrouped section (group -1) has
// no header. For example, groups of 3 and 5 items with the second collapsed give 1 + 3 + 1 + 0 =
// 5.
int ItemGridView::shownEntryCount() const
{
    ensureLayout();
    int count = 0;
    for (const ItemGridLayout::Section& s : m_layout.sections())
        count += (s.group >= 0 ? 1 : 0) + s.count;
    return count;
}

// Walks the sections, taking off one for each header and then the section's items. A position past
// the end gives false and leaves group and row untouched.
bool ItemGridView::shownEntry(int i, int* group, int* row) const
{
    ensureLayout();
    if (i < 0)
        return false;
    const QList<ItemGridLayout::Section>& sections = m_layout.sections();
    for (int s = 0; s < sections.size(); ++s) {
        const ItemGridLayout::Section& sec = sections[s];
        if (sec.group >= 0) {
            if (i == 0) {
                *group = sec.group;
                *row = -1;
                return true;
            }
            --i;
        }
        if (i < sec.count) {
            *group = sec.group;
            *row = rowAt(Place{s, i});
            return true;
        }
        i -= sec.count;
    }
    return false;
}

// The inverse of shownEntry. A row of 0 or more finds an item and ignores group; -1 finds group's
// header. An item that is not shown, or a header in an ungrouped view, gives -1.
int ItemGridView::shownEntryOf(int group, int row) const
{
    ensureLayout();
    const QList<ItemGridLayout::Section>& sections = m_layout.sections();
    Place place;
    if (row >= 0) {
        place = placeOf(row);
        if (!place.isValid())
            return -1;
    } else {
        // Grouped, section g is group g.
        if (!m_grouped || group < 0 || group >= sections.size())
            return -1;
        place.section = group;
    }
    int at = 0;
    for (int s = 0; s < place.section; ++s)
        at += (sections[s].group >= 0 ? 1 : 0) + sections[s].count;
    const bool header = sections[place.section].group >= 0;
    return row < 0 ? at : at + (header ? 1 : 0) + place.k;
}

QString ItemGridView::groupHeaderText(int group) const
{
    ensureLayout();
    if (!m_grouped || group < 0 || group >= m_grouping.groupCount())
        return QString();
    const ItemGroup& g = m_grouping.group(group);
    // The count is the group's full row count, shown even while the group is collapsed.
    return QStringLiteral("%1 (%2)").arg(g.key.caption).arg(g.rows.size());
}

QSize ItemGridView::cellSize() const
{
    ensureLayout();
    return m_layout.metrics().cell;
}

void ItemGridView::ensureLayout() const
{
    if (m_layoutDirty)
        const_cast<ItemGridView*>(this)->doLayout();
}

void ItemGridView::doLayout()
{
    m_layoutDirty = false;
    // Each layout bumps the generation, which tells the accessible list to drop its cached
    // entries.
    ++m_layoutGeneration;
    m_laidOut.start();
    QAbstractItemModel* m = model();
    // Groups are rebuilt only when marked dirty, with the current time as the reference for date
    // bands. A pending collapse-all is applied afterwards and then cleared.
    if (m_groupsDirty) {
        m_groupsDirty = false;
        if (m_grouped && m)
            m_grouping.rebuild(*m, m_groupColumn, QDateTime::currentDateTime(), m_groupsReversed);
        else
            m_grouping.clear();
        if (m_pendingAllCollapsed >= 0)
            m_grouping.setAllCollapsed(m_pendingAllCollapsed == 1);
        m_pendingAllCollapsed = -1;
    }
    if (!m_grouped) {
        m_layout.layOut(measures(), m ? m->rowCount(rootIndex()) : 0);
        return;
    }
    QList<int> counts;
    counts.reserve(m_grouping.groupCount());
    for (int g = 0; g < m_grouping.groupCount(); ++g) {
        const ItemGroup& group = m_grouping.group(g);
        counts.append(group.collapsed ? 0 : int(group.rows.size()));
    }
    m_layout.layOutGroups(measures(), counts);
}

void ItemGridView::updateGeometries()
{
    // A hidden view with a pending layout skips laying out; showEvent does it later.
    if (!isVisible() && m_layoutDirty) {
        // Laid out, and the scroll bars set, once shown.
        QAbstractItemView::updateGeometries();
        return;
    }
    ensureLayout();
    const bool horizontal = m_layout.metrics().horizontal;
    QScrollBar* along = horizontal ? horizontalScrollBar() : verticalScrollBar();
    QScrollBar* across = horizontal ? verticalScrollBar() : horizontalScrollBar();
    const int page = horizontal ? viewport()->width() : viewport()->height();
    if (details()) {
        // Rows wider than the view scroll sideways under the header, which follows.
        const int margin = m_header->isHidden() ? 0 : m_header->sizeHint().height();
        setViewportMargins(0, margin, 0, 0);
        const QRect area = viewport()->geometry();
        m_header->setGeometry(area.left(), area.top() - margin, area.width(), margin);
        across->setSingleStep(20);
        across->setPageStep(std::max(1, area.width()));
        // The sideways range is the header's length beyond the viewport's width, so all columns
        // can be reached.
        across->setRange(0, std::max(0, m_header->length() - area.width()));
        m_header->setOffset(across->value());
    } else {
        // Modes other than details never scroll across the scrolling axis.
        across->setRange(0, 0);
    }
    // One arrow step moves half a line. The range is the content beyond one page: content 1200
    // long with a page of 500 gives 0..700.
    along->setSingleStep(std::max(1, m_layout.lineExtent() / 2));
    along->setPageStep(std::max(1, page));
    along->setRange(0, std::max(0, m_layout.contentExtent() - page));
    QAbstractItemView::updateGeometries();
}

void ItemGridView::resizeEvent(QResizeEvent* event)
{
    QAbstractItemView::resizeEvent(event);
    relayout(false);
}

void ItemGridView::changeEvent(QEvent* event)
{
    QAbstractItemView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        relayout(false);
}

// ---- geometry -----------------------------------------------------------------

int ItemGridView::rowAt(Place place) const
{
    // Ungrouped, k is the row itself; grouped, k indexes the group's rows. The place must be
    // valid.
    const int group = m_layout.sections()[place.section].group;
    return group < 0 ? place.k : m_grouping.group(group).rows[place.k];
}

ItemGridView::Place ItemGridView::placeOf(int row) const
{
    ensureLayout();
    const QList<ItemGridLayout::Section>& sections = m_layout.sections();
    if (sections.isEmpty() || row < 0)
        return {};
    // Ungrouped, every row below the section's count is shown at k = row.
    if (sections[0].group < 0)
        return row < sections[0].count ? Place{0, row} : Place{};
    const int g = m_grouping.groupOfRow(row);
    // A row in a collapsed group, or in no group, has no place.
    if (g < 0 || g >= sections.size() || m_grouping.isCollapsed(g))
        return {};
    return {g, m_grouping.positionInGroup(row)};
}

QModelIndex ItemGridView::indexOf(Place place) const
{
    return place.isValid() ? modelIndex(rowAt(place)) : QModelIndex();
}

QPoint ItemGridView::contentOffset() const
{
    return QPoint(horizontalOffset(), verticalOffset());
}

QModelIndex ItemGridView::modelIndex(int row) const
{
    return model() ? model()->index(row, 0, rootIndex()) : QModelIndex();
}

QRect ItemGridView::visualRect(const QModelIndex& index) const
{
    const Place place = index.isValid() ? placeOf(index.row()) : Place{};
    if (!place.isValid())
        return {};
    // Content coordinates are shifted by the scroll offsets into viewport coordinates.
    const QRect item = m_layout.itemRect(place).translated(-contentOffset());
    if (!details())
        return item;
    // A cell: the row's extent in the column's place in the header.
    const int column = index.column();
    if (column < 0 || column >= m_header->count() || m_header->isSectionHidden(column))
        return {};
    // The column's header position, less the sideways scroll, gives the cell's left edge; the
    // item's own left edge is not used in details.
    return QRect(m_header->sectionPosition(column) - horizontalOffset(), item.top(),
                 m_header->sectionSize(column), item.height());
}

QRect ItemGridView::groupHeaderRect(int group) const
{
    ensureLayout();
    if (!m_grouped || group < 0 || group >= m_layout.sections().size())
        return {};
    return m_layout.headerRect(group, horizontalOffset()).translated(-contentOffset());
}

QRect ItemGridView::textRect(const QModelIndex& index) const
{
    // In details, the style places the name's text beside the icon of column 0, whatever column
    // the index has.
    if (details()) {
        // Where the delegate draws the name's text, right of the icon.
        const QModelIndex name = index.siblingAtColumn(0);
        QStyleOptionViewItem opt;
        initViewItemOption(&opt);
        opt.rect = visualRect(name);
        if (opt.rect.isEmpty())
            return {};
        opt.index = name;
        opt.text = name.data(Qt::DisplayRole).toString();
        opt.features |= QStyleOptionViewItem::HasDisplay;
        const QVariant decoration = name.data(Qt::DecorationRole);
        opt.icon = decoration.canConvert<QIcon>()     ? decoration.value<QIcon>()
                   : decoration.canConvert<QPixmap>() ? QIcon(decoration.value<QPixmap>())
                                                      : QIcon();
        if (!opt.icon.isNull())
            opt.features |= QStyleOptionViewItem::HasDecoration;
        return style()->subElementRect(QStyle::SE_ItemViewItemText, &opt, this);
    }
    const QRect cell = visualRect(index);
    if (cell.isEmpty())
        return {};
    const int lh = fontMetrics().height();
    // Other modes inset the cell by 3 and keep a 6-pixel gap after the image, with the text to its
    // right or below it.
    const QRect inner = cell.adjusted(3, 3, -3, -3);
    const ItemGridLayout::Metrics& metrics = m_layout.metrics();
    if (metrics.textBeside) {
        const int left = inner.left() + metrics.image + 6;
        if (m_mode == ViewMode::Tiles)
            return QRect(left, inner.top() + (inner.height() - 3 * lh) / 2, inner.right() - left,
                         lh);
        return QRect(left, inner.top(), inner.right() - left, inner.height());
    }
    const int top = inner.top() + metrics.image + 6;
    // Text below the image gets at most two lines.
    return QRect(inner.left(), top, inner.width(), std::min(inner.bottom() - top, 2 * lh));
}

QModelIndex ItemGridView::indexAt(const QPoint& point) const
{
    ensureLayout();
    // The hit test works in content coordinates, so the point is shifted by the scroll offsets
    // first.
    const ItemGridLayout::Hit hit = m_layout.hitTest(point + contentOffset());
    if (!hit.onItem())
        return {};
    const QModelIndex item = indexOf({hit.section, hit.k});
    if (!details())
        return item;
    // The header may lag the scroll bar by a moment; place the point by the bar.
    const int column =
        m_header->logicalIndexAt(point.x() + horizontalOffset() - m_header->offset());
    return column < 0 ? QModelIndex() : item.siblingAtColumn(column);
}

int ItemGridView::horizontalOffset() const
{
    return horizontalScrollBar()->value();
}

int ItemGridView::verticalOffset() const
{
    return verticalScrollBar()->value();
}

bool ItemGridView::isIndexHidden(const QModelIndex& index) const
{
    if (details() && m_header->isSectionHidden(index.column()))
        return true;
    // Rows inside collapsed groups, and hidden columns in details, count as hidden.
    return !placeOf(index.row()).isValid();
}

void ItemGridView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    // Rows that came since the last layout need it now, and scroll bars that reach them.
    if (m_layoutDirty && isVisible()) {
        ensureLayout();
        updateGeometries();
    }
    const Place place = index.isValid() ? placeOf(index.row()) : Place{};
    if (!place.isValid())
        return;
    const bool horizontal = m_layout.metrics().horizontal;
    QScrollBar* bar = horizontal ? horizontalScrollBar() : verticalScrollBar();
    const int page = horizontal ? viewport()->width() : viewport()->height();
    using Target = ItemGridLayout::ScrollTarget;
    // Scroll hints map onto the layout's targets; any other hint only ensures that the item is
    // visible.
    const Target target = hint == PositionAtTop      ? Target::Top
                          : hint == PositionAtBottom ? Target::Bottom
                          : hint == PositionAtCenter ? Target::Center
                                                     : Target::EnsureVisible;
    // The layout returns the value unclamped; setValue keeps it within the bar's range.
    const int value = m_layout.scrollValueFor(place, target, bar->value(), page);
    bar->setValue(value);
    if (details() && !m_header->isSectionHidden(index.column())) {
        // Sideways, the cell comes into sight, its left edge first.
        QScrollBar* sideways = horizontalScrollBar();
        const int left = m_header->sectionPosition(index.column());
        const int width = m_header->sectionSize(index.column());
        const int view = viewport()->width();
        // A cell wider than the view shows its left edge; a cell past the right edge is scrolled
        // only far enough to show its right edge.
        if (hint == PositionAtCenter)
            sideways->setValue(left - (view - width) / 2);
        else if (left < sideways->value() || width > view)
            sideways->setValue(left);
        else if (left + width > sideways->value() + view)
            sideways->setValue(left + width - view);
    }
}

void ItemGridView::scrollContentsBy(int dx, int dy)
{
    if (m_header && details())
        m_header->setOffset(horizontalScrollBar()->value());
    QAbstractItemView::scrollContentsBy(dx, dy);
}
