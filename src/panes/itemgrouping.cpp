/*
 * Puts each model row into a group derived from one column's value and orders the groups for
 * display. rebuild fills three structures together: the groups (key, rows in model order,
 * collapsed flag), each row's group index and each row's position within its group. Captions
 * identify groups, so keys with equal captions share one. Collapsed captions persist across
 * rebuilds on the same column, so a group collapsed earlier comes back collapsed when its caption
 * recurs.
 */
#include "panes/itemgrouping.h"

#include "shell/folderroles.h"
#include "shell/naturalcollator.h"

#include <QAbstractItemModel>
#include <algorithm>
#include <numeric>

namespace {

// Date and size bands are few and fixed: a row's band number picks its group
// without building a caption per row.
constexpr int BandSlots = 16;

} // namespace

void ItemGrouping::rebuild(const QAbstractItemModel& model, int column, const QDateTime& now,
                           bool reversed)
{
    m_groups.clear();
    const int rows = model.rowCount();
    // Every row starts at -1. On an out-of-range column the early return leaves no groups and all
    // rows at -1.
    m_groupOfRow = QList<int>(rows, -1);
    m_positionInGroup = QList<int>(rows, -1);
    // Collapsed groups are remembered while the pane stays grouped by one column.
    if (column != m_column)
        m_collapsedCaptions.clear();
    m_column = column;
    if (column < 0 || column >= model.columnCount())
        return;

    const QVariant kindValue = model.headerData(column, Qt::Horizontal, ColumnKindRole);
    // A header without the kind role is grouped as plain text.
    const ColumnKind kind = kindValue.isValid() ? ColumnKind(kindValue.toInt()) : ColumnKind::Text;

    const groupbands::DateBandTable dates(now);
    QHash<QString, int> byCaption;
    QHash<char32_t, int> byFirstChar;
    int bandGroup[BandSlots];
    std::fill(std::begin(bandGroup), std::end(bandGroup), -1);
    // Finds or creates the group for a caption and returns its index in build order, before
    // sorting. A new group starts collapsed if its caption was remembered.
    auto groupFor = [&](const GroupKey& key) {
        auto it = byCaption.constFind(key.caption);
        if (it != byCaption.constEnd())
            return *it;
        m_groups.append(ItemGroup{key, {}, m_collapsedCaptions.contains(key.caption)});
        byCaption.insert(key.caption, int(m_groups.size()) - 1);
        return int(m_groups.size()) - 1;
    };
    // Caches the group per band number, so makeKey builds a caption once per band. A band outside
    // 0 to BandSlots-1 falls back to a caption lookup on every row.
    auto bandFor = [&](int band, auto makeKey) {
        if (band < 0 || band >= BandSlots)
            return groupFor(makeKey());
        if (bandGroup[band] < 0)
            bandGroup[band] = groupFor(makeKey());
        return bandGroup[band];
    };

    for (int row = 0; row < rows; ++row) {
        const QModelIndex index = model.index(row, column);
        int g = -1;
        switch (kind) {
        case ColumnKind::Date: {
            const QDateTime when = index.data(FolderRole::Sort).toDateTime();
            const auto band = dates.band(when);
            g = bandFor(int(band), [&] { return groupbands::dateGroup(when, now); });
            break;
        }
        case ColumnKind::Size: {
            // The folder flag, and the byte count when the column has no Sort value, come from
            // column 0 of the row.
            const QModelIndex first = model.index(row, 0);
            const bool folder = first.data(FolderRole::IsFolder).toBool();
            const QVariant sort = index.data(FolderRole::Sort);
            const qint64 bytes =
                sort.isValid() ? sort.toLongLong() : first.data(FolderRole::Size).toLongLong();
            g = bandFor(int(groupbands::sizeBand(bytes, folder)),
                        [&] { return groupbands::sizeGroup(bytes, folder); });
            break;
        }
        case ColumnKind::Name: {
            // Names of one first character share a group: look that up before making
            // the group's caption.
            const QString name = index.data(Qt::DisplayRole).toString();
            const char32_t first = groupbands::firstCodePoint(name);
            // Cached by first code point, so letterGroup runs once per distinct character.
            // Different characters giving one caption still share a group through groupFor.
            auto it = byFirstChar.constFind(first);
            if (it == byFirstChar.constEnd())
                it = byFirstChar.insert(first, groupFor(groupbands::letterGroup(name)));
            g = *it;
            break;
        }
        case ColumnKind::Text:
            g = groupFor(groupbands::textGroup(index.data(Qt::DisplayRole).toString()));
            break;
        }
        m_groupOfRow[row] = g;
        // The count before appending, so a group's rows get positions 0, 1, 2… in model order.
        m_positionInGroup[row] = int(m_groups[g].rows.size());
        m_groups[g].rows.append(row);
    }

    // Groups in a person's order: by rank, equal ranks by caption in the order names
    // are sorted in (without regard to case, numbers by value).
    QList<int> order(m_groups.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        const GroupKey& ka = m_groups[a].key;
        const GroupKey& kb = m_groups[b].key;
        if (ka.rank != kb.rank)
            return ka.rank < kb.rank;
        return naturalcollator::compare(ka.caption, kb.caption) < 0;
    });
    // Reversing flips the rank order as well as captions within a rank.
    if (reversed)
        std::reverse(order.begin(), order.end());
    // newIndex maps build-order indices to sorted ones. Groups built as [B, A] and sorted to [A,
    // B] give newIndex [1, 0], so rows of old group 0 move to group 1, and their positions stay as
    // they were.
    QList<int> newIndex(m_groups.size());
    QList<ItemGroup> sorted;
    sorted.reserve(m_groups.size());
    for (int i = 0; i < order.size(); ++i) {
        newIndex[order[i]] = i;
        sorted.append(std::move(m_groups[order[i]]));
    }
    m_groups = std::move(sorted);
    for (int& g : m_groupOfRow)
        if (g >= 0)
            g = newIndex[g];
}

// m_column and the remembered captions are kept, so collapsed groups survive a clear and the next
// rebuild on the same column.
void ItemGrouping::clear()
{
    m_groups.clear();
    m_groupOfRow.clear();
    m_positionInGroup.clear();
}

int ItemGrouping::groupOfRow(int row) const
{
    return row >= 0 && row < m_groupOfRow.size() ? m_groupOfRow[row] : -1;
}

int ItemGrouping::positionInGroup(int row) const
{
    return row >= 0 && row < m_positionInGroup.size() ? m_positionInGroup[row] : -1;
}

// Out-of-range groups are ignored. The caption is recorded too, so the state outlives the next
// rebuild.
void ItemGrouping::setCollapsed(int group, bool collapsed)
{
    if (group < 0 || group >= m_groups.size())
        return;
    m_groups[group].collapsed = collapsed;
    if (collapsed)
        m_collapsedCaptions.insert(m_groups[group].key.caption);
    else
        m_collapsedCaptions.remove(m_groups[group].key.caption);
}

void ItemGrouping::setAllCollapsed(bool collapsed)
{
    for (int g = 0; g < m_groups.size(); ++g)
        setCollapsed(g, collapsed);
    // Expanding all also forgets captions of groups absent from the current grouping.
    if (!collapsed)
        m_collapsedCaptions.clear();
}
