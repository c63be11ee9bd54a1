// The update check against a local server: which versions are offered, what the user is
// told, that nothing unsigned, wrongly signed, cut or oversized is ever kept under its
// real name or run, and that the transfers leave the event loop running.

#include "base/datafolder.h"
#include "support/updatefixture.h"
#include "update/signedfetch.h"
#include "update/updatecheck.h"
#include "update/updateconfig.h"
#include "update/updateui.h"
#include "update/versionnumber.h"

#include "support/testmain.h"
#include <QCryptographicHash>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

namespace {

// Server paths of the descriptor and the updater. Their ".sig" files sit beside them.
const QString DescriptorPath = QStringLiteral("/files/vorlaFile/vorlaFile2.upd");
const QString UpdaterPath = QStringLiteral("/files/vorlaUpdater/vorlaUpdater.exe");
// The exact message expected when no newer version is offered.
const QString Latest = QStringLiteral("tell: You have the latest version (2.0) of vorlaFile.");

QString question(const QString& version)
{
    return QStringLiteral(
               "ask: A new vorlaFile (%1) update has been released!  Update automatically?")
        .arg(version);
}

// Descriptor text with CRLF line ends. The default SHA256 value is 64 characters, the length of a
// hex SHA-256.
QByteArray descriptor(const QByteArray& version, const QByteArray& sha256 = QByteArray(64, 'a'))
{
    return "[vorlaFile]\r\nVERSION=" + version + "\r\nSHA256=" + sha256 + "\r\n";
}

// Writes its arguments, one a line, beside the program's folder: what the check starts.
const QByteArray UpdaterScript =
    "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/../updater-args\"\n";

// Records every UI call in order, prefixed by its kind. askYesNo returns the preset answer.
class RecordingUi : public UpdateUi {
public:
    QStringList events;
    bool answer = false;

    bool askYesNo(const QString& text) override
    {
        events << QStringLiteral("ask: ") + text;
        return answer;
    }
    void tell(const QString& text) override { events << QStringLiteral("tell: ") + text; }
    void hideWindow() override { events << QStringLiteral("hide"); }
    void showWindow() override { events << QStringLiteral("show"); }
    void requestClose() override { events << QStringLiteral("close"); }
};

// Runs one check to its end.
void runCheck(UpdateCheck& check, UpdateCheck::Outcome& outcome)
{
    // The spy exists before run, so a finished signal sent during run is not missed.
    QSignalSpy finished(&check, &UpdateCheck::finished);
    QVERIFY(check.run());
    // Waits up to 30 s for exactly one finished signal. Its first argument is the Outcome.
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
    outcome = finished.at(0).at(0).value<UpdateCheck::Outcome>();
}

// Expected data folder listings: only update.ini, or update.ini plus the descriptor and its
// signature.
const QStringList OnlyIni{QStringLiteral("update.ini")};
const QStringList IniAndDescriptor{QStringLiteral("update.ini"), QStringLiteral("vorlaFile2.upd"),
                                   QStringLiteral("vorlaFile2.upd.sig")};

} // namespace

class TestUpdateCheck : public QObject {
    Q_OBJECT
private slots:
    void compareVersions_data();
    void compareVersions();
    void versions_data();
    void versions();
    void requestShape();
    void yesStartsUpdater_data();
    void yesStartsUpdater();
    void notVerified_data();
    void notVerified();
    void transferFailed_data();
    void transferFailed();
    void descriptorWithoutHash();
    void notConfigured_data();
    void notConfigured();
    void packageManaged();
    void releaseKeyAndFileNames();
    void transferKeepsEventLoopAndRefusesSecondCheck();
    void checkGoneDuringTransfer();
};

// The expected column gives the sign of the result, with 2 standing for no value. Parts compare as
// numbers, so 2.10 > 2.9, and missing parts count as zero, so "2" equals "2.0.0". Surrounding
// spaces are allowed. A suffix, a prefix, an empty part or an 11-digit part make a version
// unreadable.
void TestUpdateCheck::compareVersions_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("expected"); // -1, 0, 1, or 2 for unreadable

    QTest::newRow("same") << "2.0"
                          << "2.0" << 0;
    QTest::newRow("trailing zero") << "2"
                                   << "2.0.0" << 0;
    QTest::newRow("newer minor") << "2.1"
                                 << "2.0" << 1;
    QTest::newRow("older") << "1.9"
                           << "2.0" << -1;
    QTest::newRow("numbers, not text") << "2.10"
                                       << "2.9" << 1;
    QTest::newRow("spaces around") << " 2.1 "
                                   << "2.0" << 1;
    QTest::newRow("empty") << ""
                           << "2.0" << 2;
    QTest::newRow("suffix") << "2.1beta"
                            << "2.0" << 2;
    QTest::newRow("prefix") << "v2.1"
                            << "2.0" << 2;
    QTest::newRow("empty part") << "2..1"
                                << "2.0" << 2;
    QTest::newRow("too long a part") << "2.12345678901"
                                     << "2.0" << 2;
}

