// The places of the drive bar, and what the launcher bar's buttons stand for and
// start, on real files in a temporary folder.

#include "chrome/driveplaces.h"
#include "chrome/launcheritem.h"
#include "shell/changenotifier.h"
#include "shell/foldermodel.h"
#include "shell/mountwatcher.h"

#include "support/testmain.h"
#include <QtTest>
#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>

namespace {

// Builds the ComputerItem that drivePlaces takes for one volume, from a mount point, a caption and
// the two flags; isHome is not set here, so a test that needs a home place sets it on the result,
// as drivePlacesInOrder does.
ComputerItem volume(const char* mountPoint, const QString& caption, bool removable = false,
                    bool network = false)
{
    ComputerItem item;
    item.folder = ShellFolder::fromPath(mountPoint);
    item.caption = caption;
    item.isRemovable = removable;
    item.isNetwork = network;
    return item;
}

// Returns the path encoded for the file system, or an empty array when the file cannot be opened;
// describedItems checks that with isEmpty, and desktopEntryGetsDroppedFiles puts the returned
// bytes straight into an Exec line.
QByteArray createFile(const QString& path, const QByteArray& bytes, bool executable = false)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(bytes);
    f.close();
    // Only the owner's execute bit is added, on top of the permissions the new file already has.
    if (executable)
        f.setPermissions(f.permissions() | QFile::ExeOwner);
    return QFile::encodeName(path);
}

// Turns a path into the ItemIdList form that describeLauncherItem takes; missingItemIsTold passes
// it a path that does not exist.
ItemIdList listOf(const QString& path)
{
    return ShellFolder::fromPath(QFile::encodeName(path)).idList();
}

// A script that writes its arguments, one a line, to the file out (and the folder it
// was started in, first).
QByteArray argumentWriter(const QString& out)
{
    // The script writes everything to out.tmp and only then renames it to out, so out appears
    // complete: the tests wait for out to exist and read it at once, and a half-written file would
    // give too few lines. The first line is the working folder from pwd, then each argument as
    // printf '%s\n' prints it, one a line.
    return "#!/bin/sh\npwd > '" + QFile::encodeName(out)
           + ".tmp'\nfor a in \"$@\"; do printf '%s\\n' "
             "\"$a\"; done >> '"
           + QFile::encodeName(out) + ".tmp'\nmv '" + QFile::encodeName(out) + ".tmp' '"
           + QFile::encodeName(out) + "'\n";
}

