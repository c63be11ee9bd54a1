#pragma once
// The items of a listed folder in blocks of a fixed size. A folder of a million items
// grows by batches of tens of thousands while the user watches: in one list each batch
// would be copied onto the end of every item so far whenever the list outgrew its
// room, and a copy of the list for a sort on a worker would be copied whole by the
// next change. In blocks, a batch fills the last block and makes new ones, nothing
// already there moves, and a copy shares the blocks, of which a change copies only the
// one it touches. A row is found by a shift and a mask.

#include "shell/folderitem.h"

#include <QList>

class FolderItems {
public:
    static constexpr int BlockBits = 12;
    static constexpr qsizetype BlockSize = qsizetype(1) << BlockBits;

    qsizetype size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }

    const FolderItem& at(qsizetype i) const
    {
        Q_ASSERT(i >= 0 && i < m_size);
        return m_blocks.at(i >> BlockBits).at(i & (BlockSize - 1));
    }
    const FolderItem& operator[](qsizetype i) const { return at(i); }
    /// The item to change; a block shared with a copy is copied first.
    FolderItem& ref(qsizetype i)
    {
        Q_ASSERT(i >= 0 && i < m_size);
        return m_blocks[i >> BlockBits][i & (BlockSize - 1)];
    }

    void append(FolderItem&& item)
    {
        if ((m_size & (BlockSize - 1)) == 0)
            m_blocks.emplaceBack().reserve(BlockSize);
        m_blocks.last().append(std::move(item));
        ++m_size;
    }
    void append(const FolderItem& item) { append(FolderItem(item)); }
    /// Moves the items of batch onto the end.
    void append(QList<FolderItem>&& batch);
    void append(const QList<FolderItem>& batch);

    /// Removes count items from first on; the later ones move up.
    void remove(qsizetype first, qsizetype count);
    void clear()
    {
        m_blocks.clear();
        m_size = 0;
    }

private:
    void truncate(qsizetype size);

    QList<QList<FolderItem>> m_blocks; // each BlockSize items but the last
    qsizetype m_size = 0;
};
