// The program among the desktop's others: folders on its command line, a second start
// handing its folders to the running copy, and the file-manager interface
// org.freedesktop.FileManager1 called with gdbus, on a session bus of the test's own
// (dbus-daemon), with the activation file that starts the program when none runs.

#include "e2eharness.h"

#include "support/testmain.h"
#include <QtTest>
#include <csignal>

using e2e::AppRun;
using e2e::TraceOn;

namespace {

const QString FileManagerService = QStringLiteral("org.freedesktop.FileManager1");

QString fileUri(const QString& path)
{
    return QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded());
}

// A session bus for one test, in a folder of its own, that knows one activation file.
class PrivateBus {
public:
    ~PrivateBus()
    {
        if (m_proc.state() != QProcess::NotRunning) {
            m_proc.terminate();
            m_proc.waitForFinished(5000);
        }
    }

    /// Starts dbus-daemon; activated programs get env. False when it cannot start.
    bool start(const QString& dir, const QProcessEnvironment& env)
    {
        m_dir = dir;
        QDir().mkpath(servicesDir());
        QFile config(dir + QStringLiteral("/bus.conf"));
        if (!config.open(QIODevice::WriteOnly))
            return false;
        config.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration "
                     "1.0//EN\" \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                     "<busconfig>\n"
                     "  <type>session</type>\n"
                     "  <listen>unix:dir="
                     + dir.toUtf8()
                     + "</listen>\n"
                       "  <auth>EXTERNAL</auth>\n"
                       "  <servicedir>"
                     + servicesDir().toUtf8()
                     + "</servicedir>\n"
                       "  <policy context=\"default\">\n"
                       "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                       "    <allow eavesdrop=\"true\"/>\n"
                       "    <allow own=\"*\"/>\n"
                       "  </policy>\n"
                       "</busconfig>\n");
        config.close();
        m_proc.setProcessEnvironment(env);
        m_proc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_proc.start(QStringLiteral("dbus-daemon"),
                     {QStringLiteral("--config-file=") + config.fileName(),
                      QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!m_proc.waitForStarted(5000))
            return false;
        QElapsedTimer clock;
        clock.start();
        while (!m_proc.canReadLine() && clock.elapsed() < 10000)
            m_proc.waitForReadyRead(500);
        m_address = QString::fromUtf8(m_proc.readLine()).trimmed();
        return !m_address.isEmpty();
    }

    QString address() const { return m_address; }
    QString servicesDir() const { return m_dir + QStringLiteral("/services"); }

    /// Calls a FileManager1 method with gdbus; the call's output, or the error in *error.
    bool callFileManager(const QString& method, const QStringList& uris, QString* error) const
    {
        QStringList quoted;
        for (const QString& uri : uris)
            quoted << QLatin1Char('\'') + uri + QLatin1Char('\'');
        QProcess gdbus;
        gdbus.setProcessChannelMode(QProcess::MergedChannels);
        gdbus.start(QStringLiteral("gdbus"),
                    {QStringLiteral("call"), QStringLiteral("--address"), m_address,
                     QStringLiteral("--dest"), FileManagerService, QStringLiteral("--object-path"),
                     QStringLiteral("/org/freedesktop/FileManager1"), QStringLiteral("--timeout"),
                     QStringLiteral("30"), QStringLiteral("--method"),
                     QStringLiteral("org.freedesktop.FileManager1.") + method,
                     QLatin1Char('[') + quoted.join(QLatin1Char(',')) + QLatin1Char(']'),
                     QStringLiteral("")});
        if (!gdbus.waitForFinished(40000) || gdbus.exitCode() != 0) {
            *error = QString::fromUtf8(gdbus.readAll());
            return false;
        }
        return true;
    }

private:
    QString m_dir;
    QString m_address;
    QProcess m_proc;
};

// A folder with a few files to select and enough others that the last needs scrolling.
void makeFiles(const QString& dir, const QStringList& names)
{
    QVERIFY(QDir().mkpath(dir));
    for (const QString& name : names) {
        QFile f(dir + QLatin1Char('/') + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
}

QStringList fillerNames()
{
    QStringList names;
    for (int i = 0; i < 150; ++i)
        names << QStringLiteral("m%1.txt").arg(i, 3, 10, QLatin1Char('0'));
    return names;
}

bool waitForFileText(const QString& path, const QByteArray& text, int timeoutMs = 15000)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains(text))
            return true;
        QTest::qWait(50);
    }
    return false;
}

} // namespace

