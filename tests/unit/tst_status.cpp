// The status texts: sizes in their units at the boundaries, every form of the count,
// selection and free space texts, the size texts of the panes' columns, and the figures read from a
// real folder off the user-interface thread, a reading that hangs included.

#include "base/sizetext.h"
#include "shell/fsname.h"
#include "shell/mounttable.h"
#include "status/commandprompt.h"
#include "status/statusfigures.h"
#include "status/statustexts.h"

#include "support/testmain.h"
#include <QtTest>
#include <cstdlib>
#include <limits>
#include <semaphore>
#include <unistd.h>

namespace {

// Returns true only when the file opens and every one of the size bytes of 'x' is written, so a
// failed write fails the QVERIFY around it. The reader tests rely on these exact sizes when they
// add up a folder.
bool writeBytes(const QString& path, qsizetype size)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(QByteArray(size, 'x')) == size;
}

// Builds a one-item FolderItem named "f". For a folder the size argument is ignored: size is set
// to -1 and the Folder flag is added. So fileItem(768) has size 768, while fileItem(0, true) has
// size -1.
FolderItem fileItem(qint64 size, bool folder = false)
{
    FolderItem item;
    item.setName("f", QStringLiteral("f"));
    item.size = folder ? -1 : size;
    if (folder)
        item.flags |= FolderItem::Folder;
    return item;
}

} // namespace

// QtTest pairs each slot ending in _data with the slot of the same name without it, and runs that
// slot once per row.
class TestStatus : public QObject {
    Q_OBJECT
private slots:
    void sizes_data();
    void sizes();
    void sizesInTheLocale();
    void paneSizeTexts_data();
    void paneSizeTexts();
    void texts_data();
    void texts();
    void freeSpaceWarning_data();
    void freeSpaceWarning();
    void builtLabel();
    void pathAndItems();
    void figuresOfRealFolder();
    void figuresOfVirtualFolder();
    void hungReadingHoldsNobody();
    void newerRequestWins();
    void terminalCandidates_data();
    void terminalCandidates();
    void terminalFound();
};

// The rows walk the unit thresholds of countText. Below 1024 the size is whole bytes, from 1024 it
// is kb, from 1048576 mb, and from 1073741824 gb, always with two decimals. No unit is larger than
// gb. Sizes of 0 and -1 drop the bracket entirely. A value just under a threshold rounds up
// without switching unit: 1048575 / 1024 = 1023.999 prints as 1024.00kb.
void TestStatus::sizes_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("count");
    QTest::newRow("-1") << qint64(-1) << QStringLiteral("7 个对象");
    QTest::newRow("0") << qint64(0) << QStringLiteral("7 个对象");
    QTest::newRow("1") << qint64(1) << QStringLiteral("7 个对象 (1b)");
    QTest::newRow("1023") << qint64(1023) << QStringLiteral("7 个对象 (1023b)");
    QTest::newRow("1024") << qint64(1024) << QStringLiteral("7 个对象 (1.00kb)");
    QTest::newRow("1536") << qint64(1536) << QStringLiteral("7 个对象 (1.50kb)");
    QTest::newRow("1048575") << qint64(1048575) << QStringLiteral("7 个对象 (1024.00kb)");
    QTest::newRow("1048576") << qint64(1048576) << QStringLiteral("7 个对象 (1.00mb)");
    QTest::newRow("1073741823") << qint64(1073741823) << QStringLiteral("7 个对象 (1024.00mb)");
    QTest::newRow("1073741824") << qint64(1073741824) << QStringLiteral("7 个对象 (1.00gb)");
    // 1099511627776 is 2^40 bytes. Ten of them in gb is 10 × 1024 = 10240.00gb.
    QTest::newRow("10 tb") << qint64(10) * 1099511627776 << QStringLiteral("7 个对象 (10240.00gb)");
    // The maximum qint64 is 2^63 - 1; divided by 2^30 that is just under 8589934592, which rounds
    // to 8589934592.00.
    QTest::newRow("largest") << std::numeric_limits<qint64>::max()
                             << QStringLiteral("7 个对象 (8589934592.00gb)");
}