void TestUpdateCheck::compareVersions()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, expected);
    // The leading :: is needed because the slot named compareVersions hides the free function.
    const std::optional<int> order = ::compareVersions(a, b);
    if (expected == 2)
        QVERIFY(!order);
    else
        QCOMPARE(order.has_value() ? (*order > 0) - (*order < 0) : 99, expected);
}

// An older version is treated like the current one. A newer one hides the window, asks, and shows
// it again when the answer is No.
void TestUpdateCheck::versions_data()
{
    QTest::addColumn<QByteArray>("body"); // the descriptor served
    QTest::addColumn<UpdateCheck::Outcome>("outcome");
    QTest::addColumn<QStringList>("events");

    using O = UpdateCheck::Outcome;
    QTest::newRow("current") << descriptor("2.0") << O::Current << QStringList{Latest};
    QTest::newRow("current, written longer")
        << descriptor("2.0.0") << O::Current << QStringList{Latest};
    QTest::newRow("older: not offered") << descriptor("1.9") << O::Current << QStringList{Latest};
    QTest::newRow("newer, No") << descriptor("2.1") << O::Declined
                               << QStringList{"hide", question("2.1"), "show"};
    QTest::newRow("newer by number")
        << descriptor("10.0") << O::Declined << QStringList{"hide", question("10.0"), "show"};
    // Only VERSION inside [vorlaFile] counts, other sections and keys are ignored, and LF line
    // ends are accepted too.
    QTest::newRow("other keys and sections ignored")
        << QByteArray("[other]\nVERSION=9\n[vorlaFile]\nX=1\nVERSION=2.1\nSHA256="
                      + QByteArray(64, 'b') + "\n")
        << O::Declined << QStringList{"hide", question("2.1"), "show"};
    const QString unreadable =
        QStringLiteral("tell: 检查更新失败：更新描述文件没有给出可读的版本号。");
    QTest::newRow("empty version") << descriptor("") << O::Failed << QStringList{unreadable};
    QTest::newRow("no version") << QByteArray("[vorlaFile]\nSHA256=x\n") << O::Failed
                                << QStringList{unreadable};
    QTest::newRow("not a version") << descriptor("soon") << O::Failed << QStringList{unreadable};
    // The explicit length of 12 keeps the embedded zero byte in the body.
    QTest::newRow("not INI at all")
        << QByteArray("\x00\x01\xff garbage", 12) << O::Failed << QStringList{unreadable};
}

void TestUpdateCheck::versions()
{
    QFETCH(QByteArray, body);
    QFETCH(UpdateCheck::Outcome, outcome);
    QFETCH(QStringList, events);

    UpdateFixture f;
    QVERIFY(f.isValid());
    f.writeIni();
    f.serveSigned(DescriptorPath, body);
    RecordingUi ui;
    UpdateCheck check(f.dataFolder(), f.program(), ui);
    UpdateCheck::Outcome result;
    runCheck(check, result);
    QCOMPARE(result, outcome);
    QCOMPARE(ui.events, events);
    // The verified descriptor is kept under its name; no updater was fetched.
    QCOMPARE(f.dataEntries(), IniAndDescriptor);
    QCOMPARE(UpdateFixture::read(f.dataFolder() + "vorlaFile2.upd"), body);
    // Without a Yes, the updater path is never requested.
    QCOMPARE(f.server.requests(UpdaterPath), 0);
}

void TestUpdateCheck::requestShape()
{
    UpdateFixture f;
    QVERIFY(f.isValid());
    f.writeIni();
    f.serveSigned(DescriptorPath, descriptor("2.0"));
    RecordingUi ui;
    UpdateCheck check(f.dataFolder(), f.program(), ui);
    UpdateCheck::Outcome result;
    runCheck(check, result);
    const QByteArray request = f.server.lastRequest();
    QVERIFY2(request.startsWith("GET /files/vorlaFile/vorlaFile2.upd.sig HTTP/1.0\r\n"), request);
    QVERIFY2(request.contains("\r\nPragma: no-cache"), request);
    QVERIFY2(request.contains("\r\nAccept: */*"), request);
}

