#include "shell/listingorder.h"

#include <algorithm>

void ListingOrder::add(const QList<FolderItem>& batch, bool last)
{
    if (batch.isEmpty())
        return;
    const size_t n = m_entries.size();
    const size_t m = size_t(batch.size());
    // The batch's names and keys in one block of their own.
    qsizetype bytes = 0;
    for (const FolderItem& item : batch)
        bytes += item.block.size();
    QByteArray block(bytes, Qt::Uninitialized);
    m_fresh.clear();
    m_fresh.reserve(m);
    char* at = block.data();
    for (size_t i = 0; i < m; ++i) {
        const FolderItem& item = batch[qsizetype(i)];
        memcpy(at, item.block.constData(), size_t(item.block.size()));
        Entry e = Entry::of(item, int(n + i));
        e.block = at;
        m_fresh.push_back(e);
        at += item.block.size();
    }
    m_blocks.append(block); // shares the bytes the keys point into
    const auto entryBefore = [](const Entry& a, const Entry& b) { return before(a, b); };
    // Equal names keep the order they were listed in, here and in the merge below.
    if (!std::is_sorted(m_fresh.cbegin(), m_fresh.cend(), entryBefore))
        std::stable_sort(m_fresh.begin(), m_fresh.end(), entryBefore);

    // Merged in place from the back: each new row, from the last, finds the old rows that
    // come after it by galloping down from the last place (steps that double, then a
    // binary search), and those move up as one run. A batch that follows the rows so far
    // (a folder read in name order) moves nothing; the entries grow in place, so pages
    // once touched serve every later batch.
    m_entries.resize(n + m);
    Entry* entries = m_entries.data();
    size_t end = n; // old rows [0, end) are not placed yet
    for (size_t j = m; j-- > 0;) {
        const Entry& e = m_fresh[j];
        // The old rows at and after the result come after e.
        const auto after = [&](size_t i) { return before(e, entries[i]); };
        size_t lo = end, hi = end, step = 1;
        while (lo > 0 && after(lo - 1)) {
            hi = lo - 1;
            lo = hi >= step ? hi - step + 1 : 0;
            step *= 2;
        }
        // after() is false before lo (or lo is 0) and true from hi on.
        while (lo < hi) {
            const size_t mid = lo + (hi - lo) / 2;
            if (after(mid))
                hi = mid;
            else
                lo = mid + 1;
        }
        if (lo < end)
            memmove(static_cast<void*>(entries + lo + j + 1), entries + lo,
                    (end - lo) * sizeof(Entry));
        entries[lo + j] = e;
        end = lo;
    }

    // A list long enough for the rows the folder is expected to hold, taken again from
    // those handed out before once their readers let go of them (the one handed out
    // last may still be read); the last batch's, which the view keeps, is exact.
    const qsizetype total = qsizetype(n + m);
    QList<int> rows;
    for (qsizetype i = 0; !last && i < m_spareRows.size(); ++i)
        if (m_spareRows[i].isDetached() && m_spareRows[i].capacity() >= total) {
            rows = m_spareRows.takeAt(i);
            break;
        }
    if (rows.capacity() < total) {
        rows = QList<int>();
        rows.reserve(last ? total : qMax(total, m_expected));
    }
    rows.resize(total);
    int* out = rows.data();
    for (qsizetype i = 0; i < total; ++i)
        out[i] = entries[i].row;
    m_spareRows.prepend(std::move(m_rows));
    if (m_spareRows.size() > 2)
        m_spareRows.removeLast();
    m_rows = std::move(rows);
}
