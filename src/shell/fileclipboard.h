#pragma once
// A selection of files on the clipboard (or in a drag), in the formats other file
// managers read and write: text/uri-list (every one), x-special/gnome-copied-files
// (GNOME, Xfce, LXDE, MATE: "copy" or "cut", then the URIs), application/
// x-kde-cutselection (KDE: "1" for a cut) and plain text paths. Reading takes any of
// them, including the text form newer GNOME Files puts up ("x-special/nautilus-
// clipboard", the verb, the URIs). File names are bytes and go as percent-escaped
// bytes, so names that are not UTF-8 come back exactly.

#include <QByteArray>
#include <QList>
#include <optional>

class QMimeData;

struct FileSelection {
    QList<QByteArray> paths; ///< absolute local paths
    bool cut = false;        ///< a paste moves the items instead of copying them
};

namespace fileclipboard {

/// The MIME data for the selection, ready for QClipboard::setMimeData or QDrag.
QMimeData* toMimeData(const FileSelection& selection);
/// Puts the selection's formats into existing MIME data.
void fill(QMimeData& data, const FileSelection& selection);

/// The files the data holds, and whether they were cut; nothing when it holds no local
/// file (text, an image, remote URIs only).
std::optional<FileSelection> fromMimeData(const QMimeData* data);
/// Whether the data holds files (what enables "粘贴").
bool hasFiles(const QMimeData* data);

/// The file: URI of an absolute path, and the path of a local file: URI (empty when it
/// is none).
QByteArray uriOf(const QByteArray& path);
QByteArray pathOf(const QByteArray& uri);

} // namespace fileclipboard
