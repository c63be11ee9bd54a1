#include "shell/foldersortmodel.h"

#include "shell/foldermodel.h"
#include "shell/folderroles.h"
#include "shell/mimebyname.h"
#include "shell/naturalcollator.h"

#include <QDateTime>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <numeric>

namespace {

// Batches at most this large go in row by row; larger ones are merged in.
constexpr int RowByRowLimit = 32;

template <typename T> int cmp(const T& a, const T& b)
{
    return a < b ? -1 : b < a ? 1 : 0;
}

} // namespace

FolderSortModel::FolderSortModel(QObject* parent) : QAbstractProxyModel(parent)
{
    connect(&m_sortWatcher, &QFutureWatcher<WorkerResult>::finished, this, [this] {
        const WorkerResult result = m_sortWatcher.result();
        // A later request, or a change of the rows, made this one void.
        if (!m_sortPending || result.generation != m_sortGeneration
            || result.rows.size() != m_toSource.size())
            return;
        m_sortPending = false;
        m_column = m_pendingColumn;
        m_order = m_pendingOrder;
        m_typeRank = result.typeRank;
        applyOrder(result.rows, result.toProxy);
        emit sorted();
    });
}

void FolderSortModel::setSourceModel(QAbstractItemModel* source)
{
    beginResetModel();
    if (sourceModel())
        disconnect(sourceModel(), nullptr, this, nullptr);
    QAbstractProxyModel::setSourceModel(source);
    m_folderModel = qobject_cast<FolderModel*>(source);
    if (source) {
        connect(source, &QAbstractItemModel::modelAboutToBeReset, this,
                [this] { beginResetModel(); });
        connect(source, &QAbstractItemModel::modelReset, this, &FolderSortModel::onReset);
        connect(source, &QAbstractItemModel::rowsInserted, this, &FolderSortModel::onRowsInserted);
        connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                &FolderSortModel::onRowsAboutToBeRemoved);
        connect(source, &QAbstractItemModel::rowsRemoved, this, &FolderSortModel::onRowsRemoved);
        connect(source, &QAbstractItemModel::dataChanged, this, &FolderSortModel::onDataChanged);
        connect(source, &QAbstractItemModel::layoutChanged, this,
                &FolderSortModel::onLayoutChanged);
        connect(source, &QAbstractItemModel::headerDataChanged, this,
                &QAbstractItemModel::headerDataChanged);
    }
    m_toSource.clear();
    const int n = source ? source->rowCount() : 0;
    for (int i = 0; i < n; ++i)
        m_toSource.append(i);
    prepareSort();
    if (m_column >= 0)
        std::stable_sort(m_toSource.begin(), m_toSource.end(),
                         [this](int a, int b) { return lessThan(a, b); });
    invalidateSourceToProxy();
    endResetModel();
}

void FolderSortModel::prepareSort()
{
    m_typeRank.clear();
    if (!m_folderModel || m_column < 0 || m_column >= m_folderModel->columns().size()
        || m_folderModel->columns()[m_column].field != FolderColumnSpec::Type)
        return;
    m_typeRank = typeRanks(m_folderModel->items());
}

QList<int> FolderSortModel::typeRanks(const FolderItems& items)
{
    // Types sort by their descriptions; there are few types, so rank them once.
    QList<int> ranks;
    QList<quint16> types;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const quint16 t = items[i].type;
        if (t >= ranks.size())
            ranks.resize(t + 1, -1);
        if (ranks[t] < 0) {
            ranks[t] = 0;
            types.append(t);
        }
    }
    QList<QString> descriptions;
    for (quint16 t : types)
        descriptions.append(mimebyname::description(t));
    QList<int> order(types.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        return naturalcollator::compare(descriptions[a], descriptions[b]) < 0;
    });
    for (int rank = 0; rank < order.size(); ++rank)
        ranks[types[order[rank]]] = rank;
    return ranks;
}