void TestStatus::sizes()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, count);
    // The C locale gives a point as separator and no grouping, so the expected strings do not
    // depend on the machine's locale.
    const QLocale c = QLocale::c();
    QCOMPARE(StatusTexts::countText(7, bytes, c), count);
}

void TestStatus::sizesInTheLocale()
{
    // The locale's decimal separator, and no digit grouping.
    const QLocale german(QLocale::German, QLocale::Germany);
    // 1536 / 1024 = 1.5 gives "1,50". 5000 / 1024 = 4.883 gives "4,88". The value 1000 is below
    // 1024 and stays whole bytes, so it prints "1000" with no German grouping dot. Zero gives an
    // empty string, which is why countText omits the bracket for it.
    QCOMPARE(StatusTexts::sizeNumber(1536, german), QStringLiteral("1,50"));
    QCOMPARE(StatusTexts::sizeNumber(1048575, german), QStringLiteral("1024,00"));
    QCOMPARE(StatusTexts::sizeNumber(5000, german), QStringLiteral("4,88"));
    QCOMPARE(StatusTexts::sizeNumber(1000, german), QStringLiteral("1000"));
    QCOMPARE(StatusTexts::sizeNumber(0, german), QString());
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QCOMPARE(StatusTexts::freeSpaceText(QStringLiteral("/"), 1048575, chinese),
             QStringLiteral("/ 1024.00kb 可用"));
}

// sizeText formats the panes' size column, not the status bar. Bytes below 1024 get the locale's
// grouping ("1,023") and the unit 字节. Larger sizes get one decimal and KB, MB, GB or EB. Its
// rounding differs from countText: 1048575 reads "1.0 MB" here, but 1024.00kb in the status bar.
void TestStatus::paneSizeTexts_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");
    const QLocale c = QLocale::c();
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    // Never "1 bytes": the unit is Chinese whatever the locale.
    QTest::newRow("none") << qint64(-1) << english << QString();
    QTest::newRow("0") << qint64(0) << english << QStringLiteral("0 字节");
    QTest::newRow("1, English") << qint64(1) << english << QStringLiteral("1 字节");
    QTest::newRow("1, C") << qint64(1) << c << QStringLiteral("1 字节");
    QTest::newRow("1023") << qint64(1023) << english << QStringLiteral("1,023 字节");
    QTest::newRow("1024") << qint64(1024) << english << QStringLiteral("1.0 KB");
    QTest::newRow("1536, German") << qint64(1536) << german << QStringLiteral("1,5 KB");
    QTest::newRow("just under 1 MB") << qint64(1048575) << english << QStringLiteral("1.0 MB");
    // 5 × 2^30 bytes is exactly 5.0 GB.
    QTest::newRow("5 GB") << qint64(5) * 1073741824 << english << QStringLiteral("5.0 GB");
    // 2^63 - 1 bytes is just under 8 × 2^60, so one decimal gives 8.0 EB.
    QTest::newRow("largest") << std::numeric_limits<qint64>::max() << english
                             << QStringLiteral("8.0 EB");
}

void TestStatus::paneSizeTexts()
{
    QFETCH(qint64, bytes);
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    QCOMPARE(sizeText(bytes, locale), text);
}

