// The tray icon, the window modes, always on top, the single-instance limit and the
// about box in the real executable, on an X server with a notification area (trayer)
// and on one without.

#include "e2eharness.h"

#include "support/testmain.h"
#include <QtTest>
#include <csignal>

using e2e::AppRun;
using e2e::TrayHost;

namespace {

QByteArray settingsWith(const QByteArray& elements)
{
    return QByteArray(e2e::WideSettings).replace("</settings>", elements + "</settings>");
}

// The data folder's files with their contents.
QMap<QString, QByteArray> dataFiles(const AppRun& app)
{
    QMap<QString, QByteArray> files;
    const QDir dir(app.dir() + QStringLiteral("/data"));
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden)) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            files.insert(name, f.readAll());
    }
    return files;
}

const QString SkipTaskbar = QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR");
const QString Above = QStringLiteral("_NET_WM_STATE_ABOVE");

} // namespace

class TestTrayE2E : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { e2e::holdDisplay(); }
    void iconMenuMinimizeAndRestore();
    void taskbarButtonShownWithoutIcon();
    void startMinimizedGoesToTheTray();
    void noTrayKeepsTheWindowReachable();
    void trayComingAndGoingIsFollowed();
    void alwaysOnTopSetsTheAboveState();
    void secondCopyEndsAndKillLeavesNoStaleLock();
    void aboutBoxOpensTheBrowser();
};

void TestTrayE2E::iconMenuMinimizeAndRestore()
{
    TrayHost tray;
    QVERIFY2(tray.start(), "trayer did not start");
    AppRun app;
    app.writeData(QStringLiteral("settings.xml"), e2e::WideSettings);
    app.start(e2e::TraceOn);
    const e2e::WindowId window = app.waitForWindow();
    QVERIFY2(window, app.output().constData());
    qsizetype pos = 0;
    VERIFY_TRACE(pos, app, QStringLiteral("Window mode: shown, button off, icon on"), 0);
    // "ShowTaskBarButton" off: no taskbar button while the icon stands in for it.
    QVERIFY(app.windowStates(window).contains(SkipTaskbar));
    const e2e::WindowId icon = app.waitForSmallWindow();
    QVERIFY2(icon, "the icon did not appear in the tray");

    app.click(icon, QPoint(4, 4), 3);
    VERIFY_TRACE(pos, app, QStringLiteral("Tray menu: 最小化 退出"), pos);
    const e2e::WindowId firstMenu = app.waitForMenu();
    QVERIFY(firstMenu);
    app.sendKeys(firstMenu, QStringLiteral("Escape"));
    QVERIFY(app.waitForMenuGone());

    app.sendKeys(window, QStringLiteral("ctrl+m"));
    VERIFY_TRACE(pos, app, QStringLiteral("Window mode: in tray"), pos);
    QTRY_VERIFY(!app.isViewable(window));

    // Away from the first click's point: two clicks on one spot this close in time are
    // a double click.
    app.click(icon, QPoint(14, 14), 3);
    VERIFY_TRACE(pos, app, QStringLiteral("Tray menu: 还原 退出"), pos);
    // The trace comes as the menu is about to show; the keys go to it once it is there
    // (with the window in the tray, nothing else has the keyboard).
    const e2e::WindowId menu = app.waitForMenu();
    QVERIFY(menu);
    app.sendKeys(menu, QStringLiteral("Down Return"));
    VERIFY_TRACE(pos, app, QStringLiteral("Window mode: shown, button off, icon on"), pos);
    QVERIFY(app.waitForWindow());
    QVERIFY(app.windowStates(window).contains(SkipTaskbar));

    // A left click while the window is in front sends it to the tray, the next brings it.
    app.sendKeys(window, QStringLiteral("ctrl+m"));
    VERIFY_TRACE(pos, app, QStringLiteral("Window mode: in tray"), pos);
    app.click(icon, QPoint(4, 4), 1);
    VERIFY_TRACE(pos, app, QStringLiteral("Window mode: shown"), pos);
    QVERIFY(app.waitForWindow());

    app.requestClose(window);
    QVERIFY(app.waitForExit());
    QCOMPARE(app.exitCode(), 0);
}