int FolderSortModel::ItemOrder::compare(const FolderItem& x, const FolderItem& y) const
{
    static const QList<int> none;
    const QList<int>& ranks = typeRank ? *typeRank : none;
    int r = 0;
    switch (field) {
    case FolderColumnSpec::Name:
        break;
    case FolderColumnSpec::Size:
        r = cmp(x.size, y.size);
        break;
    case FolderColumnSpec::Modified:
        r = cmp(x.modified, y.modified);
        break;
    case FolderColumnSpec::Attributes:
        r = cmp(x.mode, y.mode);
        break;
    case FolderColumnSpec::Type: {
        // A type seen only after the ranks were made sorts after the known ones.
        const int rx =
            x.type < ranks.size() && ranks[x.type] >= 0 ? ranks[x.type] : 0x10000 + x.type;
        const int ry =
            y.type < ranks.size() && ranks[y.type] >= 0 ? ranks[y.type] : 0x10000 + y.type;
        r = cmp(rx, ry);
        break;
    }
    case FolderColumnSpec::Extra0:
    case FolderColumnSpec::Extra1:
    case FolderColumnSpec::Extra2: {
        const int i = field - FolderColumnSpec::Extra0;
        const QVariant vx =
            x.details && i < x.details->extra.size() ? x.details->extra[i] : QVariant();
        const QVariant vy =
            y.details && i < y.details->extra.size() ? y.details->extra[i] : QVariant();
        if (vx.typeId() == QMetaType::LongLong || vy.typeId() == QMetaType::LongLong)
            r = cmp(vx.toLongLong(), vy.toLongLong());
        else if (vx.typeId() == QMetaType::QDateTime || vy.typeId() == QMetaType::QDateTime)
            r = cmp(vx.toDateTime().toMSecsSinceEpoch(), vy.toDateTime().toMSecsSinceEpoch());
        else
            r = naturalcollator::compare(vx.toString(), vy.toString());
        break;
    }
    }
    if (r == 0)
        r = naturalcollator::compareKeys(x.sortKey(), y.sortKey());
    if (r == 0)
        r = naturalcollator::compareKeys(x.nameView(), y.nameView());
    return r;
}

bool FolderSortModel::ItemOrder::less(const FolderItems& items, int a, int b) const
{
    const FolderItem& x = items[a];
    const FolderItem& y = items[b];
    // Folders come first in either direction.
    if (x.isFolder() != y.isFolder())
        return x.isFolder();
    const int r = compare(x, y);
    if (r == 0)
        return a < b;
    return order == Qt::AscendingOrder ? r < 0 : r > 0;
}

int FolderSortModel::compare(int a, int b) const
{
    if (m_folderModel) {
        ItemOrder by;
        by.field = m_folderModel->columns()[m_column].field;
        by.typeRank = &m_typeRank;
        return by.compare(m_folderModel->item(a), m_folderModel->item(b));
    }
    QAbstractItemModel* s = sourceModel();
    const QVariant vx = s->index(a, m_column).data(FolderRole::Sort);
    const QVariant vy = s->index(b, m_column).data(FolderRole::Sort);
    if (vx.typeId() == QMetaType::LongLong)
        return cmp(vx.toLongLong(), vy.toLongLong());
    if (vx.typeId() == QMetaType::QDateTime)
        return cmp(vx.toDateTime(), vy.toDateTime());
    return naturalcollator::compare(vx.toString(), vy.toString());
}

bool FolderSortModel::lessThan(int a, int b) const
{
    if (m_column < 0)
        return a < b;
    // Folders come first in either direction.
    bool fa, fb;
    if (m_folderModel) {
        fa = m_folderModel->item(a).isFolder();
        fb = m_folderModel->item(b).isFolder();
    } else {
        fa = sourceModel()->index(a, 0).data(FolderRole::IsFolder).toBool();
        fb = sourceModel()->index(b, 0).data(FolderRole::IsFolder).toBool();
    }
    if (fa != fb)
        return fa;
    const int r = compare(a, b);
    if (r == 0)
        return a < b;
    return m_order == Qt::AscendingOrder ? r < 0 : r > 0;
}

void FolderSortModel::sort(int column, Qt::SortOrder order)
{
    const int columns = sourceModel() ? sourceModel()->columnCount() : 0;
    const int newColumn = column >= 0 && column < columns ? column : (column < 0 ? -1 : 0);
    // The rows are kept in order as they change: the order asked for again needs
    // nothing (views ask for it when they are shown), and the other direction of the
    // same column is the order reversed, a pass over the rows rather than a sort.
    if (newColumn == sortColumn() && (order == sortOrder() || newColumn < 0))
        return;
    if (m_sortPending) {
        // Another order asked for before the last one came: that one is void.
        m_sortPending = false;
        ++m_sortGeneration;
    }
    if (newColumn == m_column && (order == m_order || newColumn < 0))
        return;
    const bool flip = newColumn >= 0 && newColumn == m_column;
    if (!flip && newColumn >= 0 && m_folderModel && m_toSource.size() >= WorkerSortRows) {
        startWorkerSort(newColumn, order);
        return;
    }
    m_column = newColumn;
    m_order = order;
    if (flip)
        reorder([this] { reverseOrder(); });
    else
        resort();
}

