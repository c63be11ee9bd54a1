// Leaving the real executable without losing what changed during the run: a setting
// switched in the settings dialog, termination signals, closing where the desktop
// has no notification area, and the exit command.

#include "e2eharness.h"

#include "support/testmain.h"
#include <QtTest>
#include <csignal>

using e2e::AppRun;

namespace {

// Clicks at a point inside a window, as a person with a mouse does.
// Opens the menu "文件(&F)" (the first entry of the menu bar, at the window's top
// left) and chooses the entry with the mnemonic key.
void chooseFileMenuEntry(AppRun& app, e2e::WindowId window, const QString& key)
{
    app.click(window, QPoint(25, 14));
    QVERIFY2(app.waitForMenu(), "the menu did not open");
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), key});
}

// Switches "使用双窗口模式" (the last line) to "禁用" in the settings dialog and
// confirms, or leaves the dialog open.
void switchDualPanesOff(AppRun& app, e2e::WindowId window, bool confirm = true)
{
    chooseFileMenuEntry(app, window, QStringLiteral("s"));
    const e2e::WindowId dialog = app.waitForWindow(QStringLiteral("设置"));
    QVERIFY2(dialog, "the settings dialog did not open");
    // The list has the focus: the last line, then its checked radio button, then the other.
    app.sendKeys(dialog, QStringLiteral("End"));
    app.sendKeys(dialog, QStringLiteral("Tab"));
    app.sendKeys(dialog, QStringLiteral("Down"));
    if (!confirm)
        return;
    app.sendKeys(dialog, QStringLiteral("Return"));
    QVERIFY2(app.waitForWindowGone(QStringLiteral("设置")), "the settings dialog stayed open");
}

} // namespace

class TestShutdownE2E : public QObject {
    Q_OBJECT
private slots:
    void settingFromDialogSurvivesRestart();
    void terminationSignalsSave_data();
    void terminationSignalsSave();
    void closeWithoutTrayCloses();
    void exitMenuSaves();
};

void TestShutdownE2E::settingFromDialogSurvivesRestart()
{
    AppRun app;
    app.start();
    e2e::WindowId window = app.waitForWindow();
    QVERIFY2(window, app.output().constData());
    switchDualPanesOff(app, window);
    app.requestClose(window);
    QVERIFY(closed(app));
    QVERIFY(app.readData("settings.xml").contains(" <dualpanes value=\"False\" />\r\n"));

    // The next run starts with it and writes it back.
    app.start();
    window = app.waitForWindow();
    QVERIFY(window);
    app.requestClose(window);
    QVERIFY(closed(app));
    QVERIFY(app.readData("settings.xml").contains(" <dualpanes value=\"False\" />\r\n"));
}

void TestShutdownE2E::terminationSignalsSave_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<bool>("dialogOpen");
    QTest::newRow("SIGTERM") << int(SIGTERM) << false;
    QTest::newRow("SIGINT") << int(SIGINT) << false;
    QTest::newRow("SIGTERM while the dialog is open") << int(SIGTERM) << true;
}

void TestShutdownE2E::terminationSignalsSave()
{
    QFETCH(int, signalNumber);
    QFETCH(bool, dialogOpen);
    AppRun app;
    // Closing goes to the tray where there is one; a signal must not.
    QByteArray settings = "<settings><closetotray value=\"True\"/></settings>";
    app.writeData("settings.xml", settings);
    app.start();
    const e2e::WindowId window = app.waitForWindow();
    QVERIFY2(window, app.output().constData());
    switchDualPanesOff(app, window, !dialogOpen);
    QVERIFY(!app.readData("settings.xml").contains("dualpanes")); // nothing saved yet
    app.kill(signalNumber);
    QVERIFY2(closed(app), app.output().constData());
    const QByteArray saved = app.readData("settings.xml");
    QVERIFY(saved.contains(" <dualpanes value=\"False\" />\r\n"));
    QVERIFY(saved.contains(" <closetotray value=\"True\" />\r\n"));
    for (const char* name :
         {"prefs.xml", "toolbars.ini", "states1.dat", "states2.dat", "launcher.dat"})
        QVERIFY2(QFileInfo(app.dataFile(QString::fromLatin1(name))).isFile(), name);
}

void TestShutdownE2E::closeWithoutTrayCloses()
{
    // Xvfb has no notification area: hiding to it would leave no way back, so the
    // window closes and saves even with "CloseToTray" on.
    AppRun app;
    app.writeData("settings.xml", "<settings><closetotray value=\"True\"/></settings>");
    app.start();
    const e2e::WindowId window = app.waitForWindow();
    QVERIFY(window);
    app.requestClose(window);
    QVERIFY(closed(app));
    QVERIFY(app.readData("settings.xml").contains(" <closetotray value=\"True\" />\r\n"));
    QVERIFY(app.readData("settings.xml").contains("<screenpos left=\"175\""));
}

void TestShutdownE2E::exitMenuSaves()
{
    AppRun app;
    app.writeData("settings.xml", "<settings><closetotray value=\"True\"/></settings>");
    app.start();
    const e2e::WindowId window = app.waitForWindow();
    QVERIFY(window);
    chooseFileMenuEntry(app, window, QStringLiteral("e"));
    QVERIFY(closed(app));
    QVERIFY(app.readData("settings.xml").contains("<screenpos left=\"175\""));
    QVERIFY(QFileInfo(app.dataFile(QStringLiteral("launcher.dat"))).isFile());
}

VORLA_TEST_GUILESS_MAIN(TestShutdownE2E)
#include "tst_shutdown.moc"
