#pragma once
// Sending items to the freedesktop trash and finding them there, on a worker thread.
// An item goes into the trash of its own file system, never copied across: the home
// trash when it lies on the home trash's file system, else its volume's
// $topdir/.Trash/$uid (only when $topdir/.Trash is a real folder with the sticky bit)
// or $topdir/.Trash-$uid. The .trashinfo record is made first, exclusively, and the
// item renamed into files/ after it; a record whose item could not follow is removed.

#include "shell/trashfolder.h"

#include <QByteArray>
#include <QDateTime>

class TrashCan {
public:
    explicit TrashCan(QByteArray homeTrash) : m_homeTrash(std::move(homeTrash)) {}

    struct Trashed {
        QByteArray filesPath; ///< the item in the trash: <trash>/files/<name>
        QByteArray infoPath;  ///< its record: <trash>/info/<name>.trashinfo
    };
    /// Moves the item at the absolute path into the trash. Returns 0, or an errno;
    /// ENOTSUP means no trash can take it on its file system (it was not touched).
    int trash(const QByteArray& path, Trashed& out) const;

    /// For a path <trash>/files/<name>: the trash folder (with its volume's top
    /// folder, empty for a trash whose records hold absolute paths) and the name.
    static bool locate(const QByteArray& trashedPath, TrashDir& dir, QByteArray& name);
    /// The record's path for an item <trash>/files/<name>.
    static QByteArray infoPathOf(const TrashDir& dir, const QByteArray& name);

    /// The text of a record: the path (relative to topDir when it lies under it) and
    /// the deletion date in local time.
    static QByteArray infoText(const QByteArray& path, const QByteArray& topDir,
                               const QDateTime& deleted);

private:
    int trashInto(const QByteArray& trashDir, const QByteArray& topDir, int parentFd,
                  const QByteArray& name, const QByteArray& path, dev_t device, Trashed& out) const;
    /// The volume trash folder of topDir this user may use, made when missing; empty
    /// when none is safe.
    static QList<QByteArray> volumeTrashes(const QByteArray& topDir);

    QByteArray m_homeTrash;
};
