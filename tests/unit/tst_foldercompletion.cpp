// Folder names completing a typed path: what a folder offers, in what order, and that
// the reading, done on a thread of its own, never delivers an outdated answer nor holds
// whoever asked.

#include "shell/foldercompletion.h"
#include "shell/fsname.h"
#include "support/testdir.h"

#include "support/testmain.h"
#include <QDir>
#include <QSemaphore>
#include <QSignalSpy>
#include <QtTest>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Makes the entries described by "d:name" (folder), "f:name" (file) and
// "l:name>target" (symbolic link) under root.
void makeEntries(const QByteArray& root, const QList<QByteArray>& entries)
{
    // Each entry's first two characters pick the kind of entry and the rest is its name. An entry
    // with any other prefix is passed over without making anything.
    for (const QByteArray& entry : entries) {
        const QByteArray what = entry.mid(2);
        if (entry.startsWith("d:")) {
            // The name is joined to root as bytes and passed straight to the system call, so a
            // name that is not UTF-8 reaches the disk unchanged. "d:a/b" works only once "d:a" has
            // been made, which is why nested folders are listed parent first in the rows.
            QVERIFY(::mkdir((root + '/' + what).constData(), 0755) == 0);
        } else if (entry.startsWith("f:")) {
            // Opening with "wb" creates an empty file, or empties one that is already there.
            FILE* file = std::fopen((root + '/' + what).constData(), "wb");
            QVERIFY(file);
            std::fclose(file);
        } else if (entry.startsWith("l:")) {
            // For "l:link>real" the parts are "link" and "real". The target is stored as written,
            // so "real" is relative to the link's own folder and "/" points at the root folder.
            // symlink does not check its target, so a link to nothing or to itself can be made
            // too.
            const QList<QByteArray> parts = what.split('>');
            QVERIFY(::symlink(parts[1].constData(), (root + '/' + parts[0]).constData()) == 0);
        }
    }
}

// Takes the list by value and returns the sorted copy, so a reading can be compared in a fixed
// byte order whatever order the folder gave its entries in.
QList<QByteArray> sorted(QList<QByteArray> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

// A cancel flag that stays false, so direct calls to the reading function always read to the end.
const std::atomic<bool> notCancelled{false};

} // namespace

class TestFolderCompletion : public QObject {
    Q_OBJECT
private slots:
    void folderPart_data();
    void folderPart();
    void homeFolderPath();
    void readSubFolders_data();
    void readSubFolders();
    void completionsInNaturalOrder();
    void nameNotUtf8KeepsItsBytes();
    void requestDeliversTheFolder();
    void outdatedAnswerIgnored_data();
    void outdatedAnswerIgnored();
    void hungReadingHoldsNobody();
};

// Each row gives what was typed and the folder part expected from it. For an absolute or home path
// that is everything up to and including the last slash; inputs that name no folder to read give
// an empty string.
void TestFolderCompletion::folderPart_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");

    QTest::newRow("a name under the root") << "/us"
                                           << "/";
    QTest::newRow("the root") << "/"
                              << "/";
    QTest::newRow("a name in a folder") << "/usr/lo"
                                        << "/usr/";
    QTest::newRow("a folder with its slash") << "/usr/"
                                             << "/usr/";
    // The slashes are kept exactly as typed, so the folder part is always a prefix of the typed
    // text.
    QTest::newRow("doubled slashes kept as typed") << "/usr//lo"
                                                   << "/usr//";
    QTest::newRow("under the home folder") << "~/Doc"
                                           << "~/";
    // A lone tilde has no slash yet, so there is no folder part. "~root/x" names another user's
    // home, which also gives nothing.
    QTest::newRow("the home folder alone") << "~"
                                           << "";
    QTest::newRow("another user's home") << "~root/x"
                                         << "";
    QTest::newRow("relative") << "sub/x"
                              << "";
    QTest::newRow("empty") << ""
                           << "";
    // A name that begins with "::" gives no folder part.
    QTest::newRow("a virtual folder") << "::{20d04fe0-3aea-1069-a2d8-08002b30309d}"
                                      << "";
}

