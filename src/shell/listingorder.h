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

#include <QByteArray>
#include <QList>
#include <vector>

class ListingOrder {
public:
    /// Whether a comes before b in this order, where they were listed aside.
    static bool before(const FolderItem& a, const FolderItem& b)
    {
        return before(Key::of(a), Key::of(b));
    }

    /// Takes the next batch (best sorted by before() already, as a listing sends it);
    /// its items become the rows after those taken so far.
    void add(const QList<FolderItem>& batch);
    /// Every row taken so far, in order: a list shared with whoever copies it.
    const QList<int>& rows() const { return m_rows; }
    qsizetype count() const { return qsizetype(m_entries.size()); }

private:
    // What the order compares, pointing into a block of its own (the items may be gone
    // by the time a later batch is merged).
    struct Key {
        const char* block = nullptr; // the name's bytes, then the sort key
        int size = 0;
        quint8 nameLength = 0;
        bool folder = false;
        static Key of(const FolderItem& item)
        {
            return {item.block.constData(), int(item.block.size()), item.nameLength,
                    item.isFolder()};
        }
        QByteArrayView name() const { return QByteArrayView(block, nameLength); }
        QByteArrayView sortKey() const
        {
            return QByteArrayView(block + nameLength, size - nameLength);
        }
    };
    struct Entry {
        Key key;
        int row = 0;
    };
    static bool before(const Key& a, const Key& b)
    {
        if (a.folder != b.folder)
            return a.folder;
        if (const int r = naturalcollator::compareKeys(a.sortKey(), b.sortKey()))
            return r < 0;
        return naturalcollator::compareKeys(a.name(), b.name()) < 0;
    }

    std::vector<Entry> m_entries; // every row so far, in order
    std::vector<Entry> m_fresh;   // the batch being merged
    QList<QByteArray> m_blocks;   // each batch's names and keys, which the entries point into
    QList<int> m_rows;
    QList<int> m_spareRows; // the list before, written again once nobody else reads it
};