// Empty parts are skipped, so the final newline adds no entry; a file that cannot be opened gives
// an empty list.
QStringList linesOf(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

// QtTest runs the private slots in the order declared here, and each _data slot feeds the slot of
// the same name once per row.
class TestLauncher : public QObject {
    Q_OBJECT
private slots:
    void drivePlacesInOrder();
    void drivePlaceCaptions_data();
    void drivePlaceCaptions();
    void describedItems_data();
    void describedItems();
    void programGetsDroppedFilesAsArguments();
    void desktopEntryGetsDroppedFiles();
    void missingItemIsTold();
    void mountsAndUnmountsAreTold();
};

void TestLauncher::drivePlacesInOrder()
{
    // With isHome set this volume is the home place, so its caption gets the home prefix and its
    // short caption becomes "~", checked below.
    ComputerItem home = volume("/home/ann", QStringLiteral("ann"));
    home.isHome = true;
    // Home is given before the root and /data last; the expected order shows drivePlaces sorts the
    // places itself rather than keeping the input order.
    const QList<DrivePlace> places = drivePlaces(
        {home, volume("/", QStringLiteral("/")), volume("/data", QStringLiteral("/data"))});
    QStringList folders;
    for (const DrivePlace& place : places)
        folders << place.folder.parsingName();
    // The root comes first and once; then home, Computer, Trash and the other volumes.
    QCOMPARE(folders, (QStringList{"/", "/home/ann", shellnames::computerPath(),
                                   shellnames::trashPath(), "/data"}));
    QCOMPARE(places[1].caption, QStringLiteral("主文件夹 (ann)"));
    QCOMPARE(places[1].shortCaption, QStringLiteral("~"));
    QCOMPARE(places[2].caption, QStringLiteral("我的电脑"));
    QCOMPARE(places[3].caption, QStringLiteral("回收站"));
}

// One row per volume: the mount point, the label as the volume list gives it (the mount point
// itself when the volume is unlabelled), the two flags, and the expected long caption, short
// caption and icon name.
void TestLauncher::drivePlaceCaptions_data()
{
    QTest::addColumn<QByteArray>("mountPoint");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("removable");
    QTest::addColumn<bool>("network");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shortCaption");
    QTest::addColumn<QString>("icon");
    // Unlabelled: the caption is the mount point alone and the short caption its last component,
    // "data".
    QTest::newRow("unlabelled disk")
        << QByteArray("/mnt/data") << "/mnt/data" << false << false << "/mnt/data"
        << "data"
        << "drive-harddisk";
    // Labelled: the caption is "label (mount point)" and the short caption the label, with the "&"
    // kept as it is.
    QTest::newRow("labelled stick") << QByteArray("/media/ann/STICK") << "R&D 2024" << true << false
                                    << "R&D 2024 (/media/ann/STICK)"
                                    << "R&D 2024"
                                    << "drive-removable-media";
    // The network flag alone picks the folder-remote icon.
    QTest::newRow("network share")
        << QByteArray("/srv/share") << "/srv/share" << false << true << "/srv/share"
        << "share"
        << "folder-remote";
    // A long label is cut in the middle for the row of short captions.
    QTest::newRow("long label") << QByteArray("/media/x") << "Backups of the year 2024" << true
                                << false << "Backups of the year 2024 (/media/x)"
                                << QString::fromUtf8("Backup\u2026 2024")
                                << "drive-removable-media";
    // A newline in a mount point shows as a symbol, never as a line break.
    QTest::newRow("control character")
        << QByteArray("/mnt/a\nb") << "/mnt/a\nb" << false << false
        << QString::fromUtf8("/mnt/a\u240Ab") << QString::fromUtf8("a\u240Ab") << "drive-harddisk";
}

// Each row checks only the last place, the one for the given volume.
void TestLauncher::drivePlaceCaptions()
{
    QFETCH(QByteArray, mountPoint);
    QFETCH(QString, label);
    QFETCH(bool, removable);
    QFETCH(bool, network);
    QFETCH(QString, caption);
    QFETCH(QString, shortCaption);
    QFETCH(QString, icon);
    const QList<DrivePlace> places =
        drivePlaces({volume(mountPoint.constData(), label, removable, network)});
    // One volume in gives four places out, so drivePlaces gives three places of its own ahead of
    // it.
    QCOMPARE(places.size(), 4);
    // The folder is compared with the raw mount point bytes, so in the newline row the path keeps
    // its newline and only the captions show the symbol.
    QCOMPARE(places.last().folder, ShellFolder::fromPath(mountPoint));
    QCOMPARE(places.last().caption, caption);
    QCOMPARE(places.last().shortCaption, shortCaption);
    QCOMPARE(places.last().iconName, icon);
}

// The kind is kept as an int in the table and compared as an int; folder rows ignore the content
// and the executable flag.
void TestLauncher::describedItems_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("executable");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("shownName");
    QTest::addColumn<QString>("icon");
    using K = LauncherItem::Kind;
    QTest::newRow("folder") << "Projects" << QByteArray() << false << int(K::Folder) << "Projects"
                            << "folder";
    // A shebang line together with the execute bit makes a Program.
    QTest::newRow("script") << "run.sh" << QByteArray("#!/bin/sh\nexit 0\n") << true
                            << int(K::Program) << "run.sh"
                            << "application-x-executable";
    QTest::newRow("text") << "notes.txt" << QByteArray("hello\n") << false << int(K::Document)
                          << "notes.txt"
                          << "text-plain";
    // An executable bit alone (every file on a FAT stick) does not make a program.
    QTest::newRow("executable text")
        << "readme.txt" << QByteArray("hello\n") << true << int(K::Document) << "readme.txt"
        << "text-plain";
    QTest::newRow("desktop entry")
        << "editor.desktop"
        << QByteArray("[Desktop Entry]\nType=Application\nName=My Editor\nName[zh_CN]=我的编辑器\n"
                      "Exec=/bin/true %F\nIcon=accessories-text-editor\n")
        << false << int(K::DesktopEntry) << "My Editor"
        << "accessories-text-editor";
    // A picture named by its path rather than by the icon theme.
    QTest::newRow("desktop entry with a picture file")
        << "viewer.desktop"
        << QByteArray("[Desktop Entry]\nType=Application\nName=Viewer\nExec=/bin/true %F\n"
                      "Icon=/opt/viewer/viewer.png\n")
        << false << int(K::DesktopEntry) << "Viewer"
        << "/opt/viewer/viewer.png";
    // Without a [Desktop Entry] group the file counts as a plain Document shown by its file name,
    // yet it still gets the application-x-desktop icon name.
    QTest::newRow("damaged desktop entry") << "bad.desktop" << QByteArray("not an entry\n") << false
                                           << int(K::Document) << "bad.desktop"
                                           << "application-x-desktop";
}

