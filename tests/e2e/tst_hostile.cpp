// Hostile input to the real executable. A folder of names that would do harm if any
// of them reached a shell or a rich-text label (bytes that are not UTF-8, newlines,
// leading dashes, "$(touch ...)", ";rm -rf x", '&', "<b>") is browsed in every view
// and a file in it renamed through the pane, and no marker file appears. A FUSE
// mount that never answers is browsed, left, and the program closed within a second;
// the mount lives in the test's own mount namespace, and the test is skipped where it
// cannot make one.

#include "e2eharness.h"
#include "support/deadmount.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using e2e::AppRun;
using e2e::TraceOn;
using e2e::WideSettings;

namespace {

// Made through the name's bytes, since QFile would change a name that is not UTF-8.
bool makeFile(const QByteArray& path, const QByteArray& content = "x")
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, content.constData(), size_t(content.size())) == content.size();
    return ::close(fd) == 0 && ok;
}

QByteArray pngBytes()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// What a name that reached a shell would leave behind: a file called marker...
QStringList markersUnder(const QStringList& folders)
{
    QStringList found;
    for (const QString& folder : folders) {
        QDirIterator it(folder, {QStringLiteral("marker*")}, QDir::AllEntries | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
    }
    return found;
}

// Removes a tree whose names QDir cannot all spell (bytes that are not UTF-8).
void removeTree(const QByteArray& path)
{
    QProcess::execute(QStringLiteral("rm"),
                      {QStringLiteral("-rf"), QStringLiteral("--"), QFile::decodeName(path)});
}

} // namespace

class TestHostileE2E : public QObject {
    Q_OBJECT
private slots:
    void hostileNamesBrowsedAndRenamed();
    void deadMountBrowsedLeftAndClosed();
};

void TestHostileE2E::hostileNamesBrowsedAndRenamed()
{
    QTemporaryDir base;
    const QByteArray root = QFile::encodeName(base.path());
    const QByteArray hostile = root + "/hostile";
    const QByteArray renameDir = root + "/rename";
    const auto cleanUp = qScopeGuard([&] { removeTree(hostile); });
    QVERIFY(::mkdir(hostile.constData(), 0755) == 0);
    QVERIFY(::mkdir(renameDir.constData(), 0755) == 0);
    // What ";rm -rf x" would remove, beside the folders and in the program's own.
    QVERIFY(::mkdir((root + "/x").constData(), 0755) == 0);
    QVERIFY(::mkdir((hostile + "/x").constData(), 0755) == 0);

    const QList<QByteArray> files = {
        "bad\xff\xfe-bytes",
        "two\nlines",
        "-rf",
        "--help",
        "$(touch marker-dollar)",
        ";rm -rf x",
        "`touch marker-backtick`",
        "a&b",
        "&&",
        "<b>bold<i>",
        "tab\there",
        "\x1b[31mred",
        "x'quote\"double",
        "pipe|touch marker-pipe",
        "$(touch marker-png).png",
        ";rm -rf x;.png",
        "\xe6\x96\x87\xff.png",
    };
    for (const QByteArray& name : files)
        QVERIFY2(makeFile(hostile + '/' + name, name.endsWith(".png") ? pngBytes() : "x"),
                 name.constData());
    QVERIFY(::mkdir((hostile + "/-dir\nwith newline").constData(), 0755) == 0);
    QVERIFY(::mkdir((hostile + "/$(touch marker-dir)").constData(), 0755) == 0);
    const int items = int(files.size()) + 3; // the two folders and x
    const QByteArray before = "$(touch marker-old)";
    QVERIFY(makeFile(renameDir + '/' + before));

    AppRun app;
    app.writeData(QStringLiteral("settings.xml"), WideSettings);
    app.start(TraceOn);
    const e2e::WindowId window = app.waitForWindow();
    QVERIFY2(window, app.output().constData());
    qsizetype pos = 0;
    VERIFY_TRACE(pos, app, QStringLiteral("Browser1 listed ["), pos);

    // Every view of the folder, each drawing every name.
    app.browseTyped(window, QFile::decodeName(hostile));
    VERIFY_TRACE(pos, app,
                 QStringLiteral("Browser1 listed [%1] %2 items, view 2")
                     .arg(QFile::decodeName(hostile))
                     .arg(items),
                 pos);
    for (const char* view : {"DetailsView", "ThumbnailsView", "TilesView", "FilmstripView",
                             "LargeIconsView", "SmallIconsView", "ListView"}) {
        app.sendKeys(window, QStringLiteral("F2"));
        VERIFY_TRACE(pos, app, QStringLiteral("Browser1 shows %1").arg(QLatin1String(view)), pos);
        QTest::qWait(300); // thumbnails and tiles draw what they read meanwhile
    }

    // A file renamed in place: a click selects it, a second click on the selected item
    // opens the editor (not so soon that the two make a double click, which opens it).
    const QString renamePath = QFile::decodeName(renameDir);
    app.browseTyped(window, renamePath);
    const qsizetype listed = pos;
    VERIFY_TRACE(pos, app, QStringLiteral("Browser1 listed [%1] 1 items").arg(renamePath), pos);
    VERIFY_TRACE(pos, app, QStringLiteral("Browser1 items at"), pos);
    const QPoint origin = app.itemsOrigin(1, listed);
    QVERIFY(origin.x() >= 0);
    const QPoint onName = origin + QPoint(40, 8);
    app.click(window, onName);
    QTest::qWait(1200);
    app.click(window, onName);
    QTest::qWait(1200);
    const QByteArray after = "`touch marker-new`;rm -rf x &<b>y";
    app.sendKeys(window, QStringLiteral("ctrl+a"));
    app.typeText(window, QString::fromUtf8(after));
    app.sendKeys(window, QStringLiteral("Return"));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(QFile::decodeName(renameDir + '/' + after)), 8000);
    QCOMPARE(QDir(renamePath).entryList(QDir::Files), QStringList{QString::fromUtf8(after)});

    app.requestClose(window);
    QVERIFY(app.waitForExit());
    QCOMPARE(app.exitCode(), 0);
    // Nothing ran: no marker anywhere, every x still there, every name as it was made.
    QCOMPARE(markersUnder({base.path(), app.dir(), QDir::currentPath()}), QStringList());
    QVERIFY(QFileInfo::exists(base.filePath(QStringLiteral("x"))));
    QVERIFY(QFileInfo::exists(QFile::decodeName(hostile + "/x")));
    for (const QByteArray& name : files) {
        struct stat st;
        QVERIFY2(::lstat((hostile + '/' + name).constData(), &st) == 0, name.constData());
    }
}

