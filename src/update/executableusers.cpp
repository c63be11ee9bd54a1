/*
 * Finds the processes running an executable by comparing its canonical path with the
 * /proc/<pid>/exe link of each numeric /proc entry. The calling process is skipped.
 */
#include "update/executableusers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>

QList<qint64> processesRunning(const QString& path)
{
    QList<qint64> ids;
    // The canonical path resolves symbolic links, as the exe links do; it is empty for a missing
    // file, and then no process is searched.
    const QString target = QFileInfo(path).canonicalFilePath();
    if (target.isEmpty())
        return ids;
    const qint64 self = ::getpid();
    const QStringList entries =
        QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool number = false;
        const qint64 id = entry.toLongLong(&number);
        // Non-numeric entries such as "self" are not processes and are skipped.
        if (!number || id == self)
            continue;
        // Another user's process, or one that just ended, gives no link: not ours.
        const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(entry));
        if (exe == target)
            ids << id;
    }
    return ids;
}
