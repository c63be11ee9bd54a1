#include "shell/folderrequests.h"

#include "shell/fsname.h"
#include "shell/mounttable.h"

#include <QRegularExpression>
#include <QSysInfo>
#include <QUrl>
#include <sys/stat.h>

namespace folderrequests {

namespace {

// "scheme:" followed by "//": a URI rather than a relative path. A lone "x:" stays a
// name, as a folder may well be called that.
bool looksLikeUri(const QByteArray& argument)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:/"));
    // Only the first 64 bytes are tested: a letter, then scheme characters, a colon and a slash.
    return pattern.match(QString::fromLatin1(argument.left(64))).hasMatch();
}

bool isLocalHost(const QString& host)
{
    return host.isEmpty() || host.compare(u"localhost", Qt::CaseInsensitive) == 0
           || host.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) == 0;
}

QString shownUri(const QString& uri)
{
    return fsname::display(uri);
}

QString shownPath(const QByteArray& path)
{
    return fsname::displayBytes(path);
}

enum class Found { Folder, File, Missing };

Found lookUp(const ShellFolder& folder)
{
    if (folder.isVirtual())
        return Found::Folder;
    // A dead server would hold the caller; the pane's listing tells otherwise.
    const MountTable mounts = MountTable::current();
    // Paths on a network file system are taken as folders without a stat call.
    if (const MountEntry* mount = mounts.find(folder.path());
        mount && MountTable::isNetworkType(mount->fsType))
        return Found::Folder;
    struct stat st {};
    // Any stat failure, whether from a missing path or from denied permission, counts as Missing.
    if (::stat(folder.path().constData(), &st) != 0)
        return Found::Missing;
    return S_ISDIR(st.st_mode) ? Found::Folder : Found::File;
}

QByteArray nameIn(const ShellFolder& parent, const ShellFolder& item)
{
    // Strips the parent's path and its separator: "/home" and "/home/a.txt" give "a.txt"; "/" and
    // "/etc" give "etc".
    return item.path().mid(parent.path().size() + (parent.isRoot() ? 0 : 1));
}

} // namespace

QString uriFromPath(const QByteArray& path)
{
    // Every byte except '/' that is not unreserved is percent-encoded, so the URI holds only
    // ASCII.
    return QStringLiteral("file://") + QString::fromLatin1(path.toPercentEncoding("/"));
}

QString uriFromArgument(const QByteArray& argument, const QByteArray& workingDir)
{
    if (argument.isEmpty())
        return {};
    if (looksLikeUri(argument)) {
        const QString uri = fsname::decode(argument);
        const ShellFolder folder = folderFromUri(uri);
        // Local file URIs are rebuilt from the folder's path, and Trash URIs become the single
        // Trash URI.
        if (folder.kind() == ShellFolder::Kind::FileSystem)
            return uriFromPath(folder.path());
        if (folder.kind() == ShellFolder::Kind::Trash)
            return QStringLiteral("trash:///");
        return uri; // not local: the receiver says so
    }
    const QByteArray path =
        argument.startsWith('/') ? argument : workingDir + QByteArrayLiteral("/") + argument;
    const ShellFolder folder = ShellFolder::fromPath(path);
    return folder.isValid() ? uriFromPath(folder.path()) : QString();
}

ShellFolder folderFromUri(const QString& uri)
{
    // Bytes a URI should not hold raw (non-ASCII text, a space, a name byte that is not
    // UTF-8) are percent-encoded first, so that each comes back as the same byte.
    QByteArray encoded;
    for (const char c : fsname::encode(uri)) {
        const auto byte = uchar(c);
        // A space, 0x20, becomes "%20" and byte 0xE4 becomes "%E4"; bytes 0x21 to 0x7E, including
        // an existing '%', pass through unchanged.
        if (byte <= 0x20 || byte >= 0x7f)
            encoded += '%' + QByteArray::number(byte, 16).rightJustified(2, '0').toUpper();
        else
            encoded += c;
    }
    const QUrl url = QUrl::fromEncoded(encoded);
    if (!url.isValid())
        return {};
    const QString scheme = url.scheme().toLower();
    const QByteArray path =
        QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    if (scheme == u"trash")
        return (path.isEmpty() || path == "/") ? ShellFolder::trash() : ShellFolder();
    if (scheme != u"file" || !isLocalHost(url.host()) || !path.startsWith('/'))
        return {};
    return ShellFolder::fromPath(path);
}

FolderRequest foldersToOpen(const QStringList& uris)
{
    FolderRequest request;
    for (const QString& uri : uris) {
        const ShellFolder folder = folderFromUri(uri);
        if (!folder.isValid()) {
            request.unusable << shownUri(uri);
            continue;
        }
        switch (lookUp(folder)) {
        case Found::Folder:
            // A file opens its parent with the file's name selected; a missing path is reported by
            // its display text.
            request.folders.append({folder, {}});
            break;
        case Found::File: {
            const ShellFolder parent = folder.parent();
            request.folders.append({parent, {nameIn(parent, folder)}});
            break;
        }
        case Found::Missing:
            request.unusable << shownPath(folder.path());
            break;
        }
    }
    return request;
}

FolderRequest foldersOfItems(const QStringList& uris)
{
    FolderRequest request;
    for (const QString& uri : uris) {
        const ShellFolder item = folderFromUri(uri);
        if (!item.isValid()) {
            request.unusable << shownUri(uri);
            continue;
        }
        // Virtual folders and the root open themselves. Other items open their parent with the
        // item selected, merged into an earlier entry for the same parent without duplicate names:
        // /a/x and /a/y give one entry for /a that selects x and y.
        const bool opensItself = item.isVirtual() || item.isRoot();
        const ShellFolder folder = opensItself ? item : item.parent();
        auto known = std::find_if(request.folders.begin(), request.folders.end(),
                                  [&](const FolderToShow& f) { return f.folder == folder; });
        if (known == request.folders.end()) {
            request.folders.append({folder, {}});
            known = request.folders.end() - 1;
        }
        if (!opensItself) {
            const QByteArray name = nameIn(folder, item);
            if (!known->select.contains(name))
                known->select.append(name);
        }
    }
    return request;
}

} // namespace folderrequests
