#include "panes/itemgridview.h"

#include "shell/folderroles.h"
#include "shell/thumbnailer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <QStyleOptionRubberBand>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QTimer>
#include <algorithm>

namespace {

constexpr int Margin = 6;

// Up to maxLines lines of text broken at word boundaries (anywhere when a word is too
// long), the last line elided.
void drawWrapped(QPainter& p, const QRect& rect, const QString& text, int maxLines,
                 Qt::Alignment align)
{
    const QFontMetrics fm(p.font());
    QTextLayout layout(text, p.font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int y = rect.top();
    for (int n = 0; n < maxLines; ++n) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(rect.width());
        QString part = text.mid(line.textStart(), line.textLength());
        const bool last = n == maxLines - 1 && line.textStart() + line.textLength() < text.size();
        if (last)
            part = fm.elidedText(text.mid(line.textStart()), Qt::ElideRight, rect.width());
        p.drawText(QRect(rect.left(), y, rect.width(), fm.height()), int(align) | Qt::TextSingleLine,
                   part.trimmed());
        y += fm.height();
    }
    layout.endLayout();
}

QPixmap iconPixmap(const QModelIndex& index, int edge, const QWidget* widget)
{
    const QVariant decoration = index.data(Qt::DecorationRole);
    if (decoration.canConvert<QIcon>()) {
        const QIcon icon = decoration.value<QIcon>();
        if (!icon.isNull())
            return icon.pixmap(QSize(edge, edge), widget->devicePixelRatioF());
    }
    if (decoration.canConvert<QPixmap>())
        return decoration.value<QPixmap>().scaled(edge, edge, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // The style makes its standard icons anew from image files on every call; an item
    // without an icon of its own is painted often enough to keep them.
    static const QIcon folderIcon = widget->style()->standardIcon(QStyle::SP_DirIcon);
    static const QIcon fileIcon = widget->style()->standardIcon(QStyle::SP_FileIcon);
    const QIcon& fallback = index.data(FolderRole::IsFolder).toBool() ? folderIcon : fileIcon;
    return fallback.pixmap(QSize(edge, edge), widget->devicePixelRatioF());
}

void drawCentered(QPainter& p, const QRect& box, const QPixmap& pixmap)
{
    const QSizeF logical = pixmap.deviceIndependentSize();
    const QPointF at(box.left() + (box.width() - logical.width()) / 2.0,
                     box.top() + (box.height() - logical.height()) / 2.0);
    p.drawPixmap(at, pixmap);
}

int columnOfKind(const QAbstractItemModel* model, ColumnKind kind)
{
    for (int c = 1; c < model->columnCount(); ++c)
        if (model->headerData(c, Qt::Horizontal, ColumnKindRole).toInt() == int(kind)
            && model->headerData(c, Qt::Horizontal, ColumnKindRole).isValid())
            return c;
    return -1;
}

int columnTitled(const QAbstractItemModel* model, const QString& title)
{
    for (int c = 1; c < model->columnCount(); ++c)
        if (model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == title)
            return c;
    return -1;
}

} // namespace

ItemGridView::ItemGridView(QWidget* parent) : QAbstractItemView(parent)
{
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

void ItemGridView::setMode(int mode)
{
    if (mode == m_mode || !paneview::isValid(mode))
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
    connect(m_header, &QHeaderView::sortIndicatorChanged, this, [this](int column, Qt::SortOrder order) {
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
    case PaneView::LargeIcons:
        m.image = 48;
        m.cell = QSize(std::max(100, 13 * ch), 48 + 2 * lh + 16);
        break;
    case PaneView::Details:
    {
        // One row per item across every column of the header, as high as the
        // delegate's rows of an icon and a line of text in the ungrouped view.
        QStyleOptionViewItem row;
        initViewItemOption(&row);
        row.features = QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
        row.text = QStringLiteral("Xg");
        const int height = style()->sizeFromContents(QStyle::CT_ItemViewItem, &row, QSize(), this).height();
        m.image = row.decorationSize.height();
        m.textBeside = true;
        m.cell = QSize(std::max(1, m_header ? m_header->length() : 0), std::max(height, lh + 2));
        break;
    }
    case PaneView::SmallIcons:
    case PaneView::List:
        m.image = 16;
        m.textBeside = true;
        m.cell = QSize(std::max(170, 24 * ch), std::max(20, lh + 6));
        m.horizontal = m_mode != PaneView::SmallIcons && !m_grouped;
        break;
    case PaneView::Thumbnails:
        m.image = 128;
        m.pictures = true;
        m.cell = QSize(128 + 20, 128 + lh + 22);
        break;
    case PaneView::Tiles:
        m.image = 48;
        m.textBeside = true;
        m.cell = QSize(std::max(250, 32 * ch), std::max(60, 3 * lh + 14));
        break;
    case PaneView::Filmstrip:
        m.image = 96;
        m.pictures = true;
        m.horizontal = true;
        m.cell = QSize(96 + 18, 96 + lh + 20);
        m.header = std::max(110, 12 * ch);
        m.preview = std::max(0, viewport()->height() - m.cell.height() - 2 * Margin);
        break;
    case PaneView::Grid:
        m.image = 160;
        m.pictures = true;
        m.borders = true;
        m.cell = QSize(160 + 16, 160 + lh + 20);
        break;
    }
    return m;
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
    return m_mode == PaneView::Filmstrip ? m_metrics.preview + Margin : Margin;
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
        const int cross = m_mode == PaneView::Filmstrip ? m_metrics.cell.height()
                                                        : viewport()->height() - 2 * Margin;
        m_perLine = std::max(1, cross / m_metrics.cell.height());
    } else {
        m_perLine = details() ? 1 : std::max(1, (viewport()->width() - 2 * Margin) / m_metrics.cell.width());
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
    const int cross = m_metrics.horizontal ? content.y() - crossStart() : content.x() - crossStart();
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
        if (m_mode == PaneView::Tiles)
            return QRect(left, inner.top() + (inner.height() - 3 * lh) / 2, inner.right() - left, lh);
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
    const int column = m_header->logicalIndexAt(point.x() + horizontalOffset() - m_header->offset());
    return column < 0 ? QModelIndex() : item.siblingAtColumn(column);
}

// Type-ahead goes through the items in the order they are shown, which grouping makes
// differ from the model's, and finds names whichever cell of a details row is current.
// As in every Qt view: keys typed in quick succession make one prefix, and typing one
// letter again steps to the next name that begins with it.
void ItemGridView::keyboardSearch(const QString& search)
{
    ensureLayout();
    const bool fresh = search.isEmpty() || !m_typeAheadClock.isValid()
                       || m_typeAheadClock.elapsed() > QApplication::keyboardInputInterval();
    m_typeAheadClock.start();
    m_typeAhead = fresh ? search : m_typeAhead + search;
    if (m_typeAhead.isEmpty())
        return;
    const bool sameKey = m_typeAhead.size() > 1 && m_typeAhead.count(m_typeAhead.back()) == m_typeAhead.size();
    const QString prefix = sameKey ? QString(m_typeAhead.front()) : m_typeAhead;

    const QModelIndex first = firstShown();
    const QModelIndex last = lastShown();
    const auto next = [&](const QModelIndex& from) { return from == last ? first : stepVisual(from, 1); };
    const QModelIndex current = currentIndex();
    const bool fromCurrent = current.isValid() && !isIndexHidden(current.siblingAtColumn(0));
    QModelIndex at = fromCurrent ? current.siblingAtColumn(0) : first;
    if (!at.isValid())
        return;
    if (fromCurrent && (fresh || sameKey))
        at = next(at);
    qsizetype shown = 0;
    for (const Section& section : std::as_const(m_sections))
        shown += section.count;
    for (qsizetype n = 0; n < shown; ++n, at = next(at)) {
        if (at.data(Qt::DisplayRole).toString().startsWith(prefix, Qt::CaseInsensitive)) {
            setCurrentIndex(at);
            return;
        }
    }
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
    case PositionAtTop: value = headerLo; break;
    case PositionAtBottom: value = hi - page + 1; break;
    case PositionAtCenter: value = (lo + hi) / 2 - page / 2; break;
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

// ---- keyboard ------------------------------------------------------------------

QModelIndex ItemGridView::firstShown() const
{
    ensureLayout();
    for (int s = 0; s < m_sections.size(); ++s)
        if (m_sections[s].count > 0)
            return modelIndex(rowAt(s, 0));
    return {};
}

QModelIndex ItemGridView::lastShown() const
{
    ensureLayout();
    for (int s = int(m_sections.size()) - 1; s >= 0; --s)
        if (m_sections[s].count > 0)
            return modelIndex(rowAt(s, m_sections[s].count - 1));
    return {};
}

QModelIndex ItemGridView::stepVisual(const QModelIndex& from, int steps) const
{
    int s, k;
    if (!placeOf(from.row(), &s, &k))
        return firstShown();
    k += steps;
    while (k < 0) {
        if (--s < 0)
            return firstShown();
        k += m_sections[s].count;
    }
    while (k >= m_sections[s].count) {
        k -= m_sections[s].count;
        if (++s >= m_sections.size())
            return lastShown();
    }
    return modelIndex(rowAt(s, k));
}

// Moves by whole lines: within a group by one line, across groups onto the nearest
// line of the next shown group, keeping the item's slot where that line has one.
QModelIndex ItemGridView::stepLine(const QModelIndex& from, int lines) const
{
    int s, k;
    if (!placeOf(from.row(), &s, &k))
        return firstShown();
    const int slot = k % m_perLine;
    int lineNo = k / m_perLine + lines;
    while (lineNo < 0) {
        do {
            if (--s < 0)
                return firstShown();
        } while (m_sections[s].count == 0);
        lineNo += m_sections[s].lines;
    }
    while (lineNo >= m_sections[s].lines) {
        lineNo -= m_sections[s].lines;
        do {
            if (++s >= m_sections.size())
                return lastShown();
        } while (m_sections[s].count == 0);
    }
    const int item = std::min(lineNo * m_perLine + slot, m_sections[s].count - 1);
    return modelIndex(rowAt(s, item));
}

QModelIndex ItemGridView::moveCursor(CursorAction action, Qt::KeyboardModifiers)
{
    ensureLayout();
    const QModelIndex current = currentIndex();
    if (!current.isValid() || isIndexHidden(current))
        return firstShown();
    const bool sideways = m_metrics.horizontal;
    const int page = std::max(1, (sideways ? viewport()->width() : viewport()->height()) / lineExtent());
    if (details()) {
        // Rows go up and down in the current cell's column; left and right scroll.
        QModelIndex to;
        switch (action) {
        case MoveLeft:
        case MoveRight:
            horizontalScrollBar()->triggerAction(action == MoveLeft ? QAbstractSlider::SliderSingleStepSub
                                                                    : QAbstractSlider::SliderSingleStepAdd);
            return current;
        case MoveUp:
        case MovePrevious: to = stepLine(current, -1); break;
        case MoveDown:
        case MoveNext: to = stepLine(current, 1); break;
        case MoveHome: to = firstShown(); break;
        case MoveEnd: to = lastShown(); break;
        case MovePageUp: to = stepLine(current, -page); break;
        case MovePageDown: to = stepLine(current, page); break;
        }
        return to.isValid() ? to.siblingAtColumn(current.column()) : to;
    }
    switch (action) {
    case MoveLeft: return sideways ? stepLine(current, -1) : stepVisual(current, -1);
    case MoveRight: return sideways ? stepLine(current, 1) : stepVisual(current, 1);
    case MoveUp: return sideways ? stepVisual(current, -1) : stepLine(current, -1);
    case MoveDown: return sideways ? stepVisual(current, 1) : stepLine(current, 1);
    case MovePrevious: return stepVisual(current, -1);
    case MoveNext: return stepVisual(current, 1);
    case MoveHome: return firstShown();
    case MoveEnd: return lastShown();
    case MovePageUp: return stepLine(current, -page);
    case MovePageDown: return stepLine(current, page);
    }
    return current;
}

// ---- selection -----------------------------------------------------------------

qsizetype ItemGridView::ordinalOf(int row) const
{
    int s, k;
    if (!placeOf(row, &s, &k))
        return -1;
    qsizetype ordinal = k;
    for (int i = 0; i < s; ++i)
        ordinal += m_sections[i].count;
    return ordinal;
}

void ItemGridView::keyPressEvent(QKeyEvent* event)
{
    m_keySelecting = true;
    QAbstractItemView::keyPressEvent(event);
    m_keySelecting = false;
}

void ItemGridView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command)
{
    ensureLayout();
    if (!selectionModel() || !model())
        return;
    QList<int> rows;
    // Shift with a cursor key reaches here with a rectangle from the centre of the
    // anchor item to the centre of the new current one. Like a file manager, select
    // every item shown between the two rather than those inside the rectangle.
    const QModelIndex from = m_keySelecting ? indexAt(rect.topLeft()) : QModelIndex();
    const QModelIndex to = m_keySelecting ? indexAt(rect.bottomRight()) : QModelIndex();
    if (from.isValid() && to.isValid()) {
        qsizetype a = ordinalOf(from.row()), b = ordinalOf(to.row());
        if (a > b)
            std::swap(a, b);
        qsizetype ordinal = 0;
        for (int s = 0; s < m_sections.size() && ordinal <= b; ++s) {
            const Section& sec = m_sections[s];
            for (int k = std::max<qsizetype>(0, a - ordinal); k < sec.count && ordinal + k <= b; ++k)
                rows.append(rowAt(s, k));
            ordinal += sec.count;
        }
    } else {
        rowsInRect(rect, &rows);
    }
    std::sort(rows.begin(), rows.end());
    QItemSelection selection;
    const int lastColumn = model()->columnCount(rootIndex()) - 1;
    for (int i = 0; i < rows.size();) {
        int j = i;
        while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1)
            ++j;
        selection.select(model()->index(rows[i], 0, rootIndex()),
                         model()->index(rows[j], std::max(0, lastColumn), rootIndex()));
        i = j + 1;
    }
    selectionModel()->select(selection, command);
}

void ItemGridView::rowsInRect(const QRect& rect, QList<int>* out) const
{
    QList<int>& rows = *out;
    const QRect area = rect.normalized().translated(contentOffset());
    const bool horizontal = m_metrics.horizontal;
    const int mainLo = horizontal ? area.left() : area.top();
    const int mainHi = horizontal ? area.right() : area.bottom();
    const int crossLo = (horizontal ? area.top() : area.left()) - crossStart();
    const int crossHi = (horizontal ? area.bottom() : area.right()) - crossStart();
    const int slotLo = std::max(0, crossLo / crossCell());
    const int slotHi = std::min(m_perLine - 1, crossHi < 0 ? -1 : crossHi / crossCell());

    for (int s = std::max(0, sectionAtMain(mainLo)); s < m_sections.size(); ++s) {
        const Section& sec = m_sections[s];
        if (sec.start > mainHi)
            break;
        if (sec.count == 0 || slotLo > slotHi)
            continue;
        const int first = sec.start + sec.headerExtent;
        const int lineLo = std::max(0, (mainLo - first) / lineExtent());
        const int lineHi = std::min(sec.lines - 1, (mainHi - first) / lineExtent());
        if (mainHi < first)
            continue;
        for (int l = lineLo; l <= lineHi; ++l)
            for (int slot = slotLo; slot <= slotHi; ++slot) {
                const int k = l * m_perLine + slot;
                if (k < sec.count)
                    rows.append(rowAt(s, k));
            }
    }
}

QRegion ItemGridView::visualRegionForSelection(const QItemSelection&) const
{
    // Selections may hold thousands of scattered rows; repainting the visible area
    // costs less than finding each one.
    return QRegion(viewport()->rect());
}

void ItemGridView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QAbstractItemView::currentChanged(current, previous);
    if (m_mode == PaneView::Filmstrip)
        viewport()->update();
}

bool ItemGridView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    const bool editing = QAbstractItemView::edit(index, trigger, event);
    if (editing)
        placeEditor();
    return editing;
}