// Each row holds the already computed text next to its expected value, so texts only compares
// them.
void TestStatus::texts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    const QLocale c = QLocale::c();
    const QString home = QStringLiteral("/home");
    // The expected literals are UTF-8 char strings that hold Chinese text, so they are converted
    // with fromUtf8 rather than read as Latin-1.
    const auto row = [](const char* tag, const QString& text, const char* expected) {
        QTest::newRow(tag) << text << QString::fromUtf8(expected);
    };
    row("count gb", StatusTexts::countText(14, 3221225472, c), "14 个对象 (3.00gb)");
    // 3355443 / 1048576 = 3.1999..., which rounds to "3.20mb".
    row("count mb", StatusTexts::countText(14, 3355443, c), "14 个对象 (3.20mb)");
    row("count kb", StatusTexts::countText(2, 1536, c), "2 个对象 (1.50kb)");
    row("count b", StatusTexts::countText(1, 768, c), "1 个对象 (768b)");
    row("count none", StatusTexts::countText(0, 0, c), "0 个对象");
    row("one group", StatusTexts::groupText(1), " 在 1 组");
    row("three groups", StatusTexts::groupText(3), " 在 3 组");
    // The selection text starts with four spaces and ends with " 共 ", so it can sit in front of
    // the count text, as builtLabel shows. Zero bytes (only folders selected) drops the bracket,
    // and zero selected gives an empty string.
    row("selection gb", StatusTexts::selectionText(3, 2147483648, c), "    选定 3 (2.00gb) 共 ");
    row("selection mb", StatusTexts::selectionText(3, 1572864, c), "    选定 3 (1.50mb) 共 ");
    row("selection kb", StatusTexts::selectionText(2, 2048, c), "    选定 2 (2.00kb) 共 ");
    row("selection b", StatusTexts::selectionText(1, 768, c), "    选定 1 (768b) 共 ");
    row("selection of folders", StatusTexts::selectionText(4, 0, c), "    选定 4 共 ");
    row("nothing selected", StatusTexts::selectionText(0, 0, c), "");
    row("free gb", StatusTexts::freeSpaceText(home, 53687091200, c), "/home 50.00gb 可用");
    row("free mb", StatusTexts::freeSpaceText(home, 5242880, c), "/home 5.00mb 可用");
    row("free kb", StatusTexts::freeSpaceText(home, 10240, c), "/home 10.00kb 可用");
    row("free b", StatusTexts::freeSpaceText(home, 512, c), "/home 512b 可用");
    // Both 0 and an unknown -1 read as "已满". An empty drive gives "就绪" whatever the byte count.
    row("full", StatusTexts::freeSpaceText(home, 0, c), "/home 已满");
    row("unknown", StatusTexts::freeSpaceText(QStringLiteral("/"), -1, c), "/ 已满");
    row("on no drive", StatusTexts::freeSpaceText(QString(), 1 << 30, c), "就绪");
}

void TestStatus::texts()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(text, expected);
}

void TestStatus::freeSpaceWarning_data()
{
    QTest::addColumn<QString>("drive");
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<bool>("warns");
    QTest::newRow("just under 1 mb") << QStringLiteral("/") << qint64(1048575) << true;
    QTest::newRow("1 mb") << QStringLiteral("/") << qint64(1048576) << false;
    QTest::newRow("full") << QStringLiteral("/") << qint64(0) << true;
    QTest::newRow("unknown") << QStringLiteral("/") << qint64(-1) << true;
    QTest::newRow("on no drive") << QString() << qint64(-1) << false;
}

void TestStatus::freeSpaceWarning()
{
    QFETCH(QString, drive);
    QFETCH(qint64, bytes);
    QFETCH(bool, warns);
    QCOMPARE(StatusTexts::freeSpaceWarns(drive, bytes), warns);
    // Checks the static predicate and the flag a built StatusTexts keeps, so the two must agree on
    // every row.
    StatusTexts texts;
    texts.buildFreeSpaceText(drive, bytes, QLocale::c());
    QCOMPARE(texts.freeSpaceWarning(), warns);
}

void TestStatus::builtLabel()
{
    // The label is the selection text, then the count text, then the group text. With nothing
    // selected the selection part is empty, which leaves just the count.
    StatusTexts texts;
    const QLocale c = QLocale::c();
    texts.buildCountText(14, 3355443, 3, c);
    texts.buildSelectionText(2, 1536, c);
    QCOMPARE(texts.countLabelText(),
             QStringLiteral("    选定 2 (1.50kb) 共 14 个对象 (3.20mb) 在 3 组"));
    QCOMPARE(texts.selectedCount(), 2);
    QCOMPARE(texts.groupCount(), 3);
    // Ungrouped: no group part, and the last group count stays.
    texts.buildCountText(0, 0, -1, c);
    texts.buildSelectionText(0, 0, c);
    QCOMPARE(texts.countLabelText(), QStringLiteral("0 个对象"));
    QCOMPARE(texts.selectedCount(), 0);
    QCOMPARE(texts.groupCount(), 3);
}