void TestFolderCompletion::folderPart()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QCOMPARE(FolderCompletion::folderPart(typed), expected);
}

// folderPath turns a folder part into the bytes to read. A leading "~/" becomes the home folder
// encoded with QFile::encodeName, while a tilde further in is kept as an ordinary folder name.
void TestFolderCompletion::homeFolderPath()
{
    QCOMPARE(FolderCompletion::folderPath(QStringLiteral("~/a/")),
             QFile::encodeName(QDir::homePath()) + "/a/");
    QCOMPARE(FolderCompletion::folderPath(QStringLiteral("/a/~/")), QByteArray("/a/~/"));
}

// Each row makes entries in a fresh temporary folder and reads a folder relative to it (an empty
// one means the temporary folder itself). The expected names are the sub-folders, compared after
// sorting.
void TestFolderCompletion::readSubFolders_data()
{
    QTest::addColumn<QList<QByteArray>>("entries");
    QTest::addColumn<QByteArray>("folder"); // read under the temporary folder
    QTest::addColumn<QList<QByteArray>>("expected");

    QTest::newRow("sub-folders") << QList<QByteArray>{"d:alpha", "d:beta"} << QByteArray()
                                 << QList<QByteArray>{"alpha", "beta"};
    QTest::newRow("files left out") << QList<QByteArray>{"d:alpha", "f:alfile", "f:.hiddenfile"}
                                    << QByteArray() << QList<QByteArray>{"alpha"};
    // Links count by what they point to: "link" and "far" both reach folders, so all three names
    // are expected.
    QTest::newRow("a link to a folder is a folder")
        << QList<QByteArray>{"d:real", "l:link>real", "l:far>/"} << QByteArray()
        << QList<QByteArray>{"far", "link", "real"};
    // "tofile" reaches a file, "dangling" reaches nothing and "loop" points at itself, so none of
    // them is a folder and the result is empty.
    QTest::newRow("links to a file and dangling links left out")
        << QList<QByteArray>{"f:file", "l:tofile>file", "l:dangling>nothing", "l:loop>loop"}
        << QByteArray() << QList<QByteArray>{};
    QTest::newRow("hidden folders offered")
        << QList<QByteArray>{"d:.config", "d:shown"} << QByteArray()
        << QList<QByteArray>{".config", "shown"};
    // One name is valid UTF-8 and the other is not. Both come back as the exact bytes on disk,
    // listed in the order sorted() gives, where 0xc3 comes before 0xe9.
    QTest::newRow("a name that is not UTF-8")
        << QList<QByteArray>{"d:caf\xe9", "d:caf\xc3\xa9"} << QByteArray()
        << QList<QByteArray>{"caf\xc3\xa9", "caf\xe9"};
    QTest::newRow("a folder further down") << QList<QByteArray>{"d:a", "d:a/b", "d:a/b/c"}
                                           << QByteArray("/a/b/") << QList<QByteArray>{"c"};
    // A folder that is missing, a file, or one that can't be opened gives an empty list, not an
    // error.
    QTest::newRow("a folder that does not exist")
        << QList<QByteArray>{"d:a"} << QByteArray("/nothing/") << QList<QByteArray>{};
    QTest::newRow("a file named as a folder")
        << QList<QByteArray>{"f:file"} << QByteArray("/file/") << QList<QByteArray>{};
    QTest::newRow("a folder that cannot be read")
        << QList<QByteArray>{"d:locked", "d:locked/inside"} << QByteArray("/locked/")
        << QList<QByteArray>{};
}