void ItemGridView::updateEditorGeometries()
{
    QAbstractItemView::updateEditorGeometries();
    placeEditor();
}

void ItemGridView::placeEditor()
{
    // In details the delegate places the editor over the name cell, as in a tree.
    if (state() != EditingState || details())
        return;
    const QRect r = textRect(currentIndex());
    if (r.isEmpty())
        return;
    for (auto* editor : viewport()->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly)) {
        const int h = std::max(r.height(), editor->sizeHint().height());
        editor->setGeometry(r.x(), r.y() + (r.height() - h) / 2, std::max(r.width(), 60), h);
    }
}

// ---- mouse ---------------------------------------------------------------------

void ItemGridView::mousePressEvent(QMouseEvent* event)
{
    int s, k;
    bool header;
    const QPoint content = event->position().toPoint() + contentOffset();
    if (event->button() == Qt::LeftButton && hitTest(content, &s, &k, &header) && header
        && m_grouped) {
        setGroupCollapsed(m_sections[s].group, !m_grouping.isCollapsed(m_sections[s].group));
        event->accept();
        return;
    }
    m_pressContent = content;
    m_rubberBand = false;
    QAbstractItemView::mousePressEvent(event);
}

void ItemGridView::mouseMoveEvent(QMouseEvent* event)
{
    QModelIndex hover = indexAt(event->position().toPoint());
    if (details() && hover.isValid())
        hover = hover.siblingAtColumn(0); // the whole row shows the pointer
    if (hover != m_hover) {
        m_hover = hover;
        viewport()->update();
    }
    QAbstractItemView::mouseMoveEvent(event);
    if (state() == DragSelectingState) {
        m_rubberBand = true;
        m_rubberEnd = event->position().toPoint();
        viewport()->update();
    }
}

