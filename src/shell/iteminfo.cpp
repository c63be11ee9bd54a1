/*
 * Reads an item's properties with one statx call that does not follow links. For a link, it then
 * reads the target text and stats through the link to learn whether it points to a folder or
 * dangles. Owner and group names come from the reentrant user database calls and fall back to the
 * number. The MIME type is chosen from what kind of item it is.
 */
#include "shell/iteminfo.h"

#include "shell/fsname.h"

#include <QMimeDatabase>
#include <QTimeZone>
#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QDateTime timeOf(const struct statx_timestamp& ts)
{
    // Sub-millisecond parts are dropped: 5 s and 1,500,000 ns give 5001 ms.
    return QDateTime::fromMSecsSinceEpoch(qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000);
}

QString userName(uid_t uid)
{
    struct passwd pw;
    struct passwd* found = nullptr;
    char buffer[4096];
    // The call returns 0 with found null when there is no entry; that case and any error both give
    // the number.
    if (getpwuid_r(uid, &pw, buffer, sizeof buffer, &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    return QString::number(uid);
}

QString groupName(gid_t gid)
{
    struct group gr;
    struct group* found = nullptr;
    char buffer[8192];
    if (getgrgid_r(gid, &gr, buffer, sizeof buffer, &found) == 0 && found)
        return QString::fromLocal8Bit(found->gr_name);
    return QString::number(gid);
}

} // namespace

namespace iteminfo {

ItemInfo read(const QByteArray& path)
{
    ItemInfo info;
    info.path = path;
    struct statx st;
    // On failure only path and error are set; every other field keeps its default.
    if (::statx(AT_FDCWD, path.constData(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME,
                &st)
        != 0) {
        info.error = errno;
        return info;
    }
    info.isLink = S_ISLNK(st.stx_mode);
    if (info.isLink) {
        QByteArray target(4096, Qt::Uninitialized);
        // readlink writes no terminating NUL, so exactly n bytes are kept.
        const ssize_t n = ::readlink(path.constData(), target.data(), size_t(target.size()));
        if (n >= 0)
            info.linkTarget = target.left(n);
        struct statx to;
        // This statx follows the link: success tells whether the target is a folder, and failure
        // marks the link as dangling.
        if (::statx(AT_FDCWD, path.constData(), 0, STATX_BASIC_STATS, &to) == 0)
            info.isFolder = S_ISDIR(to.stx_mode);
        else
            info.linkDangling = true;
    } else {
        info.isFolder = S_ISDIR(st.stx_mode);
    }
    info.size = qint64(st.stx_size);
    info.mode = st.stx_mode;
    // Birth time is kept only when the file system reports it; otherwise created stays invalid.
    if (st.stx_mask & STATX_BTIME)
        info.created = timeOf(st.stx_btime);
    info.modified = timeOf(st.stx_mtime);
    info.accessed = timeOf(st.stx_atime);
    info.changed = timeOf(st.stx_ctime);
    info.owner = st.stx_uid;
    info.group = st.stx_gid;
    info.ownerName = userName(st.stx_uid);
    info.groupName = groupName(st.stx_gid);

    QMimeDatabase db;
    QMimeType type;
    // A dangling link is typed inode/symlink, while folders and links to folders are
    // inode/directory. Everything else is typed through the decoded name.
    if (info.isLink && info.linkDangling)
        type = db.mimeTypeForName(QStringLiteral("inode/symlink"));
    else if (info.isFolder)
        type = db.mimeTypeForName(QStringLiteral("inode/directory"));
    else
        type = db.mimeTypeForFile(fsname::decode(path));
    info.mimeType = type.name();
    info.mimeComment = type.comment();
    return info;
}

QList<QPair<uint, QString>> userGroups()
{
    QList<QPair<uint, QString>> groups;
    const gid_t primary = getegid();
    groups.append({primary, groupName(primary)});
    // A count of 0 asks only for the number of groups. The second call may return fewer, so the
    // loop uses got, and a return of -1 skips the loop. The primary group is not listed twice.
    const int n = getgroups(0, nullptr);
    if (n > 0) {
        QList<gid_t> ids(n);
        const int got = getgroups(n, ids.data());
        for (int i = 0; i < got; ++i)
            if (ids[i] != primary)
                groups.append({ids[i], groupName(ids[i])});
    }
    return groups;
}

QString permissionText(quint32 mode)
{
    QString text;
    const char letters[] = "rwx";
    for (int i = 8; i >= 0; --i)
        text += (mode & (1u << i)) ? QLatin1Char(letters[(8 - i) % 3]) : QLatin1Char('-');
    return text;
}

} // namespace iteminfo
