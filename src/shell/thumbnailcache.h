#pragma once
// The freedesktop thumbnail cache shared with other file managers: a thumbnail of a
// file is a PNG in $XDG_CACHE_HOME/thumbnails/normal (128 pixels) or large (256), named
// after the MD5 of the file's URI, and carries the URI and the file's modification time
// in tEXt chunks by which a reader checks that it still belongs to the file.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPair>
#include <QString>

class ThumbnailCache {
public:
    enum class Size { Normal = 128, Large = 256 };

    /// A cache in root; by default $XDG_CACHE_HOME/thumbnails (~/.cache/thumbnails).
    explicit ThumbnailCache(const QString& root = defaultRoot());

    static QString defaultRoot();

    /// The file URI of an absolute path given as bytes, escaped exactly as GLib's
    /// g_filename_to_uri does; empty for a relative path.
    static QByteArray fileUri(const QByteArray& path);

    /// Where the thumbnail of the file with this URI lives.
    QString thumbnailPath(const QByteArray& uri, Size size) const;

    /// The cached thumbnail of the file at path, when there is one and its URI and
    /// modification time still match the file; a null image otherwise.
    QImage lookup(const QString& path, Size size) const;

    /// The thumbnail of the image file at path: from the cache when valid, otherwise
    /// drawn from the file and stored. A null image when the file is no image that can
    /// be read. Safe to call from any thread; reads the file system, so never from the
    /// user-interface thread.
    QImage thumbnail(const QString& path, Size size) const;

    /// Stores a thumbnail for the file with this URI, atomically, readable by the
    /// user only. Returns false when it could not be written.
    bool store(const QImage& image, const QByteArray& uri, qint64 mtime, qint64 fileSize,
               Size size) const;

    /// png with the tEXt chunks (key, Latin-1 text) inserted after its header.
    static QByteArray withTextChunks(const QByteArray& png,
                                     const QList<QPair<QByteArray, QByteArray>>& texts);

private:
    bool isInside(const QString& path) const;

    QString m_root;
};
