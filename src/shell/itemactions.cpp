// GIO first: its headers name a struct member "signals", which Qt's headers define away.
#include "shell/giolibrary.h"

#include "shell/itemactions.h"

#include "base/systemerror.h"
#include "shell/fsname.h"

#include <QDesktopServices>
#include <QUrl>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

QByteArray joined(const QByteArray& folder, const QByteArray& name)
{
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

QString systemError(int error)
{
    return systemErrorText(error);
}

/// rename(2) that refuses to replace. RENAME_NOREPLACE does that atomically; file
/// systems without it get a check first, which only a racing process can defeat.
int renameNoReplace(const QByteArray& from, const QByteArray& to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    struct stat st;
    if (::lstat(to.constData(), &st) == 0)
        return EEXIST;
    return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

} // namespace

QString renameItem(const QByteArray& folder, const QByteArray& oldName, const QString& newName)
{
    const QByteArray name = fsname::encode(newName);
    if (name.isEmpty())
        return QStringLiteral("文件名不能为空。");
    if (name.contains('/'))
        return QStringLiteral("文件名不能包含字符 /。");
    if (name == "." || name == ".." || name.contains('\0'))
        return QStringLiteral("“%1”不是有效的文件名。").arg(fsname::display(newName));
    if (name == oldName)
        return QString();

    const QByteArray from = joined(folder, oldName);
    const QByteArray to = joined(folder, name);
    // A change of case only on a file system that ignores case finds the item itself
    // under its new name; that is no conflict.
    struct stat a, b;
    if (::lstat(from.constData(), &a) == 0 && ::lstat(to.constData(), &b) == 0
        && a.st_dev == b.st_dev && a.st_ino == b.st_ino) {
        if (::rename(from.constData(), to.constData()) == 0)
            return QString();
        return QStringLiteral("无法重命名“%1”：%2")
            .arg(fsname::display(fsname::decode(oldName)), systemError(errno));
    }
    const int error = renameNoReplace(from, to);
    if (error == 0)
        return QString();
    if (error == EEXIST || error == ENOTEMPTY)
        return QStringLiteral("已存在名为“%1”的文件或文件夹。").arg(fsname::display(newName));
    return QStringLiteral("无法重命名“%1”：%2")
        .arg(fsname::display(fsname::decode(oldName)), systemError(error));
}

QString openWithDefaultApplication(const QByteArray& path)
{
    GError* error = nullptr;
    gchar* uri = g_filename_to_uri(path.constData(), nullptr, &error);
    if (!uri) {
        QString text = QString::fromUtf8(error->message);
        g_error_free(error);
        return text;
    }
    const QByteArray uriText(uri);
    g_free(uri);
    QString gioMessage = gio::missingText();
    if (const gio::Library* gio = gio::library()) {
        if (gio->app_info_launch_default_for_uri(uriText.constData(), nullptr, &error))
            return QString();
        gioMessage = QString::fromUtf8(error->message);
        g_error_free(error);
    }
    // Desktops without GIO associations still have xdg-open behind QDesktopServices.
    if (QDesktopServices::openUrl(QUrl::fromEncoded(uriText)))
        return QString();
    return QStringLiteral("无法打开“%1”：%2")
        .arg(fsname::display(fsname::decode(path)), gioMessage);
}