void TestFolderCompletion::readSubFolders()
{
    QFETCH(QList<QByteArray>, entries);
    QFETCH(QByteArray, folder);
    QFETCH(QList<QByteArray>, expected);
    TestDir dir;
    const QByteArray root = QFile::encodeName(dir.path());
    makeEntries(root, entries);
    // Root reads every folder: the locked one is read as nobody then.
    const bool locked = folder == "/locked/";
    const bool asNobody = locked && ::geteuid() == 0;
    if (locked) {
        ::chmod(root.constData(), 0755);
        ::chmod((root + "/locked").constData(), 0);
    }
    // The effective user is switched only around the read and switched back at once, before any
    // comparison can end the test.
    if (asNobody)
        QVERIFY(::seteuid(65534) == 0);
    const QList<QByteArray> found = FolderCompletion::readSubFolders(root + folder, notCancelled);
    if (asNobody)
        QVERIFY(::seteuid(0) == 0);
    // The mode is put back before the comparison so the temporary folder can be removed whatever
    // the result.
    if (locked)
        ::chmod((root + "/locked").constData(), 0755);
    QCOMPARE(sorted(found), expected);
}

// completions joins the folder part to each name and sorts naturally. Case is ignored and digit
// runs compare by value, so "B1" comes before "b2" and "b2" before "b10". The dotted name comes
// first here. The folder part is used as typed, so "~/" is not expanded.
void TestFolderCompletion::completionsInNaturalOrder()
{
    const QList<QByteArray> names{"b10", "B1", "b2", "a", ".cache", "Zeta"};
    QCOMPARE(FolderCompletion::completions(QStringLiteral("/x/"), names),
             QStringList({"/x/.cache", "/x/a", "/x/B1", "/x/b2", "/x/b10", "/x/Zeta"}));
    QCOMPARE(FolderCompletion::completions(QStringLiteral("~/"), {"b", "a"}),
             QStringList({"~/a", "~/b"}));
}

// A name that is not UTF-8 must survive the trip to a QString and back: encoding the completion
// gives the original bytes.
void TestFolderCompletion::nameNotUtf8KeepsItsBytes()
{
    const QByteArray name("caf\xe9");
    const QStringList found = FolderCompletion::completions(QStringLiteral("/x/"), {name});
    QCOMPARE(found.size(), 1);
    QCOMPARE(fsname::encode(found.first()), QByteArray("/x/") + name);
    // ... and a folder part holding such a name names the same folder again.
    TestDir dir;
    const QByteArray root = QFile::encodeName(dir.path());
    makeEntries(root, {"d:" + name, "d:" + name + "/inner"});
    // The folder part is made by decoding the bytes as they would be shown. folderPath must give
    // back the same bytes, and reading that path finds the one sub-folder inside.
    const QString part = fsname::decode(root + '/' + name + '/');
    QCOMPARE(FolderCompletion::folderPath(part), root + '/' + name + '/');
    QCOMPARE(FolderCompletion::readSubFolders(FolderCompletion::folderPath(part), notCancelled),
             QList<QByteArray>{"inner"});
}

// request reads the folder on another thread and answers with completionsReady, whose arguments
// are the folder part and its completions. The file is left out and the hidden folder is offered,
// sorted first.
void TestFolderCompletion::requestDeliversTheFolder()
{
    TestDir dir;
    const QByteArray root = QFile::encodeName(dir.path());
    makeEntries(root, {"d:alpha", "d:albatross", "f:alfile", "d:.hidden"});
    const QString part = dir.path() + QLatin1Char('/');

    FolderCompletion completion;
    QSignalSpy ready(&completion, &FolderCompletion::completionsReady);
    completion.request(part);
    // requestedFolder reports the pending folder part at once, before the answer comes.
    QCOMPARE(completion.requestedFolder(), part);
    // wait runs the event loop for up to five seconds, and that is what lets the queued answer
    // reach this thread.
    QVERIFY(ready.wait(5000));
    QCOMPARE(ready.count(), 1);
    QCOMPARE(ready[0][0].toString(), part);
    QCOMPARE(ready[0][1].toStringList(),
             QStringList({part + ".hidden", part + "albatross", part + "alpha"}));
}

// Three ways an older request is overtaken: its reading still runs, its answer is already posted
// but not taken, or it is cancelled with nothing newer after it.
void TestFolderCompletion::outdatedAnswerIgnored_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("the older reading still runs") << "running";
    QTest::newRow("the older answer is already on its way") << "posted";
    QTest::newRow("cancelled") << "cancelled";
}

