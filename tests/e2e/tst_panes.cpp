// Both panes in the real executable: the first start's Computer folder in list view, a
// path typed into the path box, a click into the right pane, F1, and a file made by
// another process. What the panes show is read from the trace log, where each pane
// writes the folder it listed and the tab bar its captions.

#include "e2eharness.h"

#include "support/testmain.h"
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using e2e::AppRun;
using e2e::TraceOn;
using e2e::WideSettings;

namespace {

const QString Computer = QStringLiteral("::{20D04FE0-3AEA-1069-A2D8-08002B30309D}");

} // namespace

class TestPanes : public QObject {
    Q_OBJECT
private slots:
    void typedPathClickF1AndNewFile();
    void keysFollowTheActivePane();
    void hiddenPaneStaysInactive();
};

void TestPanes::typedPathClickF1AndNewFile()
{
    QTemporaryDir folder;
    const QString name = folder.path().mid(folder.path().lastIndexOf(QLatin1Char('/')) + 1);
    for (const char* file : {"alpha.txt", "beta.png"})
        QFile(folder.filePath(QString::fromLatin1(file))).open(QIODevice::WriteOnly);
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("gamma")));

    AppRun app;
    app.writeData("settings.xml", WideSettings);
    app.start(TraceOn);
    const e2e::WindowId window = app.waitForWindow();
    QVERIFY2(window, app.output().constData());
    qsizetype pos = 0;

    // The first start shows the Computer folder, with its volumes, in both panes, in list view.
    const QRegularExpression firstListing(
        QStringLiteral("Browser([12]) listed \\[%1\\] ([0-9]+) items, view 2")
            .arg(QRegularExpression::escape(Computer)));
    QSet<QString> panesListed;
    app.waitForOutput([&](const QByteArray& out) {
        for (const QRegularExpressionMatch& m : firstListing.globalMatch(QString::fromUtf8(out)))
            if (m.captured(2).toInt() >= 2) // the home folder and at least the root volume
                panesListed.insert(m.captured(1));
        return panesListed.size() == 2;
    });
    QCOMPARE(panesListed.size(), 2);
    VERIFY_TABS(app, QStringLiteral("current 0 [我的电脑]"));

    // F12 puts the keyboard in the path box; the typed path browses pane 1 and the tab follows.
    app.sendKeys(window, QStringLiteral("F12"));
    app.typeText(window, folder.path());
    app.sendKeys(window, QStringLiteral("Return"));
    VERIFY_TRACE(pos, app,
                 QStringLiteral("Browser1 listed [%1] 3 items, view 2").arg(folder.path()), pos);
    VERIFY_TABS(app, QStringLiteral("current 0 [%1]").arg(name));

    // A click into the right pane makes it active: its folder gets a tab of its own.
    const QRect frame = app.geometry(window);
    app.click(window, QPoint(frame.width() - 60, frame.height() / 2));
    VERIFY_TRACE(pos, app, QStringLiteral("Active pane 2"), pos);
    VERIFY_TABS(app, QStringLiteral("current 1 [%1] [我的电脑]").arg(name));

    // F1 goes back to pane 1 and its tab.
    app.sendKeys(window, QStringLiteral("F1"));
    VERIFY_TRACE(pos, app, QStringLiteral("Active pane 1"), pos);
    VERIFY_TABS(app, QStringLiteral("current 0 [%1] [我的电脑]").arg(name));

    // A file made by another process shows within a second or so.
    QFile(folder.filePath(QStringLiteral("delta.txt"))).open(QIODevice::WriteOnly);
    VERIFY_TRACE(pos, app, QStringLiteral("Browser1 changed [%1] 4 items").arg(folder.path()), pos);

    app.requestClose(window);
    QVERIFY(app.waitForExit());
    QCOMPARE(app.exitCode(), 0);
}

