// The item grid view's keyboard, selection and mouse handling.

#include "panes/itemgridview.h"

#include <QAccessible>

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>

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
    const bool sameKey =
        m_typeAhead.size() > 1 && m_typeAhead.count(m_typeAhead.back()) == m_typeAhead.size();
    const QString prefix = sameKey ? QString(m_typeAhead.front()) : m_typeAhead;

    const QModelIndex first = firstShown();
    const QModelIndex last = lastShown();
    const auto next = [&](const QModelIndex& from) {
        return from == last ? first : stepVisual(from, 1);
    };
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
    const int page =
        std::max(1, (sideways ? viewport()->width() : viewport()->height()) / lineExtent());
    if (details()) {
        // Rows go up and down in the current cell's column; left and right scroll.
        QModelIndex to;
        switch (action) {
        case MoveLeft:
        case MoveRight:
            horizontalScrollBar()->triggerAction(action == MoveLeft
                                                     ? QAbstractSlider::SliderSingleStepSub
                                                     : QAbstractSlider::SliderSingleStepAdd);
            return current;
        case MoveUp:
        case MovePrevious:
            to = stepLine(current, -1);
            break;
        case MoveDown:
        case MoveNext:
            to = stepLine(current, 1);
            break;
        case MoveHome:
            to = firstShown();
            break;
        case MoveEnd:
            to = lastShown();
            break;
        case MovePageUp:
            to = stepLine(current, -page);
            break;
        case MovePageDown:
            to = stepLine(current, page);
            break;
        }
        return to.isValid() ? to.siblingAtColumn(current.column()) : to;
    }
    switch (action) {
    case MoveLeft:
        return sideways ? stepLine(current, -1) : stepVisual(current, -1);
    case MoveRight:
        return sideways ? stepLine(current, 1) : stepVisual(current, 1);
    case MoveUp:
        return sideways ? stepVisual(current, -1) : stepLine(current, -1);
    case MoveDown:
        return sideways ? stepVisual(current, 1) : stepLine(current, 1);
    case MovePrevious:
        return stepVisual(current, -1);
    case MoveNext:
        return stepVisual(current, 1);
    case MoveHome:
        return firstShown();
    case MoveEnd:
        return lastShown();
    case MovePageUp:
        return stepLine(current, -page);
    case MovePageDown:
        return stepLine(current, page);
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
            for (int k = std::max<qsizetype>(0, a - ordinal); k < sec.count && ordinal + k <= b;
                 ++k)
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
    if (m_mode == ViewMode::Filmstrip)
        viewport()->update();
    // A screen reader follows the keyboard to the new current item.
    if (QAccessible::isActive() && current.isValid() && hasFocus()) {
        const int entry = shownEntryOf(-1, current.row());
        if (entry >= 0) {
            QAccessibleEvent event(this, QAccessible::Focus);
            event.setChild(entry);
            QAccessible::updateAccessibility(&event);
        }
    }
}

void ItemGridView::selectionChanged(const QItemSelection& selected,
                                    const QItemSelection& deselected)
{
    QAbstractItemView::selectionChanged(selected, deselected);
    if (!QAccessible::isActive())
        return;
    // Each item that changed, up to a bound: selecting a million items at once is told
    // as a change within the list.
    constexpr int MaxEvents = 64;
    int told = 0;
    auto tell = [&](const QItemSelection& range, QAccessible::Event type) {
        for (const QItemSelectionRange& r : range)
            for (int row = r.top(); row <= r.bottom(); ++row) {
                if (++told > MaxEvents)
                    return;
                const int entry = shownEntryOf(-1, row);
                if (entry < 0)
                    continue;
                QAccessibleEvent event(this, type);
                event.setChild(entry);
                QAccessible::updateAccessibility(&event);
            }
    };
    tell(selected, QAccessible::SelectionAdd);
    tell(deselected, QAccessible::SelectionRemove);
    if (told > MaxEvents) {
        QAccessibleEvent event(this, QAccessible::SelectionWithin);
        QAccessible::updateAccessibility(&event);
    }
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
        QWheelEvent sideways(event->position(), event->globalPosition(),
                             event->pixelDelta().transposed(), event->angleDelta().transposed(),
                             event->buttons(), event->modifiers(), event->phase(),
                             event->inverted(), event->source());
        QApplication::sendEvent(horizontalScrollBar(), &sideways);
        event->setAccepted(sideways.isAccepted());
        return;
    }
    QAbstractItemView::wheelEvent(event);
}
