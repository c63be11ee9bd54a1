// The update check in the real executable: a key assigned to "检查更新" in hotkeys.xml
// runs it against a server on the loopback address that serves files signed with a key
// made for the run (update.ini in the data folder names the server and the key).

#include "e2eharness.h"

#include "support/testhttpserver.h"
#include "support/testsigningkey.h"

#include "support/testmain.h"
#include <QtTest>

using e2e::AppRun;

namespace {

const QString DescriptorPath = QStringLiteral("/files/vorlaFile/vorlaFile2.upd");
const QString UpdaterPath = QStringLiteral("/files/vorlaUpdater/vorlaUpdater.exe");
const QString CheckKeys = QStringLiteral("ctrl+alt+u");
// The caption of the program's message boxes.
const QString BoxTitle = QStringLiteral("vorlaFile 2");

QByteArray descriptor(const QByteArray& version)
{
    return "[vorlaFile]\r\nVERSION=" + version + "\r\nSHA256=" + QByteArray(64, 'a') + "\r\n";
}

// Writes its arguments, one a line, into the program's folder (the one above its own).
const QByteArray UpdaterScript =
    "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/../updater-args.tmp\"\n"
    "mv \"$(dirname \"$0\")/../updater-args.tmp\" \"$(dirname \"$0\")/../updater-args\"\n";

// The server, the run's key, and a program whose data folder names both and has a key
// for the check.
class UpdateRun {
public:
    UpdateRun(const QByteArray& settings = e2e::WideSettings)
    {
        app.writeData(QStringLiteral("hotkeys.xml"),
                      "<hotkeys>\r\n <hotkey name=\"检查更新\" hotkey=\"Ctrl+Alt+U\" />\r\n"
                      "</hotkeys>\r\n");
        app.writeData(QStringLiteral("settings.xml"), settings);
        app.writeData(QStringLiteral("update.ini"),
                      "[update]\nUpdateLocation="
                          + server.url(QStringLiteral("/files/vorlaFile/")).toEncoded()
                          + "\nUpdaterLocation="
                          + server.url(QStringLiteral("/files/vorlaUpdater/")).toEncoded()
                          + "\nPublicKey=" + key.publicKey().toBase64() + "\n");
    }

    bool isValid() const { return server.isListening() && key.isValid(); }

    void serveSigned(const QString& path, const QByteArray& body)
    {
        server.serve(path, body);
        server.serve(path + QStringLiteral(".sig"), key.sign(body));
    }

    TestHttpServer server;
    TestSigningKey key;
    AppRun app;
};

} // namespace

class TestUpdateE2E : public QObject {
    Q_OBJECT
private slots:
    void currentVersion();
    void newerVersionDeclined();
    void newerVersionAccepted();
    void serverGone();
};

void TestUpdateE2E::currentVersion()
{
    UpdateRun run;
    QVERIFY(run.isValid());
    const QByteArray served = descriptor(VORLAFILE_VERSION);
    run.serveSigned(DescriptorPath, served);
    run.app.start(e2e::TraceOn);
    const e2e::WindowId window = run.app.waitForWindow();
    QVERIFY2(window, run.app.output().constData());
    run.app.sendKeys(window, CheckKeys);

    qsizetype pos = 0;
    VERIFY_TRACE(pos, run.app,
                 QStringLiteral("Told: You have the latest version (%1) of vorlaFile.")
                     .arg(VORLAFILE_VERSION),
                 0);
    const e2e::WindowId box = run.app.waitForWindow(BoxTitle);
    QVERIFY2(box, "the message box did not show");
    QVERIFY(run.app.isViewable(window));
    QCOMPARE(run.app.readData(QStringLiteral("vorlaFile2.upd")), served);
    QCOMPARE(run.server.requests(UpdaterPath), 0);

    run.app.sendKeys(box, QStringLiteral("Return"));
    QTRY_VERIFY(!run.app.isViewable(box));
    run.app.requestClose(window);
    QVERIFY(run.app.waitForExit());
    QCOMPARE(run.app.exitCode(), 0);
}

