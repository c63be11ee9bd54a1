// Acting on files in the real executable: copy and paste between the panes, a
// conflicting paste answered with "keep both", Delete to the trash and the Trash folder
// listing the items, restore from its item menu, cut and paste, Ctrl+Z, and dragging
// an item from one pane to the other (a move within a file system, a copy across).
// The home trash of the run is a folder of the test (XDG_DATA_HOME).

#include "e2eharness.h"

#include "support/testmain.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <utime.h>

using e2e::AppRun;
using e2e::TraceOn;
using e2e::WideSettings;

namespace {

const QString Trash = QStringLiteral("::{645FF040-5081-101B-9F08-00AA002F954E}");

void writeFile(const QString& path, const QByteArray& bytes, qint64 mtime)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    struct utimbuf times {
        time_t(mtime), time_t(mtime)
    };
    QCOMPARE(::utime(QFile::encodeName(path).constData(), &times), 0);
}

qint64 mtimeOf(const QString& path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? qint64(st.st_mtime) : -1;
}

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QStringList names(const QString& folder)
{
    QStringList list =
        QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    list.sort();
    return list;
}

} // namespace

class TestFileOps : public QObject {
    Q_OBJECT
private slots:
    void copyPasteTrashRestoreUndoDrag();
};

void TestFileOps::copyPasteTrashRestoreUndoDrag()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString a = root.filePath(QStringLiteral("a"));
    const QString b = root.filePath(QStringLiteral("b"));
    const QString c = root.filePath(QStringLiteral("c"));
    const QString data = root.filePath(QStringLiteral("data"));
    for (const QString& folder : {a, b, c, data})
        QVERIFY(QDir().mkpath(folder));
    writeFile(a + QStringLiteral("/one.txt"), "the first file\n", 1500000000);
    writeFile(a + QStringLiteral("/two.txt"), QByteArray(100000, 'x'), 1600000000);

    AppRun app;
    app.writeData("settings.xml", WideSettings);
    app.start(TraceOn + QStringList{QStringLiteral("XDG_DATA_HOME=") + data});
    const e2e::WindowId window = app.waitForWindow();
    QVERIFY2(window, app.output().constData());
    // Pane 2 shows b, pane 1 shows a.
    const AppRun::OpenedPanes panes = app.openPanes(window, b, 0, a, 2);
    QVERIFY2(panes.failure.isEmpty(), qPrintable(panes.failure));
    qsizetype pos = panes.pos;
    const QPoint origin1 = panes.origin1;
    const QPoint origin2 = panes.origin2;
    const QPoint firstItem1 = origin1 + QPoint(40, 8);
    const QPoint emptyIn2 = origin2 + QPoint(120, 200);
    // A click on a selected item's name would open its editor a moment later: the
    // keyboard goes to a pane through a click on its empty space.
    const QPoint emptyIn1 = origin1 + QPoint(120, 200);

    // Both files, Ctrl+C, a click into pane 2, Ctrl+V: the same bytes and times there.
    app.click(window, firstItem1);
    app.sendKeys(window, QStringLiteral("ctrl+a"));
    app.sendKeys(window, QStringLiteral("ctrl+c"));
    VERIFY_TRACE(pos, app, QStringLiteral("Clipboard copy 2 items"), pos);
    app.click(window, emptyIn2);
    VERIFY_TRACE(pos, app, QStringLiteral("Active pane 2"), pos);
    app.sendKeys(window, QStringLiteral("ctrl+v"));
    VERIFY_TRACE(pos, app, QStringLiteral("File job copy succeeded: 2 done"), pos);
    QCOMPARE(names(b), (QStringList{QStringLiteral("one.txt"), QStringLiteral("two.txt")}));
    for (const char* name : {"/one.txt", "/two.txt"}) {
        QCOMPARE(contents(b + QLatin1String(name)), contents(a + QLatin1String(name)));
        QCOMPARE(mtimeOf(b + QLatin1String(name)), mtimeOf(a + QLatin1String(name)));
    }

    // The same paste again asks; "keep both" for all gives second names.
    app.sendKeys(window, QStringLiteral("ctrl+v"));
    VERIFY_TRACE(pos, app, QStringLiteral("Conflict asked [%1/").arg(b), pos);
    const e2e::WindowId question = app.waitForWindow(QStringLiteral("文件冲突"));
    QVERIFY(question);
    app.sendKeys(question, QStringLiteral("alt+a"));
    app.sendKeys(question, QStringLiteral("alt+k"));
    VERIFY_TRACE(pos, app, QStringLiteral("File job copy succeeded: 2 done"), pos);
    QCOMPARE(names(b), (QStringList{QStringLiteral("one (2).txt"), QStringLiteral("one.txt"),
                                    QStringLiteral("two (2).txt"), QStringLiteral("two.txt")}));
    QCOMPARE(contents(b + QStringLiteral("/one (2).txt")), QByteArray("the first file\n"));

    // Delete sends the four to the trash, which lists them with their original place.
    VERIFY_TRACE(pos, app, QStringLiteral("Browser2 changed [%1] 4 items").arg(b), pos);
    app.click(window, emptyIn2);
    app.sendKeys(window, QStringLiteral("ctrl+a"));
    app.sendKeys(window, QStringLiteral("Delete"));
    VERIFY_TRACE(pos, app, QStringLiteral("File job trash succeeded: 4 done"), pos);
    QVERIFY(names(b).isEmpty());
    QCOMPARE(names(data + QStringLiteral("/Trash/files")).size(), 4);
    const QByteArray info = contents(data + QStringLiteral("/Trash/info/one.txt.trashinfo"));
    QVERIFY2(info.contains("Path=" + QFile::encodeName(b) + "/one.txt"), info.constData());
    app.browseTyped(window, Trash);
    VERIFY_TRACE(pos, app, QStringLiteral("Browser2 listed [%1] 4 items").arg(Trash), pos);

    // Restore from the item menu puts them back.
    app.click(window, emptyIn2);
    app.sendKeys(window, QStringLiteral("ctrl+a"));
    app.sendKeys(window, QStringLiteral("Menu"));
    VERIFY_TRACE(pos, app, QStringLiteral("Item menu 4 items"), pos);
    app.sendKeys(window, QStringLiteral("Down"));
    app.sendKeys(window, QStringLiteral("Return"));
    VERIFY_TRACE(pos, app, QStringLiteral("File job restore succeeded: 4 done"), pos);
    QCOMPARE(names(b).size(), 4);
    QVERIFY(names(data + QStringLiteral("/Trash/files")).isEmpty());

    // Ctrl+X in pane 1, Ctrl+V in pane 2 (now c) moves; Ctrl+Z moves them back.
    app.browseTyped(window, c);
    VERIFY_TRACE(pos, app, QStringLiteral("Browser2 listed [%1] 0 items").arg(c), pos);
    app.click(window, emptyIn1);
    app.sendKeys(window, QStringLiteral("ctrl+a"));
    app.sendKeys(window, QStringLiteral("ctrl+x"));
    VERIFY_TRACE(pos, app, QStringLiteral("Clipboard cut 2 items"), pos);
    app.click(window, emptyIn2);
    app.sendKeys(window, QStringLiteral("ctrl+v"));
    VERIFY_TRACE(pos, app, QStringLiteral("File job move succeeded: 2 done"), pos);
    QVERIFY(names(a).isEmpty());
    QCOMPARE(names(c), (QStringList{QStringLiteral("one.txt"), QStringLiteral("two.txt")}));
    app.sendKeys(window, QStringLiteral("ctrl+z"));
    VERIFY_TRACE(pos, app, QStringLiteral("File job undo succeeded"), pos);
    QVERIFY(names(c).isEmpty());
    QCOMPARE(names(a), (QStringList{QStringLiteral("one.txt"), QStringLiteral("two.txt")}));
    QCOMPARE(mtimeOf(a + QStringLiteral("/two.txt")), qint64(1600000000));

    // Dragging the first item of pane 1 into pane 2 moves it within the file system.
    VERIFY_TRACE(pos, app, QStringLiteral("Browser1 changed [%1] 2 items").arg(a), pos);
    app.click(window, emptyIn1); // nothing selected: the press selects the dragged item
    app.drag(window, firstItem1, emptyIn2);
    VERIFY_TRACE(pos, app, QStringLiteral("Drop move 1 items into [%1]").arg(c), pos);
    VERIFY_TRACE(pos, app, QStringLiteral("File job move succeeded: 1 done"), pos);
    QCOMPARE(names(a), QStringList{QStringLiteral("two.txt")});
    QCOMPARE(names(c), QStringList{QStringLiteral("one.txt")});

    // Into a folder of another file system it copies.
    QTemporaryDir other(QStringLiteral("/dev/shm/vorlafile-e2e-XXXXXX"));
    if (other.isValid()) {
        app.click(window, emptyIn2); // the drag made pane 1 the active one
        VERIFY_TRACE(pos, app, QStringLiteral("Active pane 2"), pos);
        app.browseTyped(window, other.path());
        VERIFY_TRACE(pos, app, QStringLiteral("Browser2 listed [%1] 0 items").arg(other.path()),
                     pos);
        app.click(window, emptyIn1); // nothing selected: the press selects the dragged item
        app.drag(window, firstItem1, emptyIn2);
        VERIFY_TRACE(pos, app, QStringLiteral("Drop copy 1 items into [%1]").arg(other.path()),
                     pos);
        VERIFY_TRACE(pos, app, QStringLiteral("File job copy succeeded: 1 done"), pos);
        QCOMPARE(names(a), QStringList{QStringLiteral("two.txt")});
        QCOMPARE(contents(other.filePath(QStringLiteral("two.txt"))), QByteArray(100000, 'x'));
    }

    app.requestClose(window);
    QVERIFY(app.waitForExit());
}

VORLA_TEST_GUILESS_MAIN(TestFileOps)
#include "tst_fileops.moc"
