#pragma once
// An absolute item identifier list: the path of a folder through the shell namespace,
// one item per step from the root. A file-system folder has one item per path
// component (its bytes); a virtual folder has one item that marks it as virtual and
// holds its class identifier. The root "/" is the empty list. A null list names
// nothing: it is what parsing a name that names no folder gives.
//
// Binary form (launcher.dat and other state files): each item is a 16-bit
// little-endian byte count, counting its own two bytes, followed by the payload;
// the list ends with a 16-bit zero.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <optional>

class ItemIdList {
public:
    /// The null list, which names nothing.
    ItemIdList() = default;
    /// The empty list of the namespace root.
    static ItemIdList root();
    /// A list of these items; null when an item could not be part of an absolute
    /// list (empty, ".", "..", holds '/' or NUL, too long, or a virtual item that is
    /// not alone).
    static ItemIdList fromItems(const QList<QByteArray>& items);
    /// The one item of the virtual folder with this class identifier ("{...}").
    static QByteArray virtualItem(const QString& classId);

    bool isNull() const { return m_null; }
    /// True for the root's empty list (not for the null list).
    bool isRoot() const { return !m_null && m_items.isEmpty(); }
    const QList<QByteArray>& items() const { return m_items; }
    /// The class identifier ("{...}") of a virtual folder's list; empty otherwise.
    QString virtualClassId() const;

    /// The binary form; empty bytes for the null list.
    QByteArray toBytes() const;
    /// Reads one list at the start of data. Returns nullopt when an item's length
    /// does not fit the bytes left, the terminator is missing or an item is not
    /// acceptable (see fromItems). consumed, when given, receives the bytes read.
    static std::optional<ItemIdList> fromBytes(QByteArrayView data, qsizetype* consumed = nullptr);

    friend bool operator==(const ItemIdList& a, const ItemIdList& b)
    {
        return a.m_null == b.m_null && a.m_items == b.m_items;
    }

    /// The largest payload an item can carry (its count is 16 bits and counts itself).
    static constexpr qsizetype MaxItemPayload = 0xFFFF - 2;

private:
    static bool acceptableItem(const QByteArray& item, bool alone);

    QList<QByteArray> m_items;
    bool m_null = true;
};
