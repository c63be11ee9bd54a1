#include "shell/folderitem.h"

#include "shell/fsname.h"
#include "shell/naturalcollator.h"

#include <cstring>

namespace {

// The key of the name being set, kept per thread with its room: a listing sets a
// million names one after another.
QByteArray& scratchKey()
{
    thread_local QByteArray key;
    key.resize(0); // keeps its room, where clear() would free it
    return key;
}

} // namespace

void FolderItem::setName(const QByteArray& bytes, const QString& shown)
{
    QByteArray& key = scratchKey();
    naturalcollator::appendSortKey(shown, key);
    setBlock(bytes, key);
}

void FolderItem::setFileName(const QByteArray& bytes)
{
    QByteArray& key = scratchKey();
    if (!naturalcollator::appendAsciiSortKey(bytes, key))
        naturalcollator::appendSortKey(fsname::displayBytes(bytes), key);
    setBlock(bytes, key);
}

void FolderItem::setBlock(const QByteArray& bytes, const QByteArray& key)
{
    nameLength = quint8(qMin<qsizetype>(bytes.size(), 255));
    block = QByteArray(nameLength + key.size(), Qt::Uninitialized);
    memcpy(block.data(), bytes.constData(), nameLength);
    memcpy(block.data() + nameLength, key.constData(), size_t(key.size()));
}
