/*
 * Remembers each folder's view, grouping, sort and column settings, keyed by folder id and capped
 * at a capacity by dropping the least recently used entry. find and store stamp entries from a
 * rising clock, and the lowest stamp goes first. serialize writes the records oldest first as one
 * little-endian binary file, so deserialize can restamp them 1 to n in that order and keep only
 * the newest. Damaged input leaves the store empty.
 */
#include "panes/viewstatestore.h"

#include "base/trace.h"
#include "stores/atomicfile.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>

namespace {

// File layout, all numbers little endian:
//   "vorlaVS1" | u32 version | u32 record count | records, least recently used first
// record: u32 key length | key bytes | u8 view | u8 grouped | i32 grouping column |
//         i32 sort column | u8 sort direction | u16 column count | columns
// column: u8 visible | i32 width | i32 position
const QByteArray Magic("vorlaVS1");
// 17 bytes: the smallest record, with an empty key and no columns; it bounds how many records the
// remaining bytes can hold.
constexpr int MinRecordSize = 4 + 1 + 1 + 4 + 4 + 1 + 2;
constexpr int ColumnSize = 1 + 4 + 4;
// Limits a sound file never reaches; anything beyond them is damage.
constexpr quint32 MaxKeyLength = 64 * 1024;
constexpr int MaxColumns = 256;
constexpr int MaxWidth = 100000;
constexpr qint64 MaxFileSize = 64 * 1024 * 1024;

// Builds the file in memory; each number is turned little endian before its bytes are appended, a
// single byte needing no turn.
class Writer {
public:
    void bytes(const QByteArray& b) { m_data += b; }
    void u8(quint8 v) { m_data += char(v); }
    void u16(quint16 v) { append(qToLittleEndian(v)); }
    void u32(quint32 v) { append(qToLittleEndian(v)); }
    void i32(qint32 v) { append(qToLittleEndian(v)); }
    QByteArray data() const { return m_data; }

private:
    template <typename T> void append(T v)
    {
        m_data.append(reinterpret_cast<const char*>(&v), sizeof v);
    }
    QByteArray m_data;
};

// Reads numbers off a byte array; every read checks the bytes left, and after the
// first short read all reads fail.
class RecordReader {
public:
    explicit RecordReader(const QByteArray& data) : m_data(data) {}
    qsizetype left() const { return m_data.size() - m_pos; }
    bool ok() const { return m_ok; }
    QByteArray bytes(qsizetype n)
    {
        if (!take(n))
            return {};
        return m_data.mid(m_pos - n, n);
    }
    quint8 u8() { return take(1) ? quint8(m_data[m_pos - 1]) : 0; }
    quint16 u16() { return read<quint16>(); }
    quint32 u32() { return read<quint32>(); }
    qint32 i32() { return read<qint32>(); }

private:
    bool take(qsizetype n)
    {
        // Once a read fails m_ok stays false, so a run of reads needs one ok() check at the end; a
        // negative or too large count fails too.
        if (!m_ok || n < 0 || n > left())
            return m_ok = false;
        m_pos += n;
        return true;
    }
    template <typename T> T read()
    {
        if (!take(sizeof(T)))
            return 0;
        return qFromLittleEndian<T>(m_data.constData() + m_pos - sizeof(T));
    }
    const QByteArray& m_data;
    qsizetype m_pos = 0;
    bool m_ok = true;
};

bool readRecord(RecordReader& in, QByteArray& key, FolderViewState& s)
{
    const quint32 keyLength = in.u32();
    // The key length is checked before the key is read, so a damaged length cannot ask for a huge
    // array.
    if (!in.ok() || keyLength > MaxKeyLength)
        return false;
    key = in.bytes(keyLength);
    const quint8 view = in.u8();
    const quint8 grouped = in.u8();
    s.groupingColumn = in.i32();
    s.sortColumn = in.i32();
    const quint8 direction = in.u8();
    const int columns = in.u16();
    // One check after all fixed fields: known view and direction, flags 0 or 1, at most 256
    // columns, column numbers -1 to 255, and the columns must fit in the bytes left (90 columns
    // need 810).
    if (!in.ok() || !paneview::viewModeFromNumber(view) || grouped > 1
        || !paneview::sortDirectionFromNumber(direction) || columns > MaxColumns
        || s.groupingColumn < -1 || s.groupingColumn >= MaxColumns || s.sortColumn < -1
        || s.sortColumn >= MaxColumns || qsizetype(columns) * ColumnSize > in.left())
        return false;
    s.view = ViewMode(view);
    s.grouped = grouped;
    s.sortDirection = SortDirection(direction);
    s.columns.clear();
    s.columns.reserve(columns);
    for (int c = 0; c < columns; ++c) {
        ColumnState col;
        const quint8 visible = in.u8();
        col.width = in.i32();
        col.position = in.i32();
        // Width 0 to 100000 and position 0 to 255; on a false return the state may be half filled.
        if (!in.ok() || visible > 1 || col.width < 0 || col.width > MaxWidth || col.position < 0
            || col.position >= MaxColumns)
            return false;
        col.visible = visible;
        s.columns.append(col);
    }
    return true;
}

} // namespace