void TestUpdateE2E::newerVersionDeclined()
{
    UpdateRun run;
    QVERIFY(run.isValid());
    run.serveSigned(DescriptorPath, descriptor("99.1"));
    run.app.start(e2e::TraceOn);
    const e2e::WindowId window = run.app.waitForWindow();
    QVERIFY2(window, run.app.output().constData());
    run.app.sendKeys(window, CheckKeys);

    qsizetype pos = 0;
    VERIFY_TRACE(
        pos, run.app,
        QStringLiteral(
            "Question: A new vorlaFile (99.1) update has been released!  Update automatically?"),
        0);
    const e2e::WindowId box = run.app.waitForWindow(BoxTitle);
    QVERIFY2(box, "the question did not show");
    // The main window is hidden while the question is open.
    QVERIFY(!run.app.isViewable(window));

    run.app.sendKeys(box, QStringLiteral("Escape"));
    VERIFY_TRACE(pos, run.app, QStringLiteral("Answer: No"), pos);
    VERIFY_TRACE(pos, run.app, QStringLiteral("Update check: Declined"), pos);
    QVERIFY2(run.app.waitForWindow(), "the window did not come back");
    QCOMPARE(run.server.requests(UpdaterPath), 0);
    QVERIFY(!QFileInfo::exists(run.app.dataFile(QStringLiteral("vorlaUpdater.exe"))));
    run.app.requestClose(run.app.waitForWindow());
    QVERIFY(run.app.waitForExit());
}

void TestUpdateE2E::newerVersionAccepted()
{
    // "CloseToTray" on: the close that lets the updater work ends the program all the same.
    UpdateRun run(QByteArray(e2e::WideSettings)
                      .replace("</settings>", " <closetotray value=\"True\" />\r\n</settings>"));
    QVERIFY(run.isValid());
    run.serveSigned(DescriptorPath, descriptor("99.1"));
    run.serveSigned(UpdaterPath, UpdaterScript);
    run.app.start(e2e::TraceOn);
    const e2e::WindowId window = run.app.waitForWindow();
    QVERIFY2(window, run.app.output().constData());
    run.app.sendKeys(window, CheckKeys);

    qsizetype pos = 0;
    VERIFY_TRACE(pos, run.app, QStringLiteral("Question: A new vorlaFile (99.1)"), 0);
    const e2e::WindowId box = run.app.waitForWindow(BoxTitle);
    QVERIFY2(box, "the question did not show");
    run.app.sendKeys(box, QStringLiteral("Return"));
    VERIFY_TRACE(pos, run.app, QStringLiteral("Answer: Yes"), pos);
    VERIFY_TRACE(pos, run.app, QStringLiteral("Update check: UpdaterStarted"), pos);
    QVERIFY(run.app.waitForExit());
    QCOMPARE(run.app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.app.exitCode(), 0);
    QCOMPARE(run.server.requests(UpdaterPath), 1);

    // The updater got the three arguments, each one separately.
    const QString argsFile = run.app.dir() + QStringLiteral("/updater-args");
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(argsFile), 10000);
    QFile args(argsFile);
    QVERIFY(args.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(args.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
             QStringList({run.server.url(QStringLiteral("/files/vorlaFile/")).toString(),
                          QStringLiteral("vorlaFile2.exe"), QStringLiteral("vorlafile")}));
    // The normal close saved the run's state.
    QVERIFY(run.app.readData(QStringLiteral("settings.xml"))
                .contains("<closetotray value=\"True\" />"));
    QVERIFY(QFileInfo::exists(run.app.dataFile(QStringLiteral("states1.dat"))));
}

void TestUpdateE2E::serverGone()
{
    UpdateRun run;
    QVERIFY(run.isValid());
    run.server.close();
    run.app.start(e2e::TraceOn);
    const e2e::WindowId window = run.app.waitForWindow();
    QVERIFY2(window, run.app.output().constData());
    run.app.sendKeys(window, CheckKeys);

    // A failed check says so; it never claims this is the latest version.
    qsizetype pos = 0;
    VERIFY_TRACE(pos, run.app, QStringLiteral("Told: 检查更新失败："), 0);
    QVERIFY(!run.app.output().contains("You have the latest version"));
    const e2e::WindowId box = run.app.waitForWindow(BoxTitle);
    QVERIFY2(box, "the message box did not show");
    run.app.sendKeys(box, QStringLiteral("Return"));
    QTRY_VERIFY(!run.app.isViewable(box));
    QVERIFY(!QFileInfo::exists(run.app.dataFile(QStringLiteral("vorlaFile2.upd"))));
    run.app.requestClose(window);
    QVERIFY(run.app.waitForExit());
}

VORLA_TEST_GUILESS_MAIN(TestUpdateE2E)
#include "tst_update.moc"
