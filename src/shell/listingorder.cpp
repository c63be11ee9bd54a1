#include "shell/listingorder.h"

#include <algorithm>

void ListingOrder::add(const QList<FolderItem>& batch)
{
    if (batch.isEmpty())
        return;
    const int n = int(m_entries.size());
    // The batch's names and keys in one block of their own.
    qsizetype bytes = 0;
    for (const FolderItem& item : batch)
        bytes += item.block.size();
    QByteArray block(bytes, Qt::Uninitialized);
    std::vector<Entry> fresh;
    fresh.reserve(size_t(batch.size()));
    char* at = block.data();
    for (qsizetype i = 0; i < batch.size(); ++i) {
        const FolderItem& item = batch[i];
        memcpy(at, item.block.constData(), size_t(item.block.size()));
        Key key = Key::of(item);
        key.block = at;
        fresh.push_back({key, n + int(i)});
        at += item.block.size();
    }
    m_blocks.append(block); // shares the bytes the keys point into
    const auto entryBefore = [](const Entry& a, const Entry& b) { return before(a.key, b.key); };
    // Equal names keep the order they were listed in, here and in the merge below.
    if (!std::is_sorted(fresh.cbegin(), fresh.cend(), entryBefore))
        std::stable_sort(fresh.begin(), fresh.end(), entryBefore);

    // Merged by galloping: each new row's place is searched for from the last one's,
    // in steps that double, so a batch that mostly follows the rows (or fills in a few
    // places) costs few comparisons, and the rows before are copied as runs.
    std::vector<Entry> merged;
    merged.reserve(size_t(n) + fresh.size());
    size_t from = 0;
    for (const Entry& e : fresh) {
        // After every old row that does not come after it.
        const auto after = [&](size_t i) { return before(e.key, m_entries[i].key); };
        size_t lo = from, hi = from, step = 1;
        while (hi < size_t(n) && !after(hi)) {
            lo = hi + 1;
            hi = from + step;
            step *= 2;
        }
        hi = std::min(hi, size_t(n));
        while (lo < hi) {
            const size_t mid = lo + (hi - lo) / 2;
            if (after(mid))
                hi = mid;
            else
                lo = mid + 1;
        }
        merged.insert(merged.end(), m_entries.begin() + qsizetype(from),
                      m_entries.begin() + qsizetype(lo));
        merged.push_back(e);
        from = lo;
    }
    merged.insert(merged.end(), m_entries.begin() + qsizetype(from), m_entries.end());
    m_entries.swap(merged);

    // A new list: the one handed out before may still be read elsewhere.
    QList<int> rows(qsizetype(m_entries.size()));
    int* out = rows.data();
    for (const Entry& e : m_entries)
        *out++ = e.row;
    m_rows = std::move(rows);
}