class TestDesktopE2E : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void argumentsAreFoldersInNewTabs();
    void showItemsSelectsInTheRunningCopy();
    void secondStartHandsItsFoldersOver();
    void busStartsACopyWhenNoneRuns();
};

void TestDesktopE2E::initTestCase()
{
    e2e::holdDisplay();
    for (const char* tool : {"dbus-daemon", "gdbus"})
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QLatin1String(tool))));
}

void TestDesktopE2E::argumentsAreFoldersInNewTabs()
{
    AppRun app;
    // Relative names are taken from the working folder (the run's own); none is an
    // option, whatever it looks like, and Qt's own options are names too.
    for (const char* name : {"--help", "-style", "a b"})
        QVERIFY(QDir(app.dir()).mkdir(QString::fromUtf8(name)));
    makeFiles(app.dir() + QStringLiteral("/docs"), {QStringLiteral("note.txt")});
    app.start(TraceOn,
              {QStringLiteral("--help"), QStringLiteral("-style"),
               fileUri(app.dir() + QStringLiteral("/a b")), QStringLiteral("docs/note.txt")});
    const e2e::WindowId window = app.waitForWindow();
    QVERIFY2(window, app.output().constData());
    // A file opens its folder, with the file selected; that tab is the last and shows.
    VERIFY_TABS(app, QStringLiteral("current 4 [我的电脑] [--help] [-style] [a b] [docs]"));
    qsizetype pos = 0;
    VERIFY_TRACE(pos, app, QStringLiteral("Browser1 selected [note.txt]"), 0);
    app.requestClose(window);
    QVERIFY(app.waitForExit());
    QCOMPARE(app.exitCode(), 0);
}

void TestDesktopE2E::showItemsSelectsInTheRunningCopy()
{
    QTemporaryDir busDir;
    PrivateBus bus;
    QVERIFY(bus.start(busDir.path(), QProcessEnvironment::systemEnvironment()));
    AppRun app;
    const QString folder = app.dir() + QStringLiteral("/项目 files");
    makeFiles(folder, fillerNames() << QStringLiteral("alpha.txt") << QStringLiteral("说明 1.txt")
                                    << QStringLiteral("zz last.txt"));
    app.start(TraceOn + QStringList{QStringLiteral("DBUS_SESSION_BUS_ADDRESS=") + bus.address()});
    const e2e::WindowId window = app.waitForWindow();
    QVERIFY2(window, app.output().constData());
    qsizetype pos = 0;
    VERIFY_TRACE(pos, app, QStringLiteral("Session bus: serving org.freedesktop.FileManager1"), 0);
    VERIFY_TABS(app, QStringLiteral("current 0 [我的电脑]"));

    QString error;
    QVERIFY2(bus.callFileManager(QStringLiteral("ShowItems"),
                                 {fileUri(folder + QStringLiteral("/zz last.txt")),
                                  fileUri(folder + QStringLiteral("/alpha.txt")),
                                  fileUri(folder + QStringLiteral("/说明 1.txt"))},
                                 &error),
             qPrintable(error));
    VERIFY_TABS(app, QStringLiteral("current 1 [我的电脑] [项目 files]"));
    // In the order the pane lists them; the first is the current item, scrolled to.
    VERIFY_TRACE(pos, app,
                 QStringLiteral("Browser1 selected [alpha.txt] [zz last.txt] [说明 1.txt]"), pos);

    // The properties of an item: its dialog, no new tab.
    QVERIFY2(bus.callFileManager(QStringLiteral("ShowItemProperties"),
                                 {fileUri(folder + QStringLiteral("/说明 1.txt"))}, &error),
             qPrintable(error));
    const e2e::WindowId properties = app.waitForWindow(QStringLiteral("“说明 1.txt”的属性"));
    QVERIFY2(properties, "the properties dialog did not show");
    app.sendKeys(properties, QStringLiteral("Escape"));
    QVERIFY(app.waitForWindowGone(QStringLiteral("“说明 1.txt”的属性")));

    // Folders: each in a tab of its own, the last shown.
    QVERIFY2(bus.callFileManager(QStringLiteral("ShowFolders"),
                                 {fileUri(app.dir()), fileUri(folder)}, &error),
             qPrintable(error));
    VERIFY_TABS(app, QStringLiteral("current 3 [我的电脑] [项目 files] [%1] [项目 files]")
                         .arg(QFileInfo(app.dir()).fileName()));
    app.requestClose(window);
    QVERIFY(app.waitForExit());
}

