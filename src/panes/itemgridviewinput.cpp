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
    // A search counts as fresh when the text is empty, the clock was never started, or more than
    // the keyboard input interval has passed since the last key. A fresh search replaces the typed
    // buffer; otherwise the new keys are appended to it.
    const bool fresh = search.isEmpty() || !m_typeAheadClock.isValid()
                       || m_typeAheadClock.elapsed() > QApplication::keyboardInputInterval();
    m_typeAheadClock.start();
    m_typeAhead = fresh ? search : m_typeAhead + search;
    if (m_typeAhead.isEmpty())
        return;
    // A buffer of two or more copies of one letter, such as "aaa", searches for just "a". Each
    // repeat then steps to the next name beginning with it, not to a name beginning "aaa".
    const bool sameKey =
        m_typeAhead.size() > 1 && m_typeAhead.count(m_typeAhead.back()) == m_typeAhead.size();
    const QString prefix = sameKey ? QString(m_typeAhead.front()) : m_typeAhead;

    const QModelIndex first = firstShown();
    const QModelIndex last = lastShown();
    // Wraps from the last shown item to the first, so the search goes round the whole shown order
    // once.
    const auto next = [&](const QModelIndex& from) {
        return from == last ? first : stepVisual(from, 1);
    };
    const QModelIndex current = currentIndex();
    // In details mode the current index may be a cell in any column; its column-0 sibling is the
    // item itself. When no current item is shown, the search starts at the first item shown.
    const bool fromCurrent = current.isValid() && !isIndexHidden(current.siblingAtColumn(0));
    QModelIndex at = fromCurrent ? current.siblingAtColumn(0) : first;
    if (!at.isValid())
        return;
    // A fresh search or a repeated key starts after the current item, so that item is not found
    // again. A longer prefix starts at the current item, so typing "ab" after "a" keeps it if it
    // still matches.
    if (fromCurrent && (fresh || sameKey))
        at = next(at);
    const qsizetype shown = m_layout.shownCount();
    // Each shown item is tested at most once, so a prefix that matches nothing stops after one
    // full round.
    for (qsizetype n = 0; n < shown; ++n, at = next(at)) {
        if (at.data(Qt::DisplayRole).toString().startsWith(prefix, Qt::CaseInsensitive)) {
            setCurrentIndex(at);
            return;
        }
    }
}

QModelIndex ItemGridView::shownAfter(const QModelIndex& from) const
{
    ensureLayout();
    // A row counts as shown only when shownEntryOf finds an entry for it. Stepping is done only
    // from a shown item that is not the last one.
    if (!from.isValid() || shownEntryOf(-1, from.row()) < 0 || from.row() == lastShown().row())
        return firstShown();
    return stepVisual(from, 1);
}

int ItemGridView::groupHeaderAt(const QPoint& pos) const
{
    if (!m_grouped)
        return -1;
    ensureLayout();
    // The layout hit-tests in content coordinates, so the viewport point is shifted by the scroll
    // offset. A header hit names a section, and that section gives its group.
    const ItemGridLayout::Hit hit = m_layout.hitTest(pos + contentOffset());
    return hit.onHeader ? m_layout.sections()[hit.section].group : -1;
}

// ---- keyboard ------------------------------------------------------------------

QModelIndex ItemGridView::firstShown() const
{
    ensureLayout();
    return indexOf(m_layout.first());
}

QModelIndex ItemGridView::lastShown() const
{
    ensureLayout();
    return indexOf(m_layout.last());
}

QModelIndex ItemGridView::stepVisual(const QModelIndex& from, int steps) const
{
    // Counts steps in items, in the order shown, across group boundaries; stepLine below counts
    // whole lines of cells instead.
    return indexOf(m_layout.stepItems(placeOf(from.row()), steps));
}

QModelIndex ItemGridView::stepLine(const QModelIndex& from, int lines) const
{
    return indexOf(m_layout.stepLines(placeOf(from.row()), lines));
}

