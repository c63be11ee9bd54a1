// The freedesktop thumbnail cache: file names and tEXt chunks as GLib and other file
// managers expect them, validity checks, and thumbnails made off the UI thread by a
// thumbnailer that never waits for a picture being made.

#include <glib.h>

#include "shell/thumbnailcache.h"
#include "shell/thumbnailer.h"

#include "support/testfiles.h"
#include "support/testmain.h"
#include <QtTest>
#include <atomic>
#include <functional>
#include <memory>
#include <sys/stat.h>

class TestThumbnails : public QObject {
    Q_OBJECT
private slots:
    void uriEscapedAsGLibDoes_data();
    void uriEscapedAsGLibDoes();
    void fileNameIsMd5OfUri();
    void thumbnailFileAsOtherReadersExpect();
    void staleOrForeignEntriesAreNotUsed();
    void sizesAndSmallPictures();
    void noThumbnailOfNonImages();
    void thumbnailerDeliversOffThread();
    void destroyingNeverWaitsForAJob_data();
    void destroyingNeverWaitsForAJob();
    void workersAreLimitedAndRunOffThread();
    void newestRequestsFirstAndOldOnesDropped();
};

namespace {

QByteArray glibUri(const QByteArray& path)
{
    gchar* uri = g_filename_to_uri(path.constData(), nullptr, nullptr);
    const QByteArray result(uri);
    g_free(uri);
    return result;
}

// The chunks of a PNG file in order: type and data.
QList<QPair<QByteArray, QByteArray>> pngChunks(const QByteArray& png)
{
    QList<QPair<QByteArray, QByteArray>> chunks;
    qsizetype pos = 8;
    while (pos + 12 <= png.size()) {
        const quint32 length = qFromBigEndian<quint32>(png.constData() + pos);
        chunks.append({png.mid(pos + 4, 4), png.mid(pos + 8, length)});
        pos += 12 + length;
    }
    return chunks;
}

QString makeImage(const QString& path, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    image.setText("Comment", "taken on holiday");
    if (!image.save(path))
        return {};
    return path;
}

// A picture maker that holds its jobs until the test lets them go (a file on a mount
// that stopped answering), and notes what it was asked. Shared with the workers, which
// may outlive the thumbnailer.
struct HeldMaker {
    QSemaphore started;  // one per job begun
    QSemaphore letGo;    // one per job allowed to end
    QSemaphore returned; // one per job ended
    std::atomic<int> running{0};
    std::atomic<int> peak{0};
    QMutex mutex;
    QStringList asked; // guarded by mutex
    bool onOwnerThread = false;

    QImage make(const QString& path)
    {
        {
            QMutexLocker lock(&mutex);
            asked.append(path);
            onOwnerThread |= QThread::currentThread() == QCoreApplication::instance()->thread();
        }
        const int now = ++running;
        for (int p = peak; now > p && !peak.compare_exchange_weak(p, now);) {}
        started.release();
        // Not forever: a thumbnailer that waits for its jobs shows as slow, not as a
        // test that never ends.
        letGo.tryAcquire(1, 3000);
        --running;
        returned.release();
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        return image;
    }
    QStringList askedSoFar()
    {
        QMutexLocker lock(&mutex);
        return asked;
    }
    static Thumbnailer::Maker of(const std::shared_ptr<HeldMaker>& held)
    {
        return [held](const QString& path) { return held->make(path); };
    }
};

} // namespace

void TestThumbnails::uriEscapedAsGLibDoes_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::newRow("plain") << QByteArray("/home/jens/photos/me.png");
    QTest::newRow("root") << QByteArray("/");
    QTest::newRow("space, hash, percent, query") << QByteArray("/tmp/a b#c%d?e.jpg");
    QTest::newRow("kept signs") << QByteArray("/tmp/!$&'()*+,-.:=@_~");
    QTest::newRow("escaped signs") << QByteArray("/tmp/;<>[]^`{|}\"\\");
    QTest::newRow("UTF-8") << QByteArray("/home/李/图片/照片 1.png");
    QTest::newRow("not UTF-8") << QByteArray("/tmp/caf\xe9\xff.png");
    QTest::newRow("control characters") << QByteArray("/tmp/\x01\x1f\x7f");
    QByteArray all("/");
    for (int c = 1; c < 256; ++c)
        if (c != '/')
            all += char(c);
    QTest::newRow("every byte") << all;
}

void TestThumbnails::uriEscapedAsGLibDoes()
{
    QFETCH(QByteArray, path);
    QCOMPARE(ThumbnailCache::fileUri(path), glibUri(path));
}