// The row name says what is in the data folder before the check. fetches counts the updater
// downloads expected.
void TestUpdateCheck::yesStartsUpdater_data()
{
    QTest::addColumn<QString>("present"); // the updater already in the data folder
    QTest::addColumn<int>("fetches");

    QTest::newRow("fetched") << "" << 1;
    QTest::newRow("present and signed: no second fetch") << "signed" << 0;
    QTest::newRow("present, signed by another key: fetched again") << "foreign" << 1;
    QTest::newRow("present without signature: fetched again") << "unsigned" << 1;
}

void TestUpdateCheck::yesStartsUpdater()
{
    QFETCH(QString, present);
    QFETCH(int, fetches);

    UpdateFixture f;
    QVERIFY(f.isValid());
    f.writeIni();
    f.serveSigned(DescriptorPath, descriptor("2.1"));
    f.serveSigned(UpdaterPath, UpdaterScript);
    const QString updater = f.dataFolder() + "vorlaUpdater.exe";
    if (!present.isEmpty()) {
        QVERIFY(UpdateFixture::write(updater, UpdaterScript));
        // Owner read, write and execute, as a kept updater would have.
        QVERIFY(
            QFile::setPermissions(updater, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        if (present == u"signed")
            QVERIFY(UpdateFixture::write(updater + ".sig", f.key.sign(UpdaterScript)));
        if (present == u"foreign")
            QVERIFY(UpdateFixture::write(updater + ".sig", TestSigningKey().sign(UpdaterScript)));
    }

    RecordingUi ui;
    // Yes to the question, so the check goes on to the updater.
    ui.answer = true;
    UpdateCheck check(f.dataFolder(), f.program(), ui);
    UpdateCheck::Outcome result;
    runCheck(check, result);
    QCOMPARE(result, UpdateCheck::Outcome::UpdaterStarted);
    // Hidden from the question on; closed, never shown again.
    QCOMPARE(ui.events, (QStringList{"hide", question("2.1"), "close"}));
    QCOMPARE(f.server.requests(UpdaterPath), fetches);
    // The kept updater and its .sig verify against the fixture's public key, whether fetched or
    // reused.
    QVERIFY(storedFileVerifies(updater, f.key.publicKey()));
    QVERIFY(QFileInfo(updater).isExecutable());
    QCOMPARE(f.dataEntries(),
             IniAndDescriptor + QStringList({"vorlaUpdater.exe", "vorlaUpdater.exe.sig"}));

    // Three separate arguments: the update location, the new executable's name on the
    // server, the program's file name.
    const QString args = f.root() + "updater-args";
    // The updater runs as its own process, so its argument file is waited for.
    QTRY_VERIFY(QFileInfo(args).size() > 0);
    // "vorla file" contains a space, so a single line for it shows it arrived as one argument
    // rather than being split.
    QCOMPARE(UpdateFixture::read(args),
             f.updateLocation().toEncoded() + "\nvorlaFile2.exe\nvorla file\n");
}

// Descriptor faults stop the check before any question, so the answer column is false. Updater
// faults need a Yes to be reached.
void TestUpdateCheck::notVerified_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("answer");

    QTest::newRow("descriptor tampered") << "descriptor tampered" << false;
    QTest::newRow("descriptor unsigned") << "descriptor unsigned" << false;
    QTest::newRow("descriptor signature not one") << "descriptor short signature" << false;
    QTest::newRow("signed by another key") << "wrong key" << false;
    QTest::newRow("updater tampered") << "updater tampered" << true;
    QTest::newRow("updater unsigned") << "updater unsigned" << true;
}

void TestUpdateCheck::notVerified()
{
    QFETCH(QString, fault);
    QFETCH(bool, answer);

    UpdateFixture f;
    QVERIFY(f.isValid());
    // Only the wrong-key row names another public key in update.ini. The other rows pass an empty
    // one.
    f.writeIni(fault == u"wrong key" ? TestSigningKey().publicKey() : QByteArray());
    f.serveSigned(DescriptorPath, descriptor("2.1"));
    f.serveSigned(UpdaterPath, UpdaterScript);
    // Replaces the body after it was signed, so the served signature no longer matches.
    if (fault == u"descriptor tampered")
        f.server.serve(DescriptorPath, descriptor("9.9"));
    if (fault == u"descriptor unsigned")
        f.server.remove(DescriptorPath + ".sig");
    if (fault == u"descriptor short signature")
        f.server.serve(DescriptorPath + ".sig", "not a signature");
    // Appends a line after signing, so the updater body differs from what was signed.
    if (fault == u"updater tampered")
        f.server.serve(UpdaterPath, UpdaterScript + "rm -rf \"$HOME\"\n");
    if (fault == u"updater unsigned")
        f.server.remove(UpdaterPath + ".sig");

    RecordingUi ui;
    ui.answer = answer;
    UpdateCheck check(f.dataFolder(), f.program(), ui);
    UpdateCheck::Outcome result;
    runCheck(check, result);
    QCOMPARE(result, UpdateCheck::Outcome::NotVerified);
    QVERIFY2(ui.events.constLast().startsWith("tell: 无法验证更新："),
             qPrintable(ui.events.join('|')));
    if (answer) // the window comes back before the message
        QCOMPARE(ui.events.mid(0, 3), (QStringList{"hide", question("2.1"), "show"}));
    // A failed verification never closes the window.
    QVERIFY(!ui.events.contains("close"));
    // Nothing unverified under a real name, no temporary file left, nothing run.
    QCOMPARE(f.dataEntries(), answer ? IniAndDescriptor : OnlyIni);
    QVERIFY(!QFileInfo::exists(f.root() + "updater-args"));
}

// The reason column is a piece of text that the failure message must contain.
void TestUpdateCheck::transferFailed_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("reason");

    QTest::newRow("no server") << "no server" << false << "无法连接服务器";
    QTest::newRow("no descriptor") << "no descriptor" << false << "服务器上没有";
    QTest::newRow("descriptor cut") << "descriptor cut" << false << "传输中断";
    QTest::newRow("descriptor too large") << "descriptor too large" << false << "超过了允许的大小";
    QTest::newRow("descriptor too large, no length")
        << "descriptor too large, no length" << false << "超过了允许的大小";
    QTest::newRow("redirect to another scheme")
        << "redirect to another scheme" << false << "不允许的地址";
    QTest::newRow("endless redirects") << "endless redirects" << false << "重定向过多";
    QTest::newRow("updater cut") << "updater cut" << true << "传输中断";
    QTest::newRow("no updater") << "no updater" << true << "服务器上没有";
}

