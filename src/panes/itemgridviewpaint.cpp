// The item grid view's painting: items, group headers, details rows and the
// filmstrip's preview, pictures from the thumbnailers.

#include "panes/itemgridview.h"

#include "panes/listnamewidth.h"
#include "shell/folderroles.h"
#include "shell/thumbnailer.h"

#include <QHeaderView>
#include <QPainter>
#include <QRubberBand>
#include <QStyleOptionRubberBand>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <algorithm>

namespace {

// Taken from ItemGridLayout so painted insets match the rectangles the layout computes.
constexpr int Margin = ItemGridLayout::Margin;

// Up to maxLines lines of text broken at word boundaries (anywhere when a word is too
// long), the last line elided.
void drawWrapped(QPainter& p, const QRect& rect, const QString& text, int maxLines,
                 Qt::Alignment align)
{
    // QTextLayout only decides where each line breaks. Each piece is then drawn with drawText, one
    // font height below the last, so the alignment flags apply per line.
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
        // Only the last allowed line that still leaves text after it is elided. For example, with
        // maxLines 2 and a name that breaks into three lines, the second line is redrawn as all
        // remaining text elided to the width, so the ellipsis marks the cut.
        const bool last = n == maxLines - 1 && line.textStart() + line.textLength() < text.size();
        if (last)
            part = fm.elidedText(text.mid(line.textStart()), Qt::ElideRight, rect.width());
        p.drawText(QRect(rect.left(), y, rect.width(), fm.height()),
                   int(align) | Qt::TextSingleLine, part.trimmed());
        y += fm.height();
    }
    // Reached after a break too, so the layout is always closed.
    layout.endLayout();
}

// Preference order: the model's icon, then a decoration pixmap shrunk to fit edge by edge keeping
// its aspect ratio, then the style's folder or file icon picked by IsFolder. Icons are rendered at
// the widget's device pixel ratio.
QPixmap iconPixmap(const QModelIndex& index, int edge, const QWidget* widget)
{
    const QVariant decoration = index.data(Qt::DecorationRole);
    if (decoration.canConvert<QIcon>()) {
        const QIcon icon = decoration.value<QIcon>();
        if (!icon.isNull())
            return icon.pixmap(QSize(edge, edge), widget->devicePixelRatioF());
    }
    if (decoration.canConvert<QPixmap>())
        return decoration.value<QPixmap>().scaled(edge, edge, Qt::KeepAspectRatio,
                                                  Qt::SmoothTransformation);
    // The style makes its standard icons anew from image files on every call; an item
    // without an icon of its own is painted often enough to keep them.
    static const QIcon folderIcon = widget->style()->standardIcon(QStyle::SP_DirIcon);
    // Both statics are made once, from the style of the widget passed on the first call.
    static const QIcon fileIcon = widget->style()->standardIcon(QStyle::SP_FileIcon);
    const QIcon& fallback = index.data(FolderRole::IsFolder).toBool() ? folderIcon : fileIcon;
    return fallback.pixmap(QSize(edge, edge), widget->devicePixelRatioF());
}

// Centers by device-independent size, so a pixmap rendered at ratio 2 for a 32 edge counts as 32
// wide. In a 40-wide box it starts 4 pixels in.
void drawCentered(QPainter& p, const QRect& box, const QPixmap& pixmap)
{
    const QSizeF logical = pixmap.deviceIndependentSize();
    const QPointF at(box.left() + (box.width() - logical.width()) / 2.0,
                     box.top() + (box.height() - logical.height()) / 2.0);
    p.drawPixmap(at, pixmap);
}

// Searches from column 1, so column 0 never matches; -1 when no column has the kind. The isValid
// test keeps a header without the role, whose toInt is 0, from matching the kind whose value is 0.
int columnOfKind(const QAbstractItemModel* model, ColumnKind kind)
{
    for (int c = 1; c < model->columnCount(); ++c)
        if (model->headerData(c, Qt::Horizontal, ColumnKindRole).toInt() == int(kind)
            && model->headerData(c, Qt::Horizontal, ColumnKindRole).isValid())
            return c;
    return -1;
}

// Exact match on the header's display text from column 1 on; -1 when none matches.
int columnTitled(const QAbstractItemModel* model, const QString& title)
{
    for (int c = 1; c < model->columnCount(); ++c)
        if (model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == title)
            return c;
    return -1;
}

} // namespace

// ---- painting ------------------------------------------------------------------

Thumbnailer* ItemGridView::thumbnailer(bool large)
{
    // A reference to the member, so the lazily made thumbnailer is stored back. There is one per
    // size, parented to the view. Each ready thumbnail repaints the whole viewport, so the next
    // paint asks for the picture again.
    Thumbnailer*& t = large ? m_largeThumbs : m_thumbs;
    if (!t) {
        t = new Thumbnailer(large ? ThumbnailCache::Size::Large : ThumbnailCache::Size::Normal,
                            ThumbnailCache(), this);
        connect(t, &Thumbnailer::thumbnailReady, viewport(), qOverload<>(&QWidget::update));
    }
    return t;
}