void FolderSortModel::startWorkerSort(int column, Qt::SortOrder order)
{
    m_sortPending = true;
    m_pendingColumn = column;
    m_pendingOrder = order;
    const quint64 generation = ++m_sortGeneration;
    ItemOrder by;
    by.field = m_folderModel->columns()[column].field;
    by.order = order;
    // The worker gets its own copies: the items (shared until the model changes them)
    // and the rows in their present order.
    const FolderItems items = m_folderModel->items();
    QList<int> rows = m_toSource;
    m_sortWatcher.setFuture(QtConcurrent::run([by, items, rows, generation]() mutable {
        QList<int> ranks;
        if (by.field == FolderColumnSpec::Type)
            ranks = typeRanks(items);
        by.typeRank = &ranks;
        std::stable_sort(rows.begin(), rows.end(),
                         [&](int a, int b) { return by.less(items, a, b); });
        // The map back as well, so that taking the order costs the views' thread nothing
        // per row.
        QList<int> toProxy(items.size(), -1);
        for (qsizetype p = 0; p < rows.size(); ++p)
            toProxy[rows[p]] = int(p);
        return WorkerResult{generation, std::move(rows), std::move(toProxy), std::move(ranks)};
    }));
}

void FolderSortModel::finishPendingSort()
{
    if (!m_sortPending)
        return;
    m_sortPending = false;
    ++m_sortGeneration;
    m_column = m_pendingColumn;
    m_order = m_pendingOrder;
    resort();
    emit sorted();
}

void FolderSortModel::resort()
{
    reorder([this] {
        prepareSort();
        std::stable_sort(m_toSource.begin(), m_toSource.end(),
                         [this](int a, int b) { return lessThan(a, b); });
    });
}

void FolderSortModel::reverseOrder()
{
    // Folders stay first: the folders and the files are each reversed on their own.
    // Rows that compare equal stay in the listing's order in either direction, so
    // each run of them is turned back.
    const auto isFolder = [this](int s) {
        return m_folderModel ? m_folderModel->item(s).isFolder()
                             : sourceModel()->index(s, 0).data(FolderRole::IsFolder).toBool();
    };
    const auto folderEnd = std::partition_point(m_toSource.begin(), m_toSource.end(), isFolder);
    for (auto [from, to] :
         {std::pair(m_toSource.begin(), folderEnd), std::pair(folderEnd, m_toSource.end())}) {
        std::reverse(from, to);
        for (auto run = from; run != to;) {
            auto end = std::next(run);
            while (end != to && compare(*std::prev(end), *end) == 0)
                ++end;
            std::reverse(run, end);
            run = end;
        }
    }
}

