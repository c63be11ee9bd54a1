#include "shell/thumbnailcache.h"

#include "shell/fsname.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtEndian>
#include <array>
#include <sys/stat.h>

namespace {

// The characters GLib leaves unescaped in the path of a file URI.
bool keptInPath(unsigned char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return QByteArrayView("!$&'()*+,-./:=@_~").contains(char(c));
}

quint32 crc32(const char* data, qsizetype size, quint32 crc = 0)
{
    static const auto table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (qsizetype i = 0; i < size; ++i)
        crc = table[(crc ^ quint8(data[i])) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

QByteArray pngChunk(const QByteArray& type, const QByteArray& data)
{
    QByteArray chunk(4, '\0');
    qToBigEndian(quint32(data.size()), chunk.data());
    chunk += type + data;
    QByteArray crc(4, '\0');
    qToBigEndian(crc32(chunk.constData() + 4, chunk.size() - 4), crc.data());
    return chunk + crc;
}

bool makePrivateFolder(const QString& path)
{
    const QByteArray p = QFile::encodeName(path);
    if (::mkdir(p.constData(), 0700) == 0)
        return true;
    struct stat st;
    return ::stat(p.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The pixels alone: the texts of the original (or of the cache entry) stay behind.
QImage bare(const QImage& image)
{
    if (image.isNull())
        return {};
    const QImage pixels = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32
                                                                        : QImage::Format_RGB32);
    return QImage(pixels.constBits(), pixels.width(), pixels.height(), pixels.bytesPerLine(),
                  pixels.format())
        .copy();
}

// A cached thumbnail's chunks each fit inside the file, up to IEND. libpng takes a
// chunk's stated length on trust and allocates that much before reading it: a few
// hundred damaged (or planted) bytes could claim gigabytes and seconds.
bool chunksFit(const QByteArray& png)
{
    if (!png.startsWith(QByteArrayView("\x89PNG\r\n\x1a\n", 8)))
        return false;
    qsizetype pos = 8;
    while (png.size() - pos >= 12) {
        const quint32 length = qFromBigEndian<quint32>(png.constData() + pos);
        if (length > quint64(png.size() - pos - 12))
            return false;
        if (QByteArrayView(png.constData() + pos + 4, 4) == "IEND")
            return true;
        pos += 12 + qsizetype(length);
    }
    return false;
}

// Far above any 256-pixel thumbnail; a larger file in the cache is not one of ours.
constexpr qint64 MaxThumbnailBytes = 4 << 20;

} // namespace

ThumbnailCache::ThumbnailCache(const QString& root) : m_root(root) {}

QString ThumbnailCache::defaultRoot()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
           + QStringLiteral("/thumbnails");
}

QByteArray ThumbnailCache::fileUri(const QByteArray& path)
{
    if (!path.startsWith('/'))
        return {};
    QByteArray uri("file://");
    uri.reserve(7 + path.size() * 3);
    static const char hex[] = "0123456789ABCDEF";
    for (const char ch : path) {
        const auto c = static_cast<unsigned char>(ch);
        if (keptInPath(c)) {
            uri += ch;
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri;
}

QString ThumbnailCache::thumbnailPath(const QByteArray& uri, Size size) const
{
    const QByteArray md5 = QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex();
    return m_root + (size == Size::Large ? QStringLiteral("/large/") : QStringLiteral("/normal/"))
           + QString::fromLatin1(md5) + QStringLiteral(".png");
}

QImage ThumbnailCache::lookup(const QString& path, Size size) const
{
    const QFileInfo info(path);
    const QByteArray uri = fileUri(fsname::encode(info.absoluteFilePath()));
    QFile file(thumbnailPath(uri, size));
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxThumbnailBytes)
        return {};
    QByteArray png = file.read(MaxThumbnailBytes);
    if (!chunksFit(png))
        return {};
    QBuffer buffer(&png);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    // The reader's texts before decoding cut keys at their colon; the image's are whole.
    const QImage image = reader.read();
    const qint64 mtime = info.lastModified().toSecsSinceEpoch();
    if (image.isNull() || image.text(QStringLiteral("Thumb::URI")).toLatin1() != uri
        || image.text(QStringLiteral("Thumb::MTime")) != QString::number(mtime))
        return {};
    return bare(image);
}

QImage ThumbnailCache::thumbnail(const QString& path, Size size) const
{
    const QFileInfo info(path);
    if (!info.isFile())
        return {};
    // Thumbnails of the cache itself are never stored: each would make another.
    const bool cacheable = !isInside(info.absoluteFilePath());
    if (cacheable) {
        const QImage cached = lookup(path, size);
        if (!cached.isNull())
            return cached;
    }
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    if (!reader.canRead() || !full.isValid() || full.isEmpty())
        return {};
    const int edge = int(size);
    // Small pictures keep their size: a thumbnail is never larger than its original.
    if (full.width() > edge || full.height() > edge)
        reader.setScaledSize(full.scaled(edge, edge, Qt::KeepAspectRatio));
    const QImage image = bare(reader.read());
    if (image.isNull())
        return {};
    if (cacheable) {
        const QByteArray uri = fileUri(fsname::encode(info.absoluteFilePath()));
        store(image, uri, info.lastModified().toSecsSinceEpoch(), info.size(), size);
    }
    return image;
}

bool ThumbnailCache::store(const QImage& image, const QByteArray& uri, qint64 mtime,
                           qint64 fileSize, Size size) const
{
    const QString target = thumbnailPath(uri, size);
    QDir().mkpath(QFileInfo(m_root).path());
    if (!makePrivateFolder(m_root) || !makePrivateFolder(QFileInfo(target).path()))
        return false;

    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "png"))
        return false;
    // Qt compresses longer texts into zTXt chunks; the cache's readers expect tEXt.
    png = withTextChunks(png, {{"Thumb::URI", uri},
                               {"Thumb::MTime", QByteArray::number(mtime)},
                               {"Thumb::Size", QByteArray::number(fileSize)},
                               {"Software", "vorlaFile"}});

    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(png) != png.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QByteArray ThumbnailCache::withTextChunks(const QByteArray& png,
                                          const QList<QPair<QByteArray, QByteArray>>& texts)
{
    // Signature (8 bytes) and the IHDR chunk (25 bytes) come first in every PNG.
    constexpr int HeaderEnd = 8 + 25;
    if (png.size() < HeaderEnd || png.mid(12, 4) != "IHDR")
        return png;
    QByteArray chunks;
    for (const auto& [key, text] : texts)
        chunks += pngChunk("tEXt", key + '\0' + text);
    return png.left(HeaderEnd) + chunks + png.mid(HeaderEnd);
}

bool ThumbnailCache::isInside(const QString& path) const
{
    const QString root = QDir::cleanPath(m_root) + QLatin1Char('/');
    return path.startsWith(root);
}