// Folders, non-image MIME types and paths not starting with '/' all give a null image. paintItem
// and paintPreview take that to mean "draw the icon instead".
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

// Two header shapes, chosen by the layout: a horizontal layout gets a framed box with the arrow at
// its top and up to four wrapped caption lines below it. Otherwise the header is one line with the
// arrow, the elided caption and a rule running to the right edge. The arrow side a is two thirds
// of the font height, e.g. 10 pixels for a 15-pixel font.
void ItemGridView::paintHeader(QPainter& p, int section, const QRect& rect)
{
    const ItemGroup& group = m_grouping.group(m_layout.sections()[section].group);
    const QPalette& pal = palette();
    const QString text = groupHeaderText(m_layout.sections()[section].group);
    QStyleOption arrow;
    arrow.initFrom(this);
    const int a = fontMetrics().height() * 2 / 3;
    QFont bold = font();
    bold.setBold(true);
    p.save();
    p.setFont(bold);
    // The caption's pen; the horizontal branch switches to Mid for the frame and back before
    // drawing text.
    p.setPen(pal.color(QPalette::Link));
    if (m_layout.metrics().horizontal) {
        const QRect box = rect.adjusted(2, 2, -2, -2);
        p.setPen(pal.color(QPalette::Mid));
        p.drawRect(box.adjusted(0, 0, -1, -1));
        arrow.rect = QRect(box.left() + 4, box.top() + 6, a, a);
        style()->drawPrimitive(group.collapsed ? QStyle::PE_IndicatorArrowRight
                                               : QStyle::PE_IndicatorArrowDown,
                               &arrow, &p, this);
        p.setPen(pal.color(QPalette::Link));
        // The text starts 8 + a pixels into the box, below the arrow drawn 6 pixels down.
        drawWrapped(p, box.adjusted(4, 8 + a, -4, -4), text, 4, Qt::AlignLeft);
    } else {
        arrow.rect = QRect(rect.left() + Margin, rect.top() + (rect.height() - a) / 2, a, a);
        style()->drawPrimitive(group.collapsed ? QStyle::PE_IndicatorArrowRight
                                               : QStyle::PE_IndicatorArrowDown,
                               &arrow, &p, this);
        // The box starts 6 pixels right of the arrow, and its width leaves room for the arrow and
        // three margins.
        const QRect textBox(arrow.rect.right() + 6, rect.top(), rect.width() - a - 3 * Margin,
                            rect.height());
        const QString shown = fontMetrics().elidedText(text, Qt::ElideRight, textBox.width());
        p.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter, shown);
        // Measured with the bold metrics, since the painter's font is bold. The 8 pixels are the
        // gap before the rule, which is drawn only while space remains before the right margin.
        const int textRight = textBox.left() + QFontMetrics(bold).horizontalAdvance(shown) + 8;
        p.setPen(pal.color(QPalette::Mid));
        const int y = rect.top() + rect.height() / 2;
        if (textRight < rect.right() - Margin)
            p.drawLine(textRight, y, rect.right() - Margin, y);
    }
    p.restore();
}

