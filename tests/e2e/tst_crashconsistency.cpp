// Crash consistency of saving, in the real executable: killed (SIGKILL) at random
// moments while it saves its state files at the end of a run, every file is its old
// or its new version and reads back; with a full disk or I/O errors injected into
// writing, flushing, linking and renaming, every old file stays whole and the user is
// told why. Saving is slowed and made faulty by the fault library (support/faultshim.cpp).
//
// VORLA_CRASH_KILLS sets the number of kills (default 20; half at a random file
// operation, half at a random time during the save).

#include "e2eharness.h"
#include "panes/viewstatestore.h"
#include "stores/txmlnode.h"
#include "support/hotkeysfixture.h"

#include "support/testmain.h"
#include <QRandomGenerator>
#include <QtTest>
#include <csignal>
#include <fcntl.h>
#include <map>
#include <optional>
#include <sys/stat.h>

using e2e::AppRun;

namespace {

using Store = ViewStateStore;
using Node = TXMLNode;

// The files a save writes; an old version that is missing counts as a version.
const QStringList StateFiles = {"settings.xml", "prefs.xml",   "hotkeys.xml", "toolbars.ini",
                                "states1.dat",  "states2.dat", "launcher.dat"};

using Versions = std::map<QString, std::optional<QByteArray>>;

QByteArray folderId(int n)
{
    // Long paths make a large file, so that its save takes a while.
    const QByteArray part = "folder-" + QByteArray::number(n) + '-' + QByteArray(1000, 'x');
    QByteArray id;
    for (const QByteArray& item : {QByteArray("home"), QByteArray("ann"), part}) {
        const auto size = quint16(item.size() + 2);
        id += char(size & 0xFF);
        id += char(size >> 8);
        id += item;
    }
    return id + QByteArray(2, '\0');
}

QByteArray viewStates(int records)
{
    Store store;
    for (int i = 0; i < records; ++i) {
        FolderViewState state;
        state.view = ViewMode(i % 8);
        state.sortColumn = i % 4;
        state.columns = {{true, 100 + i % 50, 0}, {true, 80, 1}, {i % 2 == 0, 90, 2}};
        store.store(folderId(i), state);
    }
    return store.serialize();
}

Versions oldVersions()
{
    QList<QPair<QString, QString>> keys = DefaultHotkeys;
    keys[8].second = QStringLiteral("Ctrl+R");
    return {{"settings.xml", e2e::WideSettings},
            {"prefs.xml", "<preferences><tabalignment value=\"0\" /></preferences>"},
            {"hotkeys.xml", hotkeysFile(keys)},
            {"toolbars.ini", std::nullopt},
            {"states1.dat", viewStates(2000)},
            {"states2.dat", viewStates(3)},
            {"launcher.dat", std::nullopt}};
}

// Environment for the fault library on the run's data folder.
QStringList faultEnv(const AppRun& app, const QStringList& more = {})
{
    return QStringList{QStringLiteral("LD_PRELOAD=") + QStringLiteral(FAULTSHIM_LIBRARY),
                       QStringLiteral("VORLA_SHIM_DIR=") + app.dir() + QStringLiteral("/data"),
                       QStringLiteral("VORLA_SHIM_WRITE_CHUNK=65536"),
                       QStringLiteral("VORLA_SHIM_WRITE_DELAY_US=1500")}
           + e2e::TraceOn + more;
}

// Lays out the old files in an otherwise empty data folder.
void resetData(const AppRun& app, const Versions& old)
{
    QDir data(app.dir() + QStringLiteral("/data"));
    data.removeRecursively();
    QDir().mkpath(data.path());
    for (const auto& [name, bytes] : old)
        if (bytes)
            app.writeData(name, *bytes);
}

Versions current(const AppRun& app)
{
    Versions now;
    for (const QString& name : StateFiles) {
        QFile f(app.dataFile(name));
        now[name] = f.open(QIODevice::ReadOnly) ? std::optional(f.readAll()) : std::nullopt;
    }
    return now;
}

QStringList otherFiles(const AppRun& app)
{
    QStringList names = QDir(app.dir() + QStringLiteral("/data"))
                            .entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& name : StateFiles)
        names.removeAll(name);
    return names;
}

// A version the program could read again as it was written.
bool readsBack(const QString& name, const QByteArray& bytes)
{
    if (name.endsWith(QLatin1String(".xml")))
        return Node::parse(bytes) != nullptr;
    if (name.startsWith(QLatin1String("states"))) {
        Store store;
        return store.deserialize(bytes);
    }
    return true;
}