void TestLauncher::describedItems()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(bool, executable);
    QFETCH(int, kind);
    QFETCH(QString, shownName);
    QFETCH(QString, icon);
    // Each row gets a fresh temporary folder, removed again when dir goes out of scope.
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    if (kind == int(LauncherItem::Kind::Folder))
        QVERIFY(QDir().mkdir(path));
    else
        QVERIFY(!createFile(path, content, executable).isEmpty());
    const LauncherItem item = describeLauncherItem(listOf(path));
    QCOMPARE(int(item.kind), kind);
    // The target is the very path the item was described from, in its encoded form.
    QCOMPARE(item.target.path(), QFile::encodeName(path));
    // The locale's name of a desktop entry may be the Chinese one.
    if (kind != int(LauncherItem::Kind::DesktopEntry))
        QCOMPARE(item.name, shownName);
    else
        QVERIFY(item.name == shownName || item.name == QStringLiteral("我的编辑器"));
    // The icon column holds whichever field is in use: a picture path from Icon= lands in
    // iconFile, a theme name in iconName.
    QCOMPARE(item.iconFile.isEmpty() ? item.iconName : item.iconFile, icon);
}

void TestLauncher::programGetsDroppedFilesAsArguments()
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("args.txt"));
    // The script sits in its own subfolder, so the pwd line shows the program starts in the folder
    // it lives in and not in the temporary folder.
    const QString tools = dir.filePath(QStringLiteral("tools"));
    QVERIFY(QDir().mkdir(tools));
    createFile(tools + QStringLiteral("/writer.sh"), argumentWriter(out), true);
    const LauncherItem item = describeLauncherItem(listOf(tools + QStringLiteral("/writer.sh")));
    QCOMPARE(item.kind, LauncherItem::Kind::Program);
    // Names a shell would act on reach the program as they are.
    const QList<QByteArray> files{QFile::encodeName(dir.filePath(QStringLiteral("$(touch x)"))),
                                  QFile::encodeName(dir.filePath(QStringLiteral("a b;c"))),
                                  QByteArray("-rf")};
    // An empty string means the launch reported no error.
    QCOMPARE(launchLauncherItem(item, files), QString());
    // QTRY_VERIFY polls with its default timeout, since the program runs on its own and writes out
    // only after it has started.
    QTRY_VERIFY(QFileInfo::exists(out));
    QStringList expected{tools};
    for (const QByteArray& file : files)
        expected << QString::fromUtf8(file);
    QCOMPARE(linesOf(out), expected);
    // x is missing from both folders, so the command substitution ran in neither the program's
    // folder nor the temporary one.
    QVERIFY(!QFileInfo::exists(tools + QStringLiteral("/x")));
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("x"))));
}

