// The navigation and file commands of the active pane, run against two real panes over
// temporary folders: up with the folder left selected, back and forward through the
// path box's history across panes, refresh, the new folder and its name editor, the
// menu of new items with templates, the pane menu's items and enabled states, and
// emptying the trash.

#include "panes/activepane.h"
#include "panes/browserpane.h"
#include "panes/fileoperations.h"
#include "panes/jobprogresswindow.h"
#include "panes/newitemmenu.h"
#include "panes/panecommandhandler.h"
#include "panes/pathbox.h"
#include "panes/propertiesdialog.h"
#include "panes/viewmenus.h"
#include "shell/fileclipboard.h"
#include "shell/filejobqueue.h"
#include "shell/folderroles.h"
#include "shell/foldersortmodel.h"
#include "shell/fsname.h"
#include "support/testdir.h"

#include "support/testmain.h"
#include "widgets/widgethelpers.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>
#include <fcntl.h>
#include <memory>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

/// The application manager's part, as a test sets it. (Outside the anonymous namespace:
/// the test class holds one.)
class NavCommandsHost : public PaneCommandHost {
public:
    // What CurrentTabPath reports. Tests set it through followTab, so it names the active pane's
    // folder before commands that make items in the current tab.
    QString tabPath;
    // Set by MarkSelectPending and cleared by a matching TakeSelectPending. The up tests read it
    // right after the command (true) and after the listing (false) to see when the mark was taken.
    bool pending = false;
    // Only meaningful while pending is true. It holds the last pane marked, so a second mark
    // replaces the first.
    Pane pendingPane = Pane::One;

    QString CurrentTabPath() const override { return tabPath; }
    // A new mark overwrites any earlier one, so at most one pane waits for a selection at a time.
    void MarkSelectPending(Pane pane) override
    {
        pending = true;
        pendingPane = pane;
    }
    // Consumes the mark only for the pane it names. Example: after marking Pane::One, taking
    // Pane::Two returns false and leaves the mark. Taking Pane::One returns true, and a second
    // take then returns false.
    bool TakeSelectPending(Pane pane) override
    {
        // Nothing pending, or a different pane: the state is left untouched, so the listing of the
        // other pane cannot steal the selection.
        if (!pending || pendingPane != pane)
            return false;
        pending = false;
        return true;
    }
};

namespace {

// Turns each selected row's raw name bytes into display text, so the tests compare QStrings even
// for names that are not UTF-8. The order is the order selectedItems gives.
QStringList selectedDisplayNames(const BrowserPane& pane)
{
    QStringList names;
    for (const QModelIndex& index : pane.selectedItems())
        names << fsname::displayBytes(index.data(FolderRole::NameBytes).toByteArray());
    return names;
}

// Only visible actions are collected, so hidden items such as RenameTab1 are absent from the
// expected lists. Visible separators still appear under their object names.
QStringList objectNames(const QMenu* menu)
{
    QStringList names;
    for (const QAction* a : menu->actions())
        if (a->isVisible())
            names << a->objectName();
    return names;
}

// The in-place name editor is looked for as a QLineEdit child of the current view's viewport. The
// result is nullptr when there is no view or no editor is open.
QLineEdit* openEditor(const BrowserPane& pane)
{
    const QAbstractItemView* view = pane.currentView();
    return view ? view->viewport()->findChild<QLineEdit*>() : nullptr;
}

} // namespace

// Each test gets a fresh window with a path box and two panes, a file job queue, file operations
// and a command handler, all built in init and torn down in cleanup.
class TestNavCommands : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function and every data row, so no state carries over between rows.
    void init();
    // Teardown order matters: the handler and operations hold pointers or references to the panes
    // and the queue, so they go first, and the fixture's folder goes last.
    void cleanup();

    void upSelectsTheFolderLeft_data();
    void upSelectsTheFolderLeft();
    void upAtTheTopMarksNothing();
    void listingOfTheOtherPaneLeavesTheSelectionWaiting();
    void backAndForwardAcrossPanes();
    void refreshKeepsSelectionAndScroll_data();
    void refreshKeepsSelectionAndScroll();
    void newFolderNames_data();
    void newFolderNames();
    void newItemMenuEntries();
    void newItemMenuOpensOnlyWhereItemsCanBeMade();
    void userTemplatesFolder_data();
    void userTemplatesFolder();
    void paneMenuOrder();
    void paneMenuEnabledStates_data();
    void paneMenuEnabledStates();
    void emptyRecycleEmptiesAndTellsWhatStayed();

