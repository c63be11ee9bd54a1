// Folders that other programs ask for: command-line arguments to URIs, URIs to folders,
// and the tabs that arguments and the file-manager interface's calls become.

#include "shell/folderrequests.h"
#include "shell/fsname.h"

#include "support/testmain.h"
#include <QtTest>

using namespace folderrequests;

namespace {

// Decodes each byte name in the selection through fsname::decode, so the checks below can compare
// against plain QStringList literals.
QStringList selected(const FolderToShow& f)
{
    QStringList names;
    for (const QByteArray& n : f.select)
        names << fsname::decode(n);
    return names;
}

} // namespace

class TestFolderRequests : public QObject {
    Q_OBJECT
private slots:
    void arguments_data();
    void arguments();
    void uris_data();
    void uris();
    void bytesSurviveTheTrip();
    void openingLooksAtTheFiles();
    void itemsAreGroupedByFolder();
};

// Each row maps one raw command-line argument to the URI that uriFromArgument should give when the
// working directory is "/work/here".
void TestFolderRequests::arguments_data()
{
    QTest::addColumn<QByteArray>("argument");
    QTest::addColumn<QString>("uri");
    QTest::newRow("absolute") << QByteArray("/srv/data") << "file:///srv/data";
    // A relative name is joined to the working directory passed as the second argument of
    // uriFromArgument.
    QTest::newRow("relative") << QByteArray("sub/dir") << "file:///work/here/sub/dir";
    // "/work/here/../x/./y/" is normalized: ".." removes "here", "." is dropped, and so is the
    // trailing slash, which leaves "/work/x/y".
    QTest::newRow("dot dot") << QByteArray("../x/./y/") << "file:///work/x/y";
    // Arguments are names: nothing that looks like an option is one.
    QTest::newRow("--help") << QByteArray("--help") << "file:///work/here/--help";
    QTest::newRow("-style") << QByteArray("-style") << "file:///work/here/-style";
    // Characters with a meaning in URIs are percent-encoded: the space becomes %20 and the percent
    // sign becomes %25.
    QTest::newRow("space and percent") << QByteArray("/a b/100%") << "file:///a%20b/100%25";
    // A file URI that is already encoded keeps its encoding, and only its trailing slash is
    // removed.
    QTest::newRow("file uri") << QByteArray("file:///tmp/a%20b/") << "file:///tmp/a%20b";
    QTest::newRow("file uri localhost") << QByteArray("file://localhost/tmp") << "file:///tmp";
    QTest::newRow("file uri one slash") << QByteArray("file:/tmp") << "file:///tmp";
    QTest::newRow("file uri unencoded utf-8")
        << QByteArray("file:///tmp/文件") << "file:///tmp/%E6%96%87%E4%BB%B6";
    // 0xE9 on its own is not valid UTF-8, so it is encoded as the single byte %E9 and is not read
    // as a character.
    QTest::newRow("file uri raw bytes")
        << QByteArray("file:///tmp/caf\xe9 x") << "file:///tmp/caf%E9%20x";
    QTest::newRow("trash") << QByteArray("trash:///") << "trash:///";
    // Another machine's files or another scheme: handed on as given, and refused there.
    QTest::newRow("remote host") << QByteArray("file://far.example/tmp")
                                 << "file://far.example/tmp";
    QTest::newRow("sftp") << QByteArray("sftp://host/home") << "sftp://host/home";
    // A colon after a one-letter prefix does not make a scheme here, so the name stays relative
    // and the colon is encoded as %3A.
    QTest::newRow("a name with a colon") << QByteArray("a:b") << "file:///work/here/a%3Ab";
    // An empty argument gives a null QString, not the working directory.
    QTest::newRow("empty") << QByteArray() << QString();
}

void TestFolderRequests::arguments()
{
    QFETCH(QByteArray, argument);
    QFETCH(QString, uri);
    QCOMPARE(uriFromArgument(argument, "/work/here"), uri);
}

void TestFolderRequests::uris_data()
{
    QTest::addColumn<QString>("uri");
    QTest::addColumn<QString>("parsingName"); // empty: no folder
    QTest::newRow("plain") << "file:///home/user"
                           << "/home/user";
    QTest::newRow("root") << "file:///"
                          << "/";
    // A host that matches this machine's host name is treated as local, so the URI gives a folder
    // just as an empty host does.
    QTest::newRow("this machine")
        << QStringLiteral("file://%1/etc").arg(QSysInfo::machineHostName()) << "/etc";
    // %2F is decoded to an ordinary slash, so "a%2Fb" names the nested path /a/b and not one entry
    // whose name contains a slash.
    QTest::newRow("encoded slash is a separator") << "file:///a%2Fb"
                                                  << "/a/b";
    QTest::newRow("trash") << "trash:///" << shellnames::trashPath();
    QTest::newRow("a folder in the trash") << "trash:///x" << QString();
    QTest::newRow("remote") << "file://far.example/etc" << QString();
    QTest::newRow("http") << "http://example.org/" << QString();
    // "file:etc" has no absolute path, so it gives no folder.
    QTest::newRow("relative") << "file:etc" << QString();
    QTest::newRow("not a uri") << "/etc" << QString();
}

