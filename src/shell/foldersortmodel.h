#pragma once
// Sorts a folder model by any column, folders first, names in natural order without
// regard to case, sizes and dates by value. Built for folders of 100,000 items and
// more: on a FolderModel it compares the items' precomputed keys directly instead of
// asking data() for each comparison, and it takes a batch of new rows by sorting the
// batch and merging it in, not by a search and an insert per row. Other models are
// sorted by their FolderRole::Sort and FolderRole::IsFolder values.
//
// While a listing fills a FolderModel, its batches come with the order the listing
// thread keeps (folders first, then by name; see listingorder.h): in that order the
// rows take it as it is, so a batch costs the user-interface thread time for the batch,
// not a pass over every row.
//
// Rows are never filtered out here: what a folder lists is decided by the listing.

#include "shell/folderitem.h"
#include "shell/foldermodel.h"

#include <QAbstractProxyModel>
#include <QFutureWatcher>
#include <QList>
#include <functional>

class FolderModel;

class FolderSortModel : public QAbstractProxyModel {
    Q_OBJECT
public:
    explicit FolderSortModel(QObject* parent = nullptr);

    void setSourceModel(QAbstractItemModel* source) override;

    /// Sorts by column; a column of -1 shows the source order. A folder of
    /// WorkerSortRows items or more is sorted by another column on a worker thread: the
    /// rows keep their order until the new one is ready and then take it in one layout
    /// change, so the views go on answering meanwhile. A change of the rows before
    /// then (a listing goes on) finishes the sort at once.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    static constexpr int WorkerSortRows = 10000;
    /// The order asked for, which a sort on the worker may not show yet.
    int sortColumn() const { return m_sortPending ? m_pendingColumn : m_column; }
    Qt::SortOrder sortOrder() const { return m_sortPending ? m_pendingOrder : m_order; }
    /// Whether a sort is running on the worker.
    bool isSorting() const { return m_sortPending; }

    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;
    QModelIndex index(int row, int column,
                      const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;

    /// The source row shown in proxy row, or -1; for views that ask for every row.
    int sourceRow(int proxyRow) const
    {
        return proxyRow >= 0 && proxyRow < m_toSource.size() ? m_toSource[proxyRow] : -1;
    }

    /// Whether source row a comes before source row b in the current order.
    bool lessThan(int a, int b) const;

signals:
    /// A sort that ran on the worker has been applied.
    void sorted();

private:
    // How a FolderModel's items compare under a column, on any thread.
    struct ItemOrder {
        FolderColumnSpec::Field field = FolderColumnSpec::Name;
        Qt::SortOrder order = Qt::AscendingOrder;
        const QList<int>* typeRank = nullptr; ///< for the Type column
        int compare(const FolderItem& x, const FolderItem& y) const;
        bool less(const FolderItems& items, int a, int b) const;
    };
    static QList<int> typeRanks(const FolderItems& items);
    void startWorkerSort(int column, Qt::SortOrder order);
    /// The rows are about to change: a sort on the worker is given up and done now.
    void finishPendingSort();

    void onReset();
    void onRowsInserted(const QModelIndex& parent, int first, int last);
    void onRowsAboutToBeRemoved(const QModelIndex& parent, int first, int last);
    void onRowsRemoved(const QModelIndex& parent, int first, int last);
    void onDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                       const QList<int>& roles);
    void onLayoutChanged();
    /// m_toSource changed: the source-to-proxy map is made anew when next read.
    void invalidateSourceToProxy() { m_toProxyStale = true; }
    void ensureSourceToProxy() const;
    int proxyRowOf(int sourceRow) const;
    /// Whether the order in force is the one the source's listing keeps, and the
    /// source knows it for every row.
    bool followsListingOrder() const;
    /// Takes order (every source row, sorted as the order in force sorts them) as one
    /// layout change; toProxy is its inverse when the caller has it.
    void applyOrder(QList<int> order, QList<int> toProxy = {});
    /// Moves the persistent indexes to the proxy rows of these source rows.
    void remapPersistent(const QModelIndexList& persistent, const QList<int>& sourceRows);
    void resort();       // the whole order anew, as one layout change
    void reverseOrder(); // the other direction of the sorted column
    /// Arranges m_toSource as one layout change, persistent indexes following their rows;
    /// arrange may set the source-to-proxy map that goes with it as well.
    void reorder(const std::function<void()>& arrange);
    void prepareSort();
    int compare(int a, int b) const;
    int insertPosition(int sourceRow) const;

    FolderModel* m_folderModel = nullptr; // the source, when it is one
    int m_column = 0;
    Qt::SortOrder m_order = Qt::AscendingOrder;
    QList<int> m_toSource;        // proxy row -> source row
    mutable QList<int> m_toProxy; // source row -> proxy row; see invalidateSourceToProxy
    mutable bool m_toProxyStale = false;
    QList<int> m_typeRank; // for the Type column: rank of each MIME type number by description
    int m_removedFirst = -1;
    int m_removedLast = -1;
    // The sort on the worker: what it sorts by, and which request it answers.
    bool m_sortPending = false;
    int m_pendingColumn = 0;
    Qt::SortOrder m_pendingOrder = Qt::AscendingOrder;
    quint64 m_sortGeneration = 0;
    struct WorkerResult {
        quint64 generation = 0;
        QList<int> rows;
        QList<int> toProxy;
        QList<int> typeRank;
    };
    QFutureWatcher<WorkerResult> m_sortWatcher;
};
