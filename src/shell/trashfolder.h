#pragma once
// The freedesktop trash as the Trash folder ("回收站") lists it: the home trash
// ($XDG_DATA_HOME/Trash) and each mounted volume's .Trash/$uid or .Trash-$uid. Each
// trashed item is files/NAME with its record info/NAME.trashinfo telling where it came
// from and when it was deleted.

#include <QByteArray>
#include <QDateTime>
#include <QList>

/// One trash folder (holding files/ and info/).
struct TrashDir {
    QByteArray path;   ///< the trash folder itself
    QByteArray topDir; ///< the volume's top folder, which relative paths of its records
                       ///< start from; empty for the home trash, whose paths are absolute
};

/// The trash folders of this user: the home trash, then those of the mounted volumes
/// that exist. Looks into the volumes (network mounts are left out, since a dead server
/// would block): call it off the user-interface thread.
QList<TrashDir> systemTrashDirs();

/// What a .trashinfo record says.
struct TrashInfo {
    bool valid = false;
    QByteArray originalPath; ///< absolute, as bytes
    QDateTime deletionDate;  ///< local time; invalid when the record has none
};

/// Reads the text of a .trashinfo record; relative paths are taken from topDir.
TrashInfo parseTrashInfo(const QByteArray& text, const QByteArray& topDir);
