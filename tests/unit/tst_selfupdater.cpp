// The updater (the real vorlaupdater executable, copied into a program's data folder)
// against a local server: it waits for the program to end, replaces it by the signed new
// executable whose SHA-256 the signed descriptorFor names, keeps a backup and starts the new
// program; on any fault it leaves the old program as it was.

#include "support/updatefixture.h"
#include "update/updatecheck.h"
#include "update/updateui.h"

#include "support/testmain.h"
#include <QCryptographicHash>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

namespace {

const QString ProgramPath = QStringLiteral("/files/vorlaFile/vorlaFile2.exe");
// The new program: shows that it was started by leaving a mark beside itself.
const QByteArray NewProgram = "#!/bin/sh\necho started > \"$(dirname \"$0\")/started\"\n";

QByteArray sha256(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

QByteArray descriptorFor(const QByteArray& program)
{
    return "[vorlaFile]\nVERSION=2.1\nSHA256=" + sha256(program) + "\n";
}

// The program's folder as the update check leaves it: the updater and the verified
// descriptorFor in the data folder, the new program on the server.
void prepare(UpdateFixture& f)
{
    const QString updater = f.dataFolder() + "vorlaUpdater.exe";
    QVERIFY(QFile::copy(QStringLiteral(VORLAUPDATER_EXE), updater));
    f.writeIni();
    const QByteArray text = descriptorFor(NewProgram);
    QVERIFY(UpdateFixture::write(f.dataFolder() + "vorlaFile2.upd", text));
    QVERIFY(UpdateFixture::write(f.dataFolder() + "vorlaFile2.upd.sig", f.key.sign(text)));
    f.serveSigned(ProgramPath, NewProgram);
}

// Runs the updater with arguments; collects what it prints.
class Updater {
public:
    Updater(const UpdateFixture& f, const QStringList& arguments, bool trace = false)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        if (trace)
            env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("vorlafile.trace=true"));
        process.setProcessEnvironment(env);
        QObject::connect(&process, &QProcess::readyReadStandardError,
                         [this] { errors += process.readAllStandardError(); });
        process.start(f.dataFolder() + "vorlaUpdater.exe", arguments);
    }
    bool ended() const { return process.state() == QProcess::NotRunning; }

    QProcess process;
    QByteArray errors;
};

QStringList threeArguments(const UpdateFixture& f)
{
    return {QString::fromLatin1(f.updateLocation().toEncoded()), "vorlaFile2.exe", "vorla file"};
}

} // namespace

class TestSelfUpdater : public QObject {
    Q_OBJECT
private slots:
    void replacesAndStarts();
    void faultLeavesProgram_data();
    void faultLeavesProgram();
    void waitsForProgramToEnd();
    void checkHandsOverToUpdater();
};

