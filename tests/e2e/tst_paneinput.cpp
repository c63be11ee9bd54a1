// The mouse in the panes of the real executable: a middle click on a folder opens it
// in a new tab that becomes the current one, a double click on empty space goes up a
// level, a middle click on empty space offers the new items, and a right click on one of
// three selected items keeps all three.

#include "e2eharness.h"

#include "support/testmain.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using e2e::AppRun;
using e2e::TraceOn;
using e2e::WideSettings;

class TestPaneInput : public QObject {
    Q_OBJECT
private slots:
    void middleDoubleAndRightClicks();
};

void TestPaneInput::middleDoubleAndRightClicks()
{
    QTemporaryDir folder;
    const QString name = folder.path().mid(folder.path().lastIndexOf(QLatin1Char('/')) + 1);
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("sub")));
    QTemporaryDir files;
    for (const char* file : {"a.txt", "b.txt", "c.txt", "d.txt"})
        QFile(files.filePath(QString::fromLatin1(file))).open(QIODevice::WriteOnly);

    AppRun app;
    app.writeData("settings.xml", WideSettings);
    app.start(TraceOn);
    const e2e::WindowId window = app.waitForWindow();
    QVERIFY2(window, app.output().constData());
    qsizetype pos = 0;
    VERIFY_TRACE(pos, app, QStringLiteral("Browser2 listed"), pos);
    qsizetype listed = pos;
    app.browseTyped(window, folder.path());
    VERIFY_TRACE(pos, app, QStringLiteral("Browser1 listed [%1] 1 items").arg(folder.path()), pos);
    VERIFY_TRACE(pos, app, QStringLiteral("Browser1 items at"), pos);
    const QPoint origin = app.itemsOrigin(1, listed);
    QVERIFY(origin.x() >= 0);
    VERIFY_TABS(app, QStringLiteral("current 0 [%1]").arg(name));

    // A middle click on the folder "sub": a tab for it, the current one, and the pane there.
    app.click(window, origin + QPoint(30, 8), 2);
    VERIFY_TRACE(pos, app,
                 QStringLiteral("Middle click opens [%1/sub] in a new tab").arg(folder.path()),
                 pos);
    VERIFY_TRACE(pos, app, QStringLiteral("Browser1 listed [%1/sub] 0 items").arg(folder.path()),
                 pos);
    VERIFY_TABS(app, QStringLiteral("current 1 [%1] [sub]").arg(name));

    // A double click on its empty space: up to the folder, in the same tab.
    app.doubleClick(window, origin + QPoint(150, 150));
    VERIFY_TRACE(pos, app, QStringLiteral("Browser1 double click on empty space: up"), pos);
    VERIFY_TRACE(pos, app, QStringLiteral("Browser1 listed [%1] 1 items").arg(folder.path()), pos);
    VERIFY_TABS(app, QStringLiteral("current 1 [%1] [%1]").arg(name));

    // A middle click on empty space: the new-item menu, whose empty-file entry makes a
    // file in the pane's folder, selected with its name in an editor.
    app.click(window, origin + QPoint(150, 150), 2);
    VERIFY_TRACE(pos, app, QStringLiteral("New item menu opened"), pos);
    QVERIFY(app.waitForMenu());
    app.sendKeys(window, QStringLiteral("Down Down Return"));
    VERIFY_TRACE(pos, app, QStringLiteral("File job mkfile succeeded: 1 done"), pos);
    VERIFY_TRACE(pos, app, QStringLiteral("Browser1 editing [新建文件]"), pos);
    QVERIFY(QFileInfo(folder.filePath(QStringLiteral("新建文件"))).isFile());
    app.sendKeys(window, QStringLiteral("Escape"));

    // Three of four files selected by the keyboard; a right click on the first of them
    // opens the item menu for all three.
    listed = pos;
    app.browseTyped(window, files.path());
    VERIFY_TRACE(pos, app, QStringLiteral("Browser1 listed [%1] 4 items").arg(files.path()), pos);
    VERIFY_TRACE(pos, app, QStringLiteral("Browser1 items at"), pos);
    const QPoint first = app.itemsOrigin(1, listed) + QPoint(30, 8);
    app.click(window, first);
    app.sendKeys(window, QStringLiteral("shift+Down shift+Down"));
    app.click(window, first, 3);
    VERIFY_TRACE(pos, app, QStringLiteral("Item menu 3 items"), pos);
    QVERIFY(app.waitForMenu());
    app.sendKeys(window, QStringLiteral("Escape"));

    app.requestClose(window);
    QVERIFY(app.waitForExit());
    QCOMPARE(app.exitCode(), 0);
}

VORLA_TEST_GUILESS_MAIN(TestPaneInput)
#include "tst_paneinput.moc"