// A capacity of 0 or less becomes 1, so store can always keep the newest record.
ViewStateStore::ViewStateStore(int capacity) : m_capacity(std::max(1, capacity)) {}

std::optional<FolderViewState> ViewStateStore::find(const QByteArray& folderId)
{
    auto it = m_records.find(folderId);
    if (it == m_records.end())
        return std::nullopt;
    // A lookup counts as use: the stamp rises above all others.
    it->stamp = ++m_clock;
    return it->state;
}

void ViewStateStore::store(const QByteArray& folderId, const FolderViewState& state)
{
    // insert replaces an existing folder's record and restamps it; only a new folder can grow the
    // map past capacity, and then by one.
    m_records.insert(folderId, Entry{state, ++m_clock});
    if (m_records.size() > m_capacity)
        dropOldest();
}

void ViewStateStore::remove(const QByteArray& folderId)
{
    m_records.remove(folderId);
}

void ViewStateStore::clear()
{
    m_records.clear();
}

void ViewStateStore::dropOldest()
{
    // A linear scan for the lowest stamp; store calls it only on a non-empty map.
    auto oldest =
        std::min_element(m_records.begin(), m_records.end(),
                         [](const Entry& a, const Entry& b) { return a.stamp < b.stamp; });
    m_records.erase(oldest);
}

QByteArray ViewStateStore::serialize(int version) const
{
    QList<QHash<QByteArray, Entry>::const_iterator> order;
    order.reserve(m_records.size());
    for (auto it = m_records.cbegin(); it != m_records.cend(); ++it)
        order.append(it);
    // Hash order is arbitrary, so records are sorted by stamp, oldest first in the file.
    std::sort(order.begin(), order.end(),
              [](const auto& a, const auto& b) { return a->stamp < b->stamp; });

    Writer out;
    out.bytes(Magic);
    out.u32(quint32(version));
    out.u32(quint32(order.size()));
    for (const auto& it : order) {
        const FolderViewState& s = it->state;
        out.u32(quint32(it.key().size()));
        out.bytes(it.key());
        out.u8(quint8(s.view));
        out.u8(s.grouped ? 1 : 0);
        out.i32(s.groupingColumn);
        out.i32(s.sortColumn);
        out.u8(quint8(s.sortDirection));
        out.u16(quint16(s.columns.size()));
        for (const ColumnState& c : s.columns) {
            out.u8(c.visible ? 1 : 0);
            out.i32(c.width);
            out.i32(c.position);
        }
    }
    return out.data();
}

bool ViewStateStore::deserialize(const QByteArray& data, int version)
{
    m_records.clear();
    RecordReader in(data);
    // Data shorter than the magic gives an empty array, which fails the compare.
    if (in.bytes(Magic.size()) != Magic || in.u32() != quint32(version))
        return false;
    const quint32 count = in.u32();
    // Each record needs at least 17 bytes, so 100 bytes left allow at most 5; a larger count is
    // rejected before any reserve.
    if (!in.ok() || count > quint64(in.left()) / MinRecordSize)
        return false;

    // Every record is read to check the file, but only the most recently used ones,
    // at the end, are kept.
    const quint32 skipped = count > quint32(m_capacity) ? count - quint32(m_capacity) : 0;
    QHash<QByteArray, Entry> records;
    records.reserve(count - skipped);
    quint64 clock = 0;
    for (quint32 i = 0; i < count; ++i) {
        QByteArray key;
        FolderViewState state;
        if (!readRecord(in, key, state))
            return false;
        // A repeated key keeps its later record.
        if (i >= skipped)
            records.insert(key, Entry{state, ++clock});
    }
    // Bytes after the last record make the whole file invalid.
    if (in.left() != 0)
        return false;
    // Records go in only after every record checks; m_clock resumes past the loaded stamps so
    // later uses rank newer.
    m_records = std::move(records);
    m_clock = clock;
    return true;
}

bool ViewStateStore::load(const QString& path, int version)
{
    QFile file(path);
    // A missing file is no error and leaves the records as they are.
    if (!file.exists())
        return true;
    // Checked before readAll, so an oversized file is never read into memory.
    if (file.size() > MaxFileSize) {
        m_records.clear();
        trace::error(QStringLiteral("View states \"%1\" too large; starting empty").arg(path));
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        m_records.clear();
        trace::error(
            QStringLiteral("View states \"%1\" not read: %2").arg(path, file.errorString()));
        return false;
    }
    if (!deserialize(file.readAll(), version)) {
        trace::error(
            QStringLiteral("View states \"%1\" damaged or not ours; starting empty").arg(path));
        return false;
    }
    return true;
}

void ViewStateStore::save(const QString& path, int version) const
{
    // load accepts the file only with the same version number.
    writeFileAtomically(path, serialize(version));
}