void TestLauncher::desktopEntryGetsDroppedFiles()
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("args.txt"));
    const QByteArray script =
        createFile(dir.filePath(QStringLiteral("writer.sh")), argumentWriter(out), true);
    const QString entry = dir.filePath(QStringLiteral("writer.desktop"));
    createFile(entry, "[Desktop Entry]\nType=Application\nName=Writer\nExec=" + script + " %F\n");
    const LauncherItem item = describeLauncherItem(listOf(entry));
    QCOMPARE(item.kind, LauncherItem::Kind::DesktopEntry);
    // A single quote and $HOME in the name would both be mangled if the name went through shell
    // quoting or expansion.
    const QByteArray file = QFile::encodeName(dir.filePath(QStringLiteral("it's $HOME.txt")));
    QCOMPARE(launchLauncherItem(item, {file}), QString());
    QTRY_VERIFY(QFileInfo::exists(out));
    // The first line, the working folder, is skipped, because this test does not check where a
    // desktop entry starts.
    QCOMPARE(linesOf(out).mid(1), QStringList{QString::fromUtf8(file)});
}

void TestLauncher::missingItemIsTold()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("gone.sh"));
    // The path is never created, so the item is Missing.
    const ItemIdList list = listOf(path);
    const LauncherItem item = describeLauncherItem(list);
    QCOMPARE(item.kind, LauncherItem::Kind::Missing);
    // The error names the missing path, inserted into the message by arg.
    QCOMPARE(launchLauncherItem(item, {}), QStringLiteral("找不到“%1”。").arg(path));
    // A button without an item does nothing.
    const LauncherItem empty = describeLauncherItem(ItemIdList());
    QCOMPARE(empty.kind, LauncherItem::Kind::Empty);
    QCOMPARE(launchLauncherItem(empty, {}), QString());
}

void TestLauncher::mountsAndUnmountsAreTold()
{
    // In a mount namespace of the test's own, which nothing outside sees; the rest of
    // this test program runs in it too, so this comes last.
    if (::unshare(CLONE_NEWNS) != 0
        || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        QSKIP(qPrintable(QStringLiteral("no mount namespace of its own: ")
                         + QString::fromLocal8Bit(std::strerror(errno))));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString point = dir.filePath(QStringLiteral("stick"));
    QVERIFY(QDir().mkdir(point));
    MountWatcher watcher;
    // The watcher must already be running, or no change would ever be told.
    QVERIFY(watcher.isWatching());
    QSignalSpy changed(&watcher, &MountWatcher::changed);
    // The change notifier hears of volumes through the same watcher: a pane that shows
    // the Computer folder reads it again once per change.
    FolderModel computer;
    // The first listing of Computer has to finish before the notifier is set up, so the
    // shellNotify count below holds only the rereads that mounts cause.
    QSignalSpy listed(&computer, &FolderModel::enumFinished);
    computer.browse(ShellFolder::computer());
    QVERIFY(listed.wait(10000));
    ChangeNotifier notifier(&watcher);
    // The pane is registered under id 1 and then watches Computer under that same id.
    notifier.registerPane(1, &computer);
    notifier.watchFolder(1, ShellFolder::computer());
    // The pane is not polling, so every reread counted below comes through the watcher's signals.
    QVERIFY(!notifier.isPolling(1));
    QSignalSpy reread(&notifier, &ChangeNotifier::shellNotify);
    // A small tmpfs mounted on the empty folder is enough to be a new volume; if mounting is
    // refused, the test is skipped.
    if (::mount("vorlatest", QFile::encodeName(point).constData(), "tmpfs", 0, "size=64k") != 0)
        QSKIP(qPrintable(QStringLiteral("mount: ") + QString::fromLocal8Bit(std::strerror(errno))));
    // Told once, shortly after, and not again while nothing changes.
    QTRY_COMPARE(changed.count(), 1);
    QTRY_COMPARE(reread.count(), 1);
    // Waits past the watcher's settle time plus the notifier's dispatch delay, with 100 ms to
    // spare, so a late second signal would have come before the counts are checked again.
    QTest::qWait(MountWatcher::SettleMs + ChangeNotifier::DispatchDelayMs + 100);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(reread.count(), 1);
    // MNT_DETACH takes the mount away even if something still has it open.
    QVERIFY(::umount2(QFile::encodeName(point).constData(), MNT_DETACH) == 0);
    // The unmount is the second change, and it brings the second reread.
    QTRY_COMPARE(changed.count(), 2);
    QTRY_COMPARE(reread.count(), 2);
}

VORLA_TEST_GUILESS_MAIN(TestLauncher)
#include "tst_launcher.moc"
