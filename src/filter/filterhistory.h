#pragma once
// The filter history: the texts the filter box offers in its drop-down list, kept in
// alphabetical order without regard to case, and the file filters.dat that keeps them
// between runs.
//
// filters.dat is written as UTF-16 little endian with its byte-order mark FF FE, every
// item followed by CR LF. It is read by its byte-order mark (FF FE: UTF-16 LE, FE FF:
// UTF-16 BE, EF BB BF: UTF-8); anything else is UTF-8, a byte that does not decode
// being read as Latin-1. What does not decode in a marked file becomes U+FFFD. The
// text is split at CR, LF and CR LF, so no item ever holds a line break; empty lines
// are dropped. Only the file's first mark is a byte-order mark: an item beginning with
// U+FEFF keeps it.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace filterhistory {

QByteArray serialize(const QStringList& items);
/// The items of a file's bytes, in file order. damaged, when given, tells whether
/// something did not decode (a lone surrogate, a last odd byte, a stray byte after the
/// UTF-8 mark).
QStringList parse(const QByteArray& bytes, bool* damaged = nullptr);

/// Replaces the file atomically. Throws FileError.
void save(const QString& path, const QStringList& items);
/// The items of the file; empty when it is missing, and empty with a trace message
/// when it cannot be read. Damage stays where it is, told in the trace too: each thing
/// that does not decode is one U+FFFD in its own item.
QStringList load(const QString& path);

} // namespace filterhistory

/// The history's items and what shut-down needs to know about them.
class FilterHistory {
public:
    /// Reads filters.dat (see filterhistory::load) in place of the items.
    void load(const QString& path);
    /// Writes filters.dat; throws FileError, the old file then stays as it was.
    void save(const QString& path) const;
    /// Whether shut-down writes the file: when the history holds items, and also when
    /// it was emptied in this run, so that the old history does not come back.
    bool needsSave() const { return !m_items.isEmpty() || m_removed; }

    /// The items in the order the box lists them.
    const QStringList& items() const { return m_items; }

    /// Adds text in its place unless an item is exactly equal to it (case counts).
    /// Returns the index the new item got, or -1 when nothing was added (an equal
    /// item, an empty text, a text holding a line break, which no item may).
    int add(const QString& text);
    /// Removes the item at index; false when there is none.
    bool removeAt(int index);
    /// Removes every item.
    void clear();

    /// The order of the list: alphabetical without regard to case, texts equal but for
    /// case in code order so that the order never depends on the order of adding.
    static bool lessThan(const QString& a, const QString& b);

private:
    void insert(const QString& text);

    QStringList m_items;
    bool m_removed = false; // an item was removed in this run
};
