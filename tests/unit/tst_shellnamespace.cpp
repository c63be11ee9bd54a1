// The shell namespace: parsing names, identifier lists and their binary form,
// attributes of real folders, and the Computer folder's volumes.

#include "shell/computerfolder.h"
#include "shell/filejobqueue.h"
#include "shell/fsname.h"
#include "shell/mounttable.h"
#include "shell/shellfolder.h"
#include "support/testdir.h"

#include "support/testmain.h"
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Parsing names of the two virtual folders in the form they are written back. A lower-case
// spelling parses to this same form.
const QString Computer = QStringLiteral("::{20D04FE0-3AEA-1069-A2D8-08002B30309D}");
const QString Trash = QStringLiteral("::{645FF040-5081-101B-9F08-00AA002F954E}");

// Builds one serialized item: a two-byte little-endian count that includes its own two bytes,
// followed by the payload. For example, item("usr") is 05 00 'u' 's' 'r'.
QByteArray item(const QByteArray& payload)
{
    const auto count = quint16(payload.size() + 2);
    return QByteArray(1, char(count & 0xFF)) + char(count >> 8) + payload;
}

// A zero count ends a list. The root folder's list is this terminator alone.
const QByteArray End("\0\0", 2);

} // namespace

class TestShellNamespace : public QObject {
    Q_OBJECT
private slots:
    void parsingNames_data();
    void parsingNames();
    void namesThatNameNothing_data();
    void namesThatNameNothing();
    void parents_data();
    void parents();
    void idListsRoundTrip_data();
    void idListsRoundTrip();
    void damagedIdListsAreRejected_data();
    void damagedIdListsAreRejected();
    void readerReportsWhatItConsumed();
    void attributesOfRealFolders();
    void mountTable();
    void computerVolumes();
    void computerListsTheRootWhereTheTableDoesNot();
};

// Each row gives a name, its normalized parsing name, the display name and the number of items in
// its identifier list. Each path component is one item, and the root has none.
void TestShellNamespace::parsingNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parsing");
    QTest::addColumn<QString>("display");
    QTest::addColumn<int>("items");
    QTest::newRow("root") << "/"
                          << "/"
                          << "/" << 0;
    QTest::newRow("plain") << "/home/user"
                           << "/home/user"
                           << "user" << 2;
    QTest::newRow("trailing slash") << "/home/user/"
                                    << "/home/user"
                                    << "user" << 2;
    // Doubled slashes and '.' drop out, and '..' removes b, which leaves the two items a and c.
    QTest::newRow("dots and doubled slashes") << "//a/./b/../c"
                                              << "/a/c"
                                              << "c" << 2;
    // '..' at the root stays at the root instead of making the name invalid.
    QTest::newRow("up past the root") << "/../.."
                                      << "/"
                                      << "/" << 0;
    QTest::newRow("unicode") << "/数据/我的文件"
                             << "/数据/我的文件"
                             << "我的文件" << 2;
    // A virtual folder is one item, and its display name is fixed text rather than a path
    // component.
    QTest::newRow("computer") << Computer << Computer << "我的电脑" << 1;
    QTest::newRow("computer, lower case") << Computer.toLower() << Computer << "我的电脑" << 1;
    QTest::newRow("trash") << Trash << Trash << "回收站" << 1;
    // Bytes that are not valid UTF-8 go through fsname::decode, and the decoded name must come
    // back from parsing unchanged.
    const QString invalidUtf8 = fsname::decode("/tmp/caf\xe9 \xff");
    QTest::newRow("invalid utf-8")
        << invalidUtf8 << invalidUtf8 << fsname::decode("caf\xe9 \xff") << 2;
    // One component of 254 'a' is followed by fifteen components of 254 'b'. That makes sixteen
    // items, and the last one is the display name.
    const QString longPath =
        "/" + QString(254, 'a') + QString("/" + QString(254, 'b')).repeated(15);
    QTest::newRow("4096 bytes") << longPath << longPath << QString(254, 'b') << 16;
}