void ItemGridView::mouseReleaseEvent(QMouseEvent* event)
{
    QAbstractItemView::mouseReleaseEvent(event);
    if (m_rubberBand) {
        m_rubberBand = false;
        viewport()->update();
    }
}

void ItemGridView::leaveEvent(QEvent* event)
{
    QAbstractItemView::leaveEvent(event);
    if (m_hover.isValid()) {
        m_hover = QPersistentModelIndex();
        viewport()->update();
    }
}

void ItemGridView::wheelEvent(QWheelEvent* event)
{
    // Views that scroll sideways take the ordinary wheel sideways too.
    if (m_metrics.horizontal && event->angleDelta().x() == 0) {
        QWheelEvent sideways(event->position(), event->globalPosition(), event->pixelDelta().transposed(),
                             event->angleDelta().transposed(), event->buttons(), event->modifiers(),
                             event->phase(), event->inverted(), event->source());
        QApplication::sendEvent(horizontalScrollBar(), &sideways);
        event->setAccepted(sideways.isAccepted());
        return;
    }
    QAbstractItemView::wheelEvent(event);
}

// ---- painting ------------------------------------------------------------------

Thumbnailer* ItemGridView::thumbnailer(bool large)
{
    Thumbnailer*& t = large ? m_largeThumbs : m_thumbs;
    if (!t) {
        t = new Thumbnailer(large ? ThumbnailCache::Size::Large : ThumbnailCache::Size::Normal,
                            ThumbnailCache(), this);
        connect(t, &Thumbnailer::thumbnailReady, viewport(), qOverload<>(&QWidget::update));
    }
    return t;
}

