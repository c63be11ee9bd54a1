#pragma once
// Sorts a folder model by any column, folders first, names in natural order without
// regard to case, sizes and dates by value. Built for folders of 100,000 items and
// more: on a FolderModel it compares the items' precomputed keys directly instead of
// asking data() for each comparison, and it takes a batch of new rows by sorting the
// batch and merging it in, not by a search and an insert per row. Other models are
// sorted by their FolderRole::Sort and FolderRole::IsFolder values.
//
// Rows are never filtered out here: what a folder lists is decided by the listing.

#include <QAbstractProxyModel>
#include <QList>
#include <functional>

class FolderModel;

class FolderSortModel : public QAbstractProxyModel {
    Q_OBJECT
public:
    explicit FolderSortModel(QObject* parent = nullptr);

    void setSourceModel(QAbstractItemModel* source) override;

    /// Sorts by column; a column of -1 shows the source order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    int sortColumn() const { return m_column; }
    Qt::SortOrder sortOrder() const { return m_order; }

    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;
    QModelIndex index(int row, int column,
                      const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;

    /// Whether source row a comes before source row b in the current order.
    bool lessThan(int a, int b) const;

private:
    void onReset();
    void onRowsInserted(const QModelIndex& parent, int first, int last);
    void onRowsAboutToBeRemoved(const QModelIndex& parent, int first, int last);
    void onRowsRemoved(const QModelIndex& parent, int first, int last);
    void onDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                       const QList<int>& roles);
    void onLayoutChanged();
    void rebuildSourceToProxy();
    void resort();       // the whole order anew, as one layout change
    void reverseOrder(); // the other direction of the sorted column
    /// Arranges m_toSource as one layout change, persistent indexes following their rows.
    void reorder(const std::function<void()>& arrange);
    void prepareSort();
    int compare(int a, int b) const;
    int insertPosition(int sourceRow) const;

    FolderModel* m_folderModel = nullptr; // the source, when it is one
    int m_column = 0;
    Qt::SortOrder m_order = Qt::AscendingOrder;
    QList<int> m_toSource; // proxy row -> source row
    QList<int> m_toProxy;  // source row -> proxy row
    QList<int> m_typeRank; // for the Type column: rank of each MIME type number by description
    int m_removedFirst = -1;
    int m_removedLast = -1;
};
