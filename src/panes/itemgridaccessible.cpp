/*
 * Exposes an ItemGridView to screen readers. The factory gives Qt a GridAccessible for each such
 * view, and that list makes one EntryAccessible for each shown entry when it is first asked for.
 * Entries are addressed by their position in the view's shown order, with headers and items
 * interleaved, and the list maps positions to entries through the view's shownEntry and
 * shownEntryOf. Each entry is registered with QAccessible and held by its id. The list drops every
 * cached entry once the view's layout generation changes, because a position may then name another
 * entry.
 */
#include "panes/itemgridaccessible.h"

#include "panes/itemgridview.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QItemSelectionModel>
#include <QPointer>

namespace itemgridaccessible {

namespace {

class GridAccessible;

// One entry of the list: a group header or an item. The list numbers its entries by
// their place in the order shown, and drops them whenever the view lays out anew.
class EntryAccessible : public QAccessibleInterface {
public:
    // group is the section's group (-1 when the view is ungrouped); row is the item's model row,
    // or -1 when the entry is a group header.
    EntryAccessible(ItemGridView* view, int group, int row)
        : m_view(view), m_group(group), m_row(row)
    {}

    // A header stays valid while the view lives; an item stays valid only while its row still
    // gives a valid index under the view's root.
    bool isValid() const override { return m_view && (m_row < 0 || index().isValid()); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        // The parent is the view's own interface, which the factory below makes a GridAccessible.
        return m_view ? QAccessible::queryAccessibleInterface(m_view) : nullptr;
    }
    // Entries are leaves, so every child lookup answers empty.
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QAccessible::Role role() const override
    {
        return m_row < 0 ? QAccessible::Heading : QAccessible::ListItem;
    }

    // Only Name and Description have text. A header gives its caption with its count and no
    // description; an item gives its display text and its accessible description from column 0.
    QString text(QAccessible::Text t) const override
    {
        if (!m_view || (t != QAccessible::Name && t != QAccessible::Description))
            return QString();
        if (m_row < 0)
            return t == QAccessible::Name ? m_view->groupHeaderText(m_group) : QString();
        if (t == QAccessible::Name)
            return index().data(Qt::DisplayRole).toString();
        return index().data(Qt::AccessibleDescriptionRole).toString();
    }
    void setText(QAccessible::Text, const QString&) override {}

    // Screen coordinates: the rectangle is in viewport coordinates, so its top-left corner is
    // mapped through the viewport.
    QRect rect() const override
    {
        if (!m_view)
            return QRect();
        const QRect local =
            m_row < 0 ? m_view->groupHeaderRect(m_group) : m_view->visualRect(index());
        return QRect(m_view->viewport()->mapToGlobal(local.topLeft()), local.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!m_view)
            return s;
        const QRect local =
            m_row < 0 ? m_view->groupHeaderRect(m_group) : m_view->visualRect(index());
        // Any entry, header or item, whose rectangle misses the viewport is reported offscreen.
        if (!local.intersects(m_view->viewport()->rect()))
            s.offscreen = true;
        if (m_row < 0) {
            s.expandable = true;
            const bool collapsed = m_view->grouping().isCollapsed(m_group);
            s.collapsed = collapsed;
            s.expanded = !collapsed;
            return s;
        }
        s.selectable = true;
        s.focusable = true;
        const QModelIndex item = index();
        if (m_view->selectionModel() && m_view->selectionModel()->isSelected(item))
            s.selected = true;
        // An item is focused only while it is current and the view holds keyboard focus.
        if (item == m_view->currentIndex() && m_view->hasFocus())
            s.focused = true;
        return s;
    }

private:
    // Items read column 0 under the root; headers, or a vanished view or model, give an invalid
    // index.
    QModelIndex index() const
    {
        return m_view && m_view->model() && m_row >= 0
                   ? m_view->model()->index(m_row, 0, m_view->rootIndex())
                   : QModelIndex();
    }

