// Moving between folders and acting on the shown folder in the real executable:
// Backspace goes up with the folder just left selected, Alt+Left and Alt+Right go
// through the visited folders (also into the other pane), F5 lists the folder again,
// Alt+F makes a new folder whose name is typed at once, the pane menu's items and their
// order, and Ctrl+Alt+E empties the trash (the home trash of the run is a folder of the
// test, XDG_DATA_HOME).

#include "e2eharness.h"

#include "support/testmain.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

using e2e::AppRun;
using e2e::TraceOn;
using e2e::WideSettings;

namespace {

/// The user's trashes on mounted volumes other than the home one: emptying the trash
/// would empty them too, so the test leaves that step out where there are any.
QStringList volumeTrashes()
{
    QStringList found;
    QFile mounts(QStringLiteral("/proc/self/mounts"));
    if (!mounts.open(QIODevice::ReadOnly))
        return found;
    const QString uid = QString::number(::getuid());
    for (const QByteArray& line : mounts.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 2)
            continue;
        QString top =
            QString::fromUtf8(fields.at(1)).replace(QStringLiteral("\\040"), QStringLiteral(" "));
        if (top == QLatin1String("/"))
            top.clear();
        for (const QString& trash :
             {top + QStringLiteral("/.Trash-") + uid, top + QStringLiteral("/.Trash/") + uid})
            if (QFileInfo(trash).isDir())
                found << trash;
    }
    return found;
}

void trashItem(const QString& trash, const QString& name)
{
    QVERIFY(QDir().mkpath(trash + QStringLiteral("/files/") + name));
    QVERIFY(QDir().mkpath(trash + QStringLiteral("/info")));
    QFile info(trash + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo"));
    QVERIFY(info.open(QIODevice::WriteOnly));
    info.write("[Trash Info]\nPath=/nowhere/" + name.toUtf8()
               + "\nDeletionDate=2024-01-01T00:00:00\n");
}

} // namespace

class TestNavigation : public QObject {
    Q_OBJECT
private slots:
    void upBackForwardRefreshNewFolderMenuTrash();
};