private:
    // Any number other than 2 gives pane 1.
    BrowserPane* pane(int number) const { return number == 2 ? m_pane2 : m_pane1; }
    /// Sends a pane to a folder under the fixture and waits for its listing.
    bool browse(BrowserPane* pane, const QByteArray& relative);
    /// Waits for a pane's listing to finish (a spy made before the command).
    static bool waitListed(QSignalSpy& spy) { return spy.count() > 0 || spy.wait(5000); }
    // Changes both the active index and the pane the path box drives. Path box navigation and the
    // history commands then act on the new pane.
    void makeActive(Pane which);
    /// The host's tab follows the active pane, as the tab bar does.
    void followTab() { m_host.tabPath = activePane()->rootParsingName(); }
    // Any index other than Pane::Two maps to pane 1.
    BrowserPane* activePane() const
    {
        return m_active.ActiveIndex() == Pane::Two ? m_pane2 : m_pane1;
    }

    /// A fresh folder per test, with names as bytes (some are not UTF-8).
    struct Fixture {
        // Declared before base so it is constructed first, because base's initializer reads
        // dir.path().
        TestDir dir;
        // The path in local 8-bit encoding, so names made of raw bytes can be appended with '+'.
        QByteArray base = QFile::encodeName(dir.path());
        QByteArray pathBytes() const { return base; }
        // Creates or truncates a file with raw POSIX calls, so names need not be valid UTF-8. The
        // default content "x" gives the file a non-zero size.
        void addFile(const QByteArray& name, const QByteArray& content = "x") const
        {
            const int fd =
                ::open((base + '/' + name).constData(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
            // A failed open is skipped silently, so a test notices only through its own later
            // checks.
            if (fd >= 0) {
                (void)::write(fd, content.constData(), size_t(content.size()));
                ::close(fd);
            }
        }
        // mkdir's result is ignored, so an existing folder of that name is left as it is.
        void addFolder(const QByteArray& name) const
        {
            ::mkdir((base + '/' + name).constData(), 0755);
        }
        // ::remove deletes a file or an empty folder.
        void remove(const QByteArray& name) const { ::remove((base + '/' + name).constData()); }
        bool exists(const QByteArray& name) const
        {
            // lstat does not follow links, so a symlink counts as existing even when its target is
            // gone.
            struct stat st;
            return ::lstat((base + '/' + name).constData(), &st) == 0;
        }
    };
    // Recreated in init, so each test and each data row gets a new temporary folder.
    std::unique_ptr<Fixture> m_dir;
    // The folder both panes list at the start of each test; every relative path in the tests is
    // under it.
    QByteArray m_root;
    // Owns the path box and both panes, so the raw pointers below dangle once cleanup resets it.
    std::unique_ptr<QWidget> m_window;
    BrowserPane* m_pane1 = nullptr;
    BrowserPane* m_pane2 = nullptr;
    PathBox* m_pathBox = nullptr;
    // Decides which pane the handler's commands act on; makeActive keeps it and the path box in
    // step.
    ActivePane m_active;
    // Its address is given to the handler in init, so it is reset by assignment rather than
    // replaced.
    NavCommandsHost m_host;
    // Handed by reference to FileOperations, so it must outlive m_ops.
    std::unique_ptr<FileJobQueue> m_queue;
    std::unique_ptr<FileOperations> m_ops;
    std::unique_ptr<PaneCommandHandler> m_commands;
    // The trash folder given to the job queue; it lies under the data folder set in XDG_DATA_HOME.
    QByteArray m_trash;
};

// An empty relative path browses the root itself. It succeeds only if a listing finishes within
// five seconds and the pane's root is the requested folder, so a listing of some other folder does
// not pass.
bool TestNavCommands::browse(BrowserPane* pane, const QByteArray& relative)
{
    // The spy is made before BrowseTo so that a listing that finishes at once is still counted.
    QSignalSpy listed(pane, &BrowserPane::EnumFinished);
    const ShellFolder folder =
        ShellFolder::fromPath(relative.isEmpty() ? m_root : m_root + '/' + relative);
    pane->BrowseTo(folder);
    return listed.wait(5000) && pane->rootFolder() == folder;
}

void TestNavCommands::makeActive(Pane which)
{
    // The path box is rebound right after, so that history commands go to the newly active pane.
    m_active.setActiveIndex(which);
    m_pathBox->setExplorerPane(activePane());
}

void TestNavCommands::init()
{
    m_dir = std::make_unique<Fixture>();
    // The panes list a subfolder, so the trash, templates and config folders beside it never
    // appear in their listings.
    m_root = m_dir->pathBytes() + "/tree";
    ::mkdir(m_root.constData(), 0755);
    // Matches $XDG_DATA_HOME/Trash under the fixture, so trashed files land inside the temporary
    // folder.
    m_trash = m_dir->pathBytes() + "/data/Trash";
    // The Trash folder of the panes lists this one.
    qputenv("XDG_DATA_HOME", m_dir->pathBytes() + "/data");
    FileJobSettings settings;
    settings.homeTrash = m_trash;
    // The lambda captures a copy of the path, so it stays valid whatever happens to the member.
    settings.trashDirs = [trash = m_trash] { return QList<TrashDir>{{trash, {}}}; };
    // Built before the file operations that take it by reference.
    m_queue = std::make_unique<FileJobQueue>(settings);

    m_window = std::make_unique<QWidget>();
    // The layout is parented to the window, which then owns the path box and panes added to it.
    auto* layout = new QHBoxLayout(m_window.get());
    m_pathBox = new PathBox(m_window.get());
    layout->addWidget(m_pathBox);
    m_pane1 = new BrowserPane(Pane::One, m_window.get());
    m_pane2 = new BrowserPane(Pane::Two, m_window.get());
    layout->addWidget(m_pane1);
    layout->addWidget(m_pane2);
    m_window->resize(1000, 400);
    m_window->show();
    // Needs both panes and the queue, so it is made after them.
    m_ops = std::make_unique<FileOperations>(m_pane1, m_pane2, *m_queue, m_window.get());
    // Every confirmation answers yes, so no dialog blocks a test.
    m_ops->setConfirm([](const QString&) { return true; });
    m_active.setActiveIndex(Pane::One);
    m_pathBox->setExplorerPane(m_pane1);
    // Pane 1 is made active and bound to the path box first, so the handler starts in a consistent
    // state.
    m_commands =
        std::make_unique<PaneCommandHandler>(m_active, m_pane1, m_pane2, m_pathBox, nullptr);
    m_commands->setHost(&m_host);
    m_commands->setFileOperations(m_ops.get());
    // The folder need not exist; only newItemMenuEntries creates it.
    m_commands->setTemplatesFolder(QString::fromUtf8(m_dir->pathBytes() + "/templates"));
    // Assigning keeps the object at the same address, so the pointer given to setHost stays valid
    // while its fields are reset.
    m_host = NavCommandsHost();
    // Both panes finish a listing of the tree before any test body runs.
    QVERIFY(browse(m_pane1, {}));
    QVERIFY(browse(m_pane2, {}));
}

void TestNavCommands::cleanup()
{
    m_commands.reset();
    m_ops.reset();
    m_window.reset();
    m_queue.reset();
    // Clears the clipboard so that files copied in one row cannot enable Paste in the next.
    QApplication::clipboard()->clear();
    // Last, so the temporary folder is removed only after nothing uses it.
    m_dir.reset();
}

// ---- up, back, forward ---------------------------------------------------------------

void TestNavCommands::upSelectsTheFolderLeft_data()
{
    QTest::addColumn<QByteArray>("left");
    QTest::addColumn<int>("pane");
    // Many folders before it: selecting it must scroll it to the top of the view.
    QTest::newRow("among many, pane 1") << QByteArray("m-left") << 1;
    QTest::newRow("among many, pane 2") << QByteArray("m-left") << 2;
    // Its bytes are not valid UTF-8, so the name must survive from disk to selection as bytes.
    QTest::newRow("name that is not UTF-8") << QByteArray("m-\xff\xfe") << 1;
    QTest::newRow("name with spaces and a bracket") << QByteArray("m [x] y") << 2;
}

void TestNavCommands::upSelectsTheFolderLeft()
{
    QFETCH(QByteArray, left);
    QFETCH(int, pane);
    // Folders before and after it: there is room to scroll it to the top.
    for (int i = 0; i < 60; ++i) {
        m_dir->addFolder("tree/a" + QByteArray::number(100 + i));
        m_dir->addFolder("tree/z" + QByteArray::number(100 + i));
    }
    m_dir->addFolder("tree/" + left);
    makeActive(pane == 2 ? Pane::Two : Pane::One);
    BrowserPane* p = activePane();
    // The details view is used here, whatever mode the pane had.
    QVERIFY(p->setViewMode(ViewMode::Details));
    QVERIFY(browse(p, left));
    p->selectItem(QModelIndex(), true);

    // Made before the command, so the listing it starts cannot finish unseen.
    QSignalSpy listed(p, &BrowserPane::EnumFinished);
    m_commands->UpDirectoryExecute();
    // The command marks the pane with the host at once, before its listing has finished.
    QVERIFY(m_host.pending);
    QVERIFY(waitListed(listed));
    QCOMPARE(p->rootFolder().path(), m_root);
    // Finishing the listing took the mark, so it cannot select anything in a later listing.
    QVERIFY(!m_host.pending);
    const QModelIndex item = itemNamed(*p, left);
    QVERIFY(item.isValid());
    QCOMPARE(p->selectedItems(), QModelIndexList{item});
    QCOMPARE(p->selectionModel()->currentIndex().row(), item.row());
    // Polled, because scrolling to the item can come after the listing signal.
    QTRY_COMPARE(p->currentView()->visualRect(item).top(), 0);
}

// At the file system root there is no parent, so the command must neither mark nor list.
void TestNavCommands::upAtTheTopMarksNothing()
{
    const ShellFolder top = ShellFolder::fromPath("/");
    QSignalSpy listed(m_pane1, &BrowserPane::EnumFinished);
    m_pane1->BrowseTo(top);
    QVERIFY(waitListed(listed));
    listed.clear();
    m_commands->UpDirectoryExecute();
    QVERIFY(!m_host.pending);
    // No listing is running, so the command started none.
    QVERIFY(!m_pane1->folderModel()->isListing());
    QCOMPARE(m_pane1->rootFolder(), top);
}

// A mark for pane 1 must survive a listing that pane 2 finishes first, since TakeSelectPending
// matches on the pane.
void TestNavCommands::listingOfTheOtherPaneLeavesTheSelectionWaiting()
{
    m_dir->addFolder("tree/a");
    m_dir->addFolder("tree/b");
    QVERIFY(browse(m_pane1, "a"));
    QSignalSpy listed(m_pane1, &BrowserPane::EnumFinished);
    m_commands->UpDirectoryExecute();
    // Pane 2 finishes a listing first (its own refresh, say).
    QSignalSpy listed2(m_pane2, &BrowserPane::EnumFinished);
    m_pane2->Refresh();
    QVERIFY(waitListed(listed2));
    // Pane 2 finished first and selected nothing.
    QVERIFY(m_pane2->selectedItems().isEmpty());
    QVERIFY(waitListed(listed));
    // Going up from "a" selects "a" once pane 1's own listing arrives.
    QCOMPARE(selectedDisplayNames(*m_pane1), QStringList{QStringLiteral("a")});
    QVERIFY(!m_host.pending);

    // A listing that finishes later selects nothing any more.
    m_pane1->selectItem(QModelIndex(), true);
    m_pane1->selectionModel()->clearSelection();
    listed.clear();
    // The mark was already taken, so this refresh has nothing pending to select.
    m_commands->RefreshBrowserExecute();
    QVERIFY(waitListed(listed));
    QVERIFY(m_pane1->selectedItems().isEmpty());
}

void TestNavCommands::backAndForwardAcrossPanes()
{
    for (const char* name : {"x", "y", "z"})
        m_dir->addFolder(QByteArray("tree/") + name);
    const auto pathOf = [this](const char* name) { return QString::fromUtf8(m_root + '/' + name); };
    // Navigation through the path box, which drives whichever pane makeActive last bound.
    const auto go = [this](const QString& path) {
        QSignalSpy listed(activePane(), &BrowserPane::EnumFinished);
        m_pathBox->SetPath(path);
        return listed.wait(5000);
    };
    // Takes a member function pointer. If the command started no listing (at either end of the
    // history), it returns true at once instead of waiting five seconds for a signal that never
    // comes.
    const auto command = [this](void (PaneCommandHandler::*run)()) {
        QSignalSpy listed(activePane(), &BrowserPane::EnumFinished);
        (m_commands.get()->*run)();
        // A clamped command starts no listing.
        return activePane()->folderModel()->isListing() ? listed.wait(5000) : true;
    };

    // The tree in pane 1 (from init), x there too, then y in pane 2.
    const QString tree = QString::fromUtf8(m_root);
    QVERIFY(go(pathOf("x")));
    makeActive(Pane::Two);
    QVERIFY(go(pathOf("y")));
    // One history shared by both panes: pane 1's visits to tree and x come before pane 2's visit
    // to y.
    QCOMPARE(m_pathBox->History().Entries(), (QStringList{tree, pathOf("x"), pathOf("y")}));

    // Back brings pane 2 to the folders visited in pane 1; at the first it is clamped.
    QVERIFY(command(&PaneCommandHandler::HistoryBackExecute));
    QCOMPARE(m_pane2->rootParsingName(), pathOf("x"));
    QVERIFY(command(&PaneCommandHandler::HistoryBackExecute));
    QCOMPARE(m_pane2->rootParsingName(), tree);
    QVERIFY(command(&PaneCommandHandler::HistoryBackExecute));
    // A third Back at the first entry does not move, and the position stays at zero.
    QCOMPARE(m_pane2->rootParsingName(), tree);
    QCOMPARE(m_pathBox->History().Position(), 0);
    QVERIFY(command(&PaneCommandHandler::HistoryForwardExecute));
    QCOMPARE(m_pane2->rootParsingName(), pathOf("x"));

    // Forward to y, and no further.
    QVERIFY(command(&PaneCommandHandler::HistoryForwardExecute));
    QCOMPARE(m_pane2->rootParsingName(), pathOf("y"));
    // Already at the last entry, so Forward leaves pane 2 at y.
    QVERIFY(command(&PaneCommandHandler::HistoryForwardExecute));
    QCOMPARE(m_pane2->rootParsingName(), pathOf("y"));

    // After a fresh navigation (in pane 1) forward does nothing.
    makeActive(Pane::One);
    QVERIFY(go(pathOf("z")));
    // The new visit to z from pane 1 leaves nothing ahead, so Forward keeps z there and leaves
    // pane 2 on y.
    QVERIFY(command(&PaneCommandHandler::HistoryForwardExecute));
    QCOMPARE(m_pane1->rootParsingName(), pathOf("z"));
    QCOMPARE(m_pane2->rootParsingName(), pathOf("y"));
}

// ---- refresh ------------------------------------------------------------------------

void TestNavCommands::refreshKeepsSelectionAndScroll_data()
{
    QTest::addColumn<ViewMode>("view");
    QTest::newRow("details") << ViewMode::Details;
    QTest::newRow("list") << ViewMode::List;
    QTest::newRow("large icons") << ViewMode::LargeIcons;
}

void TestNavCommands::refreshKeepsSelectionAndScroll()
{
    QFETCH(ViewMode, view);
    // 300 files, f1000 to f1299, so every view overflows the pane.
    for (int i = 0; i < 300; ++i)
        m_dir->addFile("tree/f" + QByteArray::number(1000 + i));
    BrowserPane* p = m_pane1;
    // Small enough that the items overflow the pane whatever the font's size.
    m_window->resize(500, 200);
    QVERIFY(p->setViewMode(view));
    QVERIFY(browse(p, {}));
    // Exactly the 300 files, since the tree starts empty in each test.
    QCOMPARE(p->proxyModel()->rowCount(), 300);
    // The first call starts a fresh selection and the later ones add to it; the last added, f1200,
    // ends up current.
    p->selectItem(itemNamed(*p, "f1050"), true);
    p->selectItem(itemNamed(*p, "f1051"), false);
    p->selectItem(itemNamed(*p, "f1200"), false);
    QAbstractItemView* v = p->currentView();
    // The list flows in columns and scrolls sideways; the others scroll down.
    QScrollBar* bar = view == ViewMode::List ? v->horizontalScrollBar() : v->verticalScrollBar();
    // Polled, because the scroll range is known only once the view has laid out its items.
    QTRY_VERIFY(bar->maximum() > 0);
    // Halfway through the range, e.g. a maximum of 999 gives a value of 500.
    bar->setValue((bar->maximum() + 1) / 2);
    const int scrolled = bar->value();
    QVERIFY(scrolled > 0);

    // One selected item goes, a new one comes, outside the program.
    m_dir->remove("tree/f1051");
    m_dir->addFile("tree/new item");
    QSignalSpy listed(p, &BrowserPane::EnumFinished);
    m_commands->RefreshBrowserExecute();
    QVERIFY(waitListed(listed));
    QVERIFY(itemNamed(*p, "new item").isValid());
    // The surviving selected items stay selected; f1051 is simply gone.
    QCOMPARE(selectedDisplayNames(*p),
             (QStringList{QStringLiteral("f1050"), QStringLiteral("f1200")}));
    QCOMPARE(p->selectionModel()->currentIndex().siblingAtColumn(0), itemNamed(*p, "f1200"));
    // The scroll position is the same after the refresh as before it.
    QCOMPARE(bar->value(), scrolled);
}

// ---- new folder and the menu of new items ----------------------------------------------

void TestNavCommands::newFolderNames_data()
{
    QTest::addColumn<QList<QByteArray>>("folders");
    QTest::addColumn<QList<QByteArray>>("files");
    QTest::addColumn<QByteArray>("expected");
    // The name the new-folder command starts from; the rows below show when it gets a " (n)"
    // suffix.
    const QByteArray base("新建文件夹");
    QTest::newRow("none yet") << QList<QByteArray>{} << QList<QByteArray>{} << base;
    QTest::newRow("one there") << QList<QByteArray>{base} << QList<QByteArray>{} << base + " (2)";
    QTest::newRow("one and two there")
        << QList<QByteArray>{base, base + " (2)"} << QList<QByteArray>{} << base + " (3)";
    // Only " (2)" is taken, so the plain name is free and used.
    QTest::newRow("only the second there")
        << QList<QByteArray>{base + " (2)"} << QList<QByteArray>{} << base;
    // A file of that name blocks the name just as a folder does.
    QTest::newRow("a file of that name")
        << QList<QByteArray>{} << QList<QByteArray>{base} << base + " (2)";
}

void TestNavCommands::newFolderNames()
{
    QFETCH(QList<QByteArray>, folders);
    QFETCH(QList<QByteArray>, files);
    QFETCH(QByteArray, expected);
    for (const QByteArray& name : folders)
        m_dir->addFolder("tree/" + name);
    for (const QByteArray& name : files)
        m_dir->addFile("tree/" + name);
    // A selected item beforehand shows that the selection moves to the new folder.
    m_dir->addFile("tree/picked");
    QVERIFY(browse(m_pane1, {}));
    m_pane1->selectItem(itemNamed(*m_pane1, "picked"), true);
    // The host's tab must name pane 1's folder for the command to make the folder there.
    followTab();

    m_commands->CreateNewFolderExecute();
    // Made by a job: the command returned before the folder was there.
    QTRY_VERIFY(m_dir->exists("tree/" + expected));
    // Polled, since the editor opens only once the new folder is listed.
    QTRY_VERIFY(openEditor(*m_pane1) && openEditor(*m_pane1)->isVisible());
    QCOMPARE(selectedDisplayNames(*m_pane1), QStringList{fsname::displayBytes(expected)});
    QLineEdit* editor = openEditor(*m_pane1);
    QCOMPARE(editor->text(), fsname::displayBytes(expected));

    // The typed name is kept (the rename is a job too).
    editor->setText(QStringLiteral("项目 & 计划"));
    // Return commits the typed name through a rename job.
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(m_dir->exists("tree/项目 & 计划"));
    // Renamed, not copied: the first name no longer exists.
    QVERIFY(!m_dir->exists("tree/" + expected));
    QTRY_COMPARE(selectedDisplayNames(*m_pane1), QStringList{QStringLiteral("项目 & 计划")});
}

void TestNavCommands::newItemMenuEntries()
{
    // Hidden files and subfolders are left out of the menu; only the three visible template files
    // join the two built-in entries.
    const QByteArray templates = m_dir->pathBytes() + "/templates";
    ::mkdir(templates.constData(), 0755);
    m_dir->addFile("templates/R&D.odt", "odt bytes");
    m_dir->addFile("templates/a report.txt", "report template\n");
    m_dir->addFile("templates/B notes.md", "# notes\n");
    m_dir->addFile("templates/.hidden", "no");
    m_dir->addFolder("templates/folder");
    NewItemMenu* menu = m_commands->newItemMenu();
    QCOMPARE(menu->objectName(), QStringLiteral("VirtualShellNewMenu"));
    // Polled, because the menu's entries can arrive after it is first asked for.
    QTRY_COMPARE(menu->entries().size(), 5);
    QStringList captions;
    for (const QAction* a : menu->actions())
        if (!a->isSeparator())
            captions << a->text();
    // Built-in entries first, then templates without their extensions, sorted regardless of case
    // (a, B, R). The '&' is doubled so the menu shows it rather than treating it as a shortcut
    // marker.
    QCOMPARE(captions, (QStringList{QStringLiteral("文件夹"), QStringLiteral("空白文件"),
                                    QStringLiteral("a report"), QStringLiteral("B notes"),
                                    QStringLiteral("R&&D")}));
    for (const QAction* a : menu->actions())
        QVERIFY2(a->isSeparator() || !a->icon().isNull(), qPrintable(a->text()));

    // Each entry makes its item in the active pane's folder, selected and being named.
    followTab();
    // QVERIFY inside the lambda returns only from the lambda, not from the test.
    const auto choose = [&](int entry) {
        FileJob* job = m_commands->createNewItem(menu->entries().at(entry));
        QVERIFY(job);
        QSignalSpy finished(job, &FileJob::finished);
        QVERIFY(finished.wait(5000));
    };
    // The fifth entry is the R&D template, copied byte for byte.
    choose(4);
    QFile made(QString::fromUtf8(m_root + "/R&D.odt"));
    QVERIFY(made.open(QIODevice::ReadOnly));
    QCOMPARE(made.readAll(), QByteArray("odt bytes"));
    QTRY_COMPARE(selectedDisplayNames(*m_pane1), QStringList{QStringLiteral("R&D.odt")});
    QTRY_VERIFY(openEditor(*m_pane1));
    // Escape closes the name editor and keeps the name.
    QTest::keyClick(openEditor(*m_pane1), Qt::Key_Escape);
    // The same template again gets " (2)" before the extension.
    choose(4);
    QTRY_VERIFY(m_dir->exists("tree/R&D (2).odt"));
    QTRY_COMPARE(selectedDisplayNames(*m_pane1), QStringList{QStringLiteral("R&D (2).odt")});
    choose(1);
    QTRY_VERIFY(m_dir->exists("tree/新建文件"));
    // The blank-file entry makes an empty file.
    QCOMPARE(QFileInfo(QString::fromUtf8(m_root + "/新建文件")).size(), 0);
    choose(0);
    QTRY_VERIFY(QFileInfo(QString::fromUtf8(m_root + "/新建文件夹")).isDir());
    QTRY_COMPARE(selectedDisplayNames(*m_pane1), QStringList{QStringLiteral("新建文件夹")});

    // The folder named by the create event is the active pane's, not the other's.
    QVERIFY(browse(m_pane2, "新建文件夹"));
    makeActive(Pane::Two);
    QString folder;
    // The out-parameter receives the active pane's folder, here pane 2's, not pane 1's.
    m_commands->VirtualShellNewMenuCreateNewFile(folder);
    QCOMPARE(folder, QString::fromUtf8(m_root + "/新建文件夹"));
}

void TestNavCommands::newItemMenuOpensOnlyWhereItemsCanBeMade()
{
    // In an ordinary folder the menu opens.
    m_commands->ShowNewItemMenu(m_window->mapToGlobal(QPoint(50, 50)));
    QTRY_VERIFY(m_commands->newItemMenu()->isVisible());
    m_commands->newItemMenu()->hide();

    QSignalSpy listed(m_pane1, &BrowserPane::EnumFinished);
    m_pane1->BrowseTo(ShellFolder::computer());
    QVERIFY(waitListed(listed));
    // The computer folder holds no files, so the menu stays closed.
    m_commands->ShowNewItemMenu(m_window->mapToGlobal(QPoint(50, 50)));
    QVERIFY(!m_commands->newItemMenu()->isVisible());
}

void TestNavCommands::userTemplatesFolder_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("expected");
    const QString home = QDir::homePath();
    QTest::newRow("a folder of its own")
        << QByteArray("XDG_TEMPLATES_DIR=\"$HOME/模板\"\n") << home + QStringLiteral("/模板");
    // The desktop turns a folder off by naming the home folder.
    QTest::newRow("turned off") << QByteArray("XDG_TEMPLATES_DIR=\"$HOME/\"\n") << QString();
}