void TestStatus::pathAndItems()
{
    // Virtual folders show their display names, and real folders show their path. The byte 0xE9 is
    // not valid UTF-8, so it shows as the replacement character U+FFFD.
    QCOMPARE(StatusTexts::pathText(ShellFolder::computer()), QStringLiteral("我的电脑"));
    QCOMPARE(StatusTexts::pathText(ShellFolder::trash()), QStringLiteral("回收站"));
    QCOMPARE(StatusTexts::pathText(ShellFolder::fromPath("/usr/share")),
             QStringLiteral("/usr/share"));
    QCOMPARE(StatusTexts::pathText(ShellFolder::fromPath("/tmp/caf\xE9")),
             QStringLiteral("/tmp/caf\uFFFD"));
    QCOMPARE(StatusTexts::itemBytes(fileItem(768)), qint64(768));
    QCOMPARE(StatusTexts::itemBytes(fileItem(0, true)), qint64(0));
    // A volume of the Computer folder is a folder: its size is the volume's.
    FolderItem volume = fileItem(1 << 30, true);
    // The size is set to 2^40 after fileItem, yet itemBytes stays 0. The Folder flag decides the
    // result, not the size.
    volume.size = qint64(1) << 40;
    QCOMPARE(StatusTexts::itemBytes(volume), qint64(0));
}

// The reader answers asynchronously through signals, and QTRY_COMPARE spins the event loop until
// they arrive. Only files directly inside the folder count: 768 + 768 = 1536. The 5000 bytes in
// sub are left out.
void TestStatus::figuresOfRealFolder()
{
    QTemporaryDir dir;
    const QString root = dir.path();
    QVERIFY(writeBytes(root + QStringLiteral("/a.txt"), 768));
    QVERIFY(writeBytes(root + QStringLiteral("/b.txt"), 768));
    QVERIFY(QDir(root).mkdir(QStringLiteral("sub")));
    QVERIFY(writeBytes(root + QStringLiteral("/sub/c.txt"), 5000)); // not counted
    const ShellFolder folder = ShellFolder::fromParsingName(root);

    StatusFiguresReader reader;
    QSignalSpy bytes(&reader, &StatusFiguresReader::folderBytesRead);
    QSignalSpy space(&reader, &StatusFiguresReader::driveSpaceRead);
    // One request starts both readings. Each answers with its own signal, in no fixed order, hence
    // the separate waits.
    reader.request(folder);
    QTRY_COMPARE(bytes.size(), 1);
    QTRY_COMPARE(space.size(), 1);
    // The first signal argument carries the folder the answer belongs to.
    QCOMPARE(bytes.at(0).at(0).value<ShellFolder>(), folder);
    QCOMPARE(bytes.at(0).at(1).toLongLong(), qint64(1536));
    QCOMPARE(StatusTexts::countText(2, 1536, QLocale::c()), QStringLiteral("2 个对象 (1.50kb)"));
    StatusTexts texts;
    texts.buildCountText(2, bytes.at(0).at(1).toLongLong(), -1, QLocale::c());
    texts.buildSelectionText(1, StatusTexts::itemBytes(fileItem(768)), QLocale::c());
    QCOMPARE(texts.countLabelText(), QStringLiteral("    选定 1 (768b) 共 2 个对象 (1.50kb)"));

    // The drive is the mount point that holds the folder, links resolved; the root where
    // the mount table does not show one (a chroot or container).
    char* real = ::realpath(QFile::encodeName(root).constData(), nullptr);
    const MountEntry* mount = MountTable::current().find(QByteArray(real));
    ::free(real);
    const DriveSpace found = space.at(0).at(1).value<DriveSpace>();
    QCOMPARE(found.drive,
             mount ? fsname::display(fsname::decode(mount->mountPoint)) : QStringLiteral("/"));
    QVERIFY(found.available >= 0);

    // Hidden files and links to files count, links to folders do not.
    QVERIFY(writeBytes(root + QStringLiteral("/.hidden"), 100));
    QVERIFY(QFile::link(root + QStringLiteral("/a.txt"), root + QStringLiteral("/link")));
    QVERIFY(QFile::link(root + QStringLiteral("/sub"), root + QStringLiteral("/sublink")));
    // readFolderBytes is called directly and runs synchronously. While the flag is false it counts
    // everything: 1536 + 100 for the hidden file + 768 for the link to a.txt. With the flag true
    // it returns 0.
    const std::atomic<bool> running{false};
    QCOMPARE(StatusFiguresReader::readFolderBytes(folder, running), qint64(1536 + 100 + 768));
    const std::atomic<bool> cancelled{true};
    QCOMPARE(StatusFiguresReader::readFolderBytes(folder, cancelled), qint64(0));
}

