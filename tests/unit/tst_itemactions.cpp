// Renaming on disk: names are bytes, an existing item is never replaced, and every
// refusal says why.

#include "shell/fsname.h"
#include "shell/itemactions.h"
#include "support/testdir.h"

#include "support/testmain.h"
#include <QtTest>
#include <cstdio>
#include <sys/stat.h>

namespace {

// Paths are raw bytes handed to fopen, so names that are not UTF-8, such as caf\xe9, can be made.
void putFile(const QByteArray& path, const QByteArray& content)
{
    FILE* f = std::fopen(path.constData(), "wb");
    std::fwrite(content.constData(), 1, content.size(), f);
    std::fclose(f);
}

// Reads the whole file in 256-byte pieces; a file that cannot be opened gives an empty array,
// which never equals "content".
QByteArray fileBytes(const QByteArray& path)
{
    QByteArray data;
    if (FILE* f = std::fopen(path.constData(), "rb")) {
        char buffer[256];
        while (size_t n = std::fread(buffer, 1, sizeof buffer, f))
            data.append(buffer, qsizetype(n));
        std::fclose(f);
    }
    return data;
}

// lstat finds the entry itself, so a symbolic link counts even if its target is gone.
bool exists(const QByteArray& path)
{
    struct stat st;
    return ::lstat(path.constData(), &st) == 0;
}

} // namespace

class TestItemActions : public QObject {
    Q_OBJECT
private slots:
    void rename_data();
    void rename();
};

void TestItemActions::rename_data()
{
    QTest::addColumn<QByteArray>("oldName");
    QTest::addColumn<QString>("newName");
    QTest::addColumn<QByteArray>("expectedName"); // empty: refused, nothing changes
    QTest::addColumn<QString>("messagePart");

    QTest::newRow("plain") << QByteArray("a.txt") << "b.txt" << QByteArray("b.txt") << QString();
    QTest::newRow("chinese") << QByteArray("a.txt") << "文件.txt" << QByteArray("文件.txt")
                             << QString();
    QTest::newRow("same name") << QByteArray("a.txt") << "a.txt" << QByteArray("a.txt")
                               << QString();
    QTest::newRow("not utf-8 source")
        << QByteArray("caf\xe9") << "cafe" << QByteArray("cafe") << QString();
    QTest::newRow("keeps stray bytes of the new name")
        << QByteArray("a.txt") << fsname::decode("x\xff") << QByteArray("x\xff") << QString();
    QTest::newRow("taken by a file") << QByteArray("a.txt") << "taken" << QByteArray() << "已存在";
    QTest::newRow("taken by a folder")
        << QByteArray("a.txt") << "folder" << QByteArray() << "已存在";
    QTest::newRow("empty") << QByteArray("a.txt") << "" << QByteArray() << "不能为空";
    QTest::newRow("slash") << QByteArray("a.txt") << "x/y" << QByteArray() << "/";
    QTest::newRow("dot dot") << QByteArray("a.txt") << ".." << QByteArray() << "..";
    // No file named "gone" is made, so the rename has nothing to move.
    QTest::newRow("vanished") << QByteArray("gone") << "new" << QByteArray() << "无法重命名";
}

void TestItemActions::rename()
{
    QFETCH(QByteArray, oldName);
    QFETCH(QString, newName);
    QFETCH(QByteArray, expectedName);
    QFETCH(QString, messagePart);

    TestDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    if (oldName != "gone")
        putFile(folder + '/' + oldName, "content");
    // A file and a folder are made for every row, so the refusals for a name that is already taken
    // have something to collide with.
    putFile(folder + "/taken", "other");
    ::mkdir((folder + "/folder").constData(), 0755);

    // An empty message means the rename happened; any other message is the refusal.
    const QString message = renameItem(folder, oldName, newName);
    // Refused: the message says why, and the old file, the taken file and the folder are all as
    // they were.
    if (expectedName.isEmpty()) {
        QVERIFY2(message.contains(messagePart), qPrintable(message));
        if (oldName != "gone")
            QCOMPARE(fileBytes(folder + '/' + oldName), QByteArray("content"));
        QCOMPARE(fileBytes(folder + "/taken"), QByteArray("other"));
        QVERIFY(exists(folder + "/folder"));
        return;
    }
    QVERIFY2(message.isEmpty(), qPrintable(message));
    QCOMPARE(fileBytes(folder + '/' + expectedName), QByteArray("content"));
    // In the "same name" row the old and new names match, so the old name must still exist.
    if (expectedName != oldName)
        QVERIFY(!exists(folder + '/' + oldName));
}

VORLA_TEST_GUILESS_MAIN(TestItemActions)
#include "tst_itemactions.moc"
