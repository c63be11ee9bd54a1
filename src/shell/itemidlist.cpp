#include "shell/itemidlist.h"

namespace {

// A virtual folder's item starts with a NUL byte, which no file name can hold.
constexpr char VirtualMarker = '\0';

} // namespace

ItemIdList ItemIdList::root()
{
    ItemIdList list;
    list.m_null = false;
    return list;
}

bool ItemIdList::acceptableItem(const QByteArray& item, bool alone)
{
    if (item.isEmpty() || item.size() > MaxItemPayload)
        return false;
    if (item.at(0) == VirtualMarker) {
        // "\0{...}": a braced class identifier, and the only item of its list.
        return alone && item.size() > 3 && item.at(1) == '{' && item.endsWith('}')
               && !item.mid(1).contains('\0');
    }
    // A component that could climb out of its parent or split into two would make
    // the list name another folder than the one it spells.
    return item != "." && item != ".." && !item.contains('/') && !item.contains('\0');
}

ItemIdList ItemIdList::fromItems(const QList<QByteArray>& items)
{
    for (const QByteArray& item : items)
        if (!acceptableItem(item, items.size() == 1))
            return {};
    ItemIdList list;
    list.m_null = false;
    list.m_items = items;
    return list;
}

QByteArray ItemIdList::virtualItem(const QString& classId)
{
    return QByteArray(1, VirtualMarker) + classId.toLatin1();
}

QString ItemIdList::virtualClassId() const
{
    if (m_items.size() != 1 || m_items.first().at(0) != VirtualMarker)
        return {};
    return QString::fromLatin1(m_items.first().mid(1));
}

QByteArray ItemIdList::toBytes() const
{
    if (m_null)
        return {};
    QByteArray out;
    for (const QByteArray& item : m_items) {
        const auto count = quint16(item.size() + 2);
        out += char(count & 0xFF);
        out += char(count >> 8);
        out += item;
    }
    out += QByteArray(2, '\0');
    return out;
}

std::optional<ItemIdList> ItemIdList::fromBytes(QByteArrayView data, qsizetype* consumed)
{
    QList<QByteArray> items;
    qsizetype pos = 0;
    for (;;) {
        if (data.size() - pos < 2)
            return std::nullopt;
        const quint16 count = quint16(quint8(data[pos]) | (quint8(data[pos + 1]) << 8));
        if (count == 0) {
            pos += 2;
            break;
        }
        // The count includes its own two bytes; anything that does not fit the
        // bytes left is damage, never a reason to read past the end.
        if (count < 2 || count > data.size() - pos)
            return std::nullopt;
        items.append(data.sliced(pos + 2, count - 2).toByteArray());
        pos += count;
    }
    ItemIdList list = fromItems(items);
    if (list.isNull())
        return std::nullopt;
    if (consumed)
        *consumed = pos;
    return list;
}
