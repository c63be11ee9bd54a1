// File names as bytes, atomic replacement of state files, and the data folder.

#include "base/datafolder.h"
#include "shell/fsname.h"
#include "stores/atomicfile.h"

#include "support/testmain.h"
#include <QtTest>
#include <sys/stat.h>

class TestFiles : public QObject {
    Q_OBJECT
private slots:
    void namesRoundTrip_data();
    void namesRoundTrip();
    void atomicWriteReplacesWhole();
    void failedWriteKeepsOldFile();
    void dataFolderBesideExecutableOrPerUser();
};

void TestFiles::namesRoundTrip_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    // Each row gives raw name bytes and the string shown for them. Decoding and then encoding must
    // always give the bytes back.
    QTest::newRow("ascii") << QByteArray("plain.txt") << "plain.txt";
    QTest::newRow("utf-8") << QByteArray("我的电脑 ü 😀") << "我的电脑 ü 😀";
    // The stray byte is shown as U+FFFD, yet encode(decode()) restores it. decode must therefore
    // keep the byte in a form encode can reverse, while display replaces it.
    QTest::newRow("latin-1 byte") << QByteArray("caf\xe9.txt") << "caf\uFFFD.txt";
    // The first two bytes of a three-byte sequence, with nothing after them, are each replaced on
    // their own.
    QTest::newRow("truncated sequence") << QByteArray("a\xe6\x88") << "a\uFFFD\uFFFD";
    // Five bytes give five replacements: overlong and surrogate encodings are rejected one byte at
    // a time.
    QTest::newRow("overlong and surrogate forms")
        << QByteArray("\xc0\xaf\xed\xa0\x80") << QString(5, QChar(0xFFFD));
    QTest::newRow("lone continuation bytes") << QByteArray("\x80\xbf") << "\uFFFD\uFFFD";
    // Control characters are drawn as their symbols, so a name stays on one line.
    QTest::newRow("newline") << QByteArray("two\nlines") << "two\u240Alines";
    // Each C0 control is drawn as the control picture at U+2400 plus its code, and DEL as U+2421.
    // For example, tab (0x09) becomes U+2409 and escape (0x1B) becomes U+241B, so terminal escapes
    // cannot act.
    QTest::newRow("tab, CR, escape, DEL")
        << QByteArray("a\tb\rc\x1b[31md\x7f") << "a\u2409b\u240Dc\u241B[31md\u2421";
    QTest::newRow("control beside a stray byte") << QByteArray("\x01\xff") << "\u2401\uFFFD";
    // All three multi-byte line breaks here are drawn as the same newline symbol, U+2424.
    QTest::newRow("other line breaks") << QByteArray("a\xc2\x85"
                                                     "b\xe2\x80\xa8"
                                                     "c\xe2\x80\xa9"
                                                     "d")
                                       << "a\u2424b\u2424c\u2424d";
}

void TestFiles::namesRoundTrip()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    const QString text = fsname::decode(bytes);
    QCOMPARE(fsname::encode(text), bytes);
    // Display from the decoded text and display straight from the bytes must agree.
    QCOMPARE(fsname::display(text), shown);
    QCOMPARE(fsname::displayBytes(bytes), shown);
}

void TestFiles::atomicWriteReplacesWhole()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("state.xml");
    // The longer content is written first, so any leftover tail of it in the file would show up in
    // the read below.
    writeFileAtomically(path, "first version, longer than the second");
    writeFileAtomically(path, "second");
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("second"));
    // Hidden is included so that any temporary file left behind, even one named with a leading
    // dot, fails the check.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"state.xml"}));
}

void TestFiles::failedWriteKeepsOldFile()
{
    // Root ignores the folder's permission bits, so the write cannot be made to fail.
    if (geteuid() == 0)
        QSKIP("root may write into a read-only folder");
    QTemporaryDir dir;
    const QString path = dir.filePath("state.xml");
    writeFileAtomically(path, "old");
    // With owner read and execute only, the existing file can still be read, but no file can be
    // created in the folder. The replacing write therefore cannot make its new file.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    bool thrown = false;
    try {
        writeFileAtomically(path, "new");
    } catch (const FileError& e) {
        thrown = true;
        // The error message quotes the full path.
        QVERIFY(e.message().contains("\"" + path + "\""));
    }
    // Write permission is restored before any check, because a failing QVERIFY returns early, and
    // QTemporaryDir must still be able to remove the folder.
    QFile::setPermissions(dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(thrown);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("old"));
}

void TestFiles::dataFolderBesideExecutableOrPerUser()
{
    QTemporaryDir exeDir, config;
    // The folder beside the executable is returned with a trailing slash and is created on the
    // spot.
    QCOMPARE(resolveDataFolder(exeDir.path()), exeDir.path() + "/data/");
    QVERIFY(QFileInfo(exeDir.path() + "/data").isDir());

    // A folder beside the executable that cannot be made: fall back to the per-user one.
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    const QString blocked = exeDir.filePath("blocked");
    QFile file(blocked);
    // blocked is a plain file, so resolveDataFolder cannot create blocked/data and must use the
    // per-user folder.
    QVERIFY(file.open(QIODevice::WriteOnly)); // a file where the executable's folder would be
    QCOMPARE(resolveDataFolder(blocked), config.path() + "/vorlafile/data/");
    QVERIFY(QFileInfo(config.path() + "/vorlafile/data").isDir());

    // An installed copy keeps no state beside itself, even where it could write there.
    QTemporaryDir prefix;
    QVERIFY(QDir(prefix.path()).mkpath("bin") && QDir(prefix.path()).mkpath("share/applications"));
    // Without the desktop entry, bin still counts as a writable place and gets bin/data/. That
    // folder is removed afterwards, so the final existence check means something.
    QCOMPARE(resolveDataFolder(prefix.filePath("bin")), prefix.filePath("bin/data/"));
    QVERIFY(QDir(prefix.filePath("bin")).rmdir("data"));
    // A desktop entry under the prefix's share/applications marks the executable as installed,
    // which moves state to the per-user folder.
    QFile entry(prefix.filePath("share/applications/vorlafile.desktop"));
    QVERIFY(entry.open(QIODevice::WriteOnly));
    entry.close();
    QCOMPARE(resolveDataFolder(prefix.filePath("bin")), config.path() + "/vorlafile/data/");
    QVERIFY(!QFileInfo::exists(prefix.filePath("bin/data")));

    // in() appends each state file name to the given folder, which already ends in a slash.
    const StateFilePaths p = StateFilePaths::in("/d/");
    QCOMPARE(p.settings, QStringLiteral("/d/settings.xml"));
    QCOMPARE(p.states2, QStringLiteral("/d/states2.dat"));
}

VORLA_TEST_GUILESS_MAIN(TestFiles)
#include "tst_files.moc"
