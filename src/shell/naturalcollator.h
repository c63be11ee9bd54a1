#pragma once
// The order in which names are shown: natural order (file2 before file10), letters
// without regard to case before anything else decides, by the Unicode collation rules.
// Sorting a large folder compares keys, byte strings made once per name, so a
// comparison is a memcmp rather than a trip through the collation tables.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstring>

namespace naturalcollator {

/// The key of a shown text; keys compare with compareKeys in the order of the texts.
/// Thread-safe: each thread uses a collator of its own.
QByteArray sortKey(const QString& text);
/// Appends the key of text to out (saves an allocation per name).
void appendSortKey(const QString& text, QByteArray& out);
/// Appends the key of a text given as printable ASCII, the same appendSortKey makes,
/// without building a QString; false (out unchanged) for any other text.
bool appendAsciiSortKey(QByteArrayView text, QByteArray& out);

/// Orders two keys: <0, 0 or >0.
inline int compareKeys(QByteArrayView a, QByteArrayView b)
{
    const qsizetype n = qMin(a.size(), b.size());
    if (const int r = n ? memcmp(a.data(), b.data(), size_t(n)) : 0)
        return r;
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

/// Compares two texts directly, for the few comparisons that don't pay for keys.
int compare(const QString& a, const QString& b);

} // namespace naturalcollator