QModelIndex ItemGridView::moveCursor(CursorAction action, Qt::KeyboardModifiers)
{
    ensureLayout();
    const QModelIndex current = currentIndex();
    // With no current item, or a hidden one, any cursor key lands on the first item shown.
    if (!current.isValid() || isIndexHidden(current))
        return firstShown();
    const bool sideways = m_layout.metrics().horizontal;
    const int page = std::max(1, (sideways ? viewport()->width() : viewport()->height())
                                     / m_layout.lineExtent());
    if (details()) {
        // Rows go up and down in the current cell's column; left and right scroll.
        QModelIndex to;
        switch (action) {
        case MoveLeft:
        case MoveRight:
            // Left and right scroll by one step and keep the same current index, so the cell
            // cursor does not move.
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
        // Keeps the current cell's column, so the cursor stays in the same column as it moves
        // between rows. An invalid result is passed on unchanged.
        return to.isValid() ? to.siblingAtColumn(current.column()) : to;
    }
    // Keys along the flow of items step one item; keys across it step one line. When the layout
    // scrolls sideways, the two roles swap between the horizontal and vertical arrows.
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

void ItemGridView::keyPressEvent(QKeyEvent* event)
{
    // The flag is on only while the base class handles the key. Any setSelection it triggers then
    // treats its rectangle as running from the anchor to the new current item. Mouse drags still
    // use the plain rectangle.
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
        // Ordinals are positions in the shown order, so the range follows groups and lines rather
        // than model rows.
        const qsizetype a = m_layout.ordinal(placeOf(from.row()));
        const qsizetype b = m_layout.ordinal(placeOf(to.row()));
        for (const Place& place : m_layout.placesBetween(a, b))
            rows.append(rowAt(place));
    } else {
        // Rubber band or click: the viewport rectangle is moved into content coordinates, and
        // every place whose cell it meets is collected.
        for (const Place& place : m_layout.placesIn(rect.translated(contentOffset())))
            rows.append(rowAt(place));
    }
    // Sorting lets runs of consecutive rows merge into one range. For example, rows 3, 4, 5 and 9
    // become two ranges, 3–5 and 9–9. Each range spans every column, so details rows are selected
    // whole; max(0, …) covers a model with no columns.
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
    // The whole selection is applied with one command, so the selection model emits one change.
    selectionModel()->select(selection, command);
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
    // In filmstrip mode the whole viewport is repainted on every change of current item, not just
    // the two cells involved.
    if (m_mode == ViewMode::Filmstrip)
        viewport()->update();
    // A screen reader follows the keyboard to the new current item.
    if (QAccessible::isActive() && current.isValid() && hasFocus()) {
        // Accessible children are numbered by shown entry, with headers counted. The row is mapped
        // to its entry, and a row that is not shown sends no event.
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
                // Rows that are not shown still count toward the bound. Once told passes 64, the
                // second call returns at its first row too. Selecting 100 rows thus sends 64
                // SelectionAdd events, then one SelectionWithin.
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
    // The base class opens the editor where the delegate puts it; placeEditor then moves it over
    // the drawn name.
    const bool editing = QAbstractItemView::edit(index, trigger, event);
    if (editing)
        placeEditor();
    return editing;
}

void ItemGridView::updateEditorGeometries()
{
    QAbstractItemView::updateEditorGeometries();
    // Runs after the base class repositions editors on scroll or resize, so the name-based
    // placement wins.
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
    // Every line edit directly on the viewport is moved. Its height is at least its size hint,
    // centred on the text, and its width is at least 60. For example, a 16-high text rect with a
    // 22-high hint starts 3 pixels higher.
    for (auto* editor : viewport()->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly)) {
        const int h = std::max(r.height(), editor->sizeHint().height());
        editor->setGeometry(r.x(), r.y() + (r.height() - h) / 2, std::max(r.width(), 60), h);
    }
}

// ---- mouse ---------------------------------------------------------------------

void ItemGridView::mousePressEvent(QMouseEvent* event)
{
    const QPoint content = event->position().toPoint() + contentOffset();
    // A left click on a group header only toggles that group. It returns before the base class, so
    // it neither selects nor starts a drag.
    if (event->button() == Qt::LeftButton && m_grouped) {
        ensureLayout();
        const ItemGridLayout::Hit hit = m_layout.hitTest(content);
        if (hit.onHeader) {
            const int group = m_layout.sections()[hit.section].group;
            setGroupCollapsed(group, !m_grouping.isCollapsed(group));
            event->accept();
            return;
        }
    }
    // The press point is kept in content coordinates, so it stays on the same spot if the view
    // scrolls during a drag.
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
    // The base class enters DragSelectingState on a drag from empty space. The band's end is kept
    // in viewport coordinates for painting.
    if (state() == DragSelectingState) {
        m_rubberBand = true;
        m_rubberEnd = event->position().toPoint();
        viewport()->update();
    }
}

void ItemGridView::mouseReleaseEvent(QMouseEvent* event)
{
    QAbstractItemView::mouseReleaseEvent(event);
    // Repaints once more so the finished rubber band is erased.
    if (m_rubberBand) {
        m_rubberBand = false;
        viewport()->update();
    }
}

void ItemGridView::leaveEvent(QEvent* event)
{
    QAbstractItemView::leaveEvent(event);
    // Clears the hover highlight when the pointer leaves, since no move event follows.
    if (m_hover.isValid()) {
        m_hover = QPersistentModelIndex();
        viewport()->update();
    }
}

void ItemGridView::wheelEvent(QWheelEvent* event)
{
    // Views that scroll sideways take the ordinary wheel sideways too.
    if (m_layout.metrics().horizontal && event->angleDelta().x() == 0) {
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
