// Atomic saving of state files under faults: the system's reason in the message, the
// old file whole after any failed step, the folder flushed after the rename, and the
// leftovers of killed saves removed. Run with the fault library preloaded (ctest does).

#include "stores/atomicfile.h"

#include "support/testmain.h"
#include <QtTest>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Looks up the symbol across everything loaded into the process. It resolves when the fault
// library is preloaded, which init checks before each test.
bool shimLoaded()
{
    return dlsym(RTLD_DEFAULT, "vorla_faultshim_loaded") != nullptr;
}

QByteArray contentOf(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened yields "<unreadable>" rather than an empty array, so it never
    // passes for empty or expected content.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Environment variables of the fault library for one test, cleared when it ends.
class Faults {
public:
    // The folder under test goes in through set, so it is unset with the other variables when the
    // object ends.
    explicit Faults(const QString& dir) { set("VORLA_SHIM_DIR", dir.toUtf8()); }
    ~Faults()
    {
        for (const QByteArray& name : std::as_const(m_names))
            qunsetenv(name.constData());
    }
    void set(const QByteArray& name, const QByteArray& value)
    {
        qputenv(name.constData(), value);
        m_names << name;
    }

private:
    QList<QByteArray> m_names;
};

QStringList filesIn(const QString& dir)
{
    // Hidden and system entries count too, and names come sorted, so a comparison with a fixed
    // list catches any leftover file.
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

class TestAtomicFile : public QObject {
    Q_OBJECT
private slots:
    void init();
    void failedStepKeepsOldFileAndTellsReason_data();
    void failedStepKeepsOldFileAndTellsReason();
    void folderIsFlushedAfterRename();
    void failedFolderFlushIsTold();
    void shortWritesAreCompleted();
    void replacementKeepsModeAndLink();
    void staleTemporaryFilesAreRemoved();
    void reasonsAreChinese();
};

void TestAtomicFile::init()
{
    // Every test function, reasonsAreChinese included, is skipped rather than failed when the
    // symbol is missing.
    if (!shimLoaded())
        QSKIP("needs the fault library preloaded: run through ctest");
}

void TestAtomicFile::failedStepKeepsOldFileAndTellsReason_data()
{
    QTest::addColumn<QByteArray>("fault");
    QTest::addColumn<QString>("reason");
    // Each fault is the failing call and the errno name joined by a colon. reason is the system
    // text expected after the sentence that names the file.
    QTest::newRow("disk full while writing") << QByteArray("write:ENOSPC") << "设备上没有空间";
    QTest::newRow("I/O error while writing") << QByteArray("write:EIO") << "输入/输出错误";
    QTest::newRow("I/O error while flushing") << QByteArray("fsync:EIO") << "输入/输出错误";
    QTest::newRow("disk full while linking") << QByteArray("link:ENOSPC") << "设备上没有空间";
    QTest::newRow("I/O error while renaming") << QByteArray("rename:EIO") << "输入/输出错误";
    QTest::newRow("quota while renaming") << QByteArray("rename:EDQUOT") << "超出磁盘限额";
}

void TestAtomicFile::failedStepKeepsOldFileAndTellsReason()
{
    QFETCH(QByteArray, fault);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath("state.xml");
    // Saved before Faults exists, so this write succeeds and leaves the content that every failed
    // save must keep.
    writeFileAtomically(path, "old version");
    Faults faults(dir.path());
    faults.set("VORLA_SHIM_FAIL", fault);
    QString message;
    try {
        writeFileAtomically(path, QByteArray(100000, 'n'));
    } catch (const FileError& e) {
        message = e.message();
    }
    // If no FileError is thrown, message stays empty and this comparison fails.
    QCOMPARE(message, QStringLiteral("无法创建文件 \"%1\"。%2").arg(path, reason));
    QCOMPARE(contentOf(path), QByteArray("old version"));
    QCOMPARE(filesIn(dir.path()), QStringList{"state.xml"});
}

void TestAtomicFile::folderIsFlushedAfterRename()
{
    QTemporaryDir dir, logDir;
    const QString path = dir.filePath("state.xml");
    const QString log = logDir.filePath("operations");
    Faults faults(dir.path());
    faults.set("VORLA_SHIM_LOG", log.toUtf8());
    writeFileAtomically(path, "new");
    // Each log line is one operation. The test wants a rename whose last word is the target path
    // and, after it, a dirsync of the target's folder.
    const QList<QByteArray> ops = contentOf(log).split('\n');
    qsizetype renamed = -1, flushed = -1;
    for (qsizetype i = 0; i < ops.size(); ++i) {
        if (ops[i].startsWith("rename ") && ops[i].endsWith(' ' + QFile::encodeName(path)))
            renamed = i;
        if (ops[i] == "dirsync " + QFile::encodeName(dir.path()))
            flushed = i;
    }
    QVERIFY2(renamed >= 0, contentOf(log).constData());
    // The last match of each is kept. A missing dirsync leaves flushed at -1, which also fails
    // this check.
    QVERIFY2(flushed > renamed, contentOf(log).constData());
}

void TestAtomicFile::failedFolderFlushIsTold()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("state.xml");
    Faults faults(dir.path());
    faults.set("VORLA_SHIM_FAIL", "dirsync:EIO");
    // A failed flush of the folder still makes the save throw, and afterwards only the state file
    // is there.
    QVERIFY_THROWS_EXCEPTION(FileError, writeFileAtomically(path, "new"));
    QCOMPARE(filesIn(dir.path()), QStringList{"state.xml"});
}

void TestAtomicFile::shortWritesAreCompleted()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("state.dat");
    Faults faults(dir.path());
    // The 1000 numbers and commas come to 3890 bytes (10 one-digit, 90 two-digit and 900
    // three-digit numbers). With 7-byte chunks asked for, the save needs hundreds of writes and
    // must keep writing until every byte is written.
    faults.set("VORLA_SHIM_WRITE_CHUNK", "7");
    QByteArray data;
    for (int i = 0; i < 1000; ++i)
        data += QByteArray::number(i) + ',';
    writeFileAtomically(path, data);
    QCOMPARE(contentOf(path), data);
}

