// The thumbnail cache's PNG text chunks. Shared with other programs, the cache holds
// files anyone may have written: looking one up never harms, and a thumbnail found
// carries our file's URI and time. What the cache writes for any file name reads back
// as the same URI, time and size.

#include "fuzzsupport.h"
#include "shell/thumbnailcache.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

using Cache = ThumbnailCache;

namespace {

QByteArray smallPng()
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return png;
}

// Writes the input as the cached thumbnail of a file and looks the file up.
void lookUp(const QByteArray& input)
{
    static const QString root = fuzz::scratchFile(QStringLiteral("thumbnails"));
    static const QString source = fuzz::scratchFile(QStringLiteral("picture.png"));
    static const Cache cache(root);
    static const QString target = [] {
        fuzz::writeFile(source, "not read: the cached thumbnail answers");
        const QString path = cache.thumbnailPath(
            Cache::fileUri(QFile::encodeName(QFileInfo(source).absoluteFilePath())),
            Cache::Size::Normal);
        QDir().mkpath(QFileInfo(path).path());
        return path;
    }();
    fuzz::writeFile(target, input);
    const QImage found = cache.lookup(source, Cache::Size::Normal);
    if (found.isNull())
        return;
    QImage stored;
    FUZZ_CHECK(stored.loadFromData(input, "png"));
    const QByteArray uri = Cache::fileUri(QFile::encodeName(QFileInfo(source).absoluteFilePath()));
    FUZZ_CHECK(stored.text(QStringLiteral("Thumb::URI")).toLatin1() == uri);
}

// Our chunks for a file name made of the input, read back by Qt's PNG reader.
void writeAndRead(const QByteArray& input)
{
    static const QByteArray png = smallPng();
    const QByteArray path = '/' + input;
    const QByteArray uri = Cache::fileUri(path);
    FUZZ_CHECK(uri.startsWith("file:///"));
    for (const char c : uri)
        FUZZ_CHECK(c > ' ' && c < 0x7F, uri);
    FUZZ_CHECK(QByteArray::fromPercentEncoding(uri.mid(7)) == path, uri);

    const qint64 number = input.size() * 1000003LL - 12345;
    const QByteArray withTexts =
        Cache::withTextChunks(png, {{"Thumb::URI", uri},
                                    {"Thumb::MTime", QByteArray::number(number)},
                                    {"Thumb::Size", QByteArray::number(input.size())},
                                    {"Software", "vorlaFile"}});
    QImage image;
    FUZZ_CHECK(image.loadFromData(withTexts, "png"), uri);
    FUZZ_CHECK(image.text(QStringLiteral("Thumb::URI")).toLatin1() == uri, uri);
    FUZZ_CHECK(image.text(QStringLiteral("Thumb::MTime")) == QString::number(number));
    FUZZ_CHECK(image.text(QStringLiteral("Thumb::Size")) == QString::number(input.size()));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initialize(true);
    // A planted PNG may declare a huge picture; Qt refuses above its allocation limit,
    // and a lower one keeps each run quick without changing what is checked.
    QImageReader::setAllocationLimit(64);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray rest = fuzz::bytes(data + 1, size - 1);
    if (data[0] & 1)
        writeAndRead(rest);
    else
        lookUp(rest);
    return 0;
}