void TestShellNamespace::parsingNames()
{
    QFETCH(QString, name);
    QFETCH(QString, parsing);
    QFETCH(QString, display);
    QFETCH(int, items);
    const ShellFolder folder = ShellFolder::fromParsingName(name);
    QVERIFY(folder.isValid());
    QCOMPARE(folder.parsingName(), parsing);
    QCOMPARE(folder.displayName(), display);
    const ItemIdList list = folder.idList();
    QVERIFY(!list.isNull());
    QCOMPARE(list.items().size(), items);
    QCOMPARE(list.isRoot(), parsing == "/");
    QCOMPARE(folder.isRoot(), parsing == "/");
    // parseDisplayName on the raw name must produce the same list that the folder holds.
    QCOMPARE(parseDisplayName(name), list);
    // The parsing name goes back to the same bytes and the same folder.
    QCOMPARE(ShellFolder::fromParsingName(folder.parsingName()), folder);
    // Rebuilding from the identifier list must also give an equal folder.
    QCOMPARE(ShellFolder::fromIdList(list), folder);
}

void TestShellNamespace::namesThatNameNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << "";
    QTest::newRow("relative") << "home/user";
    QTest::newRow("windows drive path") << "C:\\Data";
    QTest::newRow("network neighbourhood") << "EntireNetwork";
    // A class identifier that is well formed but unknown still names nothing.
    QTest::newRow("unknown class identifier") << "::{00000000-0000-0000-0000-000000000000}";
    QTest::newRow("colons alone") << "::";
    QTest::newRow("NUL in a name") << QString("/tmp/a") + QChar(0) + "b";
    // 70000 bytes cannot fit in one item, because the two-byte count tops out at 65535.
    QTest::newRow("component too long for an item") << "/" + QString(70000, 'x');
}

void TestShellNamespace::namesThatNameNothing()
{
    QFETCH(QString, name);
    const ShellFolder folder = ShellFolder::fromParsingName(name);
    QVERIFY(!folder.isValid());
    QVERIFY(parseDisplayName(name).isNull());
    // An invalid folder answers with an empty parsing name, an invalid parent and no attributes.
    // It does not fail when asked.
    QVERIFY(folder.parsingName().isEmpty());
    QVERIFY(!folder.parent().isValid());
    QCOMPARE(folder.attributes(), ShellFolder::Attributes());
}

void TestShellNamespace::parents_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent"); // empty: none
    QTest::newRow("root has none") << "/"
                                   << "";
    QTest::newRow("top level") << "/home"
                               << "/";
    QTest::newRow("deeper") << "/home/user/docs"
                            << "/home/user";
    // Both virtual folders hang directly under the root.
    QTest::newRow("computer") << Computer << "/";
    QTest::newRow("trash") << Trash << "/";
}

void TestShellNamespace::parents()
{
    QFETCH(QString, name);
    QFETCH(QString, parent);
    // The empty expected parent for the root works because the root's parent is invalid, and an
    // invalid folder's parsing name is empty.
    QCOMPARE(ShellFolder::fromParsingName(name).parent().parsingName(), parent);
}

void TestShellNamespace::idListsRoundTrip_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    // Each expected byte string is the items followed by the End terminator. A virtual item's
    // payload starts with a zero byte before the braced identifier.
    QTest::newRow("root") << "/" << End;
    QTest::newRow("path") << "/usr/lib" << item("usr") + item("lib") + End;
    // The raw 0xE9 byte is stored unchanged in the item, so the list keeps the file system's bytes
    // and does not re-encode them.
    QTest::newRow("invalid utf-8") << fsname::decode("/caf\xe9") << item("caf\xe9") + End;
    QTest::newRow("computer") << Computer
                              << item(QByteArray(1, '\0')
                                      + "{20D04FE0-3AEA-1069-A2D8-08002B30309D}")
                                     + End;
}

