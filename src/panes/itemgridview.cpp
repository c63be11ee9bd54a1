// The item grid view's model, modes, grouping, layout and geometry; input and painting
// are in itemgridviewinput.cpp and itemgridviewpaint.cpp.

#include "panes/itemgridview.h"

#include "panes/itemgridaccessible.h"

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
    m_regroupTimer = new QTimer(this);
    m_regroupTimer->setSingleShot(true);
    m_regroupTimer->setInterval(0);
    connect(m_regroupTimer, &QTimer::timeout, this, [this] { relayout(false); });
}

ItemGridView::~ItemGridView() = default;

void ItemGridView::setModel(QAbstractItemModel* model)
{
    if (this->model())
        disconnect(this->model(), nullptr, this, nullptr);
    QAbstractItemView::setModel(model);
    if (m_header)
        m_header->setModel(model);
    if (model) {
        auto regroup = [this] { scheduleRelayout(true); };
        connect(model, &QAbstractItemModel::rowsInserted, this, regroup);
        connect(model, &QAbstractItemModel::rowsRemoved, this, regroup);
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
                    if (m_grouped && tl.column() <= m_groupColumn && br.column() >= m_groupColumn)
                        scheduleRelayout(true);
                });
        connect(model, &QAbstractItemModel::headerDataChanged, this, regroup);
    }
    scheduleRelayout(true);
}

void ItemGridView::setMode(ViewMode mode)
{
    if (mode == m_mode || !paneview::viewModeFromNumber(int(mode)))
        return;
    m_mode = mode;
    if (details()) {
        makeHeader();
        m_header->show();
    } else if (m_header) {
        m_header->hide();
        setViewportMargins(0, 0, 0, 0);
    }
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    relayout(false);
    if (isVisible() && currentIndex().isValid())
        scrollTo(currentIndex());
}

QHeaderView* ItemGridView::header() const
{
    return details() ? m_header : nullptr;
}

void ItemGridView::makeHeader()
{
    if (m_header)
        return;
    // The same header the ungrouped details view has: movable columns, a click sorts.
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
}

void ItemGridView::setGrouping(bool grouped, int column, bool reversed)
{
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
    scheduleRelayout(regroup);
    // A hidden view lays out when it is shown: a pane keeps a view per mode, and
    // regrouping every one of them would multiply the cost of a change.
    if (!isVisible())
        return;
    ensureLayout();
    updateGeometries();
    viewport()->update();
}

void ItemGridView::showEvent(QShowEvent* event)
{
    QAbstractItemView::showEvent(event);
    if (m_layoutDirty)
        relayout(false);
}

void ItemGridView::scheduleRelayout(bool regroup)
{
    m_layoutDirty = true;
    if (regroup)
        m_groupsDirty = true;
    if (!m_regroupTimer->isActive() && isVisible())
        m_regroupTimer->start();
}

ItemGridView::Metrics ItemGridView::metrics() const
{
    const QFontMetrics fm = fontMetrics();
    const int lh = fm.height();
    const int ch = std::max(1, fm.averageCharWidth());
    Metrics m;
    m.header = lh + 14;
    switch (m_mode) {
    case ViewMode::LargeIcons:
        m.image = 48;
        m.cell = QSize(std::max(100, 13 * ch), 48 + 2 * lh + 16);
        break;
    case ViewMode::Details: {
        // One row per item across every column of the header, as high as the
        // delegate's rows of an icon and a line of text in the ungrouped view.
        QStyleOptionViewItem row;
        initViewItemOption(&row);
        row.features = QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
        row.text = QStringLiteral("Xg");
        const int height =
            style()->sizeFromContents(QStyle::CT_ItemViewItem, &row, QSize(), this).height();
        m.image = row.decorationSize.height();
        m.textBeside = true;
        m.cell = QSize(std::max(1, m_header ? m_header->length() : 0), std::max(height, lh + 2));
        break;
    }
    case ViewMode::SmallIcons:
    case ViewMode::List: {
        // Rows as high as the list view's, which the style sizes for a 16 pixel icon
        // and a line of text.
        QStyleOptionViewItem row;
        initViewItemOption(&row);
        row.features = QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
        row.decorationSize = QSize(16, 16);
        row.text = QStringLiteral("Xg");
        const int height =
            style()->sizeFromContents(QStyle::CT_ItemViewItem, &row, QSize(), this).height();
        m.image = 16;
        m.textBeside = true;
        m.cell = QSize(std::max(170, 24 * ch), std::max(height, lh + 2));
        m.horizontal = m_mode != ViewMode::SmallIcons && !m_grouped;
        break;
    }
    case ViewMode::Thumbnails:
        m.image = 128;
        m.pictures = true;
        m.cell = QSize(128 + 20, 128 + lh + 22);
        break;
    case ViewMode::Tiles:
        m.image = 48;
        m.textBeside = true;
        m.cell = QSize(std::max(250, 32 * ch), std::max(60, 3 * lh + 14));
        break;
    case ViewMode::Filmstrip:
        m.image = 96;
        m.pictures = true;
        m.horizontal = true;
        m.cell = QSize(96 + 18, 96 + lh + 20);
        m.header = std::max(110, 12 * ch);
        m.preview = std::max(0, viewport()->height() - m.cell.height() - 2 * Margin);
        break;
    case ViewMode::Grid:
        m.image = 160;
        m.pictures = true;
        m.borders = true;
        m.cell = QSize(160 + 16, 160 + lh + 20);
        break;
    }
    return m;
}