void TestNavCommands::userTemplatesFolder()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, expected);
    const QByteArray config = m_dir->pathBytes() + "/config";
    ::mkdir(config.constData(), 0755);
    m_dir->addFile("config/user-dirs.dirs", line);
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config);
    const QString folder = NewItemMenu::userTemplatesFolder();
    // Restored before the comparison, so a failing row does not leave the variable pointing into
    // the fixture.
    qputenv("XDG_CONFIG_HOME", saved);
    QCOMPARE(folder, expected);
}

// ---- the pane menu --------------------------------------------------------------------

void TestNavCommands::paneMenuOrder()
{
    ViewMenus* menus = m_commands->menus();
    QAction closeTab(QStringLiteral("关闭标签\tCtrl+W"));
    closeTab.setObjectName(QStringLiteral("CloseCurrentTab"));
    QAction emptyRecycle(QStringLiteral("清空回收站\tCtrl+Alt+E"));
    emptyRecycle.setObjectName(QStringLiteral("EmptyRecycle"));
    menus->setCommandItems(&closeTab, &emptyRecycle);
    // A second call with the same actions must not add them again.
    menus->setCommandItems(&closeTab, &emptyRecycle); // once only

    // Visible items only; separators appear by their object names, as "-" among the captions
    // below.
    QCOMPARE(objectNames(menus->BrowserPopup),
             (QStringList{"est1", "SortOrderMenuItem", "Grouping", "N2", "CloseCurrentTab", "New1",
                          "N4", "PasteMenuItem", "RefreshView", "N1", "ComputerPropertySheet1",
                          "OpenDOSwindow1"}));
    QCOMPARE(ViewMenus::captions(menus->BrowserPopup),
             (QStringList{"查看", "排序", "按组排列", "-", "关闭标签", "操作", "-", "粘贴", "刷新",
                          "-", "文件夹属性", "DOS快速通道"}));
    QCOMPARE(objectNames(menus->New1),
             (QStringList{"ab1", "abThisFolder1", "NewFolderMenuItem", "EmptyRecycle"}));
    QCOMPARE(ViewMenus::captions(menus->New1),
             (QStringList{"新建标签", "复制标签", "新建文件夹", "清空回收站"}));
    // Hidden here, so it is absent from the lists above even though its key is checked below.
    QVERIFY(!menus->RenameTab1->isVisible());
    // The keys shown beside the items.
    const QStringList shownKeys{menus->PasteMenuItem->text().section(u'\t', 1),
                                menus->RefreshView->text().section(u'\t', 1),
                                menus->ComputerPropertySheet1->text().section(u'\t', 1),
                                menus->OpenDOSwindow1->text().section(u'\t', 1),
                                menus->ab1->text().section(u'\t', 1),
                                menus->abThisFolder1->text().section(u'\t', 1),
                                menus->NewFolderMenuItem->text().section(u'\t', 1),
                                menus->RenameTab1->text().section(u'\t', 1)};
    QCOMPARE(shownKeys,
             (QStringList{"Ctrl+V", "F5", "F8", "F10", "Alt+N", "Alt+D", "Alt+F", "Alt+R"}));
    // The items run the pane's commands.
    m_dir->addFile("tree/outside");
    QSignalSpy listed(m_pane1, &BrowserPane::EnumFinished);
    // The refresh item lists the file made outside the program.
    menus->RefreshView->trigger();
    QVERIFY(waitListed(listed));
    QVERIFY(itemNamed(*m_pane1, "outside").isValid());
    followTab();
    // The new-folder item makes its folder in the active pane's folder.
    menus->NewFolderMenuItem->trigger();
    QTRY_VERIFY(m_dir->exists("tree/新建文件夹"));
    menus->ComputerPropertySheet1->trigger();
    // The properties item opens exactly one dialog, as a child of the window, for the folder
    // shown.
    const QList<PropertiesDialog*> dialogs = m_window->findChildren<PropertiesDialog*>();
    QCOMPARE(dialogs.size(), 1);
    QCOMPARE(dialogs.first()->paths(), QList<QByteArray>{m_root});
    // Deleted here, so it does not linger until the window goes.
    delete dialogs.first();
}

