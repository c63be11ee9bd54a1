// The single-instance lock: one holder at a time, free again as soon as the holder ends
// however it ends, not kept by the programs the holder started, and a folder that cannot
// hold the lock does not keep the program from running.

#include "chrome/tmaxinstance.h"

#include "support/testmain.h"
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

class TestMaxInstance : public QObject {
    Q_OBJECT
private slots:
    void oneHolderAtATime();
    void killedHolderLeavesNoStaleLock();
    void startedProgramsDoNotKeepTheLock();
    void unusableFolderLetsTheProgramRun();
};

void TestMaxInstance::oneHolderAtATime()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    auto first = std::make_unique<TMaxInstance>(dir.path());
    QVERIFY(first->CheckInstance());
    QVERIFY(first->Acquired());
    QVERIFY(first->lockPath().startsWith(dir.path() + "/vorlafile-"));

    TMaxInstance second(dir.path());
    QVERIFY(!second.CheckInstance());
    QVERIFY(!second.Acquired());
    QVERIFY(second.error().isEmpty());

    first.reset();
    QVERIFY(second.CheckInstance());
    QVERIFY(second.Acquired());
}

void TestMaxInstance::killedHolderLeavesNoStaleLock()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString path;
    {
        TMaxInstance probe(dir.path());
        QVERIFY(probe.CheckInstance());
        path = probe.lockPath();
    }
    // Another process holds the same lock file and is killed without a chance to let go.
    QProcess holder;
    // The shell opens the file, locks it, and becomes "sleep", which holds the lock.
    holder.start(
        QStringLiteral("sh"),
        {QStringLiteral("-c"), QStringLiteral("exec 9>\"$0\"; flock -x 9; exec sleep 60"), path});
    QVERIFY(holder.waitForStarted());
    TMaxInstance mine(dir.path());
    QTRY_VERIFY(!mine.CheckInstance());
    ::kill(pid_t(holder.processId()), SIGKILL);
    QVERIFY(holder.waitForFinished());
    QVERIFY(mine.CheckInstance());
    QVERIFY(mine.Acquired());
}

void TestMaxInstance::startedProgramsDoNotKeepTheLock()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    auto first = std::make_unique<TMaxInstance>(dir.path());
    QVERIFY(first->CheckInstance());
    // A program started while the lock is held (a terminal, the updater) outlives it.
    QProcess child;
    child.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    QVERIFY(child.waitForStarted());
    first.reset();
    TMaxInstance next(dir.path());
    const bool acquired = next.CheckInstance();
    child.kill();
    child.waitForFinished();
    QVERIFY(acquired);
}

void TestMaxInstance::unusableFolderLetsTheProgramRun()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString notAFolder = dir.filePath(QStringLiteral("file"));
    QFile file(notAFolder);
    QVERIFY(file.open(QIODevice::WriteOnly));
    TMaxInstance limiter(notAFolder);
    QVERIFY(limiter.CheckInstance());
    QVERIFY(!limiter.Acquired());
    QVERIFY(!limiter.error().isEmpty());
}

VORLA_TEST_GUILESS_MAIN(TestMaxInstance)
#include "tst_maxinstance.moc"