void TestUpdateCheck::transferFailed()
{
    QFETCH(QString, fault);
    QFETCH(bool, answer);
    QFETCH(QString, reason);

    UpdateFixture f;
    QVERIFY(f.isValid());
    f.writeIni();
    f.serveSigned(DescriptorPath, descriptor("2.1"));
    f.serveSigned(UpdaterPath, UpdaterScript);
    using Mode = TestHttpServer::Mode;
    if (fault == u"no server")
        f.server.close();
    if (fault == u"no descriptor")
        f.server.remove(DescriptorPath);
    if (fault == u"descriptor cut")
        f.serveSigned(DescriptorPath, descriptor("2.1"), Mode::Cut);
    // A valid descriptor followed by DescriptorBytes filler bytes is over the limit whatever the
    // descriptor's own length.
    const QByteArray large = descriptor("2.1") + QByteArray(UpdateLimits::DescriptorBytes, ';');
    if (fault == u"descriptor too large")
        f.serveSigned(DescriptorPath, large);
    // The same oversized body served in Mode::NoLength: the limit must still be enforced.
    if (fault == u"descriptor too large, no length")
        f.serveSigned(DescriptorPath, large, Mode::NoLength);
    if (fault == u"redirect to another scheme")
        f.server.serve(DescriptorPath, "https" + f.server.url(DescriptorPath).toEncoded().mid(4),
                       Mode::Redirect);
    // A redirect to its own address repeats without end and must stop with a too-many-redirects
    // failure.
    if (fault == u"endless redirects")
        f.server.serve(DescriptorPath, f.server.url(DescriptorPath).toEncoded(), Mode::Redirect);
    if (fault == u"updater cut")
        f.serveSigned(UpdaterPath, UpdaterScript, Mode::Cut);
    if (fault == u"no updater")
        f.server.remove(UpdaterPath);

    RecordingUi ui;
    ui.answer = answer;
    UpdateCheck check(f.dataFolder(), f.program(), ui);
    UpdateCheck::Outcome result;
    runCheck(check, result);
    QCOMPARE(result, UpdateCheck::Outcome::Failed);
    const QString told = ui.events.constLast();
    QVERIFY2(told.startsWith("tell: 检查更新失败：") && told.contains(reason), qPrintable(told));
    // A failed transfer is never reported as already being the latest version.
    QVERIFY(!ui.events.contains(Latest));
    QCOMPARE(f.dataEntries(), answer ? IniAndDescriptor : OnlyIni);
    QVERIFY(!QFileInfo::exists(f.root() + "updater-args"));
}