void TestFolderRequests::uris()
{
    QFETCH(QString, uri);
    QFETCH(QString, parsingName);
    QCOMPARE(folderFromUri(uri).parsingName(), parsingName);
}

void TestFolderRequests::bytesSurviveTheTrip()
{
    // This path mixes a byte that is not UTF-8, a space, two control characters, and "%#?", which
    // all have a meaning inside a URI.
    const QByteArray path("/tmp/caf\xe9 \x01\n%#?");
    const QString uri = uriFromPath(path);
    // Every character must fall between 0x21 and 0x7e, which shows that spaces, control bytes and
    // non-ASCII bytes all came out percent-encoded.
    for (QChar c : uri)
        QVERIFY2(c.unicode() > 0x20 && c.unicode() < 0x7f, qPrintable(uri));
    // The round trip must give back the exact original bytes, including the 0xE9 byte and the
    // newline.
    QCOMPARE(folderFromUri(uri).path(), path);
    // An absolute argument must give the same URI that uriFromPath gives for that path.
    QCOMPARE(uriFromArgument(path, "/"), uri);
}

void TestFolderRequests::openingLooksAtTheFiles()
{
    QTemporaryDir dir;
    const QByteArray root = QFile::encodeName(dir.path());
    QVERIFY(QDir().mkdir(dir.filePath(QStringLiteral("folder"))));
    QFile file(dir.filePath(QStringLiteral("file.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    const FolderRequest request = foldersToOpen({
        uriFromPath(root + "/folder"),
        uriFromPath(root + "/file.txt"),
        uriFromPath(root + "/missing"),
        QStringLiteral("trash:///"),
        QStringLiteral("sftp://host/x"),
    });
    // Five URIs yield three folders: the folder itself, the parent of the file, and the trash. The
    // missing path and the sftp URI are not opened.
    QCOMPARE(request.folders.size(), 3);
    QCOMPARE(request.folders.at(0), (FolderToShow{ShellFolder::fromPath(root + "/folder"), {}}));
    // A file opens its folder, with it selected.
    QCOMPARE(request.folders.at(1), (FolderToShow{ShellFolder::fromPath(root), {"file.txt"}}));
    QCOMPARE(request.folders.at(2), (FolderToShow{ShellFolder::trash(), {}}));
    // The missing entry is reported as a local path built from dir.path(), while the sftp entry is
    // reported as the URI it was given.
    QCOMPARE(request.unusable, QStringList({dir.path() + QStringLiteral("/missing"),
                                            QStringLiteral("sftp://host/x")}));
}

void TestFolderRequests::itemsAreGroupedByFolder()
{
    // "/a/one" appears twice, and "/b/two" comes between the items of /a, so this list tests both
    // duplicates and grouping out of order.
    const FolderRequest request = foldersOfItems({
        QStringLiteral("file:///a/one"),
        QStringLiteral("file:///b/two"),
        QStringLiteral("file:///a/three"),
        QStringLiteral("file:///a/one"),
        QStringLiteral("file:///"),
        QStringLiteral("file:///top"),
        QStringLiteral("ftp://x/y"),
    });
    // Folders keep the order in which each was first seen: /a, then /b, then the root.
    QCOMPARE(request.folders.size(), 3);
    QCOMPARE(request.folders.at(0).folder.parsingName(), QStringLiteral("/a"));
    // The repeated "one" is selected only once, and "three" joins the group for /a even though
    // "/b/two" came before it.
    QCOMPARE(selected(request.folders.at(0)), QStringList({"one", "three"}));
    QCOMPARE(request.folders.at(1).folder.parsingName(), QStringLiteral("/b"));
    QCOMPARE(selected(request.folders.at(1)), QStringList({"two"}));
    // The root opens itself, and the items just below it go with it.
    QCOMPARE(request.folders.at(2).folder.parsingName(), QStringLiteral("/"));
    QCOMPARE(selected(request.folders.at(2)), QStringList({"top"}));
    // ftp is the only unusable scheme in the list, and it is reported as given.
    QCOMPARE(request.unusable, QStringList({"ftp://x/y"}));
}

VORLA_TEST_GUILESS_MAIN(TestFolderRequests)
#include "tst_folderrequests.moc"