void TestFolderCompletion::outdatedAnswerIgnored()
{
    QFETCH(QString, how);
    // Reading "/old/" waits for the test to let it go (or answers at once when the
    // answer is to be posted before the newer request); "/new/" answers at once.
    auto release = std::make_shared<QSemaphore>();
    auto finished = std::make_shared<QSemaphore>();
    const bool holdOld = how != QLatin1String("posted");
    // This constructor takes a reader in place of the disk. It gets the path as bytes and a cancel
    // flag, and its list becomes the names to complete. "/old/" blocks on release unless holdOld
    // is false, and every call releases finished once it is done.
    FolderCompletion completion([=](const QByteArray& path, const std::atomic<bool>&) {
        if (path == "/old/" && holdOld)
            release->acquire();
        finished->release();
        return QList<QByteArray>{path == "/old/" ? "o" : "n"};
    });
    QSignalSpy ready(&completion, &FolderCompletion::completionsReady);
    completion.request(QStringLiteral("/old/"));
    // In the "posted" case the old reading returns at once. finished proves it has returned, and
    // the sleep gives its answer time to be posted while this thread runs no event loop, so the
    // answer is still queued when the newer request comes.
    if (!holdOld) {
        // The older answer is posted, but not yet taken, when the newer request comes.
        QVERIFY(finished->tryAcquire(1, 5000));
        QThread::msleep(50);
    }
    if (how == QLatin1String("cancelled")) {
        // cancel drops the pending request: requestedFolder becomes empty and no answer is
        // expected.
        completion.cancel();
        QCOMPARE(completion.requestedFolder(), QString());
    } else {
        completion.request(QStringLiteral("/new/"));
        QVERIFY(ready.wait(5000));
    }
    // Lets the held old reading return, now that it has been overtaken. In the "posted" case
    // nothing waits on release, so this only raises its count.
    release->release();
    // The readings that have not yet been waited for end; a late answer has time to come.
    QVERIFY(finished->tryAcquire(how == QLatin1String("running") ? 2 : 1, 5000));
    // Runs the event loop so that a late answer from the old reading would be delivered, and
    // counted, before the checks.
    QTest::qWait(100);
    if (how == QLatin1String("cancelled")) {
        QCOMPARE(ready.count(), 0);
        return;
    }
    // Only the newer request answers, with "n" joined to "/new/"; the old "o" never shows.
    QCOMPARE(ready.count(), 1);
    QCOMPARE(ready[0][0].toString(), QStringLiteral("/new/"));
    QCOMPARE(ready[0][1].toStringList(), QStringList{"/new/n"});
}

void TestFolderCompletion::hungReadingHoldsNobody()
{
    // A folder on a dead mount: the reading never returns until the test lets it go.
    auto release = std::make_shared<QSemaphore>();
    auto finished = std::make_shared<QSemaphore>();
    // Made with new so it can be deleted while its reading is still blocked on release.
    auto* completion = new FolderCompletion([=](const QByteArray&, const std::atomic<bool>&) {
        release->acquire();
        finished->release();
        return QList<QByteArray>{"late"};
    });
    completion->request(QStringLiteral("/dead/"));
    bool delivered = false;
    // The flag is set by a lambda tied to this test object, so it outlives the completion and
    // would catch any answer that still came.
    connect(completion, &FolderCompletion::completionsReady, this, [&] { delivered = true; });
    // Gives the reading time to start and block before the deletion.
    QTest::qWait(20);
    delete completion; // returns although the reading hangs
    // The reading ends later and finds no one to answer: no crash, nothing delivered.
    release->release();
    // Waits until the reading has really returned, then runs the event loop so a late answer would
    // have its chance to arrive.
    QVERIFY(finished->tryAcquire(1, 5000));
    QTest::qWait(100);
    QVERIFY(!delivered);
}

VORLA_TEST_GUILESS_MAIN(TestFolderCompletion)
#include "tst_foldercompletion.moc"
