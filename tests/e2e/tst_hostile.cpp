// Hostile input to the real executable. A folder of names that would do harm if any
// of them reached a shell or a rich-text label (bytes that are not UTF-8, newlines,
// leading dashes, "$(touch ...)", ";rm -rf x", '&', "<b>") is browsed in every view
// and a file in it renamed through the pane, and no marker file appears; the same names
// are copied to another folder, sent to the trash and restored with their bytes whole.
// A FUSE mount that never answers is browsed, left, and the program closed within a
// second; a copy onto such a mount is cancelled, and the window stays usable and closes
// as quickly. The mount lives in the test's own mount namespace, and the tests that need
// it are skipped where it cannot be made.

#include "e2eharness.h"
#include "support/deadmount.h"

#include "support/testmain.h"
#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <dirent.h>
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

// Names that would do harm if they reached a shell, a rich-text label or a command line.
const QList<QByteArray> HostileFiles = {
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
const QList<QByteArray> HostileFolders = {"-dir\nwith newline", "$(touch marker-dir)"};

// A folder of hostile names beside "x" (what ";rm -rf x" would remove): every file of
// HostileFiles holds its own name (or a picture), every folder of HostileFolders one of
// the names; the number of items in it.
int makeHostileFolder(const QByteArray& folder)
{
    if (::mkdir(folder.constData(), 0755) != 0 || ::mkdir((folder + "/x").constData(), 0755) != 0)
        return -1;
    for (const QByteArray& name : HostileFiles)
        if (!makeFile(folder + '/' + name, name.endsWith(".png") ? pngBytes() : name))
            return -1;
    for (const QByteArray& name : HostileFolders)
        if (::mkdir((folder + '/' + name).constData(), 0755) != 0
            || !makeFile(folder + '/' + name + "/;rm -rf x", name))
            return -1;
    return int(HostileFiles.size() + HostileFolders.size()) + 1;
}

// The names in a folder, as bytes, sorted.
QList<QByteArray> namesIn(const QByteArray& folder)
{
    QList<QByteArray> names;
    if (DIR* dir = ::opendir(folder.constData())) {
        while (const dirent* entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..")
                names.append(name);
        }
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

QByteArray bytesOf(const QByteArray& path)
{
    QByteArray bytes;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "<missing>";
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, n);
    ::close(fd);
    return bytes;
}

// Whether the tree at copy holds what the hostile folder at original does, name for
// name and byte for byte; the first difference in *why.
bool sameTree(const QByteArray& original, const QByteArray& copy, QByteArray* why)
{
    const QList<QByteArray> names = namesIn(original);
    if (namesIn(copy) != names) {
        *why = "names differ in " + copy;
        return false;
    }
    for (const QByteArray& name : names) {
        struct stat st;
        if (::lstat((original + '/' + name).constData(), &st) != 0)
            return false;
        if (S_ISDIR(st.st_mode)) {
            if (!sameTree(original + '/' + name, copy + '/' + name, why))
                return false;
        } else if (bytesOf(copy + '/' + name) != bytesOf(original + '/' + name)) {
            *why = "bytes differ in " + copy + '/' + name;
            return false;
        }
    }
    return true;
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
    void hostileNamesCopiedTrashedAndRestored();
    void deadMountBrowsedLeftAndClosed();
    void copyOntoDeadMountCancelled();
};

void TestHostileE2E::hostileNamesBrowsedAndRenamed()
{
    QTemporaryDir base;
    const QByteArray root = QFile::encodeName(base.path());
    const QByteArray hostile = root + "/hostile";
    const QByteArray renameDir = root + "/rename";
    const auto cleanUp = qScopeGuard([&] { removeTree(hostile); });
    const int items = makeHostileFolder(hostile);
    QVERIFY(items > 0);
    QVERIFY(::mkdir(renameDir.constData(), 0755) == 0);
    // What ";rm -rf x" would remove, beside the folders and in the program's own.
    QVERIFY(::mkdir((root + "/x").constData(), 0755) == 0);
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
    for (const QByteArray& name : HostileFiles) {
        struct stat st;
        QVERIFY2(::lstat((hostile + '/' + name).constData(), &st) == 0, name.constData());
    }
}

void TestHostileE2E::hostileNamesCopiedTrashedAndRestored()
{
    QTemporaryDir base;
    const QByteArray root = QFile::encodeName(base.path());
    const QByteArray hostile = root + "/hostile";
    const QByteArray copies = root + "/copies";
    const QByteArray data = root + "/data"; // the run's home trash is data/Trash
    const auto cleanUp = qScopeGuard([&] {
        removeTree(hostile);
        removeTree(copies);
        removeTree(data);
    });
    const int items = makeHostileFolder(hostile);
    QVERIFY(items > 0);
    QVERIFY(::mkdir(copies.constData(), 0755) == 0);
    QVERIFY(::mkdir(data.constData(), 0755) == 0);
    QVERIFY(::mkdir((root + "/x").constData(), 0755) == 0);
    const QString hostilePath = QFile::decodeName(hostile);
    const QString copiesPath = QFile::decodeName(copies);

    AppRun app;
    app.writeData(QStringLiteral("settings.xml"), WideSettings);
    app.start(TraceOn + QStringList{QStringLiteral("XDG_DATA_HOME=") + QFile::decodeName(data)});
    const e2e::WindowId window = app.waitForWindow();
    QVERIFY2(window, app.output().constData());
    // Pane 2 shows the empty folder, pane 1 the hostile one.
    const AppRun::OpenedPanes panes = app.openPanes(window, copiesPath, 0, hostilePath, items);
    QVERIFY2(panes.failure.isEmpty(), qPrintable(panes.failure));
    qsizetype pos = panes.pos;
    const QPoint origin = panes.origin1;

    // Every item, Ctrl+C, over to pane 2 (F1), Ctrl+V: the same names with the same bytes.
    app.click(window, origin + QPoint(40, 8));
    app.sendKeys(window, QStringLiteral("ctrl+a"));
    app.sendKeys(window, QStringLiteral("ctrl+c"));
    VERIFY_TRACE(pos, app, QStringLiteral("Clipboard copy %1 items").arg(items), pos);
    app.sendKeys(window, QStringLiteral("F1"));
    VERIFY_TRACE(pos, app, QStringLiteral("Active pane 2"), pos);
    app.sendKeys(window, QStringLiteral("ctrl+v"));
    VERIFY_TRACE(pos, app, QStringLiteral("File job copy succeeded: %1 done").arg(items), pos);
    QByteArray why;
    QVERIFY2(sameTree(hostile, copies, &why), why.constData());

    // Delete sends the copies to the trash, each recorded under its own name's bytes.
    VERIFY_TRACE(pos, app,
                 QStringLiteral("Browser2 changed [%1] %2 items").arg(copiesPath).arg(items), pos);
    app.sendKeys(window, QStringLiteral("ctrl+a"));
    app.sendKeys(window, QStringLiteral("Delete"));
    VERIFY_TRACE(pos, app, QStringLiteral("File job trash succeeded: %1 done").arg(items), pos);
    QVERIFY(namesIn(copies).isEmpty());
    QVERIFY2(sameTree(hostile, data + "/Trash/files", &why), why.constData());
    for (const QByteArray& name : namesIn(hostile)) {
        const QByteArray info = bytesOf(data + "/Trash/info/" + name + ".trashinfo");
        const qsizetype at = info.indexOf("\nPath=");
        QVERIFY2(at > 0, info.constData());
        const QByteArray recorded = info.mid(at + 6, info.indexOf('\n', at + 1) - at - 6);
        QCOMPARE(QByteArray::fromPercentEncoding(recorded), copies + '/' + name);
    }

    // Restored from the Trash folder's item menu, they are back whole.
    const QString trash = QStringLiteral("::{645FF040-5081-101B-9F08-00AA002F954E}");
    app.browseTyped(window, trash);
    VERIFY_TRACE(pos, app, QStringLiteral("Browser2 listed [%1] %2 items").arg(trash).arg(items),
                 pos);
    app.sendKeys(window, QStringLiteral("F1"));
    VERIFY_TRACE(pos, app, QStringLiteral("Active pane 1"), pos);
    app.sendKeys(window, QStringLiteral("F1"));
    VERIFY_TRACE(pos, app, QStringLiteral("Active pane 2"), pos);
    app.sendKeys(window, QStringLiteral("ctrl+a"));
    app.sendKeys(window, QStringLiteral("Menu"));
    VERIFY_TRACE(pos, app, QStringLiteral("Item menu %1 items").arg(items), pos);
    app.sendKeys(window, QStringLiteral("Down"));
    app.sendKeys(window, QStringLiteral("Return"));
    VERIFY_TRACE(pos, app, QStringLiteral("File job restore succeeded: %1 done").arg(items), pos);
    QVERIFY2(sameTree(hostile, copies, &why), why.constData());
    QVERIFY(namesIn(data + "/Trash/files").isEmpty());

    app.requestClose(window);
    QVERIFY(app.waitForExit());
    QCOMPARE(app.exitCode(), 0);
    QCOMPARE(markersUnder({base.path(), app.dir(), QDir::currentPath()}), QStringList());
    QVERIFY(QFileInfo::exists(base.filePath(QStringLiteral("x"))));
    QVERIFY(QFileInfo::exists(QFile::decodeName(hostile + "/x")));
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

void TestHostileE2E::copyOntoDeadMountCancelled()
{
    QTemporaryDir base;
    const QString target = base.filePath(QStringLiteral("target"));
    const QString source = base.filePath(QStringLiteral("source"));
    QVERIFY(QDir().mkdir(target));
    QVERIFY(QDir().mkdir(source));
    QVERIFY(makeFile(QFile::encodeName(source) + "/here.txt", QByteArray(100000, 'h')));
    // The program shares the namespace, so the mount made later over a folder it shows
    // is where its copy goes: a server that stopped answering while it was open.
    QString problem;
    if (!DeadMount::ownNamespace(&problem))
        QSKIP(qPrintable(problem));

    AppRun app;
    app.writeData(QStringLiteral("settings.xml"), WideSettings);
    app.start(TraceOn);
    const e2e::WindowId window = app.waitForWindow();
    QVERIFY2(window, app.output().constData());
    const AppRun::OpenedPanes panes = app.openPanes(window, target, 0, source, 1);
    QVERIFY2(panes.failure.isEmpty(), qPrintable(panes.failure));
    qsizetype pos = panes.pos;
    app.click(window, panes.origin1 + QPoint(40, 8));
    app.sendKeys(window, QStringLiteral("ctrl+c"));
    VERIFY_TRACE(pos, app, QStringLiteral("Clipboard copy 1 items"), pos);

    DeadMount mount(QFile::encodeName(target));
    if (!mount.mounted())
        QSKIP(qPrintable(mount.problem()));
    app.sendKeys(window, QStringLiteral("F1"));
    VERIFY_TRACE(pos, app, QStringLiteral("Active pane 2"), pos);
    app.sendKeys(window, QStringLiteral("ctrl+v"));
    VERIFY_TRACE(pos, app, QStringLiteral("Paste 1 items into [%1]").arg(target), pos);
    // The copy waits at the mount and shows in the progress window, whose Cancel ends it.
    VERIFY_TRACE(pos, app, QStringLiteral("Progress shown"), pos);
    const e2e::WindowId progress = app.waitForWindow(QStringLiteral("文件操作"));
    QVERIFY(progress);
    const qsizetype cancelled = pos;
    app.sendKeys(progress, QStringLiteral("alt+c"));
    VERIFY_TRACE(pos, app, QStringLiteral("Progress hidden"), cancelled);
    VERIFY_TRACE(pos, app, QStringLiteral("File job copy cancelled: 0 done"), cancelled);

    // The window goes on answering: pane 1 changes its view and lists another folder.
    app.sendKeys(window, QStringLiteral("F1"));
    VERIFY_TRACE(pos, app, QStringLiteral("Active pane 1"), pos);
    app.sendKeys(window, QStringLiteral("F2"));
    VERIFY_TRACE(pos, app, QStringLiteral("Browser1 shows DetailsView"), pos);
    app.browseTyped(window, base.path());
    VERIFY_TRACE(pos, app, QStringLiteral("Browser1 still reading [%1]").arg(base.path()), pos);
    app.browseTyped(window, source);
    VERIFY_TRACE(pos, app, QStringLiteral("Browser1 listed [%1] 1 items").arg(source), pos);

    // Nothing left to ask about: the program closes at once, the copy still waiting.
    QElapsedTimer closing;
    closing.start();
    app.requestClose(window);
    QVERIFY(app.waitForExit(5000));
    const qint64 ms = closing.elapsed();
    QCOMPARE(app.exitCode(), 0);
    QVERIFY2(ms < 1000, qPrintable(QStringLiteral("closing took %1 ms").arg(ms)));
    QVERIFY2(!app.output().contains("Question:"), app.output().right(2000).constData());
    qInfo("closed in %lld ms with the cancelled copy still waiting at the mount", ms);
}

VORLA_TEST_GUILESS_MAIN(TestHostileE2E)
#include "tst_hostile.moc"
