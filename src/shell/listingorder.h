#pragma once
// The order a listing's items take in a pane unless the user asks for another: folders
// first, then names in natural order (see naturalcollator.h), equal names in the order
// they were listed. The listing thread keeps it as its batches go out, so the
// user-interface thread takes the finished order of every row with each batch instead
// of merging the batch into a million rows itself.
//
// Rows are numbered as the folder model numbers them: the items of the first batch are
// rows 0 to n-1 in the order the batch holds them, the next batch's follow.

#include "shell/folderitem.h"
#include "shell/naturalcollator.h"

#include <QByteArray>
#include <QList>
#include <vector>

class ListingOrder {
public:
    /// Whether a comes before b in this order, where they were listed aside.
    static bool before(const FolderItem& a, const FolderItem& b)
    {
        return before(Entry::of(a, 0), Entry::of(b, 0));
    }

    /// Takes the next batch (best sorted by before() already, as a listing sends it);
    /// its items become the rows after those taken so far. The last batch of a listing
    /// gets a list of rows with no room to spare, as the view keeps it.
    void add(const QList<FolderItem>& batch, bool last = false);
    /// Makes room for this many rows, so that a large folder's rows are not copied as
    /// they grow; a guess that is too large costs only address space.
    void reserve(qsizetype rows)
    {
        m_entries.reserve(size_t(rows));
        m_expected = rows;
    }
    /// Every row taken so far, in order: a list shared with whoever copies it.
    const QList<int>& rows() const { return m_rows; }
    qsizetype count() const { return qsizetype(m_entries.size()); }

private:
    // One row and what the order compares of it, pointing into a block of its own (the
    // items may be gone by the time a later batch is merged). Sixteen bytes: a batch that
    // goes before the rows so far moves every one of them.
    struct Entry {
        const char* block = nullptr; // the name's bytes, then the sort key
        quint32 size : 23;           // of the block: a name of 255 bytes and its key
        quint32 folder : 1;
        quint32 nameLength : 8;
        int row = 0;
        static Entry of(const FolderItem& item, int row)
        {
            Entry e;
            e.block = item.block.constData();
            e.size = quint32(qMin<qsizetype>(item.block.size(), (1 << 23) - 1));
            e.folder = item.isFolder();
            e.nameLength = item.nameLength;
            e.row = row;
            return e;
        }
        QByteArrayView name() const { return QByteArrayView(block, nameLength); }
        QByteArrayView sortKey() const
        {
            return QByteArrayView(block + nameLength, qsizetype(size) - nameLength);
        }
    };
    static bool before(const Entry& a, const Entry& b)
    {
        if (a.folder != b.folder)
            return a.folder;
        if (const int r = naturalcollator::compareKeys(a.sortKey(), b.sortKey()))
            return r < 0;
        return naturalcollator::compareKeys(a.name(), b.name()) < 0;
    }
    static_assert(sizeof(void*) != 8 || sizeof(Entry) == 16);

    std::vector<Entry> m_entries; // every row so far, in order
    std::vector<Entry> m_fresh;   // the batch being merged
    QList<QByteArray> m_blocks;   // each batch's names and keys, which the entries point into
    QList<int> m_rows;
    // The lists handed out before, written again for a later batch once nobody else
    // reads them: a million rows in a fresh list for every batch would fault in fresh
    // pages each time.
    QList<QList<int>> m_spareRows;
    qsizetype m_expected = 0;
};