void TestNavigation::upBackForwardRefreshNewFolderMenuTrash()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString a = root.filePath(QStringLiteral("a"));
    const QString b = a + QStringLiteral("/b");
    const QString data = root.filePath(QStringLiteral("data"));
    QVERIFY(QDir().mkpath(b + QStringLiteral("/c")));
    QVERIFY(QDir().mkpath(a + QStringLiteral("/other")));
    const QString trash = data + QStringLiteral("/Trash");
    trashItem(trash, QStringLiteral("old one"));
    trashItem(trash, QStringLiteral("old two"));

    AppRun app;
    app.writeData("settings.xml", WideSettings);
    app.start(TraceOn + QStringList{QStringLiteral("XDG_DATA_HOME=") + data});
    const e2e::WindowId window = app.waitForWindow();
    QVERIFY2(window, app.output().constData());
    qsizetype pos = 0;
    VERIFY_TRACE(pos, app, QStringLiteral("Browser2 listed"), pos);

    // Pane 1 in a/b; a click on its empty space gives it the keyboard.
    qsizetype listed = pos;
    app.browseTyped(window, b);
    VERIFY_TRACE(pos, app, QStringLiteral("Browser1 listed [%1] 1 items").arg(b), pos);
    VERIFY_TRACE(pos, app, QStringLiteral("Browser1 items at"), listed);
    const QPoint empty1 = app.itemsOrigin(1, listed) + QPoint(150, 220);
    app.click(window, empty1);

    // Backspace: up to a, with b selected.
    app.sendKeys(window, QStringLiteral("BackSpace"));
    VERIFY_TRACE(pos, app, QStringLiteral("Browser1 listed [%1] 2 items").arg(a), pos);
    VERIFY_TRACE(pos, app, QStringLiteral("Browser1 selected the folder left [%1]").arg(b), pos);
    VERIFY_TABS(app, QStringLiteral("current 0 [a]"));

    // Back to b and forward to a again.
    app.sendKeys(window, QStringLiteral("alt+Left"));
    VERIFY_TRACE(pos, app, QStringLiteral("Browser1 listed [%1]").arg(b), pos);
    app.sendKeys(window, QStringLiteral("alt+Right"));
    VERIFY_TRACE(pos, app, QStringLiteral("Browser1 listed [%1]").arg(a), pos);

    // In pane 2, back brings it to b, which was visited in pane 1.
    const QRect frame = app.geometry(window);
    app.click(window, QPoint(frame.width() - 60, frame.height() / 2));
    VERIFY_TRACE(pos, app, QStringLiteral("Active pane 2"), pos);
    app.sendKeys(window, QStringLiteral("alt+Left"));
    VERIFY_TRACE(pos, app, QStringLiteral("Browser2 listed [%1] 1 items").arg(b), pos);
    app.click(window, empty1);
    VERIFY_TRACE(pos, app, QStringLiteral("Active pane 1"), pos);

    // F5 lists a again, with a file made outside the program.
    QFile(a + QStringLiteral("/made outside.txt")).open(QIODevice::WriteOnly);
    VERIFY_TRACE(pos, app, QStringLiteral("Browser1 changed [%1] 3 items").arg(a), pos);
    app.sendKeys(window, QStringLiteral("F5"));
    VERIFY_TRACE(pos, app, QStringLiteral("Browser1 listed [%1] 3 items").arg(a), pos);

    // Alt+F: a new folder, selected with its name in an editor; the typed name stays.
    app.sendKeys(window, QStringLiteral("alt+f"));
    VERIFY_TRACE(pos, app, QStringLiteral("File job mkdir succeeded: 1 done"), pos);
    VERIFY_TRACE(pos, app, QStringLiteral("Browser1 editing [新建文件夹]"), pos);
    QVERIFY(QFileInfo(a + QStringLiteral("/新建文件夹")).isDir());
    app.sendKeys(window, QStringLiteral("ctrl+a"));
    app.typeText(window, QStringLiteral("plans"));
    app.sendKeys(window, QStringLiteral("Return"));
    VERIFY_TRACE(pos, app, QStringLiteral("File job rename succeeded: 1 done"), pos);
    QVERIFY(QFileInfo(a + QStringLiteral("/plans")).isDir());
    QVERIFY(!QFileInfo::exists(a + QStringLiteral("/新建文件夹")));

    // The pane menu, on empty space, with its items in order.
    app.click(window, empty1 + QPoint(0, 40), 3);
    VERIFY_TRACE(
        pos, app,
        QStringLiteral("Pane menu opened: 查看|排序|按组排列|-|关闭标签|操作|-|粘贴|刷新|-|"
                       "文件夹属性|DOS快速通道"),
        pos);
    QVERIFY(app.waitForMenu());
    app.sendKeys(window, QStringLiteral("Escape"));

    // Ctrl+Alt+E empties the trash, without a question.
    const QStringList others = volumeTrashes();
    if (others.isEmpty()) {
        app.sendKeys(window, QStringLiteral("ctrl+alt+e"));
        VERIFY_TRACE(pos, app, QStringLiteral("File job empty succeeded"), pos);
        QVERIFY(QDir(trash + QStringLiteral("/files"))
                    .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                    .isEmpty());
        QVERIFY(QDir(trash + QStringLiteral("/info"))
                    .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                    .isEmpty());
    }

    app.requestClose(window);
    QVERIFY(app.waitForExit());
    QCOMPARE(app.exitCode(), 0);
    if (!others.isEmpty())
        QSKIP(qPrintable(QStringLiteral("emptying the trash left out: it would empty %1 too")
                             .arg(others.join(QStringLiteral(", ")))));
}

VORLA_TEST_GUILESS_MAIN(TestNavigation)
#include "tst_navigation.moc"