QImage ItemGridView::pictureFor(const QModelIndex& index, bool large)
{
    if (index.data(FolderRole::IsFolder).toBool())
        return {};
    if (!index.data(FolderRole::MimeType).toString().startsWith(QLatin1String("image/")))
        return {};
    const QString path = index.data(FolderRole::ParsingName).toString();
    if (!path.startsWith(QLatin1Char('/')))
        return {};
    return thumbnailer(large)->thumbnail(path);
}

void ItemGridView::paintHeader(QPainter& p, int section, const QRect& rect)
{
    const ItemGroup& group = m_grouping.group(m_sections[section].group);
    const QPalette& pal = palette();
    const QString text = QStringLiteral("%1 (%2)").arg(group.key.caption).arg(group.rows.size());
    QStyleOption arrow;
    arrow.initFrom(this);
    const int a = fontMetrics().height() * 2 / 3;
    QFont bold = font();
    bold.setBold(true);
    p.save();
    p.setFont(bold);
    p.setPen(pal.color(QPalette::Link));
    if (m_metrics.horizontal) {
        const QRect box = rect.adjusted(2, 2, -2, -2);
        p.setPen(pal.color(QPalette::Mid));
        p.drawRect(box.adjusted(0, 0, -1, -1));
        arrow.rect = QRect(box.left() + 4, box.top() + 6, a, a);
        style()->drawPrimitive(group.collapsed ? QStyle::PE_IndicatorArrowRight : QStyle::PE_IndicatorArrowDown,
                               &arrow, &p, this);
        p.setPen(pal.color(QPalette::Link));
        drawWrapped(p, box.adjusted(4, 8 + a, -4, -4), text, 4, Qt::AlignLeft);
    } else {
        arrow.rect = QRect(rect.left() + Margin, rect.top() + (rect.height() - a) / 2, a, a);
        style()->drawPrimitive(group.collapsed ? QStyle::PE_IndicatorArrowRight : QStyle::PE_IndicatorArrowDown,
                               &arrow, &p, this);
        const QRect textBox(arrow.rect.right() + 6, rect.top(), rect.width() - a - 3 * Margin, rect.height());
        const QString shown = fontMetrics().elidedText(text, Qt::ElideRight, textBox.width());
        p.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter, shown);
        const int textRight = textBox.left() + QFontMetrics(bold).horizontalAdvance(shown) + 8;
        p.setPen(pal.color(QPalette::Mid));
        const int y = rect.top() + rect.height() / 2;
        if (textRight < rect.right() - Margin)
            p.drawLine(textRight, y, rect.right() - Margin, y);
    }
    p.restore();
}