// Builds a style option from selection, focus and hover and draws the style's item panel inset by
// 2 pixels. It then draws either the icon beside the text (textBeside) or a picture or icon
// stacked above a wrapped name.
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

    if (m_layout.metrics().borders) {
        p.save();
        p.setPen(palette().color(QPalette::Mid));
        p.drawRect(cell.adjusted(0, 0, -1, -1));
        p.restore();
    }
    style()->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, &p, this);
    // The focus frame is only drawn on unselected items; a selected one is already marked by its
    // panel.
    if (opt.state & QStyle::State_HasFocus && !selected) {
        QStyleOptionFocusRect focus;
        // Copies only the QStyleOption base part of the item option, so state and palette carry
        // over.
        focus.QStyleOption::operator=(opt);
        focus.rect = opt.rect;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
    }

    const QRect inner = cell.adjusted(3, 3, -3, -3);
    const int edge = m_layout.metrics().image;
    const QString name = index.data(Qt::DisplayRole).toString();
    p.setPen(palette().color(selected ? QPalette::HighlightedText : QPalette::Text));

    if (m_layout.metrics().textBeside) {
        // The icon box sits at the inner left, vertically centered; the text goes where textRect
        // places it.
        const QRect box(inner.left(), inner.top() + (inner.height() - edge) / 2, edge, edge);
        drawCentered(p, box, iconPixmap(index, edge, this));
        const QRect text = textRect(index);
        // Tiles show three lines one font height apart: the name, then the type, then the size,
        // with the last two in the placeholder color unless selected.
        if (m_mode == ViewMode::Tiles) {
            const int lh = fontMetrics().height();
            QRect line = text;
            p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                       fontMetrics().elidedText(name, Qt::ElideMiddle, line.width()));
            QAbstractItemModel* m = model();
            // The type comes from the column whose header text equals this fixed title. When there
            // is no such column, or its cell is empty, the MIME type is shown instead.
            const int typeColumn = columnTitled(m, QStringLiteral("类型"));
            QString type = typeColumn >= 0
                               ? m->index(index.row(), typeColumn, rootIndex()).data().toString()
                               : QString();
            if (type.isEmpty())
                type = index.data(FolderRole::MimeType).toString();
            const int sizeColumn = columnOfKind(m, ColumnKind::Size);
            const QString size =
                sizeColumn >= 0 ? m->index(index.row(), sizeColumn, rootIndex()).data().toString()
                                : QString();
            p.setPen(
                palette().color(selected ? QPalette::HighlightedText : QPalette::PlaceholderText));
            line.translate(0, lh);
            p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                       fontMetrics().elidedText(type, Qt::ElideRight, line.width()));
            line.translate(0, lh);
            p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                       fontMetrics().elidedText(size, Qt::ElideRight, line.width()));
        } else {
            // In the list every name fits its column unless the column was cut to the
            // view: eliding would only lay each name out once more.
            const bool fits =
                m_mode == ViewMode::List && !m_grouped && m_nameWidth->widest() <= text.width();
            p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                       fits ? name : fontMetrics().elidedText(name, Qt::ElideMiddle, text.width()));
        }
        return;
    }

    // In the stacked layout the picture box is centered across the cell, 2 pixels below the inner
    // top.
    const QRect box(inner.left() + (inner.width() - edge) / 2, inner.top() + 2, edge, edge);
    QImage picture;
    if (m_layout.metrics().pictures)
        picture = pictureFor(index, m_mode == ViewMode::Grid);
    if (!picture.isNull()) {
        // Pictures are only shrunk, never enlarged. With edge 96, a 48×32 thumbnail is drawn as
        // is, centered, and a 200×100 one becomes 96×48, drawn 24 pixels below the box top.
        const QImage scaled =
            picture.width() > edge || picture.height() > edge
                ? picture.scaled(edge, edge, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                : picture;
        const QPoint at(box.left() + (edge - scaled.width()) / 2,
                        box.top() + (edge - scaled.height()) / 2);
        p.drawImage(at, scaled);
    } else {
        // Files without a picture show their icon at a size that still reads as an icon.
        const int iconEdge = m_layout.metrics().pictures ? std::min(edge, 64) : edge;
        drawCentered(p, box, iconPixmap(index, iconEdge, this));
    }
    const QRect text = textRect(index);
    // The name gets one line under pictures and two otherwise.
    drawWrapped(p, text, name, m_layout.metrics().pictures ? 1 : 2, Qt::AlignHCenter);
}