int ItemGridView::shownEntryCount() const
{
    ensureLayout();
    int count = 0;
    for (const Section& s : m_sections)
        count += (s.group >= 0 ? 1 : 0) + s.count;
    return count;
}

bool ItemGridView::shownEntry(int i, int* group, int* row) const
{
    ensureLayout();
    if (i < 0)
        return false;
    for (int s = 0; s < m_sections.size(); ++s) {
        const Section& sec = m_sections[s];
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
            *row = rowAt(s, i);
            return true;
        }
        i -= sec.count;
    }
    return false;
}

int ItemGridView::shownEntryOf(int group, int row) const
{
    ensureLayout();
    int section = -1, k = -1;
    if (row >= 0) {
        if (!placeOf(row, &section, &k))
            return -1;
    } else {
        if (!m_grouped || group < 0 || group >= m_sections.size())
            return -1;
        section = group;
    }
    int at = 0;
    for (int s = 0; s < section; ++s)
        at += (m_sections[s].group >= 0 ? 1 : 0) + m_sections[s].count;
    const bool header = m_sections[section].group >= 0;
    return row < 0 ? at : at + (header ? 1 : 0) + k;
}

QString ItemGridView::groupHeaderText(int group) const
{
    ensureLayout();
    if (!m_grouped || group < 0 || group >= m_grouping.groupCount())
        return QString();
    const ItemGroup& g = m_grouping.group(group);
    return QStringLiteral("%1 (%2)").arg(g.key.caption).arg(g.rows.size());
}

QSize ItemGridView::cellSize() const
{
    ensureLayout();
    return m_metrics.cell;
}

int ItemGridView::crossStart() const
{
    if (details())
        return 0; // rows begin under the header's first column
    return m_mode == ViewMode::Filmstrip ? m_metrics.preview + Margin : Margin;
}

int ItemGridView::lineExtent() const
{
    return m_metrics.horizontal ? m_metrics.cell.width() : m_metrics.cell.height();
}

int ItemGridView::crossCell() const
{
    return m_metrics.horizontal ? m_metrics.cell.height() : m_metrics.cell.width();
}

void ItemGridView::ensureLayout() const
{
    if (m_layoutDirty)
        const_cast<ItemGridView*>(this)->doLayout();
}