void TestNavCommands::paneMenuEnabledStates_data()
{
    // An empty string keeps pane 2 on the tree from init.
    QTest::addColumn<QString>("folder"); // "" for the fixture's tree
    QTest::addColumn<bool>("files");     // files on the clipboard, else text
    QTest::addColumn<bool>("newFolder");
    QTest::addColumn<bool>("paste");
    QTest::newRow("folder, files") << QString() << true << true << true;
    QTest::newRow("folder, text") << QString() << false << true << false;
    // Neither the computer folder nor the trash accepts new items, so both items are disabled even
    // with files on the clipboard.
    QTest::newRow("computer, files")
        << ShellFolder::computer().parsingName() << true << false << false;
    QTest::newRow("trash, files") << ShellFolder::trash().parsingName() << true << false << false;
}

void TestNavCommands::paneMenuEnabledStates()
{
    QFETCH(QString, folder);
    QFETCH(bool, files);
    QFETCH(bool, newFolder);
    QFETCH(bool, paste);
    m_dir->addFile("tree/copied");
    // File mime data enables Paste; plain text naming the same path does not.
    if (files)
        QApplication::clipboard()->setMimeData(
            fileclipboard::toMimeData({{m_root + "/copied"}, false}));
    else
        QApplication::clipboard()->setText(QString::fromUtf8(m_root + "/copied"));
    if (!folder.isEmpty()) {
        QSignalSpy listed(m_pane2, &BrowserPane::EnumFinished);
        m_pane2->BrowseTo(ShellFolder::fromParsingName(folder));
        QVERIFY(waitListed(listed));
    }
    // The menu asked for in pane 2 makes it the active one first.
    QObject::connect(m_commands.get(), &PaneCommandHandler::focusRequested, this,
                     [this](Pane which) { makeActive(which); });
    // Grouping turned on; the expand and collapse items are then checked to be enabled in every
    // row.
    m_pane2->setGrouped(true);
    m_commands->PrepareBrowserPopup(m_pane2);
    ViewMenus* menus = m_commands->menus();
    QCOMPARE(menus->NewFolderMenuItem->isEnabled(), newFolder);
    QCOMPARE(menus->PasteMenuItem->isEnabled(), paste);
    QVERIFY(menus->ExpandAll->isEnabled());
    QVERIFY(menus->CollapseAll->isEnabled());

    if (paste) {
        // "粘贴" copies the clipboard's file into the folder shown.
        m_dir->addFolder("tree/into");
        QVERIFY(browse(m_pane2, "into"));
        // Paste goes into the folder pane 2 shows, now the "into" folder.
        m_commands->PasteMenuItemClick();
        QTRY_VERIFY(m_dir->exists("tree/into/copied"));
    }
}

