// The status bar on two real panes: its items in order, the texts of a folder, of a
// selection and of groups, the figures read off the user-interface thread (a reader
// that hangs leaves the bar working), the free-space warning, the path on the
// clipboard, and the terminal started in the shown folder by a stand-in that records
// where it ran.

#include "base/usermessage.h"
#include "panes/activepane.h"
#include "panes/browserpane.h"
#include "shell/foldermodel.h"
#include "shell/foldersortmodel.h"
#include "status/commandprompt.h"
#include "status/tstatusinfo.h"

#include "support/testmain.h"
#include "widgets/widgethelpers.h"
#include <QClipboard>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <atomic>
#include <sys/stat.h>
#include <thread>

namespace {

void fillFile(const QString& path, int bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(bytes, 'x'));
}

// The stand-in terminal: writes the folder it runs in, and its arguments, to record.
QString makeTerminal(const QTemporaryDir& dir, const QString& record)
{
    const QString path = dir.filePath(QStringLiteral("stand-in-terminal"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("#!/bin/sh\npwd -P > \"" + QFile::encodeName(record) + ".tmp\"\necho \"$@\" >> \""
            + QFile::encodeName(record) + ".tmp\"\nmv \"" + QFile::encodeName(record) + ".tmp\" \""
            + QFile::encodeName(record) + "\"\n");
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

} // namespace

// Qt Test runs initTestCase once, then init and cleanup around every test slot, and calls
// terminalStartsInTheFolder_data before terminalStartsInTheFolder to give it one run per row. So
// each test gets fresh panes, a fresh bar and fresh status logic over the same fixture folders.
class TestStatusBar : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void itemsInTheirOrder();
    void countsSelectionAndGroups();
    void virtualFolderIsReady();
    void hangingReaderLeavesTheBarWorking();
    void freeSpaceWarning();
    void otherPaneChangesDescribeTheActiveOne();
    void pathLabelClickCopiesItsText();
    void terminalStartsInTheFolder_data();
    void terminalStartsInTheFolder();
    void terminalFailureIsTold();

private:
    // Panes are numbered from 1 as in the Pane enum, so pane(1) is m_panes[0]; a number outside
    // 1..2 indexes past the array.
    BrowserPane* pane(int number) const { return m_panes[number - 1]; }
    bool browse(int number, const ShellFolder& folder, int count);

    // Holds the fixture folders for the whole run; terminalStartsInTheFolder also creates and
    // removes its own subfolder here.
    QTemporaryDir m_dir;
    ShellFolder m_folder; // two files of 768 bytes
    ShellFolder m_other;  // one file
    // Created in init and deleted in cleanup, so no pane survives from one test to the next.
    BrowserPane* m_panes[2] = {};
    ActivePane m_active;
    QStatusBar* m_bar = nullptr;
    // Collects the texts the status logic reports to the user; tests read its messages list to
    // check what was or was not told.
    MessageCatcher m_messages;
    std::unique_ptr<TStatusInfo> m_status;
};

void TestStatusBar::initTestCase()
{
    QDir dir(m_dir.path());
    QVERIFY(dir.mkdir(QStringLiteral("two")));
    QVERIFY(dir.mkdir(QStringLiteral("other")));
    fillFile(dir.filePath(QStringLiteral("two/a.txt")), 768);
    fillFile(dir.filePath(QStringLiteral("two/b.txt")), 768);
    fillFile(dir.filePath(QStringLiteral("other/c.png")), 5);
    m_folder = ShellFolder::fromParsingName(dir.filePath(QStringLiteral("two")));
    m_other = ShellFolder::fromParsingName(dir.filePath(QStringLiteral("other")));
}

// Returns false if, within 5 seconds, the pane has not reached the folder, finished listing and
// shown exactly count items. Checking all three keeps a stale listing of the previous folder from
// passing early.
bool TestStatusBar::browse(int number, const ShellFolder& folder, int count)
{
    pane(number)->BrowseTo(folder);
    const FolderModel* model = pane(number)->folderModel();
    return QTest::qWaitFor(
        [&] {
            return pane(number)->rootFolder() == folder && !model->isListing()
                   && model->itemCount() == count;
        },
        5000);
}

void TestStatusBar::init()
{
    m_bar = new QStatusBar;
    for (int i = 0; i < 2; ++i)
        m_panes[i] = new BrowserPane(Pane(i + 1));
    // Only the active pane's events refresh the bar, so pane 1 is made active before the signal
    // handlers below are connected.
    m_active.setActiveIndex(Pane::One);
    m_status = std::make_unique<TStatusInfo>(m_bar, m_active, m_panes[0], m_panes[1], &m_messages);
    // The panes' events as the main window wires them.
    for (BrowserPane* p : m_panes) {
        // A finished listing passes false to Refresh and a selection change passes true; both pass
        // -1 as the pane argument.
        connect(p, &BrowserPane::EnumFinished, m_status.get(), [this, p] {
            if (m_active.ActiveIndex() == p->tag())
                m_status->Refresh(false, -1);
        });
        connect(p, &BrowserPane::ItemSelectionsChanged, m_status.get(), [this, p] {
            if (m_active.ActiveIndex() == p->tag())
                m_status->Refresh(true, -1);
        });
    }
    // Cleared before the fixture folders are browsed, so each test starts with no messages;
    // terminalStartsInTheFolder and terminalFailureIsTold count on that.
    m_messages.messages.clear();
    QVERIFY(browse(1, m_folder, 2));
    QVERIFY(browse(2, m_other, 1));
}

void TestStatusBar::cleanup()
{
    // The status object is dropped first because it was built with the bar and both panes, which
    // are deleted next.
    m_status.reset();
    delete m_bar;
    for (BrowserPane*& p : m_panes) {
        delete p;
        p = nullptr;
    }
}

void TestStatusBar::itemsInTheirOrder()
{
    QWidget* items = m_bar->findChild<QWidget*>(QStringLiteral("AppStatusItems"));
    QVERIFY(items);
    QStringList order;
    // Walks the layout in order; an item without a widget, such as a stretch, is recorded as
    // "spacer".
    for (int i = 0; i < items->layout()->count(); ++i) {
        QLayoutItem* item = items->layout()->itemAt(i);
        order << (item->widget() ? item->widget()->objectName() : QStringLiteral("spacer"));
    }
    QCOMPARE(order,
             (QStringList{"SpTBXLabelItem3", "SpTBXSeparatorItem1", "DosPromptPanel",
                          "SpTBXLabelItem2", "SpTBXSeparatorItem", "spacer", "SpTBXLabelItem1"}));
    QCOMPARE(m_status->PathLabel()->toolTip(), QStringLiteral("点击复制到剪贴板"));
    QCOMPARE(m_status->DosPromptBitBtn()->toolTip(), QStringLiteral("DOS 快速通道"));
    QCOMPARE(m_status->CountLabel()->alignment() & Qt::AlignRight, Qt::AlignRight);
    // Plain text keeps folder names that look like markup from being rendered as rich text.
    for (QLabel* label : {m_status->FreeSpaceLabel(), static_cast<QLabel*>(m_status->PathLabel()),
                          m_status->CountLabel()})
        QCOMPARE(label->textFormat(), Qt::PlainText);
}

void TestStatusBar::countsSelectionAndGroups()
{
    m_status->Refresh(false, -1);
    // Two files of 768 bytes each give 1536 bytes, and 1536 / 1024 shows as 1.50kb.
    QTRY_COMPARE(m_status->CountLabel()->text(), QStringLiteral("2 个对象 (1.50kb)"));
    QCOMPARE(m_bar->toolTip(), m_status->CountLabel()->text());
    QCOMPARE(m_status->PathLabel()->text(), m_folder.parsingName());
    QTRY_VERIFY(m_status->FreeSpaceLabel()->text().endsWith(QStringLiteral(" 可用"))
                || m_status->FreeSpaceLabel()->text().endsWith(QStringLiteral(" 已满")));
    // With the default reader, the free-space text begins with the mount path, which is an
    // absolute path here.
    QVERIFY(m_status->FreeSpaceLabel()->text().startsWith(QLatin1Char('/')));

    const QModelIndex first = pane(1)->proxyModel()->index(0, 0);
    // No waiting is needed: the selection signal refreshes the bar at once, and the folder total
    // is already known from the first refresh.
    pane(1)->selectItem(first, true);
    QCOMPARE(m_status->CountLabel()->text(),
             QStringLiteral("    选定 1 (768b) 共 2 个对象 (1.50kb)"));
    pane(1)->selectionModel()->select(pane(1)->proxyModel()->index(1, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QCOMPARE(m_status->CountLabel()->text(),
             QStringLiteral("    选定 2 (1.50kb) 共 2 个对象 (1.50kb)"));
    QCOMPARE(m_bar->toolTip(), m_status->CountLabel()->text());

    pane(1)->selectionModel()->clearSelection();
    pane(1)->resize(400, 300);
    pane(1)->show();
    pane(1)->setGroupingColumn(3); // by type: both are texts
    pane(1)->setGrouped(true);
    m_status->Refresh(false, -1);
    // Both files fall into one type group, so the count gains "在 1 组".
    QTRY_COMPARE(m_status->CountLabel()->text(), QStringLiteral("2 个对象 (1.50kb) 在 1 组"));
}

void TestStatusBar::virtualFolderIsReady()
{
    pane(1)->BrowseTo(ShellFolder::computer());
    QTRY_VERIFY(pane(1)->rootFolder() == ShellFolder::computer()
                && !pane(1)->folderModel()->isListing());
    m_status->Refresh(false, -1);
    // A folder outside the file system shows the ready text in place of free space, and its
    // display name in place of a path.
    QCOMPARE(m_status->FreeSpaceLabel()->text(), QStringLiteral("就绪"));
    QCOMPARE(m_status->PathLabel()->text(), QStringLiteral("我的电脑"));
    QVERIFY(!m_status->FreeSpaceLabel()->graphicsEffect());
    // The terminal needs a folder of the file system.
    QSignalSpy started(&m_status->commandPrompt(), &CommandPrompt::started);
    QSignalSpy failed(&m_status->commandPrompt(), &CommandPrompt::failed);
    m_status->OpenCommandPrompt();
    // Lets any queued signal arrive before the spies are checked; neither started nor failed may
    // fire.
    QCoreApplication::processEvents();
    QCOMPARE(started.count() + failed.count(), 0);
}

void TestStatusBar::hangingReaderLeavesTheBarWorking()
{
    // A folder on a dead mount: reading its size never ends until released.
    auto released = std::make_shared<std::atomic<bool>>(false);
    m_status->setFiguresReader(new StatusFiguresReader(
        [](const ShellFolder&) {
            return DriveSpace{QStringLiteral("/mnt/dead"), 5LL << 30};
        },
        [released](const ShellFolder& folder, const std::atomic<bool>& cancelled) {
            // Loops until the test releases it or the caller sets cancelled, which lets a dropped
            // request end the wait.
            while (!*released && !cancelled)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            // Once released, it falls through to the library's own folder-size reading.
            return StatusFiguresReader::readFolderBytes(folder, cancelled);
        }));
    m_status->Refresh(false, -1); // returns at once
    // While the size read hangs, the count is shown without a size, and the call has already
    // returned.
    QCOMPARE(m_status->CountLabel()->text(), QStringLiteral("2 个对象"));
    // 5 << 30 bytes is 5 × 1024³, shown as 5.00gb with the locale's decimal point.
    QTRY_COMPARE(m_status->FreeSpaceLabel()->text(), QStringLiteral("/mnt/dead 5")
                                                         + QLocale().decimalPoint()
                                                         + QStringLiteral("00gb 可用"));
    pane(1)->selectItem(pane(1)->proxyModel()->index(0, 0), true);
    // Selection still updates at once while the folder size is outstanding; only the total's size
    // is left off.
    QCOMPARE(m_status->CountLabel()->text(), QStringLiteral("    选定 1 (768b) 共 2 个对象"));
    *released = true;
    // After release, the size arrives off the user-interface thread and the total gains (1.50kb).
    QTRY_COMPARE(m_status->CountLabel()->text(),
                 QStringLiteral("    选定 1 (768b) 共 2 个对象 (1.50kb)"));
}

void TestStatusBar::freeSpaceWarning()
{
    // Atomic and shared, because the space lambda runs on the reader's thread while the test
    // changes the value.
    auto space = std::make_shared<std::atomic<qint64>>(1000);
    m_status->setFiguresReader(new StatusFiguresReader(
        [space](const ShellFolder&) {
            return DriveSpace{QStringLiteral("/small"), *space};
        },
        [](const ShellFolder&, const std::atomic<bool>&) { return qint64(1536); }));
    m_status->Refresh(false, -1);
    // 1000 bytes is below 1024, so it is shown in bytes, and the label gets a red drop-shadow
    // glow.
    QTRY_COMPARE(m_status->FreeSpaceLabel()->text(), QStringLiteral("/small 1000b 可用"));
    auto* glow =
        qobject_cast<QGraphicsDropShadowEffect*>(m_status->FreeSpaceLabel()->graphicsEffect());
    QVERIFY(glow);
    QCOMPARE(glow->color(), QColor(Qt::red));
    *space = -1; // unknown
    m_status->Refresh(false, -1);
    QTRY_COMPARE(m_status->FreeSpaceLabel()->text(), QStringLiteral("/small 已满"));
    QVERIFY(m_status->FreeSpaceLabel()->graphicsEffect());
    *space = 2LL << 20;
    m_status->Refresh(false, -1);
    QTRY_COMPARE(m_status->FreeSpaceLabel()->text(), QStringLiteral("/small 2")
                                                         + QLocale().decimalPoint()
                                                         + QStringLiteral("00mb 可用"));
    QVERIFY(!m_status->FreeSpaceLabel()->graphicsEffect());
}

void TestStatusBar::otherPaneChangesDescribeTheActiveOne()
{
    m_status->Refresh(false, -1);
    QTRY_COMPARE(m_status->CountLabel()->text(), QStringLiteral("2 个对象 (1.50kb)"));
    // Asked for pane 2 (a change in its folder): the bar still tells pane 1 whole.
    m_status->Refresh(false, 2);
    QCOMPARE(m_status->PathLabel()->text(), m_folder.parsingName());
    QTRY_COMPARE(m_status->CountLabel()->text(), QStringLiteral("2 个对象 (1.50kb)"));
    // Pane 2 active: all of it is pane 2's.
    m_active.setActiveIndex(Pane::Two);
    m_status->Refresh(false, -1);
    QCOMPARE(m_status->PathLabel()->text(), m_other.parsingName());
    // The other folder holds one 5-byte file.
    QTRY_COMPARE(m_status->CountLabel()->text(), QStringLiteral("1 个对象 (5b)"));
    // A pane that does not exist stops the refresh.
    m_status->Refresh(false, 3);
    QCOMPARE(m_status->CountLabel()->text(), QStringLiteral("1 个对象 (5b)"));
}

void TestStatusBar::pathLabelClickCopiesItsText()
{
    m_status->Refresh(false, -1);
    QSignalSpy clicked(m_status->PathLabel(), &ClickLabel::clicked);
    // Wired here as the main window would wire it; the spy shows the click reached the label's
    // signal.
    connect(m_status->PathLabel(), &ClickLabel::clicked, m_status.get(),
            &TStatusInfo::CopyPathToClipboard);
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    // Given a size so that the click, which lands on the widget's centre, falls inside the label.
    m_status->PathLabel()->resize(200, 20);
    QTest::mouseClick(m_status->PathLabel(), Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(QGuiApplication::clipboard()->text(), m_folder.parsingName());
    QCOMPARE(QGuiApplication::clipboard()->text(), m_status->PathLabel()->text());
}

void TestStatusBar::terminalStartsInTheFolder_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("plain") << QByteArray("plain");
    // Quotes, a semicolon and $( ) must reach the terminal as part of a path and never be read by
    // a shell.
    QTest::newRow("spaces and quotes") << QByteArray("it's a \"folder\"; $(x)");
    // Bytes FF FE are not valid UTF-8, so the folder path must travel as raw bytes.
    QTest::newRow("not UTF-8") << QByteArray("bad\xff\xfe");
}

void TestStatusBar::terminalStartsInTheFolder()
{
    QFETCH(QByteArray, name);
    QTemporaryDir tools;
    const QString record = tools.filePath(QStringLiteral("record"));
    // The earlier TERMINAL value is kept so it can be put back at the end.
    const QByteArray oldTerminal = qgetenv("TERMINAL");
    qputenv("TERMINAL", QFile::encodeName(makeTerminal(tools, record)));
    // Built as bytes, not QString, so the name in the "not UTF-8" row keeps its exact bytes for
    // the compare at the end.
    const QByteArray folder = QFile::encodeName(m_dir.path()) + '/' + name;
    QCOMPARE(::mkdir(folder.constData(), 0755), 0);
    // The new folder is empty, so the listing must finish with zero items.
    QVERIFY(browse(1, ShellFolder::fromPath(folder), 0));
    m_status->Refresh(false, -1);

    QSignalSpy started(&m_status->commandPrompt(), &CommandPrompt::started);
    m_status->OpenCommandPrompt();
    QTRY_COMPARE(started.count(), 1);
    // The record appears only when the script renames its finished temp file, so both lines are
    // present once it exists.
    QTRY_VERIFY(QFile::exists(record));
    QFile f(record);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The script writes pwd -P, the folder it was started in with links resolved.
    QCOMPARE(f.readLine(), folder + '\n');
    QCOMPARE(f.readLine(), QByteArray("\n")); // no arguments
    QVERIFY(m_messages.messages.isEmpty());
    qputenv("TERMINAL", oldTerminal);
    ::rmdir(folder.constData());
}

void TestStatusBar::terminalFailureIsTold()
{
    QTemporaryDir empty;
    const QByteArray oldTerminal = qgetenv("TERMINAL");
    const QByteArray oldPath = qgetenv("PATH");
    // TERMINAL names no program and PATH points at an empty folder, so no terminal can be found by
    // either means.
    qputenv("TERMINAL", "no-such-terminal");
    qputenv("PATH", QFile::encodeName(empty.path()));
    m_status->Refresh(false, -1);
    m_status->OpenCommandPrompt();
    QTRY_COMPARE(m_messages.messages.size(), 1);
    // Exactly one message is told, and it mentions the terminal ("终端").
    QVERIFY(m_messages.messages.first().contains(QStringLiteral("终端")));
    qputenv("TERMINAL", oldTerminal);
    qputenv("PATH", oldPath);
}

VORLA_TEST_WIDGETS_MAIN(TestStatusBar)
#include "tst_statusbar.moc"
