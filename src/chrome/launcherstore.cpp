/*
 * Turns the launcher buttons into the launcher.dat byte layout and back, and reads or writes that
 * file. serialize writes a count and then one length-prefixed identifier list per button.
 * deserialize walks the same layout with a running offset, and readInt checks the bounds before
 * every integer it reads. load and save only add file access, logging and atomic replacement on
 * top of these two.
 */
#include "chrome/launcherstore.h"

#include "base/trace.h"
#include "stores/atomicfile.h"

#include <QFile>
#include <QtEndian>

namespace {

// Writes four bytes, least significant first, on any host; for example 5 becomes the bytes 05 00
// 00 00.
void appendInt(QByteArray& out, qint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// Fails without moving at when fewer than four bytes remain, so the caller can stop cleanly at the
// end of the data.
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
    qsizetype at = 0;
    qint32 count = 0;
    // Every button takes at least four bytes, which bounds a damaged count.
    if (!readInt(data, at, count) || count < 0 || count > (data.size() - at) / 4)
        return false;
    // A length that does not fit, or a list that does not read, ends the buttons: those
    // before it are kept.
    for (qint32 i = 0; i < count; ++i) {
        qint32 length = 0;
        if (!readInt(data, at, length))
            return false;
        // A zero or negative length reads no list bytes and stands for an empty button.
        if (length <= 0) {
            Buttons.append(ItemIdList());
            continue;
        }
        if (length > data.size() - at)
            return false;
        qsizetype consumed = 0;
        const auto list = ItemIdList::fromBytes(QByteArrayView(data).sliced(at, length), &consumed);
        // The list must use exactly its declared length; a list that parses but stops early counts
        // as damage.
        if (!list || consumed != length)
            return false;
        Buttons.append(*list);
        at += length;
    }
    // Trailing bytes make the result false, but the buttons already read are kept.
    return at == data.size();
}

bool LauncherStore::load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // Cleared so that a failed read never leaves the buttons of an earlier load behind.
        Buttons.clear();
        trace::error(QStringLiteral("launcher: \"%1\" cannot be read").arg(path));
        return false;
    }
    if (!deserialize(file.readAll())) {
        trace::error(QStringLiteral("launcher: \"%1\" is damaged; %2 buttons read before it")
                         .arg(path)
                         .arg(Buttons.size()));
        return false;
    }
    return true;
}

void LauncherStore::save(const QString& path) const
{
    writeFileAtomically(path, serialize());
}
