/*
 * Reads and writes the filter history file and keeps the history's sorted list in memory. Loading
 * runs load, then parse, which picks a decoder from the leading byte-order mark, decodes through
 * the codepoints readers and splits the text into lines. FilterHistory::load then places each line
 * by lessThan, so file order does not decide list order. Saving always writes UTF-16 LE with CR LF
 * through serialize and an atomic write. The m_removed flag, set by removeAt and clear and never
 * reset here, lets an emptied history still be saved.
 */
#include "filter/filterhistory.h"

#include "base/trace.h"
#include "filter/codepoints.h"
#include "stores/atomicfile.h"

#include <QFile>
#include <algorithm>

namespace {

void appendCodePoint(QString& out, char32_t cp)
{
    // Code points below 0x10000 take one unit; larger ones become a surrogate pair. For U+1F600,
    // subtracting 0x10000 gives 0xF600, so the high unit is 0xD800+0x3D = 0xD83D and the low unit
    // is 0xDC00+0x200 = 0xDE00.
    if (cp < 0x10000) {
        out.append(QChar(char16_t(cp)));
    } else {
        out.append(QChar(char16_t(0xD800 + ((cp - 0x10000) >> 10))));
        out.append(QChar(char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF))));
    }
}

// UTF-16 in either byte order; a lone surrogate becomes U+FFFD. A last odd byte is not
// a character and is left out. Either sets damaged.
QString decodeUtf16(const QByteArray& bytes, qsizetype from, bool bigEndian, bool& damaged)
{
    std::u16string units;
    units.reserve(size_t((bytes.size() - from) / 2));
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData());
    // The condition i + 1 < size stops before a final odd byte, which the damaged flag below then
    // reports.
    for (qsizetype i = from; i + 1 < bytes.size(); i += 2)
        units.push_back(bigEndian ? char16_t(b[i] << 8 | b[i + 1])
                                  : char16_t(b[i + 1] << 8 | b[i]));
    const codepoints::Utf16Reader reader{units.data(), qsizetype(units.size())};
    damaged = (bytes.size() - from) % 2 != 0;
    QString out;
    out.reserve(reader.n);
    for (qsizetype i = 0; i < reader.n;) {
        int len;
        const char32_t cp = reader.at(i, len);
        // A U+FFFD already present in the file is not damage; only a replacement made by the
        // reader for a lone surrogate counts.
        damaged |= cp == codepoints::Replacement && units[size_t(i)] != codepoints::Replacement;
        appendCodePoint(out, cp);
        i += len;
    }
    return out;
}

// UTF-8; a byte that does not decode becomes U+FFFD and sets damaged, or with
// latin1Fallback the Latin-1 character of that byte.
QString decodeUtf8(const QByteArray& bytes, qsizetype from, bool latin1Fallback, bool& damaged)
{
    // The reader spans the whole array while decoding starts at from, so a multi-byte sequence is
    // checked against the array's real end.
    const codepoints::Utf8Reader reader{reinterpret_cast<const unsigned char*>(bytes.constData()),
                                        bytes.size()};
    QString out;
    out.reserve(bytes.size() - from);
    for (qsizetype i = from; i < reader.n;) {
        int len;
        char32_t cp = reader.decode(i, len);
        if (cp == codepoints::Utf8Reader::Invalid) {
            // Without a mark, a stray byte becomes its Latin-1 character (0xE9 alone becomes é)
            // and is not damage. After the UTF-8 mark it becomes U+FFFD and is damage. In both
            // cases len stays 1, so decoding resumes at the next byte.
            damaged |= !latin1Fallback;
            cp = latin1Fallback ? char32_t(reader.s[i]) : codepoints::Replacement;
        }
        appendCodePoint(out, cp);
        i += len;
    }
    return out;
}

} // namespace