void TestTrayE2E::taskbarButtonShownWithoutIcon()
{
    TrayHost tray;
    QVERIFY2(tray.start(), "trayer did not start");
    AppRun app;
    app.writeData(QStringLiteral("settings.xml"),
                  settingsWith(" <showtaskbarbutton value=\"True\" />\r\n"));
    app.start(e2e::TraceOn);
    const e2e::WindowId window = app.waitForWindow();
    QVERIFY2(window, app.output().constData());
    qsizetype pos = 0;
    VERIFY_TRACE(pos, app, QStringLiteral("Window mode: shown, button on, icon off"), 0);
    QVERIFY(!app.windowStates(window).contains(SkipTaskbar));
    // The icon is there only while the window is in the tray.
    app.sendKeys(window, QStringLiteral("ctrl+m"));
    VERIFY_TRACE(pos, app, QStringLiteral("Window mode: in tray, button off, icon on"), pos);
    const e2e::WindowId icon = app.waitForSmallWindow();
    QVERIFY2(icon, "the icon did not appear in the tray");
    app.click(icon, QPoint(4, 4), 1);
    VERIFY_TRACE(pos, app, QStringLiteral("Window mode: shown, button on, icon off"), pos);
    QVERIFY(app.waitForWindow());
    QVERIFY(!app.windowStates(window).contains(SkipTaskbar));
    app.requestClose(window);
    QVERIFY(app.waitForExit());
}

void TestTrayE2E::startMinimizedGoesToTheTray()
{
    TrayHost tray;
    QVERIFY2(tray.start(), "trayer did not start");
    AppRun app;
    app.writeData(QStringLiteral("settings.xml"),
                  settingsWith(" <startminimized value=\"True\" />\r\n"));
    app.start(e2e::TraceOn);
    qsizetype pos = 0;
    VERIFY_TRACE(pos, app, QStringLiteral("Window mode: in tray, button off, icon on"), 0);
    const e2e::WindowId icon = app.waitForSmallWindow();
    QVERIFY2(icon, "the icon did not appear in the tray");
    QVERIFY(!app.waitForWindow(QStringLiteral("vorlaFile 2.0"), 500));
    app.click(icon, QPoint(4, 4), 3);
    VERIFY_TRACE(pos, app, QStringLiteral("Tray menu: 还原 退出"), pos);
    // "退出" ends the program, saving as the exit command does.
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Up")});
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
    QVERIFY(app.waitForExit());
    QCOMPARE(app.exitCode(), 0);
    QVERIFY(
        app.readData(QStringLiteral("settings.xml")).contains("<startminimized value=\"True\" />"));
}

void TestTrayE2E::noTrayKeepsTheWindowReachable()
{
    QVERIFY(!e2e::trayPresent());
    AppRun app;
    app.writeData(QStringLiteral("settings.xml"),
                  settingsWith(" <startminimized value=\"True\" />\r\n"));
    app.start(e2e::TraceOn);
    qsizetype pos = 0;
    VERIFY_TRACE(pos, app, QStringLiteral("Tray not available"), 0);
    // Started minimized the ordinary way, with its taskbar button.
    VERIFY_TRACE(pos, app, QStringLiteral("Window mode: minimized, button on"), pos);
    const e2e::WindowId window = app.waitForWindow();
    QVERIFY2(window, "the window is not on the screen");
    QVERIFY(!app.windowStates(window).contains(SkipTaskbar));
    app.requestClose(window);
    QVERIFY(app.waitForExit());
}