void TestPanes::keysFollowTheActivePane()
{
    QTemporaryDir folder;
    const QString name = folder.path().mid(folder.path().lastIndexOf(QLatin1Char('/')) + 1);
    AppRun app;
    app.writeData("settings.xml", WideSettings);
    app.start(TraceOn);
    const e2e::WindowId window = app.waitForWindow();
    QVERIFY2(window, app.output().constData());
    qsizetype pos = 0;
    VERIFY_TRACE(pos, app, QStringLiteral("Browser2 listed [%1]").arg(Computer), 0);
    app.sendKeys(window, QStringLiteral("F12"));
    app.typeText(window, folder.path());
    app.sendKeys(window, QStringLiteral("Return"));
    VERIFY_TRACE(pos, app, QStringLiteral("Browser1 listed [%1]").arg(folder.path()), pos);
    VERIFY_TABS(app, QStringLiteral("current 0 [%1]").arg(name));

    // F1, then Down and Return: the keys reach pane 2, which opens its first item.
    app.sendKeys(window, QStringLiteral("F1"));
    VERIFY_TRACE(pos, app, QStringLiteral("Active pane 2"), pos);
    app.sendKeys(window, QStringLiteral("Down"));
    app.sendKeys(window, QStringLiteral("Return"));
    const QRegularExpression opened(QStringLiteral("Browser([12]) root \\[([^\\]]*)\\]"));
    QDeadlineTimer deadline(8000);
    QRegularExpressionMatch m;
    while (!deadline.hasExpired()) {
        m = opened.match(QString::fromUtf8(app.output()), pos);
        if (m.hasMatch())
            break;
        QTest::qWait(50);
    }
    QVERIFY2(m.hasMatch(), app.output().right(2000).constData());
    QCOMPARE(m.captured(1), QStringLiteral("2"));
    const QString second = m.captured(2);
    const QString secondName = second == QLatin1String("/")
                                   ? second
                                   : second.mid(second.lastIndexOf(QLatin1Char('/')) + 1);
    VERIFY_TABS(app, QStringLiteral("current 1 [%1] [%2]").arg(name, secondName));

    // F1 back brings up pane 1's own tab; nothing is added.
    app.sendKeys(window, QStringLiteral("F1"));
    VERIFY_TRACE(pos, app, QStringLiteral("Active pane 1"), pos);
    VERIFY_TABS(app, QStringLiteral("current 0 [%1] [%2]").arg(name, secondName));

    app.requestClose(window);
    QVERIFY(app.waitForExit());
}

void TestPanes::hiddenPaneStaysInactive()
{
    QTemporaryDir folder;
    const QString name = folder.path().mid(folder.path().lastIndexOf(QLatin1Char('/')) + 1);
    AppRun app;
    QByteArray single = WideSettings;
    single.replace("<dualpanes value=\"True\" />", "<dualpanes value=\"False\" />");
    app.writeData("settings.xml", single);
    app.start(TraceOn);
    const e2e::WindowId window = app.waitForWindow();
    QVERIFY2(window, app.output().constData());
    qsizetype pos = 0;
    VERIFY_TRACE(pos, app, QStringLiteral("Browser1 listed [%1]").arg(Computer), 0);

    // F1 finds no other pane shown: the typed path still browses the pane in sight.
    app.sendKeys(window, QStringLiteral("F1"));
    app.sendKeys(window, QStringLiteral("F12"));
    app.typeText(window, folder.path());
    app.sendKeys(window, QStringLiteral("Return"));
    VERIFY_TRACE(pos, app, QStringLiteral("Browser1 listed [%1]").arg(folder.path()), pos);
    VERIFY_TABS(app, QStringLiteral("current 0 [%1]").arg(name));
    QVERIFY(!app.output().contains("Active pane 2"));

    app.requestClose(window);
    QVERIFY(app.waitForExit());
}

VORLA_TEST_GUILESS_MAIN(TestPanes)
#include "tst_panes.moc"
