#include "shell/folderitems.h"

void FolderItems::append(QList<FolderItem>&& batch)
{
    // One block at a time, so that the blocks are looked up once per block, not per item.
    FolderItem* from = batch.data(); // a batch shared with someone else is copied first
    const qsizetype n = batch.size();
    for (qsizetype i = 0; i < n;) {
        if ((m_size & (BlockSize - 1)) == 0)
            m_blocks.emplaceBack().reserve(BlockSize);
        QList<FolderItem>& block = m_blocks.last();
        const qsizetype take = qMin(BlockSize - block.size(), n - i);
        for (const qsizetype end = i + take; i < end; ++i)
            block.emplaceBack(std::move(from[i]));
        m_size += take;
    }
    batch = {};
}

void FolderItems::append(const QList<FolderItem>& batch)
{
    append(QList<FolderItem>(batch));
}

void FolderItems::remove(qsizetype first, qsizetype count)
{
    Q_ASSERT(first >= 0 && count >= 0 && first + count <= m_size);
    if (count <= 0)
        return;
    for (qsizetype to = first, from = first + count; from < m_size; ++to, ++from)
        ref(to) = std::move(ref(from));
    truncate(m_size - count);
}

void FolderItems::truncate(qsizetype size)
{
    const qsizetype blocks = (size + BlockSize - 1) >> BlockBits;
    m_blocks.resize(blocks);
    if (blocks)
        m_blocks.last().resize(size - ((blocks - 1) << BlockBits));
    m_size = size;
}
