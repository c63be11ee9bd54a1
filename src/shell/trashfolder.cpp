#include "shell/trashfolder.h"

#include "shell/computerfolder.h"
#include "shell/mounttable.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QUrl>
#include <cctype>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool isRealDir(const QByteArray& path, struct stat* st = nullptr)
{
    struct stat buf;
    struct stat* s = st ? st : &buf;
    return lstat(path.constData(), s) == 0 && S_ISDIR(s->st_mode);
}

bool wellEscaped(QByteArrayView text)
{
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] == '%'
            && (i + 2 >= text.size() || !isxdigit(uchar(text[i + 1]))
                || !isxdigit(uchar(text[i + 2]))))
            return false;
    return true;
}

} // namespace

QList<TrashDir> systemTrashDirs()
{
    QList<TrashDir> dirs;
    const QByteArray home =
        QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                          + QStringLiteral("/Trash"));
    dirs.append({home, QByteArray()});

    const QByteArray uid = QByteArray::number(uint(getuid()));
    struct stat homeTrash;
    const bool haveHomeTrash = stat(home.constData(), &homeTrash) == 0;
    const MountTable mounts = MountTable::current();
    for (const MountEntry& m : mounts.entries()) {
        if (MountTable::isSystemType(m.fsType) || MountTable::isNetworkType(m.fsType))
            continue;
        const QByteArray top = m.mountPoint == "/" ? QByteArray() : m.mountPoint;
        // The shared .Trash counts only when it is a real folder with the sticky bit,
        // as the trash rules require; otherwise a user could plant one for another.
        struct stat shared;
        const QByteArray sharedPath = top + "/.Trash";
        if (isRealDir(sharedPath, &shared) && (shared.st_mode & S_ISVTX)
            && isRealDir(sharedPath + '/' + uid))
            dirs.append({sharedPath + '/' + uid, top.isEmpty() ? QByteArray("/") : top});
        const QByteArray own = top + "/.Trash-" + uid;
        struct stat ownStat;
        if (isRealDir(own, &ownStat)
            && !(haveHomeTrash && ownStat.st_dev == homeTrash.st_dev
                 && ownStat.st_ino == homeTrash.st_ino))
            dirs.append({own, top.isEmpty() ? QByteArray("/") : top});
    }
    return dirs;
}

TrashInfo parseTrashInfo(const QByteArray& text, const QByteArray& topDir)
{
    TrashInfo info;
    bool inSection = false;
    for (const QByteArray& raw : text.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('[')) {
            inSection = line == "[Trash Info]";
            continue;
        }
        if (!inSection)
            continue;
        if (line.startsWith("Path=")) {
            // Qt decodes a malformed escape as some byte ("%rf" as '/'), which could turn
            // a path on the volume into one anywhere; "%00" would make a path that system
            // calls cut short. Such a record names no file.
            const QByteArray escaped = line.mid(5);
            if (!wellEscaped(escaped))
                continue;
            QByteArray path = QByteArray::fromPercentEncoding(escaped);
            if (path.isEmpty() || path.contains('\0'))
                continue;
            if (!path.startsWith('/')) {
                if (topDir.isEmpty())
                    continue; // the home trash only holds absolute paths
                path = (topDir == "/" ? QByteArray() : topDir) + '/' + path;
            }
            info.originalPath = path;
            info.valid = true;
        } else if (line.startsWith("DeletionDate=")) {
            info.deletionDate =
                QDateTime::fromString(QString::fromLatin1(line.mid(13)), Qt::ISODate);
        }
    }
    return info;
}