// The Computer folder has no drive. The drive comes back empty, the free-space text is "就绪" with
// no warning, and its bytes are 0.
void TestStatus::figuresOfVirtualFolder()
{
    StatusFiguresReader reader;
    QSignalSpy bytes(&reader, &StatusFiguresReader::folderBytesRead);
    QSignalSpy space(&reader, &StatusFiguresReader::driveSpaceRead);
    reader.request(ShellFolder::computer());
    QTRY_COMPARE(space.size(), 1);
    QTRY_COMPARE(bytes.size(), 1);
    const DriveSpace found = space.at(0).at(1).value<DriveSpace>();
    QVERIFY(found.drive.isEmpty());
    QCOMPARE(StatusTexts::freeSpaceText(found.drive, found.available), QStringLiteral("就绪"));
    QVERIFY(!StatusTexts::freeSpaceWarns(found.drive, found.available));
    QCOMPARE(bytes.at(0).at(1).toLongLong(), qint64(0));
}

// Both injected readers count their arrival and then block on a semaphore that starts at 0.
// Reaching 2 while the test thread keeps running shows they run on other threads at the same time.
// The semaphore and counter are shared_ptr captures, so they outlive the reader the threads still
// use.
void TestStatus::hungReadingHoldsNobody()
{
    // Readers that hang as a dead network mount does, until released.
    auto gate = std::make_shared<std::counting_semaphore<2>>(0);
    auto reached = std::make_shared<std::atomic<int>>(0);
    auto* reader = new StatusFiguresReader(
        [gate, reached](const ShellFolder&) {
            ++*reached;
            gate->acquire();
            return DriveSpace{QStringLiteral("/"), 1};
        },
        [gate, reached](const ShellFolder&, const std::atomic<bool>&) {
            ++*reached;
            gate->acquire();
            return qint64(1);
        });
    QSignalSpy space(reader, &StatusFiguresReader::driveSpaceRead);
    QSignalSpy bytes(reader, &StatusFiguresReader::folderBytesRead);
    reader->request(ShellFolder::root());
    QTRY_COMPARE(reached->load(), 2);
    // The event loop runs on meanwhile (QTRY_COMPARE spun it), and the reader goes away
    // without waiting.
    QVERIFY(space.isEmpty() && bytes.isEmpty());
    QSignalSpy destroyed(reader, &QObject::destroyed);
    // The delete returns while both readers are still blocked, and destroyed is emitted exactly
    // once.
    delete reader;
    QCOMPARE(destroyed.size(), 1);
    // Releasing both permits lets the blocked threads finish. processEvents then delivers anything
    // they posted before the spy is checked.
    gate->release(2);
    // What the released threads find reaches nobody.
    QCoreApplication::processEvents();
    QCOMPARE(space.size(), 0);
}