    // Guarded: it turns null when the view is destroyed, which every method checks first.
    QPointer<ItemGridView> m_view;
    int m_group;
    int m_row;
};

// The view itself: a list of its entries.
class GridAccessible : public QAccessibleWidget {
public:
    explicit GridAccessible(ItemGridView* view) : QAccessibleWidget(view, QAccessible::List) {}
    // Every entry this list registered is deleted with it, so none stays registered with
    // QAccessible.
    ~GridAccessible() override { dropEntries(); }

    ItemGridView* view() const { return static_cast<ItemGridView*>(widget()); }

    int childCount() const override { return view()->shownEntryCount(); }

    // An entry already made is returned again. A new one is registered and its id kept, so
    // followLayout can delete it when positions change. A position past the shown entries gives
    // null.
    QAccessibleInterface* child(int i) const override
    {
        followLayout();
        if (const auto it = m_entries.constFind(i); it != m_entries.cend())
            return QAccessible::accessibleInterface(*it);
        int group = -1, row = -1;
        if (!view()->shownEntry(i, &group, &row))
            return nullptr;
        auto* entry = new EntryAccessible(view(), group, row);
        m_entries.insert(i, QAccessible::registerAccessibleInterface(entry));
        return entry;
    }

    // Only entries this list has handed out are found; any other gives -1.
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        followLayout();
        for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it)
            if (QAccessible::accessibleInterface(*it) == child)
                return it.key();
        return -1;
    }

    // An item under the point comes first; otherwise each group header is tried in turn.
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPoint point = view()->viewport()->mapFromGlobal(QPoint(x, y));
        const QModelIndex index = view()->indexAt(point);
        if (index.isValid())
            return child(view()->shownEntryOf(-1, index.row()));
        for (int g = 0; g < view()->groupCount(); ++g)
            if (view()->groupHeaderRect(g).contains(point))
                return child(view()->shownEntryOf(g, -1));
        return nullptr;
    }

    // The current item is the focus child only while the view has focus and the item is shown,
    // that is, not inside a collapsed group.
    QAccessibleInterface* focusChild() const override
    {
        const QModelIndex current = view()->currentIndex();
        if (view()->hasFocus() && current.isValid()) {
            const int entry = view()->shownEntryOf(-1, current.row());
            if (entry >= 0)
                return child(entry);
        }
        return QAccessibleWidget::focusChild();
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.multiSelectable = view()->selectionMode() == QAbstractItemView::ExtendedSelection
                            || view()->selectionMode() == QAbstractItemView::MultiSelection;
        s.extSelectable = view()->selectionMode() == QAbstractItemView::ExtendedSelection;
        return s;
    }

private:
    // Entries are numbered by their place in the order shown: a new layout (other rows,
    // groups folded, another grouping) may put other items at those places.
    void followLayout() const
    {
        // The view bumps its generation on every layout; a changed number means cached positions
        // may now name other entries.
        const quint64 generation = view()->layoutGeneration();
        if (generation == m_generation)
            return;
        dropEntries();
        m_generation = generation;
    }
    void dropEntries() const
    {
        for (const QAccessible::Id id : std::as_const(m_entries))
            QAccessible::deleteAccessibleInterface(id);
        m_entries.clear();
    }

    // Maps each position to its registered id. It is mutable because the const lookups of
    // QAccessibleInterface fill it.
    mutable QHash<int, QAccessible::Id> m_entries;
    mutable quint64 m_generation = 0;
};

} // namespace

// Any other class name, or an object that is not an ItemGridView widget, gets null.
QAccessibleInterface* factory(const QString& className, QObject* object)
{
    if (className == QLatin1String("ItemGridView") && object && object->isWidgetType())
        if (auto* view = qobject_cast<ItemGridView*>(object))
            return new GridAccessible(view);
    return nullptr;
}

} // namespace itemgridaccessible