// A descriptor with a newer version but no SHA256. Even with Yes preset, no question is asked, and
// the only event is the message.
void TestUpdateCheck::descriptorWithoutHash()
{
    UpdateFixture f;
    QVERIFY(f.isValid());
    f.writeIni();
    f.serveSigned(DescriptorPath, "[vorlaFile]\nVERSION=2.1\n");
    RecordingUi ui;
    ui.answer = true;
    UpdateCheck check(f.dataFolder(), f.program(), ui);
    UpdateCheck::Outcome result;
    runCheck(check, result);
    // Nothing the updater could check the new program against: no offer.
    QCOMPARE(result, UpdateCheck::Outcome::NotVerified);
    QCOMPARE(ui.events, QStringList{"tell: 无法验证更新：更新描述文件没有给出新程序的 SHA-256。"});
}

void TestUpdateCheck::notConfigured_data()
{
    // An empty value means no update.ini is written, so the built-in configuration applies.
    QTest::addColumn<QByteArray>("ini"); // update.ini; none when empty
    QTest::addColumn<QString>("message");

    QTest::newRow("built in") << QByteArray() << "这个版本没有配置更新服务器，无法检查更新。";
    QTest::newRow("only one location") << QByteArray(
        "[update]\nUpdateLocation=https://127.0.0.1/files/vorlaFile/\nUpdaterLocation=\n")
                                       << "这个版本没有配置更新服务器，无法检查更新。";
    QTest::newRow("another scheme")
        << QByteArray("[update]\nUpdateLocation=ftp://127.0.0.1/files/vorlaFile/\n"
                      "UpdaterLocation=https://127.0.0.1/files/vorlaUpdater/\n")
        << "更新位置 UpdateLocation 无效：应当是以“files/vorlaFile/”结尾的 https 或 http 地址。";
    QTest::newRow("wrong folder")
        << QByteArray("[update]\nUpdateLocation=https://127.0.0.1/files/vorlaFile/\n"
                      "UpdaterLocation=https://127.0.0.1/files/other/\n")
        << "更新位置 UpdaterLocation 无效：应当是以“files/vorlaUpdater/”结尾的 https 或 http "
           "地址。";
    QTest::newRow("bad key") << QByteArray(
        "[update]\nUpdateLocation=https://127.0.0.1/files/vorlaFile/\n"
        "UpdaterLocation=https://127.0.0.1/files/vorlaUpdater/\nPublicKey=c2hvcnQ=\n")
                             << "更新的公钥无效。";
}

void TestUpdateCheck::notConfigured()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, message);

    UpdateFixture f;
    QVERIFY(f.isValid());
    // The built-in row only makes sense for builds that configure no server.
    if (ini.isEmpty() && UpdateConfig::load(f.dataFolder()).usable())
        QSKIP("This build names an update server");
    if (!ini.isEmpty())
        QVERIFY(UpdateFixture::write(f.dataFolder() + "update.ini", ini));
    RecordingUi ui;
    UpdateCheck check(f.dataFolder(), f.program(), ui);
    UpdateCheck::Outcome result;
    runCheck(check, result);
    QCOMPARE(result, UpdateCheck::Outcome::NotConfigured);
    QCOMPARE(ui.events, QStringList{"tell: " + message});
}