void TestThumbnails::fileNameIsMd5OfUri()
{
    // The example of the thumbnail cache's own documentation.
    ThumbnailCache cache("/home/jens/.cache/thumbnails");
    QCOMPARE(
        cache.thumbnailPath("file:///home/jens/photos/me.png", ThumbnailCache::Size::Normal),
        QStringLiteral("/home/jens/.cache/thumbnails/normal/c6ee772d9e49320e97ec29a7eb5b1697.png"));
    const QByteArray uri = ThumbnailCache::fileUri("/tmp/照片 #1.png");
    gchar* md5 = g_compute_checksum_for_string(G_CHECKSUM_MD5, uri.constData(), uri.size());
    QCOMPARE(cache.thumbnailPath(uri, ThumbnailCache::Size::Large),
             "/home/jens/.cache/thumbnails/large/" + QString::fromLatin1(md5) + ".png");
    g_free(md5);
    QVERIFY(ThumbnailCache::fileUri("relative/name.png").isEmpty());
}

void TestThumbnails::thumbnailFileAsOtherReadersExpect()
{
    QTemporaryDir home;
    // A long name: Qt alone would write the URI as a compressed zTXt chunk.
    QVERIFY(QDir(home.path()).mkpath("photos of a long summer holiday"));
    const QString picture =
        makeImage(home.filePath("photos of a long summer holiday/beach #1 (wide).png"), {600, 400});
    QVERIFY(!picture.isEmpty());
    ThumbnailCache cache(home.filePath("cache/thumbnails"));

    const QImage thumb = cache.thumbnail(picture, ThumbnailCache::Size::Normal);
    QCOMPARE(thumb.size(), QSize(128, 85));

    const QByteArray uri = glibUri(QFile::encodeName(picture));
    const QString file = cache.thumbnailPath(uri, ThumbnailCache::Size::Normal);
    QVERIFY(QFile::exists(file));
    struct stat st, folder, original;
    QCOMPARE(::stat(QFile::encodeName(file).constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, 0600u);
    QCOMPARE(
        ::stat(QFile::encodeName(home.filePath("cache/thumbnails/normal")).constData(), &folder),
        0);
    QCOMPARE(folder.st_mode & 0777, 0700u);
    QCOMPARE(::stat(QFile::encodeName(picture).constData(), &original), 0);

    QMap<QByteArray, QByteArray> texts;
    const auto chunks = pngChunks(readFile(file));
    QCOMPARE(chunks.first().first, QByteArray("IHDR"));
    for (const auto& [type, data] : chunks) {
        QVERIFY2(type != "zTXt" && type != "iTXt", type.constData());
        if (type == "tEXt")
            texts.insert(data.left(data.indexOf('\0')), data.mid(data.indexOf('\0') + 1));
    }
    QCOMPARE(texts.value("Thumb::URI"), uri);
    QCOMPARE(texts.value("Thumb::MTime"), QByteArray::number(qint64(original.st_mtime)));
    QCOMPARE(texts.value("Thumb::Size"), QByteArray::number(qint64(original.st_size)));
    QVERIFY(!texts.contains("Comment")); // the original's own texts stay behind
    // A PNG reader that checks the chunks' checksums finds the texts too.
    const QImage read(file);
    QCOMPARE(read.text("Thumb::URI").toLatin1(), uri);
    QCOMPARE(read.text("Thumb::MTime").toLatin1(), texts.value("Thumb::MTime"));
    QDir tmp(QFileInfo(file).path());
    QCOMPARE(tmp.entryList(QDir::Files | QDir::Hidden).size(), 1); // no temporary left
}

void TestThumbnails::staleOrForeignEntriesAreNotUsed()
{
    QTemporaryDir home;
    const QString picture = makeImage(home.filePath("a.png"), {300, 300});
    ThumbnailCache cache(home.filePath("thumbs"));
    const auto normal = ThumbnailCache::Size::Normal;
    QVERIFY(cache.lookup(picture, normal).isNull());
    QVERIFY(!cache.thumbnail(picture, normal).isNull());
    QVERIFY(!cache.lookup(picture, normal).isNull());

    // The file changed since: its old thumbnail no longer counts, and a new one is made.
    QFile f(picture);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                          QFileDevice::FileModificationTime));
    f.close();
    QVERIFY(cache.lookup(picture, normal).isNull());
    QVERIFY(!cache.thumbnail(picture, normal).isNull());
    QVERIFY(!cache.lookup(picture, normal).isNull());

    // An entry written for another file under this name (a hash clash, a damaged
    // cache) is not taken.
    const QByteArray uri = ThumbnailCache::fileUri(QFile::encodeName(picture));
    QImage other(10, 10, QImage::Format_RGB32);
    other.fill(Qt::red);
    QVERIFY(cache.store(other, "file:///somewhere/else.png",
                        QFileInfo(picture).lastModified().toSecsSinceEpoch(), 1, normal));
    QFile::remove(cache.thumbnailPath(uri, normal));
    QVERIFY(QFile::rename(cache.thumbnailPath("file:///somewhere/else.png", normal),
                          cache.thumbnailPath(uri, normal)));
    QVERIFY(cache.lookup(picture, normal).isNull());

    // Garbage in the cache is no thumbnail either.
    QFile garbage(cache.thumbnailPath(uri, normal));
    QVERIFY(garbage.open(QIODevice::WriteOnly | QIODevice::Truncate));
    garbage.write("\x89PNG\r\n\x1a\n not really");
    garbage.close();
    QVERIFY(cache.lookup(picture, normal).isNull());
    QCOMPARE(cache.thumbnail(picture, normal).size(), QSize(128, 128));

    // A chunk claiming more bytes than the file holds is damage, not read (libpng would
    // first allocate what it claims).
    QVERIFY(garbage.open(QIODevice::ReadWrite));
    QByteArray png = garbage.readAll();
    const qsizetype text = png.indexOf("tEXt");
    QVERIFY(text > 4);
    png.replace(text - 4, 4, QByteArray("\x7f\xff\xff\x00", 4));
    QVERIFY(garbage.seek(0) && garbage.write(png) == png.size());
    garbage.close();
    QVERIFY(cache.lookup(picture, normal).isNull());
}