// Starts the program, waits for its window and asks it to end (which saves).
bool startAndEnd(AppRun& app, const QStringList& env, qsizetype* saveStart = nullptr)
{
    const qsizetype from = app.output().size();
    app.start(env);
    if (!app.waitForWindow())
        return false;
    app.kill(SIGTERM);
    if (saveStart)
        // The shim slows every write down, and CI machines are shared.
        *saveStart = app.waitForTrace(QStringLiteral("Enter TAppManager.SaveAll"), from, 30000);
    return true;
}

} // namespace

class TestCrashConsistency : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void killsLeaveOldOrNewVersions();
    void killBetweenLinkAndRenameLeavesNothingBehind();
    void killsDuringCopyLeaveNoPartialFile();
    void injectedErrorsKeepOldFilesAndAreTold_data();
    void injectedErrorsKeepOldFilesAndAreTold();

private:
    // Runs once without a kill; the files it leaves are the new versions.
    void referenceRun();

    Versions m_old;
    Versions m_new;
    QList<QByteArray> m_operations; // the fault library's log of a whole save
    qint64 m_saveMs = 0;
};

void TestCrashConsistency::initTestCase()
{
    m_old = oldVersions();
    referenceRun();
}

void TestCrashConsistency::referenceRun()
{
    AppRun app;
    resetData(app, m_old);
    QTemporaryDir logDir;
    const QString log = logDir.filePath(QStringLiteral("operations"));
    QElapsedTimer clock;
    qsizetype saveStart = -1;
    QVERIFY2(startAndEnd(app, faultEnv(app, {QStringLiteral("VORLA_SHIM_LOG=") + log}), &saveStart),
             app.output().right(900).constData());
    QVERIFY2(saveStart >= 0, app.output().right(900).constData());
    clock.start();
    QVERIFY(app.waitForExit());
    m_saveMs = clock.elapsed();
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    m_new = current(app);
    QVERIFY2(otherFiles(app).isEmpty(), qPrintable(otherFiles(app).join(' ')));
    for (const auto& [name, bytes] : m_new) {
        QVERIFY2(bytes, qPrintable(name + " was not written"));
        QVERIFY2(readsBack(name, *bytes), qPrintable(name));
    }
    QVERIFY2(m_new["states1.dat"] != m_old["states1.dat"], "the save must change the large file");
    QFile f(log);
    QVERIFY(f.open(QIODevice::ReadOnly));
    m_operations = f.readAll().trimmed().split('\n');
    QVERIFY(m_operations.size() > 20);
}