void ItemGridView::paintItem(QPainter& p, const QModelIndex& index, const QRect& cell)
{
    QStyleOptionViewItem opt;
    initViewItemOption(&opt);
    opt.rect = cell.adjusted(2, 2, -2, -2);
    opt.index = index;
    const bool selected = selectionModel() && selectionModel()->isSelected(index);
    if (selected)
        opt.state |= QStyle::State_Selected;
    if (index == currentIndex() && hasFocus())
        opt.state |= QStyle::State_HasFocus;
    if (index == m_hover)
        opt.state |= QStyle::State_MouseOver;
    opt.showDecorationSelected = true;
    opt.viewItemPosition = QStyleOptionViewItem::OnlyOne;

    if (m_metrics.borders) {
        p.save();
        p.setPen(palette().color(QPalette::Mid));
        p.drawRect(cell.adjusted(0, 0, -1, -1));
        p.restore();
    }
    style()->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, &p, this);
    if (opt.state & QStyle::State_HasFocus && !selected) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(opt);
        focus.rect = opt.rect;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
    }

    const QRect inner = cell.adjusted(3, 3, -3, -3);
    const int edge = m_metrics.image;
    const QString name = index.data(Qt::DisplayRole).toString();
    p.setPen(palette().color(selected ? QPalette::HighlightedText : QPalette::Text));

    if (m_metrics.textBeside) {
        const QRect box(inner.left(), inner.top() + (inner.height() - edge) / 2, edge, edge);
        drawCentered(p, box, iconPixmap(index, edge, this));
        const QRect text = textRect(index);
        if (m_mode == PaneView::Tiles) {
            const int lh = fontMetrics().height();
            QRect line = text;
            p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                       fontMetrics().elidedText(name, Qt::ElideMiddle, line.width()));
            QAbstractItemModel* m = model();
            const int typeColumn = columnTitled(m, QStringLiteral("类型"));
            QString type = typeColumn >= 0 ? m->index(index.row(), typeColumn, rootIndex()).data().toString()
                                           : QString();
            if (type.isEmpty())
                type = index.data(FolderRole::MimeType).toString();
            const int sizeColumn = columnOfKind(m, ColumnKind::Size);
            const QString size = sizeColumn >= 0 ? m->index(index.row(), sizeColumn, rootIndex()).data().toString()
                                                 : QString();
            p.setPen(palette().color(selected ? QPalette::HighlightedText : QPalette::PlaceholderText));
            line.translate(0, lh);
            p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, fontMetrics().elidedText(type, Qt::ElideRight, line.width()));
            line.translate(0, lh);
            p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, fontMetrics().elidedText(size, Qt::ElideRight, line.width()));
        } else {
            p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                       fontMetrics().elidedText(name, Qt::ElideMiddle, text.width()));
        }
        return;
    }

    const QRect box(inner.left() + (inner.width() - edge) / 2, inner.top() + 2, edge, edge);
    QImage picture;
    if (m_metrics.pictures)
        picture = pictureFor(index, m_mode == PaneView::Grid);
    if (!picture.isNull()) {
        const QImage scaled = picture.width() > edge || picture.height() > edge
                                  ? picture.scaled(edge, edge, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                  : picture;
        const QPoint at(box.left() + (edge - scaled.width()) / 2, box.top() + (edge - scaled.height()) / 2);
        p.drawImage(at, scaled);
    } else {
        // Files without a picture show their icon at a size that still reads as an icon.
        const int iconEdge = m_metrics.pictures ? std::min(edge, 64) : edge;
        drawCentered(p, box, iconPixmap(index, iconEdge, this));
    }
    const QRect text = textRect(index);
    drawWrapped(p, text, name, m_metrics.pictures ? 1 : 2, Qt::AlignHCenter);
}