// ---- the trash --------------------------------------------------------------------------

void TestNavCommands::emptyRecycleEmptiesAndTellsWhatStayed()
{
    m_dir->addFile("tree/gone");
    m_dir->addFile("tree/kept");
    // Both files are trashed first, so the trash holds exactly two entries.
    FileJob* trashed = m_queue->trash({m_root + "/gone", m_root + "/kept"});
    QSignalSpy trashedSpy(trashed, &FileJob::finished);
    QVERIFY(trashedSpy.wait(5000));
    QCOMPARE(QDir(QString::fromUtf8(m_trash + "/files"))
                 .entryList(QDir::NoDotAndDotDot | QDir::AllEntries)
                 .size(),
             2);
    // A file system mounted inside the trash cannot be removed from it.
    const QByteArray mountPoint = m_trash + "/files/kept.mounted";
    ::mkdir(mountPoint.constData(), 0755);
    // Mounting needs privileges; where it fails, the failure case is skipped after the emptying is
    // checked.
    const bool mounted =
        ::mount("vorla-test", mountPoint.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k")
        == 0;

    QSignalSpy added(m_queue.get(), &FileJobQueue::jobAdded);
    m_commands->EmptyRecycleExecute();
    // The command queues exactly one job, and it is of the empty-trash kind.
    QCOMPARE(added.count(), 1);
    auto* job = added.first().first().value<FileJob*>();
    QVERIFY(job);
    QCOMPARE(job->kind(), FileJobKind::EmptyTrash);
    // The job may have finished before the spy could be made.
    if (!job->isFinished()) {
        QSignalSpy finished(job, &FileJob::finished);
        QVERIFY(finished.wait(5000));
    }
    // Both trashed files are gone; the mount point has a different name and is checked separately.
    QVERIFY(!m_dir->exists("data/Trash/files/gone"));
    QVERIFY(!m_dir->exists("data/Trash/files/kept"));
    if (!mounted) {
        ::rmdir(mountPoint.constData());
        QSKIP("cannot mount here: the failure to report was not made");
    }
    // What stayed is told: the progress window lists the job with its failure.
    JobEntry* entry = m_ops->progressWindow()->entry(job);
    // Read before unmounting, and the unmount runs before the checks, so a failed check never
    // leaves the mount in place.
    const bool listed = entry && !entry->failures().isEmpty();
    ::umount2(mountPoint.constData(), MNT_DETACH);
    QVERIFY(listed);
    QVERIFY(m_ops->progressWindow()->isVisible());
}

VORLA_TEST_WIDGETS_MAIN(TestNavCommands)
#include "tst_navcommands.moc"
