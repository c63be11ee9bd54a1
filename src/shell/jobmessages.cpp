/*
 * Turns an errno into a Problem and builds the message shown about an item. The message is picked
 * by Problem, names the item by the last part of its path and uses a verb for the job's kind.
 * Denied and other failures add the system's text for the errno.
 */
#include "shell/jobmessages.h"

#include "base/systemerror.h"
#include "shell/fsname.h"

#include <cerrno>
#include <cstring>

namespace jobmessages {

// 0 gives None, and any errno not listed gives Other. Full quota and a too-large file count as
// NoSpace.
Problem problemOf(int error)
{
    switch (error) {
    case 0:
        return Problem::None;
    case ENOENT:
        return Problem::Vanished;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return Problem::NoSpace;
    case EACCES:
    case EPERM:
    case EROFS:
        return Problem::Denied;
    case EEXIST:
    case ENOTEMPTY:
        return Problem::Exists;
    case ECANCELED:
        return Problem::Cancelled;
    default:
        return Problem::Other;
    }
}

QString shownName(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    // A path without a slash, or one ending in a slash, is shown whole: "/usr/bin" gives "bin",
    // but "a/b/" stays "a/b/".
    const QByteArray name = slash >= 0 && slash + 1 < path.size() ? path.mid(slash + 1) : path;
    return fsname::displayBytes(name);
}

namespace {

QString verb(FileJobKind job)
{
    switch (job) {
    case FileJobKind::Copy:
        return QStringLiteral("复制");
    case FileJobKind::Move:
        return QStringLiteral("移动");
    case FileJobKind::Link:
        return QStringLiteral("创建链接到");
    case FileJobKind::Trash:
        return QStringLiteral("移到回收站");
    case FileJobKind::Delete:
    case FileJobKind::EmptyTrash:
        return QStringLiteral("删除");
    case FileJobKind::Restore:
        return QStringLiteral("还原");
    case FileJobKind::CreateFolder:
    case FileJobKind::CreateFile:
        return QStringLiteral("创建");
    case FileJobKind::Rename:
        return QStringLiteral("重命名");
    case FileJobKind::ChangeAttributes:
        return QStringLiteral("更改属性");
    case FileJobKind::Undo:
        return QStringLiteral("撤销");
    }
    // Reached only for a value outside the listed kinds; the verb is then empty.
    return QString();
}

QString reason(int error)
{
    // An error of 0 adds no reason text.
    return error ? systemErrorText(error) : QString();
}

} // namespace

QString text(FileJobKind job, Problem problem, const QByteArray& path, int error)
{
    const QString name = shownName(path);
    switch (problem) {
    case Problem::None:
        return QString();
    case Problem::Vanished:
        return QStringLiteral("“%1”已不存在。").arg(name);
    case Problem::Exists:
        return QStringLiteral("已存在名为“%1”的文件或文件夹。").arg(name);
    case Problem::NoSpace:
        return QStringLiteral("目标位置空间不足，无法%1“%2”。").arg(verb(job), name);
    case Problem::Denied:
        return QStringLiteral("没有权限%1“%2”：%3").arg(verb(job), name, reason(error));
    case Problem::IntoItself:
        return QStringLiteral("无法将文件夹“%1”%2到它自身或它的子文件夹中。").arg(name, verb(job));
    case Problem::NoTrash:
        return QStringLiteral("“%1”所在的卷没有可用的回收站，无法移到回收站。可以改为永久删除。")
            .arg(name);
    case Problem::MountPoint:
        return QStringLiteral("“%1”是另一个文件系统的挂载点，其中的内容未被触动。").arg(name);
    case Problem::Changed:
        return QStringLiteral("“%1”在操作之后已被更改，未撤销。").arg(name);
    case Problem::SourceChanged:
        return QStringLiteral("“%1”在复制时被更改，原文件已保留。").arg(name);
    case Problem::Cancelled:
        return QStringLiteral("已取消，未%1“%2”。").arg(verb(job), name);
    // Other and any unlisted problem get the general message after the switch.
    case Problem::Other:
        break;
    }
    return QStringLiteral("无法%1“%2”：%3").arg(verb(job), name, reason(error));
}

} // namespace jobmessages