void TestShellNamespace::idListsRoundTrip()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    const ItemIdList list = parseDisplayName(name);
    QCOMPARE(list.toBytes(), bytes);
    // Reading the bytes back must give an equal list, and a folder rebuilt from that list must
    // give the original name.
    const std::optional<ItemIdList> read = ItemIdList::fromBytes(bytes);
    QVERIFY(read);
    QCOMPARE(*read, list);
    QCOMPARE(ShellFolder::fromIdList(*read).parsingName(), name);
}

void TestShellNamespace::damagedIdListsAreRejected_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("nothing") << QByteArray();
    // A single byte cannot hold the two-byte count.
    QTest::newRow("half a count") << QByteArray("\x05");
    QTest::newRow("no terminator") << item("usr");
    // The count 0x40 claims 64 bytes, but only seven are there.
    QTest::newRow("count past the end") << QByteArray("\x40\x00usr\0\0", 7);
    // A count of 1 is smaller than the two bytes the count itself takes.
    QTest::newRow("count of one") << QByteArray("\x01\x00\0\0", 4);
    // item("") has count 2 and no payload, and an empty component is refused.
    QTest::newRow("empty item") << item("") + End;
    QTest::newRow("dot-dot item") << item("usr") + item("..") + End;
    // A payload that holds a slash is refused, just as a '..' payload is in the row above.
    QTest::newRow("slash in an item") << item("../../etc") + End;
    QTest::newRow("NUL in an item") << item(QByteArray("a\0b", 3)) + End;
    // A virtual item is accepted only as the sole item of a list. After "home" it is refused.
    QTest::newRow("virtual item not alone")
        << item("home") + item(QByteArray(1, '\0') + "{20D04FE0-3AEA-1069-A2D8-08002B30309D}")
               + End;
}

void TestShellNamespace::damagedIdListsAreRejected()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(!ItemIdList::fromBytes(bytes));
}

void TestShellNamespace::readerReportsWhatItConsumed()
{
    // launcher.dat holds lists one after another.
    const QByteArray first = parseDisplayName("/usr/lib").toBytes();
    const QByteArray second = parseDisplayName(Trash).toBytes();
    qsizetype consumed = 0;
    // The optional out-parameter receives the size of the first list only, with its terminator, so
    // the second list can be sliced off and read next.
    const auto a = ItemIdList::fromBytes(first + second, &consumed);
    QVERIFY(a);
    QCOMPARE(consumed, first.size());
    const auto b = ItemIdList::fromBytes(QByteArrayView(first + second).sliced(consumed));
    QVERIFY(b);
    QCOMPARE(ShellFolder::fromIdList(*b), ShellFolder::trash());
    // An unknown class identifier reads as a list but leads nowhere.
    const auto unknown = ItemIdList::fromBytes(item(QByteArray(1, '\0') + "{1}") + End);
    QVERIFY(unknown);
    QVERIFY(!ShellFolder::fromIdList(*unknown).isValid());
}