void TestDesktopE2E::secondStartHandsItsFoldersOver()
{
    QTemporaryDir busDir;
    PrivateBus bus;
    QVERIFY(bus.start(busDir.path(), QProcessEnvironment::systemEnvironment()));
    const QString busEnv = QStringLiteral("DBUS_SESSION_BUS_ADDRESS=") + bus.address();
    AppRun app; // "OneInstance" is on by default
    app.start(TraceOn + QStringList{busEnv});
    const e2e::WindowId window = app.waitForWindow();
    QVERIFY2(window, app.output().constData());
    VERIFY_TABS(app, QStringLiteral("current 0 [我的电脑]"));
    const QString folder = app.dir() + QStringLiteral("/handed over");
    QVERIFY(QDir().mkpath(folder));

    // A second start from another folder, in the same user's runtime folder.
    AppRun second;
    second.start(TraceOn + QStringList{busEnv, QStringLiteral("XDG_RUNTIME_DIR=") + app.dir()},
                 {folder, QStringLiteral("missing here")});
    QVERIFY2(second.waitForExit(), "the second copy did not end");
    QCOMPARE(second.exitCode(), 0);
    QVERIFY2(!second.output().contains("Window mode: shown"), second.output().constData());
    VERIFY_TABS(app, QStringLiteral("current 1 [我的电脑] [handed over]"));
    // What the second copy could not find is told by the first, named as it was meant:
    // relative to the second copy's working folder.
    qsizetype pos = 0;
    VERIFY_TRACE(pos, app, second.dir() + QStringLiteral("/missing here"), 0);
    const e2e::WindowId box = app.waitForWindow(QStringLiteral("vorlaFile 2"));
    QVERIFY2(box, "no message about the missing folder");
    app.requestClose(box);

    // Without folders, a second start ends quietly and changes nothing.
    AppRun third;
    third.start(TraceOn + QStringList{busEnv, QStringLiteral("XDG_RUNTIME_DIR=") + app.dir()});
    QVERIFY(third.waitForExit());
    QCOMPARE(third.exitCode(), 0);
    QVERIFY(!app.output().mid(pos).contains("FileManager1.ShowFolders"));
    app.requestClose(window);
    QVERIFY(app.waitForExit());
}

void TestDesktopE2E::busStartsACopyWhenNoneRuns()
{
    QTemporaryDir busDir;
    AppRun app; // its copy of the program is the one D-Bus starts
    const QString log = app.dir() + QStringLiteral("/activated.log");
    const QString pidFile = app.dir() + QStringLiteral("/activated.pid");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), app.dir());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), app.dir() + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), app.dir() + QStringLiteral("/cache"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("vorlafile.trace=true"));
    PrivateBus bus;
    QVERIFY(bus.start(busDir.path(), env));
    {
        // The program's output goes to a file of the test's, and its process id too.
        QFile script(busDir.path() + QStringLiteral("/start.sh"));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nexport DBUS_SESSION_BUS_ADDRESS='" + bus.address().toUtf8()
                     + "'\necho $$ > '" + pidFile.toUtf8() + "'\nexec '" + app.dir().toUtf8()
                     + "/vorlafile' > '" + log.toUtf8() + "' 2>&1\n");
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile service(bus.servicesDir() + QStringLiteral("/vorlafile-test.service"));
        QVERIFY(service.open(QIODevice::WriteOnly));
        service.write("[D-BUS Service]\nName=org.freedesktop.FileManager1\nExec="
                      + script.fileName().toUtf8() + "\n");
    }
    const QString folder = app.dir() + QStringLiteral("/started");
    makeFiles(folder, {QStringLiteral("one.txt"), QStringLiteral("two.txt")});

    QString error;
    QVERIFY2(bus.callFileManager(QStringLiteral("ShowItems"),
                                 {fileUri(folder + QStringLiteral("/two.txt"))}, &error),
             qPrintable(error));
    QVERIFY2(waitForFileText(log, "Browser1 selected [two.txt]"), qPrintable(log));
    QVERIFY(waitForFileText(log, "TabSet state: current 1 [我的电脑] [started]"));

    // Ended as the session's end would end it: it saves and goes.
    QFile pid(pidFile);
    QVERIFY(pid.open(QIODevice::ReadOnly));
    const pid_t started = pid_t(pid.readAll().trimmed().toInt());
    QVERIFY(started > 0);
    QCOMPARE(::kill(started, SIGTERM), 0);
    QTRY_VERIFY_WITH_TIMEOUT(::kill(started, 0) != 0, 10000);
}

VORLA_TEST_GUILESS_MAIN(TestDesktopE2E)
#include "tst_desktop.moc"
