/*
 * Writes a FileSelection into QMimeData in several formats at once and reads one back from
 * whichever format is present, with uriOf and pathOf carrying each path as percent-escaped bytes.
 * Reading tries the GNOME verb list first, then the URI lists with the KDE cut flag, then the text
 * form newer GNOME Files uses; the first form that yields at least one local path wins.
 */
#include "shell/fileclipboard.h"

#include <QMimeData>

namespace fileclipboard {

namespace {

const QString UriList = QStringLiteral("text/uri-list");
const QString GnomeCopied = QStringLiteral("x-special/gnome-copied-files");
const QString KdeCut = QStringLiteral("application/x-kde-cutselection");
const QString Kde4Uris = QStringLiteral("application/x-kde4-urilist");
const QString PlainText = QStringLiteral("text/plain");
const QString PlainUtf8 = QStringLiteral("text/plain;charset=utf-8");

// Lines of a list, without empty ones, "\r\n" or "\n" ended.
QList<QByteArray> lines(const QByteArray& text)
{
    QList<QByteArray> out;
    // Splitting on "\n" and dropping a trailing "\r" takes both line endings; "a\r\n\r\nb" gives
    // "a" and "b".
    for (QByteArray line : text.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.isEmpty())
            out.append(line);
    }
    return out;
}

// The local paths of URI lines; comments ("#") are skipped.
QList<QByteArray> pathsOfUris(const QList<QByteArray>& uris)
{
    QList<QByteArray> paths;
    for (const QByteArray& uri : uris) {
        if (uri.startsWith('#'))
            continue;
        // Remote or malformed URIs give an empty path and are dropped.
        const QByteArray path = pathOf(uri.trimmed());
        if (!path.isEmpty())
            paths.append(path);
    }
    return paths;
}

// "copy" or "cut" then URIs, as x-special/gnome-copied-files and the GNOME Files text.
std::optional<FileSelection> fromVerbList(const QList<QByteArray>& list)
{
    // The first line must be the verb; a list whose URIs are all non-local is refused, so the
    // caller can try the next format.
    if (list.isEmpty() || (list.first() != "cut" && list.first() != "copy"))
        return std::nullopt;
    FileSelection selection;
    selection.cut = list.first() == "cut";
    selection.paths = pathsOfUris(list.mid(1));
    if (selection.paths.isEmpty())
        return std::nullopt;
    return selection;
}

} // namespace

QByteArray uriOf(const QByteArray& path)
{
    // Everything but the unreserved characters and "/" is escaped, byte by byte.
    return "file://" + path.toPercentEncoding("/");
}

QByteArray pathOf(const QByteArray& uri)
{
    QByteArray rest;
    if (uri.startsWith("file:///"))
        rest = uri.mid(7);
    else if (uri.startsWith("file://localhost/"))
        rest = uri.mid(16);
    else if (uri.startsWith("file:/") && !uri.startsWith("file://"))
        rest = uri.mid(5);
    else
        return QByteArray();
    // The cut is at the first '#' when there is one, else at the first '?'.
    const qsizetype end = rest.indexOf('#') >= 0 ? rest.indexOf('#') : rest.indexOf('?');
    if (end >= 0)
        rest.truncate(end);
    const QByteArray path = QByteArray::fromPercentEncoding(rest);
    // An escaped NUL ("%00") could not be passed to the system as a path, so the URI counts as
    // none.
    if (path.contains('\0'))
        return QByteArray();
    return path;
}

void fill(QMimeData& data, const FileSelection& selection)
{
    QByteArray uriList;
    // The GNOME list starts with the verb, then holds each URI on its own line.
    QByteArray gnome = selection.cut ? "cut" : "copy";
    QByteArray text;
    for (const QByteArray& path : selection.paths) {
        const QByteArray uri = uriOf(path);
        uriList += uri + "\r\n";
        gnome += '\n' + uri;
        if (!text.isEmpty())
            text += '\n';
        text += path;
    }
    data.setData(UriList, uriList);
    data.setData(GnomeCopied, gnome);
    // The KDE flag is written for copies too, as "0".
    data.setData(KdeCut, selection.cut ? "1" : "0");
    data.setData(PlainText, text);
}

QMimeData* toMimeData(const FileSelection& selection)
{
    auto* data = new QMimeData;
    fill(*data, selection);
    return data;
}

std::optional<FileSelection> fromMimeData(const QMimeData* data)
{
    if (!data)
        return std::nullopt;
    // GNOME's own list says both the files and the verb.
    if (data->hasFormat(GnomeCopied))
        if (auto selection = fromVerbList(lines(data->data(GnomeCopied))))
            return selection;
    FileSelection selection;
    if (data->hasFormat(UriList))
        selection.paths = pathsOfUris(lines(data->data(UriList)));
    if (selection.paths.isEmpty() && data->hasFormat(Kde4Uris))
        selection.paths = pathsOfUris(lines(data->data(Kde4Uris)));
    if (!selection.paths.isEmpty()) {
        // In these formats the KDE flag is the only sign of a cut; without it the selection is a
        // copy.
        selection.cut = data->hasFormat(KdeCut) && data->data(KdeCut).trimmed() == "1";
        return selection;
    }
    // Newer GNOME Files put only text up: "x-special/nautilus-clipboard", verb, URIs.
    for (const QString& format : {PlainUtf8, PlainText}) {
        if (!data->hasFormat(format))
            continue;
        QList<QByteArray> list = lines(data->data(format));
        // The first line must be the marker; the verb list follows it.
        if (!list.isEmpty() && list.first() == "x-special/nautilus-clipboard")
            if (auto nautilus = fromVerbList(list.mid(1)))
                return nautilus;
    }
    return std::nullopt;
}

bool hasFiles(const QMimeData* data)
{
    // Parses the data in full, so it costs as much as reading the selection.
    return fromMimeData(data).has_value();
}

} // namespace fileclipboard