void TestCrashConsistency::killsLeaveOldOrNewVersions()
{
    const int kills = qEnvironmentVariableIsSet("VORLA_CRASH_KILLS")
                          ? qEnvironmentVariableIntValue("VORLA_CRASH_KILLS")
                          : 20;
    auto* random = QRandomGenerator::global();
    AppRun app;
    int killed = 0, torn = 0, newer = 0, leftovers = 0;
    qint64 lostBytes = 0;
    QStringList faults;
    for (int i = 0; i < kills; ++i) {
        resetData(app, m_old);
        QStringList env = faultEnv(app);
        const bool atOperation = i % 2 == 0;
        QString moment;
        if (atOperation) {
            const auto op = random->bounded(qsizetype(1), m_operations.size() + 1);
            const bool after = random->bounded(2) == 1;
            env << QStringLiteral("VORLA_SHIM_KILL_AT=%1").arg(op)
                << QStringLiteral("VORLA_SHIM_KILL_AFTER=%1").arg(after ? 1 : 0);
            moment = QStringLiteral("%1 operation %2 (%3)")
                         .arg(after ? "after" : "before")
                         .arg(op)
                         .arg(QString::fromUtf8(m_operations[op - 1]));
        }
        qsizetype saveStart = -1;
        QVERIFY2(startAndEnd(app, env, &saveStart), app.output().right(900).constData());
        if (!atOperation) {
            QVERIFY2(saveStart >= 0, app.output().right(900).constData());
            const int delay = random->bounded(int(m_saveMs) + 1);
            moment = QStringLiteral("%1 ms into the save").arg(delay);
            // Not a wait for something to happen: the delay is the random moment of the kill.
            QTest::qWait(delay);
            app.kill(SIGKILL);
        }
        // Generous: the shim slows every write down, and CI machines are shared.
        QVERIFY2(app.waitForExit(30000), app.output().right(900).constData());
        // A run whose save ended before the moment chosen was not killed.
        if (app.exitStatus() == QProcess::CrashExit)
            ++killed;
        const Versions now = current(app);
        for (const QString& name : StateFiles) {
            const auto& bytes = now.at(name);
            if (bytes == m_new[name] && bytes != m_old[name])
                ++newer;
            if (bytes != m_old[name] && bytes != m_new[name]) {
                ++torn;
                lostBytes += m_new[name].value_or(QByteArray()).size();
                faults << QStringLiteral("%1 torn (%2 bytes), killed %3")
                              .arg(name)
                              .arg(bytes ? bytes->size() : -1)
                              .arg(moment);
            } else if (bytes && !readsBack(name, *bytes)) {
                faults << name + QStringLiteral(" does not read back");
            }
        }
        leftovers += int(otherFiles(app).size());
    }
    qInfo("crash consistency: %d runs, %d killed during the save, %d torn files, %lld lost "
          "bytes, %d files replaced, %d temporary files left by a kill",
          kills, killed, torn, lostBytes, newer, leftovers);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void TestCrashConsistency::killsDuringCopyLeaveNoPartialFile()
{
    QTemporaryDir base;
    const QString source = base.filePath(QStringLiteral("source"));
    const QString target = base.filePath(QStringLiteral("target"));
    QVERIFY(QDir().mkdir(source) && QDir().mkdir(target));
    QByteArray bytes(4 << 20, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7 / 5);
    {
        QFile file(source + QStringLiteral("/big"));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    }
    // Copies into the target are slowed down: 64 writes of 64 KiB, then a flush and a link.
    const QStringList slow = {QStringLiteral("LD_PRELOAD=") + QStringLiteral(FAULTSHIM_LIBRARY),
                              QStringLiteral("VORLA_SHIM_DIR=") + target,
                              QStringLiteral("VORLA_SHIM_WRITE_CHUNK=65536"),
                              QStringLiteral("VORLA_SHIM_WRITE_DELAY_US=2000")};
    AppRun app;
    app.writeData(QStringLiteral("settings.xml"), e2e::WideSettings);
    // Pane 2 shows the target, pane 1 the source; the file is copied and pasted into pane 2.
    const auto copyOnce = [&](const QStringList& env) {
        app.start(e2e::TraceOn + slow + env);
        const e2e::WindowId window = app.waitForWindow();
        QVERIFY2(window, app.output().constData());
        // The target may hold what an earlier run left.
        const AppRun::OpenedPanes panes = app.openPanes(window, target, -1, source, 1);
        QVERIFY2(panes.failure.isEmpty(), qPrintable(panes.failure));
        qsizetype pos = panes.pos;
        app.click(window, panes.origin1 + QPoint(40, 8));
        app.sendKeys(window, QStringLiteral("ctrl+c"));
        VERIFY_TRACE(pos, app, QStringLiteral("Clipboard copy 1 items"), pos);
        app.sendKeys(window, QStringLiteral("F1"));
        VERIFY_TRACE(pos, app, QStringLiteral("Active pane 2"), pos);
        app.sendKeys(window, QStringLiteral("ctrl+v"));
    };
    const auto targetNames = [&] {
        return QDir(target).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                      | QDir::NoDotAndDotDot);
    };

    auto* random = QRandomGenerator::global();
    int killed = 0, partial = 0, temporary = 0, complete = 0;
    for (int run = 0; run < 6; ++run) {
        const int op = random->bounded(1, 67);
        copyOnce({QStringLiteral("VORLA_SHIM_KILL_AT=%1").arg(op),
                  QStringLiteral("VORLA_SHIM_KILL_AFTER=%1").arg(run % 2)});
        if (QTest::currentTestFailed())
            return;
        // A copy that took fewer operations than the moment chosen ends, and so does the run.
        if (app.waitForOutput(
                [](const QByteArray& out) { return out.contains("File job 0 finished"); }, 30000))
            app.kill(SIGTERM);
        QVERIFY2(app.waitForExit(30000), app.output().right(900).constData());
        if (app.exitStatus() == QProcess::CrashExit)
            ++killed;
        // Under the real name only the whole file; beside it at most a temporary file.
        for (const QString& name : targetNames()) {
            if (name == QLatin1String("big")) {
                QFile file(target + QStringLiteral("/big"));
                QVERIFY(file.open(QIODevice::ReadOnly));
                if (file.readAll() == bytes)
                    ++complete;
                else
                    ++partial;
                file.close();
                QVERIFY(file.remove());
            } else {
                QVERIFY2(name.startsWith(QLatin1String(".vorla-"))
                             && name.endsWith(QLatin1String(".part")),
                         qPrintable(name));
                ++temporary;
                // As if it had been left long ago: the next copy into the folder takes it away.
                const timespec old[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
                QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(target + '/' + name).constData(),
                                     old, 0),
                         0);
            }
        }
    }
    qInfo("copy killed %d times: %d partial files under the real name, %d complete, %d "
          "temporary files left",
          killed, partial, complete, temporary);
    QCOMPARE(partial, 0);
    QVERIFY(killed > 0);

    // A copy that runs to its end leaves the file alone in the folder.
    copyOnce({});
    if (QTest::currentTestFailed())
        return;
    qsizetype pos = 0;
    VERIFY_TRACE(pos, app, QStringLiteral("File job copy succeeded: 1 done"), pos);
    QCOMPARE(targetNames(), QStringList{QStringLiteral("big")});
    app.kill(SIGTERM);
    QVERIFY(app.waitForExit());
}