void ItemGridView::paintRow(QPainter& p, int row, const QRect& rowRect, const QRect& clip)
{
    QStyleOptionViewItem base;
    initViewItemOption(&base);
    base.showDecorationSelected = true;
    if (row == m_hover.row() && m_hover.isValid())
        base.state |= QStyle::State_MouseOver;
    int firstVisual = -1, lastVisual = -1;
    for (int v = 0; v < m_header->count(); ++v)
        if (!m_header->isSectionHidden(m_header->logicalIndex(v))) {
            if (firstVisual < 0)
                firstVisual = v;
            lastVisual = v;
        }
    const int offset = horizontalOffset();
    for (int v = firstVisual; v >= 0 && v <= lastVisual; ++v) {
        const int column = m_header->logicalIndex(v);
        if (m_header->isSectionHidden(column))
            continue;
        const QRect cell(m_header->sectionPosition(column) - offset, rowRect.top(), m_header->sectionSize(column),
                         rowRect.height());
        if (!cell.intersects(clip))
            continue;
        QStyleOptionViewItem opt = base;
        opt.rect = cell;
        const QModelIndex index = model()->index(row, column, rootIndex());
        opt.index = index;
        if (selectionModel() && selectionModel()->isSelected(index))
            opt.state |= QStyle::State_Selected;
        opt.viewItemPosition = firstVisual == lastVisual ? QStyleOptionViewItem::OnlyOne
                               : v == firstVisual        ? QStyleOptionViewItem::Beginning
                               : v == lastVisual         ? QStyleOptionViewItem::End
                                                         : QStyleOptionViewItem::Middle;
        itemDelegateForIndex(index)->paint(&p, opt, index);
    }
    // One focus frame around the current row's cells, as a tree showing all columns does.
    if (hasFocus() && currentIndex().isValid() && currentIndex().row() == row && firstVisual >= 0) {
        const int left = m_header->sectionPosition(m_header->logicalIndex(firstVisual)) - offset;
        const int right = m_header->sectionPosition(m_header->logicalIndex(lastVisual))
                          + m_header->sectionSize(m_header->logicalIndex(lastVisual)) - offset;
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = QRect(left, rowRect.top(), right - left, rowRect.height());
        focus.backgroundColor = palette().color(QPalette::Base);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
    }
}

