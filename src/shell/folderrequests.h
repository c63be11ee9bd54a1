#pragma once
// Folders and items that other programs ask the browser to show: the command line of a
// start ("open with", xdg-open of a folder), a second copy handing its command line to
// the running one, and the desktop's file-manager interface on the session bus.
//
// Locations travel as file:// URIs, whose percent-encoding carries any name bytes, so
// a name that is not UTF-8 arrives as it was sent.

#include "shell/shellfolder.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

/// A folder to open in a tab of its own, and the items in it to select once it is
/// listed (file-system bytes of single names; empty for none).
struct FolderToShow {
    ShellFolder folder;
    QList<QByteArray> select;

    friend bool operator==(const FolderToShow& a, const FolderToShow& b)
    {
        return a.folder == b.folder && a.select == b.select;
    }
};

/// What a request asks for, and the locations of it that cannot be shown (already in
/// the display form, for a message).
struct FolderRequest {
    QList<FolderToShow> folders;
    QStringList unusable;
};

namespace folderrequests {

/// The location one command-line argument names: a file:// URI, trash:/// or a path,
/// relative ones taken from workingDir. Never an option: "--help" is a name like any
/// other. Returns a URI (file:// with percent-encoded bytes, or trash:///); an empty
/// text for an argument that names no local location.
QString uriFromArgument(const QByteArray& argument, const QByteArray& workingDir);

/// The file:// URI of an absolute path given as bytes.
QString uriFromPath(const QByteArray& path);

/// The folder a URI names: a local file:// URI (no host, "localhost" or this machine's
/// name) becomes its path, trash:/// the Trash; anything else gives an invalid folder.
ShellFolder folderFromUri(const QString& uri);

/// Folders to open, one tab each, from URIs: a folder opens itself, a file opens the
/// folder that holds it with the file selected; what does not exist or is not local
/// is listed as unusable. Network mounts are not asked (a dead server would block):
/// what lies on one is taken to be a folder.
FolderRequest foldersToOpen(const QStringList& uris);

/// The folders that hold the items of URIs, each once in the order of its first item,
/// with its items to select. An item that is the root, or a virtual folder, opens
/// itself. Nothing is asked of the file system; missing items are simply not found.
FolderRequest foldersOfItems(const QStringList& uris);

} // namespace folderrequests