void FolderSortModel::reorder(const std::function<void()>& arrange)
{
    if (!sourceModel())
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList persistent = persistentIndexList();
    QList<int> persistentSource;
    persistentSource.reserve(persistent.size());
    for (const QModelIndex& index : persistent)
        persistentSource.append(m_toSource.value(index.row(), -1));
    invalidateSourceToProxy(); // before arrange, which may hand over a finished map
    arrange();
    remapPersistent(persistent, persistentSource);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void FolderSortModel::remapPersistent(const QModelIndexList& persistent,
                                      const QList<int>& sourceRows)
{
    if (persistent.size() > 64)
        ensureSourceToProxy();
    QModelIndexList moved;
    moved.reserve(persistent.size());
    for (qsizetype i = 0; i < persistent.size(); ++i) {
        const int s = sourceRows[i];
        moved.append(s >= 0 ? index(proxyRowOf(s), persistent[i].column()) : QModelIndex());
    }
    changePersistentIndexList(persistent, moved);
}

void FolderSortModel::applyOrder(QList<int> order, QList<int> toProxy)
{
    reorder([&] {
        m_toSource = std::move(order);
        if (toProxy.size() >= m_toSource.size()) {
            m_toProxy = std::move(toProxy);
            m_toProxyStale = false;
        }
    });
}

void FolderSortModel::ensureSourceToProxy() const
{
    if (!m_toProxyStale)
        return;
    m_toProxyStale = false;
    // Sized by the source, which during a removal still holds the rows on their way out.
    qsizetype n = qMax<qsizetype>(sourceModel() ? sourceModel()->rowCount() : 0, m_toSource.size());
    m_toProxy.fill(-1, n);
    for (qsizetype p = 0; p < m_toSource.size(); ++p) {
        const int s = m_toSource[p];
        if (s >= n)
            m_toProxy.resize(n = s + 1, -1);
        m_toProxy[s] = int(p);
    }
}

int FolderSortModel::proxyRowOf(int sourceRow) const
{
    if (m_toProxyStale && m_column >= 0) {
        // A row looked up in sorted rows: a search, rather than a new map of every row,
        // which a million rows would wait for after every batch. (Many lookups make
        // the map first; see remapPersistent.)
        const auto it = std::lower_bound(m_toSource.cbegin(), m_toSource.cend(), sourceRow,
                                         [this](int a, int b) { return lessThan(a, b); });
        if (it != m_toSource.cend() && *it == sourceRow)
            return int(it - m_toSource.cbegin());
    }
    ensureSourceToProxy();
    return sourceRow >= 0 && sourceRow < m_toProxy.size() ? m_toProxy[sourceRow] : -1;
}

bool FolderSortModel::followsListingOrder() const
{
    return m_folderModel && m_column >= 0 && m_order == Qt::AscendingOrder
           && m_column < m_folderModel->columns().size()
           && m_folderModel->columns()[m_column].field == FolderColumnSpec::Name
           && m_folderModel->listingOrder().size() == m_folderModel->rowCount();
}

void FolderSortModel::onReset()
{
    // New rows: the order asked for applies to them, no sort on the worker is needed.
    if (m_sortPending) {
        m_sortPending = false;
        ++m_sortGeneration;
        m_column = m_pendingColumn;
        m_order = m_pendingOrder;
    }
    m_toSource.clear();
    const int n = sourceModel()->rowCount();
    m_toSource.reserve(n);
    for (int i = 0; i < n; ++i)
        m_toSource.append(i);
    if (m_column >= sourceModel()->columnCount())
        m_column = 0;
    prepareSort();
    if (m_column >= 0)
        std::stable_sort(m_toSource.begin(), m_toSource.end(),
                         [this](int a, int b) { return lessThan(a, b); });
    invalidateSourceToProxy();
    endResetModel();
}

int FolderSortModel::insertPosition(int sourceRow) const
{
    return int(std::upper_bound(m_toSource.cbegin(), m_toSource.cend(), sourceRow,
                                [this](int a, int b) { return lessThan(a, b); })
               - m_toSource.cbegin());
}

void FolderSortModel::onRowsInserted(const QModelIndex& parent, int first, int last)
{
    finishPendingSort();
    if (parent.isValid())
        return;
    const int count = last - first + 1;
    const int sourceRows = sourceModel()->rowCount();
    // Rows after the insertion point moved down in the source.
    if (first < sourceRows - count)
        for (int& s : m_toSource)
            if (s >= first)
                s += count;
    if (m_column >= 0 && m_typeRank.size() > 0)
        prepareSort(); // new types may have arrived
    if (followsListingOrder() && m_toSource.size() + count == sourceRows
        && (count > RowByRowLimit || m_toSource.isEmpty())) {
        // A batch of a listing, whose thread has merged it into the order of every row:
        // the rows take that order, in time for the batch and the rows that remember
        // where they are (the current item, the selection).
        const int old = int(m_toSource.size());
        beginInsertRows(QModelIndex(), old, old + count - 1);
        if (old == 0) {
            m_toSource = m_folderModel->listingOrder();
        } else {
            m_toSource.reserve(sourceRows);
            for (int s = first; s <= last; ++s)
                m_toSource.append(s);
        }
        invalidateSourceToProxy();
        endInsertRows();
        if (old > 0)
            applyOrder(m_folderModel->listingOrder());
        return;
    }
    if (count <= RowByRowLimit || m_toSource.isEmpty() || m_column < 0) {
        if (m_column < 0 || m_toSource.isEmpty()) {
            QList<int> rows;
            for (int s = first; s <= last; ++s)
                rows.append(s);
            if (m_column >= 0)
                std::stable_sort(rows.begin(), rows.end(),
                                 [this](int a, int b) { return lessThan(a, b); });
            const int at = int(m_toSource.size());
            beginInsertRows(QModelIndex(), at, at + count - 1);
            m_toSource.append(rows);
            invalidateSourceToProxy();
            endInsertRows();
            return;
        }
        for (int s = first; s <= last; ++s) {
            const int at = insertPosition(s);
            beginInsertRows(QModelIndex(), at, at);
            m_toSource.insert(at, s);
            invalidateSourceToProxy();
            endInsertRows();
        }
        return;
    }
    // A large batch in another order: append it, then merge it into its places as one
    // layout change, which costs the views one relayout instead of one per run of rows.
    QList<int> rows;
    rows.reserve(count);
    for (int s = first; s <= last; ++s)
        rows.append(s);
    const auto less = [this](int a, int b) { return lessThan(a, b); };
    // Listings send their batches sorted by name already; checking is cheaper than sorting.
    if (!std::is_sorted(rows.cbegin(), rows.cend(), less))
        std::stable_sort(rows.begin(), rows.end(), less);
    const qsizetype old = m_toSource.size();
    beginInsertRows(QModelIndex(), int(old), int(old) + count - 1);
    m_toSource.append(rows);
    invalidateSourceToProxy();
    endInsertRows();

    QList<int> merged = m_toSource;
    std::inplace_merge(merged.begin(), merged.begin() + old, merged.end(), less);
    applyOrder(std::move(merged));
}

void FolderSortModel::onRowsAboutToBeRemoved(const QModelIndex& parent, int first, int last)
{
    finishPendingSort();
    if (parent.isValid())
        return;
    m_removedFirst = first;
    m_removedLast = last;
    ensureSourceToProxy();
    QList<int> proxyRows;
    for (int s = first; s <= last; ++s)
        proxyRows.append(m_toProxy[s]);
    std::sort(proxyRows.begin(), proxyRows.end());
    // Remove runs of neighbouring proxy rows from the end; the source rows still exist
    // while the views hear of it.
    for (qsizetype i = proxyRows.size() - 1; i >= 0;) {
        qsizetype j = i;
        while (j > 0 && proxyRows[j - 1] == proxyRows[j] - 1)
            --j;
        beginRemoveRows(QModelIndex(), proxyRows[j], proxyRows[i]);
        m_toSource.remove(proxyRows[j], proxyRows[i] - proxyRows[j] + 1);
        invalidateSourceToProxy();
        endRemoveRows();
        i = j - 1;
    }
}

void FolderSortModel::onRowsRemoved(const QModelIndex& parent, int first, int last)
{
    if (parent.isValid())
        return;
    const int count = last - first + 1;
    for (int& s : m_toSource)
        if (s > last)
            s -= count;
    invalidateSourceToProxy();
    m_removedFirst = m_removedLast = -1;
}

void FolderSortModel::onDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                    const QList<int>& roles)
{
    finishPendingSort();
    if (!topLeft.isValid())
        return;
    const int first = topLeft.row(), last = bottomRight.row();
    if (m_column >= 0 && last - first + 1 > RowByRowLimit) {
        resort();
        emit dataChanged(index(0, topLeft.column()), index(rowCount() - 1, bottomRight.column()),
                         roles);
        return;
    }
    for (int s = first; s <= last; ++s) {
        int p = proxyRowOf(s);
        if (m_column >= 0) {
            const bool early = p > 0 && lessThan(s, m_toSource[p - 1]);
            const bool late = p + 1 < m_toSource.size() && lessThan(m_toSource[p + 1], s);
            if (early || late) {
                // The item's place changed: move it there, so selection and current item
                // go with it.
                m_toSource.remove(p);
                const int at = insertPosition(s);
                m_toSource.insert(p, s);
                const int destination = at >= p ? at + 1 : at;
                beginMoveRows(QModelIndex(), p, p, QModelIndex(), destination);
                m_toSource.remove(p);
                m_toSource.insert(at, s);
                invalidateSourceToProxy();
                endMoveRows();
                p = at;
            }
        }
        emit dataChanged(index(p, topLeft.column()), index(p, bottomRight.column()), roles);
    }
}

