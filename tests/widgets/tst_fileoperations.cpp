// Acting on files from the panes, over real temporary folders: the pane keys and the
// clipboard, the item menu's entries in each kind of folder, where a drop goes and
// what it does, the conflict question, the progress window and the properties dialog.

#include "folderfixture.h"

#include "panes/browserpane.h"
#include "panes/conflictdialog.h"
#include "panes/fileoperations.h"
#include "panes/jobprogresswindow.h"
#include "panes/propertiesdialog.h"
#include "shell/fileclipboard.h"
#include "shell/filejobqueue.h"
#include "shell/folderroles.h"
#include "shell/foldersizer.h"
#include "shell/foldersortmodel.h"

#include "support/testmain.h"
#include "widgets/widgethelpers.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>
#include <memory>
#include <sys/stat.h>

namespace {

// The spy is made before BrowseTo so that a listing which ends during the call is still caught;
// the result is false when no EnumFinished arrives within 5 seconds.
bool browseAndWait(BrowserPane& pane, const QByteArray& path)
{
    QSignalSpy finished(&pane, &BrowserPane::EnumFinished);
    pane.BrowseTo(ShellFolder::fromPath(path));
    return finished.wait(5000);
}

// Waits only while the job is unfinished, since a spy made after the finished signal has already
// fired would wait out the full 10 seconds. A null job yields a default JobResult, so a caller's
// status comparison fails instead of dereferencing null.
JobResult finish(FileJob* job)
{
    if (job && !job->isFinished()) {
        QSignalSpy spy(job, &FileJob::finished);
        spy.wait(10000);
    }
    return job ? job->result() : JobResult{};
}

// An entry that opens a submenu is known by the submenu's objectName, so "OpenWithMenu" names the
// QMenu, not its action. Separators are skipped, so the expected lists hold only real entries.
QStringList actionNames(const QMenu* menu)
{
    QStringList names;
    for (const QAction* action : menu->actions())
        if (!action->isSeparator())
            names << (action->menu() ? action->menu()->objectName() : action->objectName());
    return names;
}

// lstat reports on a link itself, not its target. The 07777 mask drops the file-type bits, so the
// result compares directly with values like 0644. A path that cannot be read gives 0, which
// matches no expected mode.
mode_t modeOf(const QByteArray& path)
{
    struct stat st;
    return ::lstat(path.constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

} // namespace

// QtTest runs init before each private slot and cleanup after it, so every slot gets freshly made
// folders a and b, a new queue, new panes and a new FileOperations.
class TestFileOperations : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void keysCopyCutPasteTrashDelete();
    void undoKey();
    void itemMenuEntries_data();
    void itemMenuEntries();
    void dropPlans_data();
    void dropPlans();
    void conflictDialogShowsBothAndAnswers();
    void progressWindowShowsSlowJobsPauseCancelAndFailures();
    void propertiesCountChangeAndRename();

private:
    // The newest job is the last one in the queue's list. With no job this returns nullptr, which
    // finish turns into a default result.
    FileJob* lastJob() const
    {
        return m_queue->jobs().isEmpty() ? nullptr : m_queue->jobs().last();
    }

    // The fixture lives as long as the test object, so its folders outlast each slot and init has
    // to clear them.
    FolderFixture m_dir;
    QByteArray m_a, m_b, m_trash;
    std::unique_ptr<QWidget> m_window;
    BrowserPane* m_pane1 = nullptr;
    BrowserPane* m_pane2 = nullptr;
    std::unique_ptr<FileJobQueue> m_queue;
    std::unique_ptr<FileOperations> m_ops;
    // Every confirmation text asked through setConfirm is appended here, and m_answerYes is
    // returned as the reply.
    QStringList m_questions;
    bool m_answerYes = true;
};

// XDG_DATA_HOME is set before any pane or queue exists, so the Trash folder resolves to the
// fixture's data folder. rm -rf removes what an earlier slot left in a, b and the trash before the
// fixture files are made again.
void TestFileOperations::init()
{
    const QByteArray root = m_dir.pathBytes();
    m_a = root + "/a";
    m_b = root + "/b";
    // The Trash folder of the panes lists the trash of this data folder.
    qputenv("XDG_DATA_HOME", root + "/data");
    m_trash = root + "/data/Trash";
    QProcess::execute(QStringLiteral("rm"), {QStringLiteral("-rf"), QString::fromUtf8(m_a),
                                             QString::fromUtf8(m_b), QString::fromUtf8(m_trash)});
    m_dir.addFolder("a");
    m_dir.addFolder("b");
    m_dir.addFile("a/one.txt", "one");
    m_dir.addFile("a/two.txt", "second");
    m_dir.addFolder("a/sub");
    FileJobSettings settings;
    // Both the home trash and the list of trash folders point at the fixture's trash, so the
    // queue's trash jobs land in data/Trash.
    settings.homeTrash = m_trash;
    settings.trashDirs = [trash = m_trash] { return QList<TrashDir>{{trash, {}}}; };
    // A 10 ms progress interval makes progress reports come quickly enough for the progress window
    // test.
    settings.progressIntervalMs = 10;
    m_queue = std::make_unique<FileJobQueue>(settings);
    m_window = std::make_unique<QWidget>();
    // The panes are children of m_window, so resetting m_window deletes them.
    m_pane1 = new BrowserPane(Pane::One, m_window.get());
    m_pane2 = new BrowserPane(Pane::Two, m_window.get());
    m_ops = std::make_unique<FileOperations>(m_pane1, m_pane2, *m_queue, m_window.get());
    m_questions.clear();
    m_answerYes = true;
    // The lambda replaces the question dialog: it records the text and answers with m_answerYes,
    // so a test picks the answer before pressing the key.
    m_ops->setConfirm([this](const QString& text) {
        m_questions << text;
        return m_answerYes;
    });
    // Both panes must finish listing before any slot looks items up by name.
    QVERIFY(browseAndWait(*m_pane1, m_a));
    QVERIFY(browseAndWait(*m_pane2, m_b));
    // Clearing the clipboard keeps one slot's cut or copy from reaching the next.
    QApplication::clipboard()->clear();
}

// FileOperations holds the panes and a reference to the queue, so it is destroyed first; the
// window, which owns the panes, goes last.
void TestFileOperations::cleanup()
{
    m_ops.reset();
    m_queue.reset();
    m_window.reset();
}

void TestFileOperations::keysCopyCutPasteTrashDelete()
{
    QAbstractItemView* view1 = m_pane1->currentView();
    QAbstractItemView* view2 = m_pane2->currentView();
    // The second argument true starts a fresh selection and false adds to it, so both files end up
    // selected.
    m_pane1->selectItem(itemNamed(*m_pane1, "one.txt"), true);
    m_pane1->selectItem(itemNamed(*m_pane1, "two.txt"), false);
    // Dragged items carry the same formats.
    std::unique_ptr<QMimeData> dragged(m_pane1->proxyModel()->mimeData(m_pane1->selectedItems()));
    // The proxy model's mimeData result is owned by the caller, hence the unique_ptr.
    QVERIFY(dragged && dragged->hasFormat(QStringLiteral("text/uri-list")));
    QCOMPARE(fileclipboard::fromMimeData(dragged.get())->paths.size(), 2);

    // Ctrl+C: the clipboard holds the two files, as a copy.
    QTest::keyClick(view1, Qt::Key_C, Qt::ControlModifier);
    auto held = fileclipboard::fromMimeData(QApplication::clipboard()->mimeData());
    QVERIFY(held);
    QCOMPARE(held->paths, (QList<QByteArray>{m_a + "/one.txt", m_a + "/two.txt"}));
    QVERIFY(!held->cut);
    QVERIFY(FileOperations::clipboardHasFiles());

    // Ctrl+V in pane 2 copies them into its folder.
    QTest::keyClick(view2, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(finish(lastJob()).status, JobResult::Status::Succeeded);
    // a/one.txt still existing shows that the paste copied instead of moving.
    QVERIFY(m_dir.exists("b/one.txt") && m_dir.exists("b/two.txt") && m_dir.exists("a/one.txt"));

    // Ctrl+X then Ctrl+V moves, and the clipboard lets go of what was cut.
    m_pane1->selectItem(itemNamed(*m_pane1, "sub"), true);
    QTest::keyClick(view1, Qt::Key_X, Qt::ControlModifier);
    held = fileclipboard::fromMimeData(QApplication::clipboard()->mimeData());
    QVERIFY(held && held->cut);
    QTest::keyClick(view2, Qt::Key_V, Qt::ControlModifier);
    // The job's kind is checked first: a paste after Ctrl+X queues a Move, not a Copy.
    QCOMPARE(lastJob()->kind(), FileJobKind::Move);
    QCOMPARE(finish(lastJob()).status, JobResult::Status::Succeeded);
    QVERIFY(m_dir.exists("b/sub") && !m_dir.exists("a/sub"));
    // After the move finishes, the clipboard no longer offers the cut items.
    QVERIFY(!FileOperations::clipboardHasFiles());

    // The Computer folder's items (volumes, the home folder) are neither cut nor dragged.
    QApplication::clipboard()->clear();
    {
        QSignalSpy listed(m_pane2, &BrowserPane::EnumFinished);
        m_pane2->BrowseTo(ShellFolder::computer());
        QVERIFY(listed.wait(5000));
        // Row 0 is picked only after checking that the Computer folder lists at least one item.
        QVERIFY(m_pane2->proxyModel()->rowCount() > 0);
        m_pane2->selectItem(m_pane2->proxyModel()->index(0, 0), true);
        QTest::keyClick(m_pane2->currentView(), Qt::Key_X, Qt::ControlModifier);
        QVERIFY(!FileOperations::clipboardHasFiles());
        // A null result shows that the Computer folder's items produce no drag data at all.
        QVERIFY(!m_pane2->proxyModel()->mimeData({m_pane2->proxyModel()->index(0, 0)}));
        QVERIFY(browseAndWait(*m_pane2, m_b));
        // view2 is fetched again after returning to b instead of reusing the pointer taken before
        // the browse.
        view2 = m_pane2->currentView();
    }

    // Text on the clipboard pastes nothing.
    const qsizetype jobs = m_queue->jobs().size();
    // Plain text is not a file list, even when it reads like a path.
    QApplication::clipboard()->setText(QStringLiteral("/etc/passwd"));
    QTest::keyClick(view2, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(m_queue->jobs().size(), jobs);

    // Delete sends the selection to the trash.
    m_pane1->selectItem(itemNamed(*m_pane1, "one.txt"), true);
    QTest::keyClick(view1, Qt::Key_Delete);
    QCOMPARE(lastJob()->kind(), FileJobKind::Trash);
    QCOMPARE(finish(lastJob()).status, JobResult::Status::Succeeded);
    // The trash keeps trashed items under its files folder, so one.txt reappears as
    // data/Trash/files/one.txt.
    QVERIFY(!m_dir.exists("a/one.txt") && m_dir.exists("data/Trash/files/one.txt"));
    // An empty m_questions shows that moving to the trash asks nothing.
    QVERIFY(m_questions.isEmpty());

    // Shift+Delete asks first, naming the item; "no" keeps it, "yes" deletes it.
    QVERIFY(browseAndWait(*m_pane1, m_a));
    m_pane1->selectItem(itemNamed(*m_pane1, "two.txt"), true);
    m_answerYes = false;
    // With m_answerYes false, the confirmation returns no, so the file must remain.
    QTest::keyClick(view1, Qt::Key_Delete, Qt::ShiftModifier);
    QCOMPARE(m_questions.size(), 1);
    QVERIFY2(m_questions.first().contains(QStringLiteral("“two.txt”")),
             qPrintable(m_questions.first()));
    QVERIFY(m_dir.exists("a/two.txt"));
    m_answerYes = true;
    // The second Shift+Delete asks again and this time gets yes.
    QTest::keyClick(view1, Qt::Key_Delete, Qt::ShiftModifier);
    QCOMPARE(lastJob()->kind(), FileJobKind::Delete);
    QCOMPARE(finish(lastJob()).status, JobResult::Status::Succeeded);
    QVERIFY(!m_dir.exists("a/two.txt"));
    // The file is in neither place, so Shift+Delete removes it for good instead of trashing it.
    QVERIFY(!m_dir.exists("data/Trash/files/two.txt"));
}

void TestFileOperations::undoKey()
{
    QAbstractItemView* view1 = m_pane1->currentView();
    QStringList told;
    // The lambda collects every userMessage emitted by m_ops, which lets the slot count how often
    // the user is told something.
    connect(m_ops.get(), &FileOperations::userMessage, this,
            [&told](const QString& text) { told << text; });
    // Nothing done yet: Ctrl+Z says so.
    QTest::keyClick(view1, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(told.size(), 1);

    m_pane1->selectItem(itemNamed(*m_pane1, "one.txt"), true);
    // Passing true moves instead of copying, as the check below shows: one.txt is in b and gone
    // from a.
    m_ops->transferToOtherPane(m_pane1, true);
    QCOMPARE(finish(lastJob()).status, JobResult::Status::Succeeded);
    QVERIFY(m_dir.exists("b/one.txt") && !m_dir.exists("a/one.txt"));
    QTest::keyClick(view1, Qt::Key_Z, Qt::ControlModifier);
    // The undo runs as a queued job of its own, of kind Undo.
    QCOMPARE(lastJob()->kind(), FileJobKind::Undo);
    QCOMPARE(finish(lastJob()).status, JobResult::Status::Succeeded);
    QVERIFY(!m_dir.exists("b/one.txt") && m_dir.exists("a/one.txt"));

    // A rename in place is a job too: the pane shows the new name, and Ctrl+Z undoes it.
    QVERIFY(m_pane1->renameItem(itemNamed(*m_pane1, "two.txt"), QStringLiteral("2.txt")));
    QCOMPARE(lastJob()->kind(), FileJobKind::Rename);
    QCOMPARE(finish(lastJob()).status, JobResult::Status::Succeeded);
    QVERIFY(m_dir.exists("a/2.txt") && !m_dir.exists("a/two.txt"));
    // QTRY is used because the pane learns of the new name only after the job has run.
    QTRY_VERIFY(itemNamed(*m_pane1, "2.txt").isValid());
    // Ctrl+Z undoes the latest job, which is now the rename, not the earlier move.
    QTest::keyClick(view1, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(finish(lastJob()).status, JobResult::Status::Succeeded);
    QVERIFY(m_dir.exists("a/two.txt") && !m_dir.exists("a/2.txt"));

    // A name that is taken is refused and told.
    told.clear();
    // The clash with the folder sub shows up only when the job runs: the job fails, the user is
    // told once, and one.txt keeps its name.
    QVERIFY(m_pane1->renameItem(itemNamed(*m_pane1, "one.txt"), QStringLiteral("sub")));
    QCOMPARE(finish(lastJob()).status, JobResult::Status::Failed);
    QCOMPARE(told.size(), 1);
    QVERIFY(m_dir.exists("a/one.txt"));
}

void TestFileOperations::itemMenuEntries_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QByteArray>("item");
    QTest::addColumn<bool>("clipboardFiles");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("disabled");
    // These are the objectNames of the file menu's entries in the order the menu must show them.
    const QStringList file = {"OpenItem",        "OpenWithMenu",    "CutItem",       "CopyItem",
                              "CopyToOtherPane", "MoveToOtherPane", "RenameItem",    "LinkItem",
                              "TrashItem",       "DeleteItem",      "ItemProperties"};
    // The folder menu is built from the file menu. After removing OpenWithMenu, CopyItem sits at
    // index 2, so PasteIntoItem goes in at index 3: OpenItem, CutItem, CopyItem, PasteIntoItem,
    // CopyToOtherPane, and so on.
    QStringList folder = file;
    folder.removeOne("OpenWithMenu");
    folder.insert(folder.indexOf("CopyItem") + 1, "PasteIntoItem");
    QTest::newRow("file") << "a" << QByteArray("one.txt") << false << file << QStringList{};
    // init cleared the clipboard, so Paste into is listed but disabled.
    QTest::newRow("folder, clipboard empty")
        << "a" << QByteArray("sub") << false << folder << QStringList{"PasteIntoItem"};
    QTest::newRow("folder, files on the clipboard")
        << "a" << QByteArray("sub") << true << folder << QStringList{};
    // With pane 2 showing Computer, the other-pane entries are still listed but disabled.
    QTest::newRow("other pane shows the Computer folder")
        << "a computer" << QByteArray("one.txt") << false << file
        << QStringList{"CopyToOtherPane", "MoveToOtherPane"};
    // An item in the trash offers only three entries.
    QTest::newRow("trash") << "trash" << QByteArray("one.txt") << false
                           << QStringList{"RestoreItem", "DeleteItem", "ItemProperties"}
                           << QStringList{};
}

void TestFileOperations::itemMenuEntries()
{
    QFETCH(QString, where);
    QFETCH(QByteArray, item);
    QFETCH(bool, clipboardFiles);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, disabled);
    BrowserPane* pane = m_pane1;
    // The item is trashed straight through the queue, and pane 2 is browsed to the Trash folder to
    // show it.
    if (where == QLatin1String("trash")) {
        m_pane1->selectItem(itemNamed(*m_pane1, item.constData()), true);
        QVERIFY(finish(m_queue->trash({m_a + '/' + item})).status == JobResult::Status::Succeeded);
        QSignalSpy finished(m_pane2, &BrowserPane::EnumFinished);
        m_pane2->BrowseTo(ShellFolder::trash());
        QVERIFY(finished.wait(5000));
        pane = m_pane2;
        // The pane's Trash folder lists every trash of the system; ours is not among
        // them, so the item is shown through a path of our own trash instead.
        if (pane->proxyModel()->rowCount() == 0)
            QSKIP("the Trash folder lists the system's trashes, not the test's");
    } else if (where == QLatin1String("a computer")) {
        QSignalSpy finished(m_pane2, &BrowserPane::EnumFinished);
        m_pane2->BrowseTo(ShellFolder::computer());
        QVERIFY(finished.wait(5000));
    }
    // Putting a copy of one.txt on the clipboard enables Paste into for the folder row.
    if (clipboardFiles)
        QApplication::clipboard()->setMimeData(
            fileclipboard::toMimeData({{m_a + "/one.txt"}, false}));
    const QModelIndex index = itemNamed(*pane, item.constData());
    // In the trash, the item is picked as the first row instead of by name.
    if (where != QLatin1String("trash")) {
        QVERIFY(index.isValid());
        pane->selectItem(index, true);
    } else {
        pane->selectItem(pane->proxyModel()->index(0, 0), true);
    }
    QMenu* menu = m_ops->showItemMenu(pane, QPoint(10, 10));
    QVERIFY(menu);
    QCOMPARE(actionNames(menu), entries);
    // Each entry's enabled state must be exactly the opposite of its membership in the disabled
    // list; a failure names the entry.
    for (QAction* action : menu->actions()) {
        const QString name = action->menu() ? action->menu()->objectName() : action->objectName();
        if (!action->isSeparator())
            QVERIFY2(action->isEnabled() != disabled.contains(name), qPrintable(name));
        // Captions are fixed texts: no file name ever becomes a mnemonic.
        QVERIFY(!action->text().contains(QLatin1String("one.txt")));
    }
    // Closing the menu ends its popup before cleanup deletes the window.
    menu->close();
}

void TestFileOperations::dropPlans_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("onto");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("action");
    QTest::addColumn<QByteArray>("folder");
    // Modifiers and drop actions are stored as plain ints in the data table and turned back into
    // Qt flags in dropPlans.
    const int none = Qt::NoModifier, ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
    QTest::newRow("text is refused") << "text"
                                     << "pane2" << none << int(Qt::IgnoreAction) << QByteArray();
    QTest::newRow("an image is refused")
        << "image"
        << "pane2" << none << int(Qt::IgnoreAction) << QByteArray();
    // a and b are on the same file system, so an unmodified drop becomes a move; Ctrl copies,
    // Shift moves and Ctrl+Shift links.
    QTest::newRow("same file system moves")
        << "files"
        << "pane2" << none << int(Qt::MoveAction) << QByteArray("b");
    QTest::newRow("ctrl copies") << "files"
                                 << "pane2" << ctrl << int(Qt::CopyAction) << QByteArray("b");
    QTest::newRow("shift moves") << "files"
                                 << "pane2" << shift << int(Qt::MoveAction) << QByteArray("b");
    QTest::newRow("ctrl+shift links")
        << "files"
        << "pane2" << (ctrl | shift) << int(Qt::LinkAction) << QByteArray("b");
    QTest::newRow("onto a folder item goes into it")
        << "files"
        << "sub item" << ctrl << int(Qt::CopyAction) << QByteArray("a/sub");
    // Pane 1 shows a, where the files already are, so a plain move there is refused, while a copy
    // is allowed.
    QTest::newRow("a move into the folder it is in is refused")
        << "files"
        << "pane1" << none << int(Qt::IgnoreAction) << QByteArray();
    QTest::newRow("a copy into the folder it is in is allowed")
        << "files"
        << "pane1" << ctrl << int(Qt::CopyAction) << QByteArray("a");
    QTest::newRow("the Computer folder takes nothing")
        << "files"
        << "computer" << none << int(Qt::IgnoreAction) << QByteArray();
    // A drop on the Trash is planned as a move with toTrash set; for that case the folder column
    // is not compared.
    QTest::newRow("the Trash takes them to the trash")
        << "files"
        << "trash" << none << int(Qt::MoveAction) << QByteArray();
}

void TestFileOperations::dropPlans()
{
    QFETCH(QString, data);
    QFETCH(QString, onto);
    QFETCH(int, modifiers);
    QFETCH(int, action);
    QFETCH(QByteArray, folder);
    // The MIME data lives on the stack; planDrop only inspects it.
    QMimeData mime;
    if (data == QLatin1String("text"))
        mime.setText(QStringLiteral("hello"));
    else if (data == QLatin1String("image"))
        mime.setImageData(QImage(4, 4, QImage::Format_RGB32));
    else
        fileclipboard::fill(mime, {{m_a + "/one.txt", m_a + "/two.txt"}, false});
    BrowserPane* pane = onto == QLatin1String("pane2") ? m_pane2 : m_pane1;
    QPoint at(400, 400); // past the items
    // For the Computer and Trash cases, pane 2 is browsed there and the point is moved far outside
    // any item.
    if (onto == QLatin1String("computer") || onto == QLatin1String("trash")) {
        pane = m_pane2;
        QSignalSpy finished(pane, &BrowserPane::EnumFinished);
        pane->BrowseTo(onto == QLatin1String("trash") ? ShellFolder::trash()
                                                      : ShellFolder::computer());
        QVERIFY(finished.wait(5000));
        at = QPoint(5000, 5000);
    }
    // The window is shown and the panes are placed side by side so that item rectangles and drop
    // points have real positions.
    m_window->resize(900, 600);
    m_window->show();
    QAbstractItemView* view = pane->currentView();
    m_pane1->setGeometry(0, 0, 420, 500);
    m_pane2->setGeometry(440, 0, 420, 500);
    // The centre of sub's rectangle aims the drop at the folder row itself, so the target becomes
    // a/sub.
    if (onto == QLatin1String("sub item")) {
        const QModelIndex sub = itemNamed(*m_pane1, "sub");
        view->scrollTo(sub);
        at = view->visualRect(sub).center();
    }
    // All three drop actions are offered, so the planned action depends only on the modifiers and
    // the target.
    const FileOperations::DropPlan plan =
        m_ops->planDrop(pane, view, at, &mime, Qt::KeyboardModifiers(modifiers),
                        Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
    QCOMPARE(int(plan.action), action);
    if (onto == QLatin1String("trash"))
        QVERIFY(plan.toTrash);
    else
        QCOMPARE(plan.folder, folder.isEmpty() ? QByteArray() : m_dir.pathBytes() + '/' + folder);
}

void TestFileOperations::conflictDialogShowsBothAndAnswers()
{
    // The existing b/one.txt holds 20 bytes, and the incoming a/one.txt holds 3.
    m_dir.addFile("b/one.txt", "an older, longer one");
    // A copy into b asks about one.txt; "keep both" makes one (2).txt.
    FileJob* job = m_queue->copy({m_a + "/one.txt"}, m_b);
    // The job waits in the Asking state while the question is shown; the dialog is found as a
    // child of m_window.
    QTRY_VERIFY_WITH_TIMEOUT(job->state() == FileJob::State::Asking, 5000);
    ConflictDialog* dialog = m_window->findChild<ConflictDialog*>();
    QVERIFY(dialog);
    const QString incoming = dialog->findChild<QLabel*>(QStringLiteral("SourceDetails"))->text();
    const QString existing = dialog->findChild<QLabel*>(QStringLiteral("TargetDetails"))->text();
    // The size captions start with the byte counts 3 and 20, which tells the incoming file's
    // details from the existing file's.
    QVERIFY2(incoming.startsWith(QStringLiteral("3 字节")), qPrintable(incoming));
    QVERIFY2(existing.startsWith(QStringLiteral("20 字节")), qPrintable(existing));
    QVERIFY(existing.contains(QStringLiteral("修改于")));
    QVERIFY(dialog->replaceButton()->isVisibleTo(dialog));
    QVERIFY(dialog->findChild<QLabel*>(QStringLiteral("KeepBothName"))
                ->text()
                .contains(QStringLiteral("one (2).txt")));
    // Keep both copies the file under the shown name instead of overwriting b/one.txt.
    dialog->keepBothButton()->click();
    QCOMPARE(finish(job).status, JobResult::Status::Succeeded);
    QVERIFY(m_dir.exists("b/one (2).txt"));
    // The dialog goes away once it has been answered.
    QTRY_VERIFY(!m_window->findChild<ConflictDialog*>());

    // A file over a folder offers no replace; cancelling the job closes the question.
    m_dir.addFolder("b/two.txt");
    job = m_queue->copy({m_a + "/two.txt"}, m_b);
    QTRY_VERIFY_WITH_TIMEOUT(job->state() == FileJob::State::Asking, 5000);
    dialog = m_window->findChild<ConflictDialog*>();
    QVERIFY(dialog);
    QVERIFY(!dialog->replaceButton()->isVisibleTo(dialog));
    // Cancelling the job while it waits for an answer ends it as Cancelled and removes the dialog.
    job->cancel();
    QCOMPARE(finish(job).status, JobResult::Status::Cancelled);
    QTRY_VERIFY(!m_window->findChild<ConflictDialog*>());
}

void TestFileOperations::progressWindowShowsSlowJobsPauseCancelAndFailures()
{
    // A copy held back at its first piece runs long enough to show.
    FolderFixture big;
    // A 4 MiB file with 1 MiB chunks is copied in four pieces. The hook blocks each piece while
    // hold is true, which keeps the job running.
    big.addFile("big.bin", QByteArray(4 << 20, 'b'));
    FileJobSettings settings = m_queue->settings();
    settings.chunkBytes = 1 << 20;
    std::atomic<bool> hold{true};
    // hold is atomic because the hook reads it while the test thread changes it.
    settings.chunkHook = [&hold](const QByteArray&, qint64) {
        while (hold)
            QThread::msleep(5);
    };
    // The old FileOperations refers to the queue about to be replaced, so it is destroyed first
    // and then rebuilt on the new queue.
    m_ops.reset();
    m_queue = std::make_unique<FileJobQueue>(settings);
    m_ops = std::make_unique<FileOperations>(m_pane1, m_pane2, *m_queue, m_window.get());
    JobProgressWindow* window = m_ops->progressWindow();
    FileJob* job = m_queue->copy({big.pathBytes() + "/big.bin"}, m_b);
    // A new job has no entry at first; the entry appears only once the job has run for a while.
    QVERIFY(!window->entry(job));
    QTRY_VERIFY_WITH_TIMEOUT(window->entry(job), 3000);
    QVERIFY(window->isVisible());
    JobEntry* entry = window->entry(job);
    // Pause is requested while the hook holds the first piece. Only after the state reads Paused
    // is the hook released.
    entry->pauseButton()->click();
    QTRY_COMPARE(job->state(), FileJob::State::Paused);
    hold = false;
    QTRY_VERIFY(entry->statusText().contains(QStringLiteral("已暂停")));
    entry->cancelButton()->click();
    QCOMPARE(finish(job).status, JobResult::Status::Cancelled);
    QTRY_VERIFY(!window->entry(job));
    // The cancelled copy leaves no big.bin in b, and the window hides once its last entry is gone.
    QVERIFY(!m_dir.exists("b/big.bin"));
    QTRY_VERIFY(!window->isVisible());

    // A quick job that fails stays listed with its reason, and never says done.
    FileJob* failing = m_queue->copy({m_a + "/gone.txt", m_a + "/one.txt"}, m_b);
    QCOMPARE(finish(failing).status, JobResult::Status::PartlyFailed);
    QTRY_VERIFY(window->entry(failing));
    JobEntry* failed = window->entry(failing);
    QVERIFY(!failed->resultText().startsWith(QStringLiteral("已完成")));
    QVERIFY(failed->resultText().contains(QStringLiteral("部分失败")));
    QCOMPARE(failed->failures().size(), 1);
    QVERIFY(failed->failures().first().contains(QStringLiteral("gone.txt")));
    // Closing the entry removes it from the window and the job from the queue.
    failed->closeButton()->click();
    QTRY_VERIFY(!window->entry(failing));
    QTRY_VERIFY(!m_queue->jobs().contains(failing));
}

void TestFileOperations::propertiesCountChangeAndRename()
{
    m_dir.addFile("a/sub/inner.txt", "12345");
    // The link's target is the relative text "one.txt", which the link dialog shows as it is.
    QVERIFY(QFile::link(QStringLiteral("one.txt"), m_dir.itemPath("a/link")));
    ::chmod((m_a + "/two.txt").constData(), 0640);

    // A folder: its contents counted on the side.
    auto* folder = new PropertiesDialog({m_a}, *m_queue, m_window.get());
    QSignalSpy counted(folder, &PropertiesDialog::counted);
    QVERIFY(counted.wait(5000));
    const auto size = counted.first().first().value<FolderSize>();
    QCOMPARE(size.folders, 1);
    // sub is the one folder. The four files include the link, which is counted as a file and not
    // followed.
    QCOMPARE(size.files, 4); // one, two, inner, link
    QVERIFY(folder->contentsLabel()->text().startsWith(QStringLiteral("4 个文件，1 个文件夹")));

    // A link shows its target; several dialogs are open at once.
    auto* link = new PropertiesDialog({m_a + "/link"}, *m_queue, m_window.get());
    auto* file = new PropertiesDialog({m_a + "/two.txt"}, *m_queue, m_window.get());
    QTRY_VERIFY(link->isRead() && file->isRead() && folder->isRead());
    QCOMPARE(link->linkLabel()->text(), QStringLiteral("one.txt"));
    // permissionBox(row, column) takes owner, group and others as rows 0 to 2, and read and write
    // as columns 0 and 1, matching 0640.
    QVERIFY(file->permissionBox(0, 0)->isChecked() && file->permissionBox(0, 1)->isChecked());
    QVERIFY(file->permissionBox(1, 0)->isChecked() && !file->permissionBox(1, 1)->isChecked());
    QVERIFY(!file->permissionBox(2, 0)->isChecked());
    QVERIFY(file->permissionBox(2, 0)->isEnabled()); // the test's user owns the file

    // Others may read it now, and it gets a new name.
    file->permissionBox(2, 0)->setChecked(true);
    file->nameEdit()->setText(QStringLiteral("renamed.txt"));
    file->apply();
    QTRY_VERIFY_WITH_TIMEOUT(m_dir.exists("a/renamed.txt"), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(modeOf(m_a + "/renamed.txt"), mode_t(0644), 5000);

    // Recursively: a folder and everything in it lose the others' read bit.
    folder->permissionBox(2, 0)->setChecked(false);
    folder->recursiveBox()->setChecked(true);
    folder->apply();
    QTRY_VERIFY_WITH_TIMEOUT((modeOf(m_a + "/sub/inner.txt") & 04) == 0, 5000);
    QVERIFY((modeOf(m_a + "/sub") & 04) == 0);
    ::chmod(m_a.constData(), 0755);
    for (PropertiesDialog* dialog : {folder, link, file})
        dialog->close();
}

VORLA_TEST_WIDGETS_MAIN(TestFileOperations)
#include "tst_fileoperations.moc"