void TestTrayE2E::trayComingAndGoingIsFollowed()
{
    QVERIFY(!e2e::trayPresent());
    AppRun app;
    app.writeData(QStringLiteral("settings.xml"), e2e::WideSettings);
    app.start(e2e::TraceOn);
    const e2e::WindowId window = app.waitForWindow();
    QVERIFY2(window, app.output().constData());
    qsizetype pos = 0;
    VERIFY_TRACE(pos, app, QStringLiteral("Window mode: shown, button on, icon on"), 0);
    QVERIFY(!app.windowStates(window).contains(SkipTaskbar));

    TrayHost tray;
    QVERIFY2(tray.start(), "trayer did not start");
    VERIFY_TRACE(pos, app, QStringLiteral("Tray appeared"), pos);
    VERIFY_TRACE(pos, app, QStringLiteral("Window mode: shown, button off, icon on"), pos);
    QVERIFY(app.windowStates(window).contains(SkipTaskbar));
    QVERIFY2(app.waitForSmallWindow(), "the icon did not appear in the tray");

    app.sendKeys(window, QStringLiteral("ctrl+m"));
    VERIFY_TRACE(pos, app, QStringLiteral("Window mode: in tray"), pos);
    QTRY_VERIFY(!app.isViewable(window));
    // The tray goes while the window is in it: the window comes back, with its button.
    tray.stop();
    VERIFY_TRACE(pos, app, QStringLiteral("Tray went away"), pos);
    VERIFY_TRACE(pos, app, QStringLiteral("Window mode: shown, button on"), pos);
    QVERIFY(app.waitForWindow());
    QVERIFY(!app.windowStates(window).contains(SkipTaskbar));
    app.requestClose(window);
    QVERIFY(app.waitForExit());
}

void TestTrayE2E::alwaysOnTopSetsTheAboveState()
{
    AppRun app;
    app.writeData(QStringLiteral("settings.xml"), e2e::WideSettings);
    app.start(e2e::TraceOn);
    const e2e::WindowId window = app.waitForWindow();
    QVERIFY2(window, app.output().constData());
    const QRect before = app.geometry(window);
    QVERIFY(!app.windowStates(window).contains(Above));

    qsizetype pos = 0;
    app.sendKeys(window, QStringLiteral("shift+F1"));
    VERIFY_TRACE(pos, app, QStringLiteral("Window state _NET_WM_STATE_ABOVE on"), 0);
    // The same window, where it was, now above the others.
    QVERIFY(app.isViewable(window));
    QVERIFY(app.windowStates(window).contains(Above));
    QCOMPARE(app.geometry(window), before);

    app.sendKeys(window, QStringLiteral("shift+F1"));
    VERIFY_TRACE(pos, app, QStringLiteral("Window state _NET_WM_STATE_ABOVE off"), pos);
    QVERIFY(!app.windowStates(window).contains(Above));
    app.sendKeys(window, QStringLiteral("shift+F1"));
    VERIFY_TRACE(pos, app, QStringLiteral("Window state _NET_WM_STATE_ABOVE on"), pos);
    app.requestClose(window);
    QVERIFY(app.waitForExit());
    QVERIFY(
        app.readData(QStringLiteral("settings.xml")).contains("<alwaysontop value=\"True\" />"));

    // The next start puts it above again.
    app.start(e2e::TraceOn);
    const e2e::WindowId again = app.waitForWindow();
    QVERIFY(again);
    QTRY_VERIFY(app.windowStates(again).contains(Above));
    app.requestClose(again);
    QVERIFY(app.waitForExit());
}