// Paints one details row cell by cell through each column's delegate, in the header's visual
// order. Hidden columns and cells outside clip are skipped. A single focus frame then spans the
// row.
void ItemGridView::paintRow(QPainter& p, int row, const QRect& rowRect, const QRect& clip)
{
    QStyleOptionViewItem base;
    initViewItemOption(&base);
    base.showDecorationSelected = true;
    // Hover is per row: every cell of the hovered row gets MouseOver through the shared base
    // option.
    if (row == m_hover.row() && m_hover.isValid())
        base.state |= QStyle::State_MouseOver;
    int firstVisual = -1, lastVisual = -1;
    // The first and last visible visual positions decide viewItemPosition. When every column is
    // hidden both stay -1, and the loop below does nothing.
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
        // The cell's x comes from the header's section position less the horizontal scroll.
        const QRect cell(m_header->sectionPosition(column) - offset, rowRect.top(),
                         m_header->sectionSize(column), rowRect.height());
        if (!cell.intersects(clip))
            continue;
        QStyleOptionViewItem opt = base;
        opt.rect = cell;
        const QModelIndex index = model()->index(row, column, rootIndex());
        opt.index = index;
        if (selectionModel() && selectionModel()->isSelected(index))
            opt.state |= QStyle::State_Selected;
        // Three visible columns get Beginning, Middle and End; a single visible column gets
        // OnlyOne.
        opt.viewItemPosition = firstVisual == lastVisual ? QStyleOptionViewItem::OnlyOne
                               : v == firstVisual        ? QStyleOptionViewItem::Beginning
                               : v == lastVisual         ? QStyleOptionViewItem::End
                                                         : QStyleOptionViewItem::Middle;
        itemDelegateForIndex(index)->paint(&p, opt, index);
    }
    // One focus frame around the current row's cells, as a tree showing all columns does.
    if (hasFocus() && currentIndex().isValid() && currentIndex().row() == row && firstVisual >= 0) {
        // The span runs from the first visible section's left edge to the last one's right edge,
        // whatever the clip.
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

// Draws the filmstrip's preview strip at the viewport's top: the current item's large picture, or
// else its icon, with its name centered on the last text line. A strip under 24 pixels high, or no
// current item, draws nothing.
void ItemGridView::paintPreview(QPainter& p)
{
    const int h = m_layout.metrics().preview;
    if (h < 24)
        return;
    const QRect area(Margin, Margin, viewport()->width() - 2 * Margin, h - Margin);
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return;
    const int lh = fontMetrics().height();
    // lh + 4 pixels at the bottom are kept for the caption.
    const QRect pictureBox = area.adjusted(0, 0, 0, -lh - 4);
    const QImage picture = pictureFor(current, true);
    if (!picture.isNull()) {
        // Fits the box but at most doubles the image. A 100×80 image in a 600×300 box is bounded
        // to 200×160 and drawn at that size; a 400×300 image is bounded to 600×300 and stays
        // 400×300.
        const QImage scaled = picture.scaled(pictureBox.size().boundedTo(picture.size() * 2),
                                             Qt::KeepAspectRatio, Qt::SmoothTransformation);
        p.drawImage(QPoint(pictureBox.left() + (pictureBox.width() - scaled.width()) / 2,
                           pictureBox.top() + (pictureBox.height() - scaled.height()) / 2),
                    scaled);
    } else {
        // Clamped to 16–128 pixels; a 500×90 box gives 90, and a box 10 pixels high still gives
        // 16.
        const int edge = std::max(16, std::min({128, pictureBox.width(), pictureBox.height()}));
        drawCentered(p, pictureBox, iconPixmap(current, edge, this));
    }
    p.setPen(palette().color(QPalette::Text));
    const QRect caption(area.left(), area.bottom() - lh, area.width(), lh);
    p.drawText(
        caption, Qt::AlignHCenter | Qt::AlignVCenter,
        fontMetrics().elidedText(current.data().toString(), Qt::ElideMiddle, caption.width()));
}

void ItemGridView::paintEvent(QPaintEvent* event)
{
    // The layout must be current before sections and rectangles are read.
    ensureLayout();
    QPainter p(viewport());
    // The background is filled even when there is no model or nothing is laid out.
    p.fillRect(event->rect(), palette().color(QPalette::Base));
    if (!model() || m_layout.sections().isEmpty())
        return;
    if (m_mode == ViewMode::Filmstrip)
        paintPreview(p);

    const QPoint offset = contentOffset();
    // The dirty rect in content coordinates. The main axis is x when the layout runs horizontally
    // and y otherwise, and only that axis picks sections and lines.
    const QRect visible = event->rect().translated(offset);
    const bool horizontal = m_layout.metrics().horizontal;
    const int mainLo = horizontal ? visible.left() : visible.top();
    const int mainHi = horizontal ? visible.right() : visible.bottom();
    const QList<ItemGridLayout::Section>& sections = m_layout.sections();
    // Starts at the section holding mainLo, or 0 when the layout reports none, and stops at the
    // first section beginning after mainHi.
    for (int s = std::max(0, m_layout.sectionAtMain(mainLo)); s < sections.size(); ++s) {
        const ItemGridLayout::Section& sec = sections[s];
        if (sec.start > mainHi)
            break;
        if (sec.headerExtent > 0)
            paintHeader(p, s, m_layout.headerRect(s, horizontalOffset()).translated(-offset));
        const auto [lineLo, lineHi] = m_layout.linesBetween(s, mainLo, mainHi);
        const int perLine = m_layout.perLine();
        for (int l = lineLo; l <= lineHi; ++l)
            for (int slot = 0; slot < perLine; ++slot) {
                const Place place{s, l * perLine + slot};
                if (place.k >= sec.count)
                    break;
                const QRect cell = m_layout.itemRect(place).translated(-offset);
                // Details rows are always handed over, since paintRow clips cell by cell; grid
                // cells are painted only when they meet the dirty rect.
                if (details())
                    paintRow(p, rowAt(place), cell, event->rect());
                else if (cell.intersects(event->rect()))
                    paintItem(p, indexOf(place), cell);
            }
    }

    if (m_rubberBand) {
        QStyleOptionRubberBand band;
        band.initFrom(this);
        band.shape = QRubberBand::Rectangle;
        band.opaque = false;
        // The press point is kept in content coordinates and brought back to the viewport, while
        // m_rubberEnd is used as is. normalized lets the drag run in any direction.
        band.rect = QRect(m_pressContent - offset, m_rubberEnd).normalized();
        style()->drawControl(QStyle::CE_RubberBand, &band, &p, this);
    }
}