void FolderSortModel::onLayoutChanged()
{
    finishPendingSort();
    beginResetModel();
    onReset();
}

QModelIndex FolderSortModel::mapToSource(const QModelIndex& proxyIndex) const
{
    if (!proxyIndex.isValid() || !sourceModel() || proxyIndex.row() >= m_toSource.size())
        return QModelIndex();
    return sourceModel()->index(m_toSource[proxyIndex.row()], proxyIndex.column());
}

QModelIndex FolderSortModel::mapFromSource(const QModelIndex& sourceIndex) const
{
    if (!sourceIndex.isValid())
        return QModelIndex();
    ensureSourceToProxy();
    if (sourceIndex.row() >= m_toProxy.size())
        return QModelIndex();
    return index(m_toProxy[sourceIndex.row()], sourceIndex.column());
}

QModelIndex FolderSortModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || row < 0 || column < 0 || row >= m_toSource.size()
        || column >= columnCount())
        return QModelIndex();
    return createIndex(row, column);
}

QModelIndex FolderSortModel::parent(const QModelIndex&) const
{
    return QModelIndex();
}

int FolderSortModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_toSource.size());
}

int FolderSortModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !sourceModel() ? 0 : sourceModel()->columnCount();
}

bool FolderSortModel::hasChildren(const QModelIndex& parent) const
{
    return !parent.isValid() && !m_toSource.isEmpty();
}