void ItemGridView::paintPreview(QPainter& p)
{
    const int h = m_metrics.preview;
    if (h < 24)
        return;
    const QRect area(Margin, Margin, viewport()->width() - 2 * Margin, h - Margin);
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return;
    const int lh = fontMetrics().height();
    const QRect pictureBox = area.adjusted(0, 0, 0, -lh - 4);
    const QImage picture = pictureFor(current, true);
    if (!picture.isNull()) {
        const QImage scaled = picture.scaled(pictureBox.size().boundedTo(picture.size() * 2),
                                             Qt::KeepAspectRatio, Qt::SmoothTransformation);
        p.drawImage(QPoint(pictureBox.left() + (pictureBox.width() - scaled.width()) / 2,
                           pictureBox.top() + (pictureBox.height() - scaled.height()) / 2),
                    scaled);
    } else {
        const int edge = std::max(16, std::min({128, pictureBox.width(), pictureBox.height()}));
        drawCentered(p, pictureBox, iconPixmap(current, edge, this));
    }
    p.setPen(palette().color(QPalette::Text));
    const QRect caption(area.left(), area.bottom() - lh, area.width(), lh);
    p.drawText(caption, Qt::AlignHCenter | Qt::AlignVCenter,
               fontMetrics().elidedText(current.data().toString(), Qt::ElideMiddle, caption.width()));
}

