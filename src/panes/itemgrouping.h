#pragma once
// Sorts the rows of a folder model into groups by one column: dates and sizes into
// bands, names by their first letter, other columns by their shown text. Within a
// group the rows keep the model's order, so a sorted model gives sorted groups. Views
// read the groups to lay out a header per group; which groups are collapsed is kept
// here by caption, so it survives a re-grouping after the listing changes.

#include "panes/groupbands.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>

class QAbstractItemModel;

struct ItemGroup {
    GroupKey key;
    QList<int> rows; ///< model rows, in model order
    bool collapsed = false;
};

class ItemGrouping {
public:
    /// Groups every row of model by column, its kind read from the header's
    /// ColumnKindRole (a column without one groups by text). Dates are banded as seen
    /// at now. With reversed, groups come in the opposite order (the grouping column
    /// is sorted descending).
    void rebuild(const QAbstractItemModel& model, int column, const QDateTime& now,
                 bool reversed = false);
    /// No groups.
    void clear();

    bool isEmpty() const { return m_groups.isEmpty(); }
    int groupCount() const { return int(m_groups.size()); }
    const ItemGroup& group(int index) const { return m_groups.at(index); }
    /// The group that holds the model row, or -1.
    int groupOfRow(int row) const;
    /// The row's place within its group, or -1.
    int positionInGroup(int row) const;

    bool isCollapsed(int group) const { return m_groups.at(group).collapsed; }
    void setCollapsed(int group, bool collapsed);
    void setAllCollapsed(bool collapsed);

private:
    QList<ItemGroup> m_groups;
    QList<int> m_groupOfRow;
    QList<int> m_positionInGroup;
    QSet<QString> m_collapsedCaptions;
    int m_column = -1;
};