void TestThumbnails::sizesAndSmallPictures()
{
    QTemporaryDir home;
    ThumbnailCache cache(home.filePath("thumbs"));
    const QString tall = makeImage(home.filePath("tall.jpg"), {300, 900});
    const QString small = makeImage(home.filePath("small.png"), {40, 30});
    QCOMPARE(cache.thumbnail(tall, ThumbnailCache::Size::Large).size(), QSize(85, 256));
    QVERIFY(QFile::exists(cache.thumbnailPath(ThumbnailCache::fileUri(QFile::encodeName(tall)),
                                              ThumbnailCache::Size::Large)));
    QCOMPARE(cache.thumbnail(small, ThumbnailCache::Size::Normal).size(), QSize(40, 30));
}

void TestThumbnails::noThumbnailOfNonImages()
{
    QTemporaryDir home;
    QFile text(home.filePath("notes.png")); // a misleading name
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("just some words");
    text.close();
    ThumbnailCache cache(home.filePath("thumbs"));
    QVERIFY(cache.thumbnail(text.fileName(), ThumbnailCache::Size::Normal).isNull());
    QVERIFY(cache.thumbnail(home.path(), ThumbnailCache::Size::Normal).isNull());
    QVERIFY(cache.thumbnail(home.filePath("absent.png"), ThumbnailCache::Size::Normal).isNull());
    QVERIFY(!QDir(home.filePath("thumbs/normal")).exists()
            || QDir(home.filePath("thumbs/normal")).isEmpty());
}

void TestThumbnails::thumbnailerDeliversOffThread()
{
    QTemporaryDir home;
    ThumbnailCache cache(home.filePath("thumbs"));
    Thumbnailer thumbnailer(ThumbnailCache::Size::Normal, cache);
    QSignalSpy ready(&thumbnailer, &Thumbnailer::thumbnailReady);
    QStringList pictures;
    for (int i = 0; i < 5; ++i)
        pictures << makeImage(home.filePath(QString("p%1.png").arg(i)), {200 + i, 100});
    const QString notAPicture = home.filePath("readme.txt");
    QFile(notAPicture).open(QIODevice::WriteOnly);

    for (const QString& p : pictures)
        QVERIFY(thumbnailer.thumbnail(p).isNull()); // asked, not made yet
    thumbnailer.thumbnail(pictures[0]);             // asking twice makes one thumbnail
    thumbnailer.thumbnail(notAPicture);
    QTRY_COMPARE(ready.size(), 5);
    thumbnailer.waitForDone();
    QCoreApplication::processEvents();
    QCOMPARE(ready.size(), 5);
    for (const QString& p : pictures)
        QCOMPARE(thumbnailer.thumbnail(p).width(), 128);
    QVERIFY(thumbnailer.thumbnail(notAPicture).isNull());
    QCOMPARE(ready.size(), 5); // a failed file is not tried again
}

void TestThumbnails::destroyingNeverWaitsForAJob_data()
{
    QTest::addColumn<int>("requests");
    QTest::addColumn<bool>("byParent");
    QTest::newRow("one job running") << 1 << false;
    QTest::newRow("every worker held, more waiting") << Thumbnailer::maxWorkers() + 5 << false;
    QTest::newRow("owner goes away") << Thumbnailer::maxWorkers() + 5 << true;
}