void TestTrayE2E::secondCopyEndsAndKillLeavesNoStaleLock()
{
    AppRun app; // "OneInstance" is on by default
    app.start(e2e::TraceOn);
    const e2e::WindowId window = app.waitForWindow();
    QVERIFY2(window, app.output().constData());
    // A change that only the first copy's close would write.
    app.sendKeys(window, QStringLiteral("shift+F1"));
    qsizetype pos = 0;
    VERIFY_TRACE(pos, app, QStringLiteral("Window state _NET_WM_STATE_ABOVE on"), 0);
    const QMap<QString, QByteArray> before = dataFiles(app);
    QVERIFY(before.contains(QStringLiteral("settings.xml")));

    // A second start of the same copy, in the same user's runtime folder.
    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), app.dir());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), app.dir() + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), app.dir() + QStringLiteral("/cache"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("vorlafile.trace=true"));
    second.setProcessEnvironment(env);
    second.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer clock;
    clock.start();
    second.start(app.dir() + QStringLiteral("/vorlafile"), {});
    QVERIFY(second.waitForStarted());
    QVERIFY2(second.waitForFinished(10000), "the second copy did not end");
    qInfo("The second copy ended after %lld ms", clock.elapsed());
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    const QByteArray secondOutput = second.readAll();
    QVERIFY2(secondOutput.contains("Another copy runs"), secondOutput.constData());
    QVERIFY2(!secondOutput.contains("Window mode: shown"), secondOutput.constData());
    QCOMPARE(dataFiles(app), before);
    QVERIFY(app.running());

    // The first copy is killed with no chance to clean up: the next start runs.
    app.kill(SIGKILL);
    QVERIFY(app.waitForExit());
    app.start(e2e::TraceOn);
    const e2e::WindowId next = app.waitForWindow();
    QVERIFY2(next, "no window after the first copy was killed");
    app.requestClose(next);
    QVERIFY(app.waitForExit());
}

void TestTrayE2E::aboutBoxOpensTheBrowser()
{
    AppRun app;
    // A stand-in browser: the desktop's opener writes the address it was given.
    const QString bin = app.dir() + QStringLiteral("/bin");
    QVERIFY(QDir().mkpath(bin));
    const QString opened = app.dir() + QStringLiteral("/opened");
    {
        QFile opener(bin + QStringLiteral("/xdg-open"));
        QVERIFY(opener.open(QIODevice::WriteOnly));
        opener.write("#!/bin/sh\nprintf '%s\\n' \"$1\" > \"" + opened.toUtf8() + ".tmp\"\nmv \""
                     + opened.toUtf8() + ".tmp\" \"" + opened.toUtf8() + "\"\n");
        opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    app.writeData(QStringLiteral("settings.xml"), e2e::WideSettings);
    app.start(e2e::TraceOn
              + QStringList{QStringLiteral("PATH=") + bin + QLatin1Char(':')
                            + qEnvironmentVariable("PATH")});
    const e2e::WindowId window = app.waitForWindow();
    QVERIFY2(window, app.output().constData());

    app.sendKeys(window, QStringLiteral("alt+h"));
    QTest::qWait(300); // the menu pops up
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("a")});
    qsizetype pos = 0;
    VERIFY_TRACE(pos, app, QStringLiteral("About box: vorlaFile 2.0"), 0);
    const e2e::WindowId about = app.waitForWindow(QStringLiteral("关于"));
    QVERIFY2(about, "the about box did not open");
    QCOMPARE(app.geometry(about).size(), QSize(480, 310));

    // Tab reaches the first link, Return opens its page.
    app.sendKeys(about, QStringLiteral("Tab"));
    app.sendKeys(about, QStringLiteral("Return"));
    VERIFY_TRACE(pos, app, QStringLiteral("Open page http"), pos);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(opened), 10000);
    QFile page(opened);
    QVERIFY(page.open(QIODevice::ReadOnly));
    QVERIFY2(page.readAll().trimmed().startsWith("http"), "the browser got no address");

    app.sendKeys(about, QStringLiteral("Escape"));
    QTRY_VERIFY(!app.isViewable(about));
    app.requestClose(window);
    QVERIFY(app.waitForExit());
}

VORLA_TEST_GUILESS_MAIN(TestTrayE2E)
#include "tst_tray.moc"
