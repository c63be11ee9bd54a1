#include "shell/uniquename.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace uniquename {

namespace {

constexpr qsizetype NameMax = 255;

// Where a file's extension starts, or -1: the last dot that isn't the first
// character, taking ".tar" with it for "x.tar.gz" and the like.
qsizetype extensionStart(const QByteArray& name)
{
    const qsizetype dot = name.lastIndexOf('.');
    if (dot <= 0 || dot == name.size() - 1)
        return -1;
    const qsizetype tar = dot - 4;
    if (tar > 0 && name.mid(tar, 4) == ".tar" && dot - tar == 4)
        return tar;
    return dot;
}

// Cuts text to at most size bytes without splitting a UTF-8 sequence.
QByteArray cut(const QByteArray& text, qsizetype size)
{
    if (text.size() <= size)
        return text;
    qsizetype end = size;
    while (end > 0 && (uchar(text.at(end)) & 0xC0) == 0x80)
        --end;
    return text.left(end);
}

bool exists(int dirFd, const QByteArray& name)
{
    struct stat st;
    return ::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT;
}

} // namespace

QByteArray numbered(const QByteArray& name, int n, bool isFolder)
{
    const qsizetype ext = isFolder ? -1 : extensionStart(name);
    QByteArray base = ext < 0 ? name : name.left(ext);
    const QByteArray suffix = ext < 0 ? QByteArray() : name.mid(ext);
    // "a (2)" goes on as "a (3)", not "a (2) (2)".
    if (base.endsWith(')')) {
        const qsizetype open = base.lastIndexOf(" (");
        bool ok = false;
        const int k = open > 0 ? base.mid(open + 2, base.size() - open - 3).toInt(&ok) : 0;
        if (ok && k >= 2) {
            base.truncate(open);
            n += k - 1;
        }
    }
    const QByteArray number = " (" + QByteArray::number(n) + ')';
    return cut(base, NameMax - number.size() - suffix.size()) + number + suffix;
}

QByteArray free(int dirFd, const QByteArray& name, bool isFolder, bool skipFirst)
{
    if (!skipFirst && !exists(dirFd, name))
        return name;
    for (int n = 2; n < 100000; ++n) {
        QByteArray candidate = numbered(name, n, isFolder);
        if (!exists(dirFd, candidate))
            return candidate;
    }
    return QByteArray();
}

} // namespace uniquename