void ItemGridView::doLayout()
{
    m_layoutDirty = false;
    ++m_layoutGeneration;
    QAbstractItemModel* m = model();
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
    m_metrics = metrics();
    m_sections.clear();
    const int rows = m ? m->rowCount(rootIndex()) : 0;

    if (m_metrics.horizontal) {
        const int cross = m_mode == ViewMode::Filmstrip ? m_metrics.cell.height()
                                                        : viewport()->height() - 2 * Margin;
        m_perLine = std::max(1, cross / m_metrics.cell.height());
    } else {
        m_perLine = details()
                        ? 1
                        : std::max(1, (viewport()->width() - 2 * Margin) / m_metrics.cell.width());
    }
    const int line = lineExtent();
    int at = Margin;
    auto add = [&](int group, int count, bool header) {
        Section s;
        s.group = group;
        s.start = at;
        s.headerExtent = header ? m_metrics.header : 0;
        s.count = count;
        s.lines = (count + m_perLine - 1) / m_perLine;
        m_sections.append(s);
        at += s.headerExtent + s.lines * line + (header ? Margin : 0);
    };
    if (m_grouped && !m_grouping.isEmpty()) {
        for (int g = 0; g < m_grouping.groupCount(); ++g) {
            const ItemGroup& group = m_grouping.group(g);
            add(g, group.collapsed ? 0 : int(group.rows.size()), true);
        }
    } else if (!m_grouped) {
        add(-1, rows, false);
    }
    m_contentExtent = at + Margin;
}