void TestShellNamespace::attributesOfRealFolders()
{
    TestDir dir;
    const QByteArray base = fsname::encode(dir.path());
    QCOMPARE(::mkdir(base + "/caf\xe9", 0755), 0); // Qt would re-encode the name
    QFile file(dir.filePath("file.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(QDir(dir.path()).mkdir("locked"));
    // The folder is readable and searchable by its owner but not writable. For a non-root user it
    // is still a folder, but nothing can be copied into it.
    QFile::setPermissions(dir.filePath("locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);

    using A = ShellFolder;
    const ShellFolder folder = ShellFolder::fromPath(base);
    // A writable folder owned by the user is a folder that can take copies.
    QCOMPARE(folder.attributes(), A::IsFolder | A::CanCopyInto);
    QCOMPARE(folder.child("caf\xe9").attributes(), A::IsFolder | A::CanCopyInto);
    // A plain file gets no attributes, and neither does a name that does not exist.
    QCOMPARE(folder.child("file.txt").attributes(), A::Attributes());
    QCOMPARE(folder.child("gone").attributes(), A::Attributes());
    // Root ignores the missing write bit, so this check runs only for other users.
    if (geteuid() != 0)
        QCOMPARE(folder.child("locked").attributes(), A::Attributes(A::IsFolder));
    // Only the IsRoot and IsFolder bits of the root are checked.
    QVERIFY(ShellFolder::root().attributes() & A::IsRoot);
    QVERIFY(ShellFolder::root().attributes() & A::IsFolder);
    // Virtual folders are folders, but they take no copies.
    QCOMPARE(ShellFolder::computer().attributes(), A::Attributes(A::IsFolder));
    QCOMPARE(ShellFolder::trash().attributes(), A::Attributes(A::IsFolder));
    // child() takes a single component, so a slash or '..' yields an invalid folder.
    QVERIFY(!folder.child("a/b").isValid());
    QVERIFY(!folder.child("..").isValid());
    // A child of the root is joined without a doubled slash.
    QCOMPARE(ShellFolder::root().child("usr").parsingName(), QString("/usr"));
    // Gives the owner write permission back, so the folder is writable again after the checks.
    QFile::setPermissions(dir.filePath("locked"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void TestShellNamespace::mountTable()
{
    // The lines follow the mountinfo layout: after the '-' field come the file system type and the
    // source. The line that does not have this shape is dropped, which leaves three entries.
    const MountTable table =
        MountTable::parse("21 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
                          "22 21 8:2 / /home rw shared:1 - ext4 /dev/sda2 rw\n"
                          "23 22 0:50 / /home/u/my\\040nas rw - nfs4 srv:/x rw\n"
                          "garbage line\n");
    QCOMPARE(table.entries().size(), 3);
    // The octal escape \040 in a mount point is decoded to a space.
    QCOMPARE(table.entries().at(2).mountPoint, QByteArray("/home/u/my nas"));
    // find() picks the deepest mount point that contains the path, so /etc/passwd falls to "/".
    QCOMPARE(table.find("/etc/passwd")->mountPoint, QByteArray("/"));
    QCOMPARE(table.find("/home")->mountPoint, QByteArray("/home"));
    // Containment is by whole components, so /homefoo is not under /home.
    QCOMPARE(table.find("/homefoo")->mountPoint, QByteArray("/"));
    QCOMPARE(table.find("/home/u/my nas/film")->fsType, QByteArray("nfs4"));
    // Nothing on the dead server is asked: it is taken for a folder.
    // The system's own table: in a chroot or a container it may not list "/".
    const MountTable real = MountTable::current();
    const bool rootListed = std::any_of(real.entries().cbegin(), real.entries().cend(),
                                        [](const MountEntry& e) { return e.mountPoint == "/"; });
    // find("/") must return non-null exactly when the system table itself lists "/".
    QCOMPARE(real.find("/") != nullptr, rootListed);
}

void TestShellNamespace::computerVolumes()
{
    // Fifteen mounts of many kinds go in, and only the six items asserted below come out, in that
    // order.
    const MountTable table =
        MountTable::parse("1 0 0:30 / / rw - overlay overlay rw\n"
                          "2 1 0:4 / /proc rw - proc proc rw\n"
                          "3 1 0:5 / /sys rw - sysfs sysfs rw\n"
                          "4 1 0:25 / /run rw - tmpfs tmpfs rw\n"
                          "5 1 8:2 / /home rw - ext4 /dev/sda2 rw\n"
                          "6 1 8:1 / /boot/efi rw - vfat /dev/sda1 rw\n"
                          "7 1 7:0 / /snap/core/1 ro - squashfs /dev/loop0 ro\n"
                          "8 4 8:17 / /run/media/u/USB\\040STICK rw - vfat /dev/sdb1 rw\n"
                          "9 1 0:60 / /mnt/nas rw - nfs4 srv:/export rw\n"
                          "10 1 8:3 /sub /srv/bound rw - ext4 /dev/sda3 rw\n"
                          "11 1 8:4 / /data rw - xfs /dev/sda4 rw\n"
                          "12 1 0:61 / /data rw - tmpfs tmpfs rw\n"
                          "13 5 0:62 / /home/u/.cache/doc rw - fuse.portal portal rw\n"
                          "14 5 0:63 / /home/u/remote rw - fuse.sshfs u@host: rw\n"
                          "15 1 8:5 / /var/lib/docker rw - ext4 /dev/sda5 rw\n");
    // Labels are looked up by the entry's source, and removability by its major:minor device
    // field.
    VolumeHints hints;
    hints.labelBySource.insert("/dev/sdb1", QStringLiteral("Urlaub"));
    hints.removableDevices.insert("8:17");
    // The home path is passed in separately, and it is listed first with its last component as the
    // caption.
    const QList<ComputerItem> items = computerChildren(table, "/home/u", hints);

    QStringList got;
    for (const ComputerItem& i : items)
        got << i.folder.parsingName() + "|" + i.caption + (i.isHome ? "|home" : "")
                   + (i.isNetwork ? "|net" : "") + (i.isRemovable ? "|removable" : "");
    // The root and /home keep their mount points as captions, the USB stick takes its label from
    // the hints, and nfs4 and fuse.sshfs are marked as network. proc, sysfs, tmpfs, /boot/efi, the
    // squashfs snap, the /sub bind, both /data mounts, the portal and /var/lib/docker are not
    // listed.
    QCOMPARE(got, QStringList({"/home/u|u|home", "/|/", "/home|/home",
                               "/run/media/u/USB STICK|Urlaub|removable", "/mnt/nas|/mnt/nas|net",
                               "/home/u/remote|/home/u/remote|net"}));
    // The folder a volume leads to is its mount point; its parent is the file system's.
    QCOMPARE(items.at(3).folder.parent().parsingName(), QString("/run/media/u"));
}

void TestShellNamespace::computerListsTheRootWhereTheTableDoesNot()
{
    // A chroot's table shows only what was mounted inside it.
    const MountTable chroot = MountTable::parse("2 1 0:4 / /proc rw - proc proc rw\n"
                                                "9 1 0:60 / /mnt/nas rw - nfs4 srv:/export rw\n");
    QStringList got;
    // /proc is left out, and the root is listed after home even though the table never names it.
    for (const ComputerItem& i : computerChildren(chroot, "/root", {}))
        got << i.folder.parsingName() + "|" + i.caption;
    QCOMPARE(got, QStringList({"/root|root", "/|/", "/mnt/nas|/mnt/nas"}));
    // Paths under no mount shown are on that root: a drop between them moves.
    QVERIFY(FileJobQueue::sameFileSystem(chroot, "/tmp/a/one.txt", "/root/b"));
    // A path under /mnt/nas is on a different file system from a path under the unlisted root, so
    // a drop between them is not a move.
    QVERIFY(!FileJobQueue::sameFileSystem(chroot, "/tmp/a/one.txt", "/mnt/nas/b"));
    QVERIFY(FileJobQueue::sameFileSystem(chroot, "/mnt/nas/a", "/mnt/nas/b"));
    // Root's home is the root folder: it is listed once.
    got.clear();
    // With an empty table and home at "/", nothing is added beyond the root.
    for (const ComputerItem& i : computerChildren(MountTable(), "/", {}))
        got << i.folder.parsingName();
    QCOMPARE(got, QStringList({"/"}));
}

VORLA_TEST_GUILESS_MAIN(TestShellNamespace)
#include "tst_shellnamespace.moc"