void TestAtomicFile::replacementKeepsModeAndLink()
{
    QTemporaryDir dir;
    const QString target = dir.filePath("real.xml");
    const QString link = dir.filePath("state.xml");
    writeFileAtomically(target, "old");
    // The target is set to 0600 before the link exists. Saving through the link must write the
    // target, keep that mode and leave state.xml a link.
    QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QVERIFY(QFile::link(target, link));
    writeFileAtomically(link, "new");
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(contentOf(target), QByteArray("new"));
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(target).constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, 0600u);
    QCOMPARE(filesIn(dir.path()), QStringList({"real.xml", "state.xml"}));
}

void TestAtomicFile::staleTemporaryFilesAreRemoved()
{
    QTemporaryDir dir;
    auto make = [&](const QString& name) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("partial");
    };
    const QString path = dir.filePath("settings.xml");
    make("settings.xml");
    make("settings.xml.Ab12Cd");  // left by a killed save
    make("settings.xml.Xy34Zw");  // a save that is still going on holds it
    make("settings.xml.backup1"); // not our pattern
    make("settings.xml.Ab-2Cd");
    make("prefs.xml.Qq11Ww"); // not a file we were asked about
    // A folder whose name is shaped like the temporaries must survive, as the last check confirms.
    QVERIFY(QDir(dir.path()).mkdir("settings.xml.Dd55Ee"));

    const int held =
        ::open(QFile::encodeName(dir.filePath("settings.xml.Xy34Zw")).constData(), O_RDONLY);
    QVERIFY(held >= 0);
    // flock locks belong to the open file description, so this lock blocks a lock through another
    // descriptor even in the same process. removeStaleTemporaryFiles must leave that file alone,
    // so it removes Ab12Cd only and returns 1.
    QCOMPARE(::flock(held, LOCK_EX), 0);
    QCOMPARE(removeStaleTemporaryFiles({path}), 1);
    QCOMPARE(filesIn(dir.path()),
             QStringList({"prefs.xml.Qq11Ww", "settings.xml", "settings.xml.Ab-2Cd",
                          "settings.xml.Xy34Zw", "settings.xml.backup1"}));
    ::close(held);

    // Once the save holding it is gone, the next save of the file removes it.
    writeFileAtomically(path, "whole");
    // With the lock dropped, the save removes Xy34Zw too. The look-alike names and the other
    // file's temporary stay.
    QCOMPARE(filesIn(dir.path()), QStringList({"prefs.xml.Qq11Ww", "settings.xml",
                                               "settings.xml.Ab-2Cd", "settings.xml.backup1"}));
    QCOMPARE(contentOf(path), QByteArray("whole"));
    QVERIFY(QFileInfo(dir.filePath("settings.xml.Dd55Ee")).isDir());
}

void TestAtomicFile::reasonsAreChinese()
{
    QCOMPARE(systemErrorText(EIO), QStringLiteral("输入/输出错误"));
    QCOMPARE(systemErrorText(ENOSPC), QStringLiteral("设备上没有空间"));
    QCOMPARE(systemErrorText(EACCES), QStringLiteral("权限不够"));
    // For an error number whose text is not fixed here, the text must at least contain the number.
    QVERIFY(systemErrorText(EHWPOISON).contains(QString::number(EHWPOISON)));
}

VORLA_TEST_GUILESS_MAIN(TestAtomicFile)
#include "tst_atomicfile.moc"