// Only the root's drive reading blocks. The byte reader returns the length of the parsing name, so
// "/" gives 1 and "/usr" gives 4. The root's bytes arrive first, while its drive reading is still
// held.
void TestStatus::newerRequestWins()
{
    auto gate = std::make_shared<std::counting_semaphore<1>>(0);
    auto lateAnswer = std::make_shared<std::atomic<bool>>(false);
    StatusFiguresReader reader(
        [gate, lateAnswer](const ShellFolder& folder) {
            if (folder == ShellFolder::root()) {
                gate->acquire(); // the older request's drive answers late
                *lateAnswer = true;
            }
            return DriveSpace{folder.parsingName(), 5};
        },
        [](const ShellFolder& folder, const std::atomic<bool>&) {
            return qint64(folder.parsingName().size());
        });
    QSignalSpy space(&reader, &StatusFiguresReader::driveSpaceRead);
    QSignalSpy bytes(&reader, &StatusFiguresReader::folderBytesRead);
    reader.request(ShellFolder::root());
    QTRY_COMPARE(bytes.size(), 1);
    reader.request(ShellFolder::fromPath("/usr"));
    // The release comes after the newer request, so the root's drive answer is stale whenever it
    // finishes.
    gate->release();
    QTRY_COMPARE(space.size(), 1);
    QTRY_COMPARE(bytes.size(), 2);
    QCOMPARE(space.at(0).at(1).value<DriveSpace>().drive, QStringLiteral("/usr"));
    QCOMPARE(bytes.at(1).at(1).toLongLong(), qint64(4));
    // The root's late answer is dropped.
    QTRY_VERIFY(lateAnswer->load());
    QCoreApplication::processEvents();
    QCOMPARE(space.size(), 1);
}

void TestStatus::terminalCandidates_data()
{
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QList<QStringList>>("first");
    QTest::newRow("unset") << QString() << QList<QStringList>{{"x-terminal-emulator"}};
    QTest::newRow("a program") << "foot" << QList<QStringList>{{"foot"}, {"x-terminal-emulator"}};
    QTest::newRow("with arguments") << "kitty --single-instance"
                                    << QList<QStringList>{{"kitty --single-instance"},
                                                          {"kitty", "--single-instance"},
                                                          {"x-terminal-emulator"}};
    QTest::newRow("quoted path") << "\"/opt/my term/t\" -e"
                                 << QList<QStringList>{{"\"/opt/my term/t\" -e"},
                                                       {"/opt/my term/t", "-e"},
                                                       {"x-terminal-emulator"}};
}

void TestStatus::terminalCandidates()
{
    QFETCH(QString, variable);
    QFETCH(QList<QStringList>, first);
    const QList<QStringList> all = CommandPrompt::candidates(variable);
    // Only the first rows are fixed, so the candidates are compared as a prefix.
    QCOMPARE(all.mid(0, first.size()), first);
    QVERIFY(all.contains(QStringList{"xterm"}));
}

void TestStatus::terminalFound()
{
    // Each program is a shell script that its owner may read and execute, placed in a temporary
    // folder that serves as the search path.
    QTemporaryDir bin;
    auto makeProgram = [&](const QString& name) {
        QFile f(bin.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    };
    makeProgram(QStringLiteral("xterm"));
    makeProgram(QStringLiteral("my term"));
    // Down the list to the first that is there; $TERMINAL first when it is there.
    QCOMPARE(CommandPrompt::findTerminal(QString(), bin.path()),
             QStringList{bin.filePath(QStringLiteral("xterm"))});
    // "missing" is not in the search path, so the search falls through to xterm. With arguments,
    // only the program name is resolved and the arguments follow unchanged.
    QCOMPARE(CommandPrompt::findTerminal(QStringLiteral("missing"), bin.path()),
             QStringList{bin.filePath(QStringLiteral("xterm"))});
    QCOMPARE(CommandPrompt::findTerminal(QStringLiteral("xterm -fa Mono"), bin.path()),
             (QStringList{bin.filePath(QStringLiteral("xterm")), "-fa", "Mono"}));
    const QString spaced = bin.filePath(QStringLiteral("my term"));
    // A full path that contains a space is found as a whole even with no search path. With neither
    // a variable nor a search path, the result is an empty list.
    QCOMPARE(CommandPrompt::findTerminal(spaced, QString()), QStringList{spaced});
    QCOMPARE(CommandPrompt::findTerminal(QString(), QString()), QStringList());
}

VORLA_TEST_GUILESS_MAIN(TestStatus)
#include "tst_status.moc"