void ItemGridView::updateGeometries()
{
    if (!isVisible() && m_layoutDirty) {
        // Laid out, and the scroll bars set, once shown.
        QAbstractItemView::updateGeometries();
        return;
    }
    ensureLayout();
    QScrollBar* along = m_metrics.horizontal ? horizontalScrollBar() : verticalScrollBar();
    QScrollBar* across = m_metrics.horizontal ? verticalScrollBar() : horizontalScrollBar();
    const int page = m_metrics.horizontal ? viewport()->width() : viewport()->height();
    if (details()) {
        // Rows wider than the view scroll sideways under the header, which follows.
        const int margin = m_header->isHidden() ? 0 : m_header->sizeHint().height();
        setViewportMargins(0, margin, 0, 0);
        const QRect area = viewport()->geometry();
        m_header->setGeometry(area.left(), area.top() - margin, area.width(), margin);
        across->setSingleStep(20);
        across->setPageStep(std::max(1, area.width()));
        across->setRange(0, std::max(0, m_header->length() - area.width()));
        m_header->setOffset(across->value());
    } else {
        across->setRange(0, 0);
    }
    along->setSingleStep(std::max(1, lineExtent() / 2));
    along->setPageStep(std::max(1, page));
    along->setRange(0, std::max(0, m_contentExtent - page));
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

int ItemGridView::rowAt(int section, int k) const
{
    const Section& s = m_sections[section];
    return s.group < 0 ? k : m_grouping.group(s.group).rows[k];
}

bool ItemGridView::placeOf(int row, int* section, int* k) const
{
    ensureLayout();
    if (m_sections.isEmpty() || row < 0)
        return false;
    if (m_sections[0].group < 0) {
        if (row >= m_sections[0].count)
            return false;
        *section = 0;
        *k = row;
        return true;
    }
    const int g = m_grouping.groupOfRow(row);
    if (g < 0 || g >= m_sections.size() || m_grouping.isCollapsed(g))
        return false;
    *section = g;
    *k = m_grouping.positionInGroup(row);
    return true;
}

QRect ItemGridView::itemRectContent(int section, int k) const
{
    const Section& s = m_sections[section];
    const int lineNo = k / m_perLine;
    const int slot = k % m_perLine;
    const int main = s.start + s.headerExtent + lineNo * lineExtent();
    if (m_metrics.horizontal)
        return QRect(QPoint(main, crossStart() + slot * crossCell()), m_metrics.cell);
    return QRect(QPoint(crossStart() + slot * crossCell(), main), m_metrics.cell);
}

QRect ItemGridView::headerRectContent(int section) const
{
    const Section& s = m_sections[section];
    if (m_metrics.horizontal)
        return QRect(s.start, crossStart(), s.headerExtent, m_perLine * crossCell());
    // Across the view, wherever the rows are scrolled sideways: the caption stays in sight.
    return QRect(horizontalOffset(), s.start, viewport()->width(), s.headerExtent);
}

QPoint ItemGridView::contentOffset() const
{
    return QPoint(horizontalOffset(), verticalOffset());
}

int ItemGridView::sectionAtMain(int main) const
{
    // The last section that starts at or before main.
    auto it = std::upper_bound(m_sections.begin(), m_sections.end(), main,
                               [](int v, const Section& s) { return v < s.start; });
    return int(it - m_sections.begin()) - 1;
}

bool ItemGridView::hitTest(const QPoint& content, int* section, int* k, bool* onHeader) const
{
    ensureLayout();
    *k = -1;
    *onHeader = false;
    const int main = m_metrics.horizontal ? content.x() : content.y();
    const int cross =
        m_metrics.horizontal ? content.y() - crossStart() : content.x() - crossStart();
    const int s = sectionAtMain(main);
    if (s < 0)
        return false;
    *section = s;
    const Section& sec = m_sections[s];
    const int inside = main - sec.start;
    if (inside < sec.headerExtent) {
        *onHeader = cross >= 0 || !m_metrics.horizontal;
        return *onHeader;
    }
    if (cross < 0)
        return false;
    const int lineNo = (inside - sec.headerExtent) / lineExtent();
    const int slot = cross / crossCell();
    if (lineNo >= sec.lines || slot >= m_perLine)
        return false;
    const int item = lineNo * m_perLine + slot;
    if (item >= sec.count)
        return false;
    *k = item;
    return true;
}

QModelIndex ItemGridView::modelIndex(int row) const
{
    return model() ? model()->index(row, 0, rootIndex()) : QModelIndex();
}

QRect ItemGridView::visualRect(const QModelIndex& index) const
{
    int s, k;
    if (!index.isValid() || !placeOf(index.row(), &s, &k))
        return {};
    const QRect item = itemRectContent(s, k).translated(-contentOffset());
    if (!details())
        return item;
    // A cell: the row's extent in the column's place in the header.
    const int column = index.column();
    if (column < 0 || column >= m_header->count() || m_header->isSectionHidden(column))
        return {};
    return QRect(m_header->sectionPosition(column) - horizontalOffset(), item.top(),
                 m_header->sectionSize(column), item.height());
}

QRect ItemGridView::groupHeaderRect(int group) const
{
    ensureLayout();
    if (!m_grouped || group < 0 || group >= m_sections.size())
        return {};
    return headerRectContent(group).translated(-contentOffset());
}

QRect ItemGridView::textRect(const QModelIndex& index) const
{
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
    const QRect inner = cell.adjusted(3, 3, -3, -3);
    if (m_metrics.textBeside) {
        const int left = inner.left() + m_metrics.image + 6;
        if (m_mode == ViewMode::Tiles)
            return QRect(left, inner.top() + (inner.height() - 3 * lh) / 2, inner.right() - left,
                         lh);
        return QRect(left, inner.top(), inner.right() - left, inner.height());
    }
    const int top = inner.top() + m_metrics.image + 6;
    return QRect(inner.left(), top, inner.width(), std::min(inner.bottom() - top, 2 * lh));
}

QModelIndex ItemGridView::indexAt(const QPoint& point) const
{
    int s, k;
    bool header;
    if (!hitTest(point + contentOffset(), &s, &k, &header) || k < 0)
        return {};
    const QModelIndex item = modelIndex(rowAt(s, k));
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
    int s, k;
    return !placeOf(index.row(), &s, &k);
}

void ItemGridView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    int s, k;
    if (!index.isValid() || !placeOf(index.row(), &s, &k))
        return;
    const QRect r = itemRectContent(s, k);
    QScrollBar* bar = m_metrics.horizontal ? horizontalScrollBar() : verticalScrollBar();
    const int page = m_metrics.horizontal ? viewport()->width() : viewport()->height();
    const int lo = m_metrics.horizontal ? r.left() : r.top();
    const int hi = m_metrics.horizontal ? r.right() : r.bottom();
    // Keep the group's header in sight with the group's first line.
    const int headerLo = k < m_perLine ? m_sections[s].start : lo;
    int value = bar->value();
    switch (hint) {
    case PositionAtTop:
        value = headerLo;
        break;
    case PositionAtBottom:
        value = hi - page + 1;
        break;
    case PositionAtCenter:
        value = (lo + hi) / 2 - page / 2;
        break;
    case EnsureVisible:
        if (headerLo < value)
            value = headerLo;
        else if (hi >= value + page)
            value = hi - page + 1;
        break;
    }
    bar->setValue(value);
    if (details() && !m_header->isSectionHidden(index.column())) {
        // Sideways, the cell comes into sight, its left edge first.
        QScrollBar* sideways = horizontalScrollBar();
        const int left = m_header->sectionPosition(index.column());
        const int width = m_header->sectionSize(index.column());
        const int view = viewport()->width();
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