void TestHostileE2E::deadMountBrowsedLeftAndClosed()
{
    QTemporaryDir base;
    const QString dead = base.filePath(QStringLiteral("dead"));
    const QString alive = base.filePath(QStringLiteral("alive"));
    QVERIFY(QDir().mkdir(dead));
    QVERIFY(QDir().mkdir(alive));
    QVERIFY(makeFile(QFile::encodeName(alive) + "/here.txt"));
    // In a mount namespace of this thread's own, which the program started from here
    // shares.
    DeadMount mount(QFile::encodeName(dead));
    if (!mount.mounted())
        QSKIP(qPrintable(mount.problem()));

    AppRun app;
    app.writeData(QStringLiteral("settings.xml"), WideSettings);
    app.start(TraceOn);
    const e2e::WindowId window = app.waitForWindow();
    QVERIFY2(window, app.output().constData());
    qsizetype pos = 0;
    VERIFY_TRACE(pos, app, QStringLiteral("Browser1 listed ["), pos);

    // The mount: nothing answers, so the pane says it is reading it and stays usable.
    app.browseTyped(window, dead);
    VERIFY_TRACE(pos, app, QStringLiteral("Browser1 still reading [%1]").arg(dead), pos);
    // Its parent holds it: the listing waits at the mount and says so too.
    app.browseTyped(window, base.path());
    VERIFY_TRACE(pos, app, QStringLiteral("Browser1 still reading [%1]").arg(base.path()), pos);
    // Left for a folder that answers, which lists at once.
    app.browseTyped(window, alive);
    VERIFY_TRACE(pos, app, QStringLiteral("Browser1 listed [%1] 1 items").arg(alive), pos);
    app.sendKeys(window, QStringLiteral("F2"));
    VERIFY_TRACE(pos, app, QStringLiteral("Browser1 shows DetailsView"), pos);

    QElapsedTimer closing;
    closing.start();
    app.requestClose(window);
    QVERIFY(app.waitForExit(5000));
    const qint64 ms = closing.elapsed();
    QCOMPARE(app.exitCode(), 0);
    QVERIFY2(ms < 1000, qPrintable(QStringLiteral("closing took %1 ms").arg(ms)));
    qInfo("closed in %lld ms with the dead mount's reads still waiting", ms);
}

QTEST_GUILESS_MAIN(TestHostileE2E)
#include "tst_hostile.moc"
