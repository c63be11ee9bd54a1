#pragma once
// What the properties of an item show about it, read from the file system in one go:
// call it off the user-interface thread (a dead mount would block). The owner's and
// groups' names come from the system's user database, which may be a network service.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

struct ItemInfo {
    QByteArray path;
    int error = 0; ///< the errno of a failed look at the item; 0 when it was read
    bool isFolder = false;
    bool isLink = false;
    QByteArray linkTarget; ///< what a link points to, as it is written
    bool linkDangling = false;
    qint64 size = 0;
    quint32 mode = 0;  ///< st_mode of the item itself (a link's target for permissions)
    QDateTime created; ///< invalid where the file system does not keep it
    QDateTime modified;
    QDateTime accessed;
    QDateTime changed; ///< the last change of its attributes
    uint owner = 0;
    uint group = 0;
    QString ownerName;
    QString groupName;
    QString mimeType;    ///< by name, then by content for files
    QString mimeComment; ///< the type's description in the interface's language
};

namespace iteminfo {

ItemInfo read(const QByteArray& path);
/// The groups the user of this process belongs to, (id, name), the primary one first.
QList<QPair<uint, QString>> userGroups();
/// "rwxr-x---" of the permission bits.
QString permissionText(quint32 mode);

} // namespace iteminfo