namespace filterhistory {

QByteArray serialize(const QStringList& items)
{
    // Always little endian with the FF FE mark, each unit written low byte first, whatever byte
    // order the file was read in.
    QByteArray out("\xFF\xFE", 2);
    for (const QString& item : items) {
        const QString line = item + QStringLiteral("\r\n");
        for (QChar c : line) {
            const char16_t unit = c.unicode();
            out.append(char(unit & 0xFF));
            out.append(char(unit >> 8));
        }
    }
    return out;
}

QStringList parse(const QByteArray& bytes, bool* damaged)
{
    QString text;
    bool replaced = false;
    // A file without any recognised mark is read as UTF-8 from its first byte, with Latin-1 for
    // stray bytes.
    if (bytes.startsWith("\xFF\xFE"))
        text = decodeUtf16(bytes, 2, false, replaced);
    else if (bytes.startsWith("\xFE\xFF"))
        text = decodeUtf16(bytes, 2, true, replaced);
    else if (bytes.startsWith("\xEF\xBB\xBF"))
        text = decodeUtf8(bytes, 3, false, replaced);
    else
        text = decodeUtf8(bytes, 0, true, replaced);
    if (damaged)
        *damaged = replaced;

    QStringList items;
    qsizetype start = 0;
    // i runs one past the end so that a last line without a break still ends an item. CR LF leaves
    // an empty span between CR and LF, which the i > start test drops along with blank lines, e.g.
    // "a\r\n\r\nb" gives "a" and "b".
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text.at(i) != QLatin1Char('\r') && text.at(i) != QLatin1Char('\n'))
            continue;
        if (i > start)
            items.append(text.mid(start, i - start));
        start = i + 1;
    }
    return items;
}

void save(const QString& path, const QStringList& items)
{
    writeFileAtomically(path, serialize(items));
}

QStringList load(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly)) {
        trace::error(
            QStringLiteral("Filter history \"%1\" not read: %2").arg(path, file.errorString()));
        return {};
    }
    const QByteArray bytes = file.readAll();
    // readAll reports no failure itself, so the device's error state decides whether the bytes are
    // used at all.
    if (file.error() != QFileDevice::NoError) {
        trace::error(
            QStringLiteral("Filter history \"%1\" not read: %2").arg(path, file.errorString()));
        return {};
    }
    bool damaged = false;
    QStringList items = parse(bytes, &damaged);
    if (damaged)
        trace::error(QStringLiteral("Filter history \"%1\" is damaged: what does not decode is "
                                    "read as U+FFFD")
                         .arg(path));
    return items;
}

} // namespace filterhistory

bool FilterHistory::lessThan(const QString& a, const QString& b)
{
    const int r = a.compare(b, Qt::CaseInsensitive);
    // Case-insensitive order first, exact code order as the tie-break. For example, "abc" and
    // "ABC" first compare equal, then "ABC" sorts before "abc" because 'A' (0x41) is below 'a'
    // (0x61).
    return r != 0 ? r < 0 : a < b;
}

void FilterHistory::load(const QString& path)
{
    m_items.clear();
    // Loaded lines go through insert, not add, so duplicates from the file are kept, but each one
    // lands in its sorted place.
    for (const QString& item : filterhistory::load(path))
        insert(item);
}

void FilterHistory::save(const QString& path) const
{
    filterhistory::save(path, m_items);
}

void FilterHistory::insert(const QString& text)
{
    // upper_bound puts a new item after any that compare equal, so duplicates stay in load order.
    m_items.insert(std::upper_bound(m_items.begin(), m_items.end(), text, lessThan), text);
}

int FilterHistory::add(const QString& text)
{
    // Only an exact duplicate is refused; a text differing only in case is added next to its twin.
    if (text.isEmpty() || text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'))
        || m_items.contains(text))
        return -1;
    const auto at = std::upper_bound(m_items.begin(), m_items.end(), text, lessThan);
    // The index is returned so the combo box can insert the same text at the same row, keeping
    // both lists aligned.
    const int index = int(at - m_items.begin());
    m_items.insert(index, text);
    return index;
}

bool FilterHistory::removeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return false;
    m_items.removeAt(index);
    // Once set, needsSave stays true even if the list ends up empty.
    m_removed = true;
    return true;
}

void FilterHistory::clear()
{
    // Clearing an already empty list does not set m_removed, so it does not force a save by
    // itself.
    if (m_items.isEmpty())
        return;
    m_items.clear();
    m_removed = true;
}