void ItemGridView::paintEvent(QPaintEvent* event)
{
    ensureLayout();
    QPainter p(viewport());
    p.fillRect(event->rect(), palette().color(QPalette::Base));
    if (!model() || m_sections.isEmpty())
        return;
    if (m_mode == PaneView::Filmstrip)
        paintPreview(p);

    const QPoint offset = contentOffset();
    const QRect visible = event->rect().translated(offset);
    const bool horizontal = m_metrics.horizontal;
    const int mainLo = horizontal ? visible.left() : visible.top();
    const int mainHi = horizontal ? visible.right() : visible.bottom();
    for (int s = std::max(0, sectionAtMain(mainLo)); s < m_sections.size(); ++s) {
        const Section& sec = m_sections[s];
        if (sec.start > mainHi)
            break;
        if (sec.headerExtent > 0)
            paintHeader(p, s, headerRectContent(s).translated(-offset));
        if (sec.count == 0)
            continue;
        const int first = sec.start + sec.headerExtent;
        const int lineLo = std::max(0, (mainLo - first) / lineExtent());
        const int lineHi = std::min(sec.lines - 1, std::max(-1, (mainHi - first) / lineExtent()));
        if (details()) {
            for (int l = lineLo; l <= lineHi; ++l)
                paintRow(p, rowAt(s, l), itemRectContent(s, l).translated(-offset), event->rect());
            continue;
        }
        for (int l = lineLo; l <= lineHi; ++l)
            for (int slot = 0; slot < m_perLine; ++slot) {
                const int k = l * m_perLine + slot;
                if (k >= sec.count)
                    break;
                const QRect cell = itemRectContent(s, k).translated(-offset);
                if (!cell.intersects(event->rect()))
                    continue;
                paintItem(p, modelIndex(rowAt(s, k)), cell);
            }
    }

    if (m_rubberBand) {
        QStyleOptionRubberBand band;
        band.initFrom(this);
        band.shape = QRubberBand::Rectangle;
        band.opaque = false;
        band.rect = QRect(m_pressContent - offset, m_rubberEnd).normalized();
        style()->drawControl(QStyle::CE_RubberBand, &band, &p, this);
    }
}
