// The tab bar in the real executable: the first start's tab and the tab keys. What the
// strip shows is read from the trace log, where the tab bar writes its captions and
// current tab once per turn of the event loop that changed them.

#include "e2eharness.h"

#include "support/testmain.h"
#include <QtTest>

using e2e::AppRun;
using e2e::TraceOn;

namespace {

QByteArray prefsWithDefaultFolder(const QByteArray& name, const QByteArray& path)
{
    return "<preferences>\r\n"
           " <inactivebrowsercolor value=\"15658734\" value2=\"\" />\r\n"
           " <newtabdefaultfolder value=\""
           + name + "\" value2=\"" + path
           + "\" />\r\n"
             " <defaultlayout value=\"\" value2=\"\" />\r\n"
             " <tabalignment value=\"0\" value2=\"\" />\r\n"
             "</preferences>\r\n";
}

void closeAndWait(AppRun& app, e2e::WindowId window)
{
    app.requestClose(window);
    QVERIFY2(app.waitForExit(), "the program did not end after the close request");
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.exitCode(), 0);
}

} // namespace

class TestTabs : public QObject {
    Q_OBJECT
private slots:
    void firstStartShowsTheComputerFolder();
    void tabKeys_data();
    void tabKeys();
    void longPathsKeyAndRestart();
};

void TestTabs::firstStartShowsTheComputerFolder()
{
    AppRun app;
    app.start(TraceOn);
    const e2e::WindowId window = app.waitForWindow();
    QVERIFY2(window, app.output().constData());
    VERIFY_TABS(app, QStringLiteral("current 0 [我的电脑]"));
    QVERIFY(app.output().contains("TabSet->AddTab [::{20D04FE0-3AEA-1069-A2D8-08002B30309D}]"));
    closeAndWait(app, window);
}

void TestTabs::tabKeys_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("path");
    QTest::newRow("computer folder")
        << QByteArray("我的电脑") << QByteArray("::{20D04FE0-3AEA-1069-A2D8-08002B30309D}");
    QTest::newRow("folder that is gone")
        << QByteArray("gone") << QByteArray("/nonexistent/vorlafile/gone");
    QByteArray longPath;
    while (longPath.size() < 4096)
        longPath += "/" + QByteArray(250, 'y');
    longPath.truncate(4096);
    QTest::newRow("4096-byte path") << longPath.mid(longPath.lastIndexOf('/') + 1) << longPath;
}

void TestTabs::tabKeys()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, path);
    const QString tab = QLatin1Char('[') + QString::fromUtf8(name) + QLatin1Char(']');
    const auto state = [&](int current, int count) {
        QString s = QStringLiteral("current %1").arg(current);
        for (int i = 0; i < count; ++i)
            s += QLatin1Char(' ') + tab;
        return s;
    };

    AppRun app;
    app.writeData("prefs.xml", prefsWithDefaultFolder(name, path));
    app.start(TraceOn);
    const e2e::WindowId window = app.waitForWindow();
    QVERIFY2(window, app.output().constData());
    VERIFY_TABS(app, state(0, 1));

    app.sendKeys(window, QStringLiteral("alt+n")); // new tab, activated
    VERIFY_TABS(app, state(1, 2));
    app.sendKeys(window, QStringLiteral("F3")); // cycle past the last: the first
    VERIFY_TABS(app, state(0, 2));
    app.sendKeys(window, QStringLiteral("F4")); // duplicate: appended, current unchanged
    VERIFY_TABS(app, state(0, 3));
    app.sendKeys(window, QStringLiteral("F3"));
    VERIFY_TABS(app, state(1, 3));
    app.sendKeys(window, QStringLiteral("alt+c")); // close current: the last becomes current
    VERIFY_TABS(app, state(1, 2));
    app.sendKeys(window, QStringLiteral("alt+c"));
    VERIFY_TABS(app, state(0, 1));
    const qsizetype from = app.output().size();
    app.sendKeys(window, QStringLiteral("alt+c")); // the last tab stays
    // A new tab shows that the close was handled; the strip showed one tab until then.
    app.sendKeys(window, QStringLiteral("alt+n"));
    VERIFY_TABS(app, state(1, 2));
    for (const QByteArray& line : app.output().mid(from).split('\n'))
        if (const qsizetype at = line.indexOf("TabSet state: "); at >= 0) {
            const QString seen = QString::fromUtf8(line.mid(at + 14)).trimmed();
            QVERIFY2(seen == state(0, 1) || seen == state(1, 2), qPrintable(seen));
        }
    closeAndWait(app, window);
}

void TestTabs::longPathsKeyAndRestart()
{
    AppRun app;
    const QString folder = app.dir() + QStringLiteral("/文件夹");
    QVERIFY(QDir().mkpath(folder));
    app.writeData("prefs.xml", prefsWithDefaultFolder("文件夹", folder.toUtf8()));
    app.start(TraceOn);
    e2e::WindowId window = app.waitForWindow();
    QVERIFY2(window, app.output().constData());
    VERIFY_TABS(app, QStringLiteral("current 0 [文件夹]"));
    app.sendKeys(window, QStringLiteral("F9")); // long paths on: a file-system path shows whole
    VERIFY_TABS(app, QStringLiteral("current 0 [%1]").arg(folder));
    app.sendKeys(window, QStringLiteral("alt+n"));
    VERIFY_TABS(app, QStringLiteral("current 1 [%1] [%1]").arg(folder));
    closeAndWait(app, window);
    QVERIFY(app.readData("settings.xml").contains("<showlongpaths value=\"True\" />"));

    // The setting, applied at start-up, rebuilds the captions of the first tab.
    app.start(TraceOn);
    window = app.waitForWindow();
    QVERIFY(window);
    VERIFY_TABS(app, QStringLiteral("current 0 [%1]").arg(folder));
    app.sendKeys(window, QStringLiteral("F9"));
    VERIFY_TABS(app, QStringLiteral("current 0 [文件夹]"));
    closeAndWait(app, window);
}

VORLA_TEST_GUILESS_MAIN(TestTabs)
#include "tst_tabs.moc"