void TestUpdateCheck::packageManaged()
{
    // A program whose data folder is not beside it (one installed where it cannot
    // write): the updater could not find or replace it.
    UpdateFixture f;
    QVERIFY(f.isValid());
    f.writeIni();
    f.serveSigned(DescriptorPath, descriptor("2.1"));
    QTemporaryDir elsewhere;
    RecordingUi ui;
    // The program path is in a separate temporary folder, not beside the data folder.
    UpdateCheck check(f.dataFolder(), elsewhere.filePath("vorlafile"), ui);
    UpdateCheck::Outcome result;
    runCheck(check, result);
    QCOMPARE(result, UpdateCheck::Outcome::Managed);
    QCOMPARE(ui.events, QStringList{"tell: vorlaFile 2.1 已经发布。这个副本不能自行更新，"
                                    "请通过安装它的软件包管理器更新。"});
    // A managed copy never downloads the updater.
    QCOMPARE(f.server.requests(UpdaterPath), 0);
}

void TestUpdateCheck::releaseKeyAndFileNames()
{
    // An update.ini that names only the server keeps the release key built in.
    UpdateFixture f;
    QVERIFY(f.isValid());
    QVERIFY(UpdateFixture::write(f.dataFolder() + "update.ini",
                                 "[update]\nUpdateLocation=https://127.0.0.1/files/vorlaFile/\n"
                                 "UpdaterLocation=https://127.0.0.1/files/vorlaUpdater/\n"));
    const UpdateConfig config = UpdateConfig::load(f.dataFolder());
    QVERIFY2(config.usable(), qPrintable(config.problem));
    // The built-in release key, compared in base64 form.
    QCOMPARE(config.publicKey.toBase64(),
             QByteArray("gaibu4eSuG+H7DgBLfBt1+Db5AvQr8o2SrxPWtbVE6Q="));

    // The start-up's table of files names the same files as the check.
    const StateFilePaths files = StateFilePaths::in(f.dataFolder());
    // Both paths come from the same UpdateFiles names that the check uses.
    QCOMPARE(files.updater, f.dataFolder() + UpdateFiles::Updater);
    QCOMPARE(files.updateDescriptor, f.dataFolder() + UpdateFiles::Descriptor);
}

void TestUpdateCheck::transferKeepsEventLoopAndRefusesSecondCheck()
{
    UpdateFixture f;
    QVERIFY(f.isValid());
    f.writeIni();
    // Mode::Hold keeps the answer back until release is called.
    f.serveSigned(DescriptorPath, descriptor("2.0"), TestHttpServer::Mode::Hold);
    RecordingUi ui;
    UpdateCheck check(f.dataFolder(), f.program(), ui);
    QSignalSpy finished(&check, &UpdateCheck::finished);
    QVERIFY(check.run());
    // Waits until the request has reached the server, so the transfer is really in progress.
    QTRY_COMPARE(f.server.requests(DescriptorPath), 1);

    // The answer is held: timers still fire, and a second check is refused.
    int ticks = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(10);
    // At least three 10 ms timer ticks while the answer is held show the event loop is not
    // blocked.
    QTRY_VERIFY(ticks >= 3);
    QVERIFY(check.isRunning());
    // A second run is refused while one is running, and nothing has finished yet.
    QVERIFY(!check.run());
    QCOMPARE(finished.size(), 0);

    f.server.release();
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(ui.events, QStringList{Latest});
    // Still one request, so the refused run never started a transfer of its own.
    QCOMPARE(f.server.requests(DescriptorPath), 1);
    QVERIFY(!check.isRunning());
    // Served again without Hold, so the next run can complete.
    f.serveSigned(DescriptorPath, descriptor("2.0"));
    QVERIFY(check.run()); // free again
    QTRY_COMPARE(finished.size(), 2);
}

void TestUpdateCheck::checkGoneDuringTransfer()
{
    // The program ends while the descriptor is on its way: the transfer stops by itself,
    // leaves no temporary file and tells nothing.
    UpdateFixture f;
    QVERIFY(f.isValid());
    f.writeIni();
    f.serveSigned(DescriptorPath, descriptor("2.1"), TestHttpServer::Mode::Hold);
    RecordingUi ui;
    auto check = std::make_unique<UpdateCheck>(f.dataFolder(), f.program(), ui);
    QVERIFY(check->run());
    QTRY_COMPARE(f.server.requests(DescriptorPath), 1);
    // The check is destroyed while its transfer is still held.
    check.reset();
    // Its temporary file is gone, leaving only update.ini.
    QTRY_COMPARE(f.dataEntries(), OnlyIni);
    f.server.release();
    // Processes events after the release. Nothing may reach the UI from the destroyed check.
    QTest::qWait(0);
    QCOMPARE(ui.events, QStringList());
}

VORLA_TEST_GUILESS_MAIN(TestUpdateCheck)
#include "tst_updatecheck.moc"
