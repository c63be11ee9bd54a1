#pragma once
// MIME types by file name, fast enough to ask for every item of a folder of a million
// entries. QMimeDatabase takes from 10 µs (a name with an extension) to 150 µs (a name
// without one) per name, which would make the type lookup cost more than the listing
// itself; this table reads the same glob rules of the shared MIME database
// (mime/globs2) once and answers with a few hash lookups. Types are numbered so an item
// carries two bytes instead of a string; descriptions and icon names come from
// QMimeDatabase, once per type.
//
// Every function may be called from any thread.

#include <QByteArray>
#include <QString>

namespace mimebyname {

/// Numbers of a few types every listing needs.
enum : quint16 {
    OctetStream = 0, ///< "application/octet-stream": no rule matched
    Directory,       ///< "inode/directory"
    Symlink,         ///< "inode/symlink": a link whose target is missing
    BlockDevice,     ///< "inode/blockdevice"
    CharDevice,      ///< "inode/chardevice"
    Fifo,            ///< "inode/fifo"
    Socket,          ///< "inode/socket"
};

/// The number of the type the glob rules give a file name (no folder part).
quint16 typeOf(const QString& fileName);
/// The same for a name given as the file system's bytes.
quint16 typeOf(const QByteArray& fileName);
/// The number of a type by its name, "text/plain"; added when not known yet.
quint16 typeByName(const QString& mimeName);

/// The type's name, "text/plain".
QString name(quint16 type);
/// The type's description in the user's language, "纯文本文档".
QString description(quint16 type);
/// The icon theme names for the type: its own icon, then its generic icon.
QString iconName(quint16 type);
QString genericIconName(quint16 type);

} // namespace mimebyname