void TestCrashConsistency::killBetweenLinkAndRenameLeavesNothingBehind()
{
    // The moment a kill leaves a named temporary file: it has been linked into the
    // folder and not yet renamed over the state file.
    qsizetype link = -1;
    for (qsizetype i = 0; i < m_operations.size() && link < 0; ++i)
        if (m_operations[i].startsWith("link ") && m_operations[i].contains("/settings.xml."))
            link = i + 1;
    QVERIFY2(link > 0, m_operations.join('\n').constData());

    AppRun app;
    resetData(app, m_old);
    QVERIFY(startAndEnd(app, faultEnv(app, {QStringLiteral("VORLA_SHIM_KILL_AT=%1").arg(link),
                                            QStringLiteral("VORLA_SHIM_KILL_AFTER=1")})));
    QVERIFY(app.waitForExit());
    QCOMPARE(app.exitStatus(), QProcess::CrashExit);
    QCOMPARE(app.readData("settings.xml"), *m_old["settings.xml"]);
    const QStringList left = otherFiles(app);
    QCOMPARE(left.size(), 1);
    QVERIFY(left.first().startsWith("settings.xml."));

    // The next run saves the file again and removes what the killed one left.
    QVERIFY(startAndEnd(app, e2e::TraceOn));
    QVERIFY(app.waitForExit());
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(otherFiles(app), QStringList());
    QCOMPARE(app.readData("settings.xml"), *m_new["settings.xml"]);
}

void TestCrashConsistency::injectedErrorsKeepOldFilesAndAreTold_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason");
    QTest::newRow("disk full while writing") << "write:ENOSPC"
                                             << "设备上没有空间";
    QTest::newRow("I/O error while writing") << "write:EIO"
                                             << "输入/输出错误";
    QTest::newRow("I/O error while flushing") << "fsync:EIO"
                                              << "输入/输出错误";
    QTest::newRow("disk full while renaming") << "rename:ENOSPC"
                                              << "设备上没有空间";
    QTest::newRow("I/O error while renaming") << "rename:EIO"
                                              << "输入/输出错误";
}

void TestCrashConsistency::injectedErrorsKeepOldFilesAndAreTold()
{
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    AppRun app;
    resetData(app, m_old);
    QVERIFY(startAndEnd(app, faultEnv(app, {QStringLiteral("VORLA_SHIM_FAIL=") + fault})));
    QVERIFY(app.waitForExit());
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(current(app), m_old);
    QCOMPARE(otherFiles(app), QStringList());
    // Ended by a signal, the program tells the save errors on its error output.
    const QString output = QString::fromUtf8(app.output());
    for (const QString& name : StateFiles) {
        const QString told =
            QStringLiteral("vorlafile: 无法创建文件 \"%1\"。%2").arg(app.dataFile(name), reason);
        QVERIFY2(output.contains(told), qPrintable(told + "\n---\n" + output.right(900)));
    }
}

VORLA_TEST_GUILESS_MAIN(TestCrashConsistency)
#include "tst_crashconsistency.moc"
