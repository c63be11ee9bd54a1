#include "chrome/launcherstore.h"

#include "base/trace.h"
#include "stores/atomicfile.h"

#include <QFile>
#include <QtEndian>

namespace {

void appendInt(QByteArray& out, qint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

bool readInt(const QByteArray& data, qsizetype& at, qint32& value)
{
    if (data.size() - at < 4)
        return false;
    value = qFromLittleEndian<qint32>(data.constData() + at);
    at += 4;
    return true;
}

} // namespace

QByteArray LauncherStore::serialize() const
{
    QByteArray out;
    appendInt(out, qint32(Buttons.size()));
    for (const ItemIdList& item : Buttons) {
        const QByteArray bytes = item.toBytes();
        appendInt(out, qint32(bytes.size()));
        out.append(bytes);
    }
    return out;
}

bool LauncherStore::deserialize(const QByteArray& data)
{
    Buttons.clear();
    QList<ItemIdList> read;
    qsizetype at = 0;
    qint32 count = 0;
    // Every button takes at least four bytes, which bounds a damaged count.
    if (!readInt(data, at, count) || count < 0 || count > (data.size() - at) / 4)
        return false;
    for (qint32 i = 0; i < count; ++i) {
        qint32 length = 0;
        if (!readInt(data, at, length))
            return false;
        if (length <= 0) {
            read.append(ItemIdList());
            continue;
        }
        if (length > data.size() - at)
            return false;
        qsizetype consumed = 0;
        const auto list = ItemIdList::fromBytes(QByteArrayView(data).sliced(at, length), &consumed);
        if (!list || consumed != length)
            return false;
        read.append(*list);
        at += length;
    }
    if (at != data.size())
        return false;
    Buttons = read;
    return true;
}

bool LauncherStore::load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !deserialize(file.readAll())) {
        trace::error(
            QStringLiteral("launcher: \"%1\" cannot be read; the launcher starts empty").arg(path));
        Buttons.clear();
        return false;
    }
    return true;
}

void LauncherStore::save(const QString& path) const
{
    writeFileAtomically(path, serialize());
}