void TestSelfUpdater::replacesAndStarts()
{
    UpdateFixture f;
    QVERIFY(f.isValid());
    prepare(f);
    QVERIFY(QFile::setPermissions(f.program(),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    Updater updater(f, threeArguments(f));
    QTRY_VERIFY_WITH_TIMEOUT(updater.ended(), 30000);
    QVERIFY2(updater.process.exitCode() == 0, updater.errors);

    QCOMPARE(UpdateFixture::read(f.program()), NewProgram);
    QCOMPARE(UpdateFixture::read(f.program() + ".bak"), QByteArray("old program\n"));
    // The old permissions, and executable by its owner.
    QCOMPARE(QFile::permissions(f.program())
                 & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup);
    QTRY_COMPARE(UpdateFixture::read(f.root() + "started"), QByteArray("started\n"));
    QCOMPARE(QDir(f.root()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                      QDir::Name),
             QStringList({"data", "started", "vorla file", "vorla file.bak"}));
}

void TestSelfUpdater::faultLeavesProgram_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason"); // in what the updater tells

    QTest::newRow("hash wrong") << "hash wrong"
                                << "SHA-256 不符";
    QTest::newRow("new program tampered") << "program tampered"
                                          << "签名不正确";
    QTest::newRow("new program unsigned") << "program unsigned"
                                          << "没有签名";
    QTest::newRow("new program cut") << "program cut"
                                     << "传输中断";
    QTest::newRow("no new program") << "no program"
                                    << "服务器上没有";
    QTest::newRow("descriptorFor changed after signing") << "descriptorFor changed"
                                                         << "签名不正确";
    QTest::newRow("descriptorFor unsigned") << "descriptorFor unsigned"
                                            << "签名不正确";
    QTest::newRow("a folder in the name") << "folder in name"
                                          << "文件名无效";
    QTest::newRow("two arguments") << "two arguments"
                                   << "三个参数";
    QTest::newRow("no such program") << "no such program"
                                     << "找不到要更新的程序";
}

void TestSelfUpdater::faultLeavesProgram()
{
    QFETCH(QString, fault);
    QFETCH(QString, reason);

    UpdateFixture f;
    QVERIFY(f.isValid());
    prepare(f);
    QStringList arguments = threeArguments(f);
    const QByteArray other = NewProgram + "echo more\n";
    const QString stored = f.dataFolder() + "vorlaFile2.upd";
    if (fault == u"hash wrong")
        QVERIFY(UpdateFixture::write(stored, descriptorFor(other))
                && UpdateFixture::write(stored + ".sig", f.key.sign(descriptorFor(other))));
    if (fault == u"program tampered")
        f.server.serve(ProgramPath, other);
    if (fault == u"program unsigned")
        f.server.remove(ProgramPath + ".sig");
    if (fault == u"program cut")
        f.serveSigned(ProgramPath, NewProgram, TestHttpServer::Mode::Cut);
    if (fault == u"no program")
        f.server.remove(ProgramPath);
    if (fault == u"descriptorFor changed") // names the hash of a program it was not signed for
        QVERIFY(UpdateFixture::write(stored, descriptorFor(other)));
    if (fault == u"descriptorFor unsigned")
        QVERIFY(QFile::remove(stored + ".sig"));
    if (fault == u"folder in name")
        arguments[2] = "../vorla file";
    if (fault == u"two arguments")
        arguments.removeLast();
    if (fault == u"no such program")
        arguments[2] = "vorlafile";
    const QStringList dataBefore = f.dataEntries();

    Updater updater(f, arguments);
    QTRY_VERIFY_WITH_TIMEOUT(updater.ended(), 30000);
    QCOMPARE(updater.process.exitCode(), 1);
    const QString told = QString::fromLocal8Bit(updater.errors);
    QVERIFY2(told.contains("更新失败：") && told.contains(reason)
                 && told.contains("旧版本保持不变"),
             qPrintable(told));
    QCOMPARE(UpdateFixture::read(f.program()), QByteArray("old program\n"));
    QCOMPARE(QDir(f.root()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                      QDir::Name),
             QStringList({"data", "vorla file"}));
    QCOMPARE(f.dataEntries(), dataBefore);
}

void TestSelfUpdater::waitsForProgramToEnd()
{
    UpdateFixture f;
    QVERIFY(f.isValid());
    prepare(f);
    // A running program: a copy of sleep under the program's name.
    QVERIFY(QFile::remove(f.program()));
    QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), f.program()));
    const QByteArray old = UpdateFixture::read(f.program());
    QProcess program;
    program.start(f.program(), {"60"});
    QVERIFY(program.waitForStarted());

    Updater updater(f, threeArguments(f), true);
    QTRY_VERIFY_WITH_TIMEOUT(updater.errors.contains("Waiting for"), 30000);
    QVERIFY(!updater.ended());
    QCOMPARE(UpdateFixture::read(f.program()), old);

    program.kill();
    QTRY_VERIFY_WITH_TIMEOUT(updater.ended(), 30000);
    QVERIFY2(updater.process.exitCode() == 0, updater.errors);
    QCOMPARE(UpdateFixture::read(f.program()), NewProgram);
    QCOMPARE(UpdateFixture::read(f.program() + ".bak"), old);
    QTRY_VERIFY(QFileInfo::exists(f.root() + "started"));
}

void TestSelfUpdater::checkHandsOverToUpdater()
{
    // The whole way: the check fetches the descriptorFor and the updater (this build's),
    // starts it on Yes, and the updater replaces the program and starts the new one.
    struct YesUi : UpdateUi {
        bool closed = false;
        bool askYesNo(const QString&) override { return true; }
        void tell(const QString& text) override { QFAIL(qPrintable(text)); }
        void hideWindow() override {}
        void showWindow() override {}
        void requestClose() override { closed = true; }
    } ui;
    UpdateFixture f;
    QVERIFY(f.isValid());
    f.writeIni();
    f.serveSigned("/files/vorlaFile/vorlaFile2.upd", descriptorFor(NewProgram));
    f.serveSigned("/files/vorlaUpdater/vorlaUpdater.exe",
                  UpdateFixture::read(QStringLiteral(VORLAUPDATER_EXE)));
    f.serveSigned(ProgramPath, NewProgram);
    // The updater inherits the environment: no window of its own may need a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    UpdateCheck check(f.dataFolder(), f.program(), ui);
    QSignalSpy finished(&check, &UpdateCheck::finished);
    QVERIFY(check.run());
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
    QCOMPARE(finished.at(0).at(0).value<UpdateCheck::Outcome>(),
             UpdateCheck::Outcome::UpdaterStarted);
    QVERIFY(ui.closed);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(f.root() + "started"), 30000);
    QCOMPARE(UpdateFixture::read(f.program()), NewProgram);
    QCOMPARE(UpdateFixture::read(f.program() + ".bak"), QByteArray("old program\n"));
}

VORLA_TEST_GUILESS_MAIN(TestSelfUpdater)
#include "tst_selfupdater.moc"