void TestThumbnails::destroyingNeverWaitsForAJob()
{
    QFETCH(int, requests);
    QFETCH(bool, byParent);
    const auto held = std::make_shared<HeldMaker>();
    auto* owner = new QObject;
    auto* thumbnailer = new Thumbnailer(HeldMaker::of(held), owner);
    int arrived = 0;
    QObject receiver;
    connect(thumbnailer, &Thumbnailer::thumbnailReady, &receiver, [&arrived] { ++arrived; });
    for (int i = 0; i < requests; ++i)
        thumbnailer->thumbnail(QString("/mnt/gone/p%1.png").arg(i));
    const int running = std::min(requests, Thumbnailer::maxWorkers());
    QVERIFY(held->started.tryAcquire(running, 5000));

    QElapsedTimer timer;
    timer.start();
    if (byParent)
        delete owner;
    else
        delete thumbnailer;
    const qint64 took = timer.elapsed();
    QVERIFY2(took < 100, qPrintable(QString("destroying took %1 ms").arg(took)));
    if (!byParent)
        delete owner;

    // The held jobs end after all: what they made goes nowhere, and the requests still
    // waiting are not made at all.
    held->letGo.release(requests);
    QVERIFY(held->returned.tryAcquire(running, 5000));
    QTest::qWait(100);
    QCOMPARE(arrived, 0);
    QCOMPARE(held->askedSoFar().size(), running);
}

void TestThumbnails::workersAreLimitedAndRunOffThread()
{
    const auto held = std::make_shared<HeldMaker>();
    Thumbnailer thumbnailer(HeldMaker::of(held));
    QSignalSpy ready(&thumbnailer, &Thumbnailer::thumbnailReady);
    bool readyOnOwnerThread = true;
    connect(
        &thumbnailer, &Thumbnailer::thumbnailReady, this,
        [&] { readyOnOwnerThread &= QThread::currentThread() == thread(); }, Qt::DirectConnection);
    const int workers = Thumbnailer::maxWorkers();
    QCOMPARE(workers, std::max(1, QThread::idealThreadCount() - 1));
    const int requests = 3 * workers + 2;
    for (int i = 0; i < requests; ++i)
        thumbnailer.thumbnail(QString("/pictures/p%1.png").arg(i));

    QVERIFY(held->started.tryAcquire(workers, 5000));
    QTest::qWait(50); // time for a worker too many to begin
    QCOMPARE(held->askedSoFar().size(), workers);
    QVERIFY(!thumbnailer.waitForDone(20)); // held jobs: the wait gives up

    held->letGo.release(requests);
    QVERIFY(thumbnailer.waitForDone(5000));
    QCoreApplication::processEvents();
    QCOMPARE(ready.size(), requests);
    QVERIFY(held->peak <= workers);
    QVERIFY(!held->onOwnerThread);
    QVERIFY(readyOnOwnerThread);
    QCOMPARE(held->askedSoFar().size(), requests); // each made once
}

void TestThumbnails::newestRequestsFirstAndOldOnesDropped()
{
    const auto held = std::make_shared<HeldMaker>();
    Thumbnailer thumbnailer(HeldMaker::of(held));
    QSignalSpy ready(&thumbnailer, &Thumbnailer::thumbnailReady);
    const int workers = Thumbnailer::maxWorkers();
    for (int i = 0; i < workers; ++i)
        thumbnailer.thumbnail(QString("/held/%1.png").arg(i));
    QVERIFY(held->started.tryAcquire(workers, 5000));

    // More requests than are kept, while every worker is busy; one asked again.
    const int asked = Thumbnailer::MaxPending + 3;
    QStringList paths;
    for (int i = 0; i < asked; ++i)
        paths << QString("/pictures/%1.png").arg(i);
    for (const QString& p : paths)
        thumbnailer.thumbnail(p);
    thumbnailer.thumbnail(paths[5]);

    // One job ends at a time, so the next one begins before any other: the jobs are
    // noted in the order they are taken, whatever the number of workers.
    for (int i = 0; i < Thumbnailer::MaxPending; ++i) {
        held->letGo.release();
        QVERIFY(held->started.tryAcquire(1, 5000));
    }
    held->letGo.release(workers);
    QVERIFY(thumbnailer.waitForDone(5000));
    QCoreApplication::processEvents();
    QStringList expected{paths[5]};
    for (int i = asked - 1; i >= 3; --i)
        if (i != 5)
            expected << paths[i];
    QCOMPARE(held->askedSoFar().mid(workers), expected);
    QCOMPARE(ready.size(), workers + Thumbnailer::MaxPending);

    // A dropped request is no failure: asked again, it is made.
    QVERIFY(thumbnailer.thumbnail(paths[0]).isNull());
    held->letGo.release();
    QTRY_COMPARE(ready.size(), workers + Thumbnailer::MaxPending + 1);
    QVERIFY(!thumbnailer.thumbnail(paths[0]).isNull());
}

VORLA_TEST_GUI_MAIN(TestThumbnails)
#include "tst_thumbnails.moc"
