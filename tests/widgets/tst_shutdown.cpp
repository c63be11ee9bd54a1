// Shut-down of the main window: what SaveAll writes and in which order, closing with
// and without the tray, the exit command, termination, and the timers.

#include "app/tappmanager.h"
#include "app/tform1.h"
#include "base/usermessage.h"
#include "chrome/ttrayicon.h"
#include "customize/tactionlist.h"
#include "filter/filterbox.h"
#include "filter/filterhistory.h"
#include "panes/activepane.h"
#include "panes/browserpane.h"
#include "panes/panecommandhandler.h"
#include "panes/pathbox.h"
#include "shell/filejobqueue.h"
#include "stores/tvorlasettings.h"

#include "support/testmain.h"
#include "widgets/widgethelpers.h"
#include <QComboBox>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

namespace {

// The order of this list is the order the test expects SaveAll to try its writes in; other slots
// use it to check which files exist after a save.
const QStringList SavedFiles{"settings.xml", "prefs.xml",   "toolbars.ini", "hotkeys.xml",
                             "filters.dat",  "states1.dat", "states2.dat",  "launcher.dat"};

// Filled by collectTrace while it is the installed message handler; only messages whose category
// is exactly "vorlafile.trace" are kept, whatever their level.
QStringList traceLines;
void collectTrace(QtMsgType, const QMessageLogContext& context, const QString& text)
{
    if (qstrcmp(context.category, "vorlafile.trace") == 0)
        traceLines << text;
}

} // namespace

// Each slot gets a fresh TForm1 built by init on an emptied data folder and destroyed by cleanup,
// so files read back hold only what that slot made the window write.
class TestShutdown : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void saveAllOrder_data();
    void saveAllOrder();
    void emptiedHistoryIsWritten();
    void secondSaveWritesSameBytes();
    void timersAndTheirTrace();
    void foregroundTimerSetsButtons();
    void buttonsFollowChangesWithoutTicking();
    void quietAtRest();
    void fileMenuLeavesAltKeysToCommands();
    void toolbarPositionsComeBack();
    void dialogsStayOnTopWithAlwaysOnTop_data();
    void dialogsStayOnTopWithAlwaysOnTop();
    void ownedObjectsGoWithTheWindow();
    void storedGeometryIsBroughtOntoTheScreen();
    void maximizedWindowSavesItsNormalGeometry();
    void closeWithFileJobsAsks();
    // These end with the program's exit request: they come last.
    void terminationBeforeStartSavesNothing();
    void closeToTrayRefusesWhereTrayExists();
    void closeCloses_data();
    void closeCloses();
    void exitCommandSavesDespiteCloseToTray();

private:
    // Collects what the window tells the user.
    struct MessageCatcher : UserMessages {
        // Records each text in order instead of showing it, so a slot can count and read the
        // messages.
        void showUserMessage(const QString& text) override { messages << text; }
        QStringList messages;
    };
    TAppManager* manager() const { return m_form->appManager(); }

    MessageCatcher m_catcher;
    // m_catcher is declared first, so it is constructed before this reference is bound to its
    // list.
    QStringList& m_messages = m_catcher.messages;
    std::unique_ptr<TForm1> m_form;
};

void TestShutdown::init()
{
    QDir(dataFolder()).removeRecursively();
    m_messages.clear();
    m_form = std::make_unique<TForm1>(&m_catcher);
}

void TestShutdown::cleanup()
{
    m_form.reset();
}

void TestShutdown::saveAllOrder_data()
{
    QTest::addColumn<QStringList>("history");
    QTest::addColumn<QStringList>("order");
    // Without history entries filters.dat is not written, so the empty row expects the same order
    // with that one name removed: seven names instead of eight.
    QStringList withoutFilters = SavedFiles;
    withoutFilters.removeOne(QStringLiteral("filters.dat"));
    QTest::newRow("with a history") << QStringList{"*.txt"} << SavedFiles;
    QTest::newRow("empty history") << QStringList() << withoutFilters;
}

void TestShutdown::saveAllOrder()
{
    QFETCH(QStringList, history);
    QFETCH(QStringList, order);
    for (const QString& text : history)
        m_form->filterBox()->addToHistory(text);
    // Every file has a folder in its way: each write fails and says so, in the order
    // the writes were tried, and none stops the next.
    for (const QString& name : SavedFiles) {
        // A folder with the file's name makes each write fail where it would open the file.
        QFile::remove(dataFolder() + name);
        QVERIFY(QDir().mkpath(dataFolder() + name));
    }
    manager()->SaveAll();
    QCOMPARE(m_messages.size(), 1);
    QStringList tried;
    // Each quoted path in the message gives its last component: a quoted "/d/settings.xml" yields
    // settings.xml, so tried lists the failed files in the order the message names them.
    static const QRegularExpression fileName(QStringLiteral("\"[^\"]*/([^/\"]+)\""));
    for (auto it = fileName.globalMatch(m_messages.first()); it.hasNext();)
        tried << it.next().captured(1);
    QCOMPARE(tried, order);
    // A second save meets the same failures and does not tell them again.
    manager()->SaveAll();
    QCOMPARE(m_messages.size(), 1);
}

void TestShutdown::storedGeometryIsBroughtOntoTheScreen()
{
    m_form.reset();
    // The form is rebuilt only after the file is written, because the stored position and size are
    // read at construction.
    writeDataFile("settings.xml", "<settings><screenpos left=\"-32000\" top=\"-32000\" "
                                  "width=\"100000\" height=\"100000\" /></settings>");
    m_form = std::make_unique<TForm1>(&m_catcher);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The window must lie wholly inside the primary screen's available area; on failure its
    // position and size are printed.
    QVERIFY2(area.contains(QRect(m_form->pos(), m_form->size())),
             qPrintable(QStringLiteral("%1,%2 %3x%4")
                            .arg(m_form->x())
                            .arg(m_form->y())
                            .arg(m_form->width())
                            .arg(m_form->height())));
    manager()->SaveAll();
    const QByteArray saved = readDataFile("settings.xml");
    // The save records the window's actual width, and neither stored value survives into the file.
    QVERIFY2(saved.contains(QStringLiteral("width=\"%1\"").arg(m_form->width()).toUtf8()),
             saved.constData());
    QVERIFY(!saved.contains("100000"));
    QVERIFY(!saved.contains("-32000"));
}

void TestShutdown::maximizedWindowSavesItsNormalGeometry()
{
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    // The normal rectangle is taken before maximizing, and the wait until the size really changed
    // makes the save see a maximized window.
    const QRect normal(m_form->pos(), m_form->size());
    m_form->showMaximized();
    QTRY_VERIFY(m_form->isMaximized());
    QTRY_VERIFY(m_form->size() != normal.size());
    manager()->SaveAll();
    const QByteArray saved = readDataFile("settings.xml");
    // The expected attributes come from the normal rectangle: one at 10,20 sized 800x600 gives
    // left="10" top="20" width="800" height="600".
    const QByteArray expected = QStringLiteral("left=\"%1\" top=\"%2\" width=\"%3\" height=\"%4\"")
                                    .arg(normal.x())
                                    .arg(normal.y())
                                    .arg(normal.width())
                                    .arg(normal.height())
                                    .toUtf8();
    QVERIFY2(saved.contains(expected), saved.constData());
}

void TestShutdown::emptiedHistoryIsWritten()
{
    // The old history is written before the new form exists, so start-up reads it and the first
    // save writes back the same bytes.
    const QByteArray old = filterhistory::serialize({QStringLiteral("old*")});
    m_form.reset();
    writeDataFile(QStringLiteral("filters.dat"), old);
    m_form = std::make_unique<TForm1>(&m_catcher);
    QCOMPARE(m_form->filterBox()->count(), 1); // read at start-up
    manager()->SaveAll();
    QCOMPARE(readDataFile(QStringLiteral("filters.dat")), old);
    // A list emptied in this run is written empty: the old history does not come back.
    m_form->ClearFilterListExecute();
    QCOMPARE(m_form->filterBox()->count(), 0);
    manager()->SaveAll();
    // Cleared in this run, the history is saved as this two-byte content instead of the old file
    // staying.
    QCOMPARE(readDataFile(QStringLiteral("filters.dat")), QByteArray("\xFF\xFE", 2));
    m_form->filterBox()->addToHistory(QStringLiteral("*.h"));
    m_form->filterBox()->addToHistory(QStringLiteral("*.c"));
    manager()->SaveAll();
    // Entries are written most recent first: "*.h" then "*.c" were added, and the file holds "*.c"
    // before "*.h".
    QCOMPARE(readDataFile(QStringLiteral("filters.dat")),
             filterhistory::serialize({QStringLiteral("*.c"), QStringLiteral("*.h")}));
    QVERIFY(m_messages.isEmpty());
}

void TestShutdown::secondSaveWritesSameBytes()
{
    m_form->filterBox()->addToHistory(QStringLiteral("*.png"));
    manager()->VorlaSettings().SetValue(SettingKey::ShowLongPaths, true);
    manager()->SaveAll();
    QMap<QString, QByteArray> first;
    for (const QString& name : SavedFiles) {
        first[name] = readDataFile(name);
        // Every file in SavedFiles must exist after the first save, filters.dat included since it
        // has an entry here.
        QVERIFY2(QFileInfo(dataFolder() + name).isFile(), qPrintable(name));
    }
    QVERIFY(first["settings.xml"].contains("<showlongpaths value=\"True\" />"));
    // A second save with nothing changed must give byte-for-byte the same files.
    manager()->SaveAll();
    for (const QString& name : SavedFiles)
        QCOMPARE(readDataFile(name), first[name]);
    // Each pane kept the state of the folder it shows.
    for (Pane index : {Pane::One, Pane::Two}) {
        BrowserPane* pane = m_form->browser(index);
        // View states are keyed by the root folder's id list bytes; the shown folder's entry must
        // exist and hold the pane's current view mode.
        const auto state = pane->viewStates().find(pane->rootFolder().idList().toBytes());
        QVERIFY(state.has_value());
        QCOMPARE(state->view, pane->viewMode());
    }
}

void TestShutdown::timersAndTheirTrace()
{
    // The rule turns on info output of the trace category so collectTrace receives it; the
    // previous handler and rules are put back before the trace is read.
    QLoggingCategory::setFilterRules(QStringLiteral("vorlafile.trace.info=true"));
    traceLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectTrace);
    // The work timer runs from the window's creation; the first-time timer starts the rest.
    QVERIFY(m_form->workTimerRunning());
    QTRY_VERIFY(m_form->foregroundTimerRunning());
    manager()->StopTimers();
    QVERIFY(!m_form->workTimerRunning());
    QVERIFY(!m_form->foregroundTimerRunning());
    manager()->StartTimers();
    QVERIFY(m_form->workTimerRunning() && m_form->foregroundTimerRunning());
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    QVERIFY(traceLines.contains(QStringLiteral("[Starting timers..]")));
    // Among lines mentioning timers, the first is skipped and the rest must be exactly one stop
    // then one start, from the StopTimers and StartTimers calls above.
    QCOMPARE(traceLines.filter(QStringLiteral("timers..]")).mid(1),
             (QStringList{"[Stopping timers..]", "[Starting timers..]"}));
}

void TestShutdown::foregroundTimerSetsButtons()
{
    // The buttons belong to the toolbars; the timer finds them by name.
    QHash<QString, QToolButton*> buttons;
    for (const char* name :
         {"goBackBitBtn", "goForwardBitBtn", "upDirBitBtn", "DeleteFavoriteBitBtn"}) {
        auto* button = m_form->findChild<QToolButton*>(QString::fromLatin1(name));
        QVERIFY2(button, name);
        buttons[QString::fromLatin1(name)] = button;
    }
    // Calls the foreground timer's handler directly and reads the button right after, so no tick
    // has to be waited for.
    auto enabled = [&](const char* name) {
        m_form->ForegroundTimerTimer();
        return buttons[QString::fromLatin1(name)]->isEnabled();
    };

    auto* favorites = m_form->favoritesList();
    favorites->addItems({QStringLiteral("Projects"), QStringLiteral("下载")});
    const struct {
        const char* text;
        bool enabled;
    } typed[] = {{"projects", true}, {"Project", false}, {"下载", true}, {"", false}};
    for (const auto& c : typed) {
        favorites->setEditText(QString::fromUtf8(c.text));
        QVERIFY2(enabled("DeleteFavoriteBitBtn") == c.enabled, c.text);
    }

    // With /usr and /tmp added the current entry is /tmp, so back is possible and forward is not;
    // one Back makes /usr current and swaps both.
    ShellHistory& history = m_form->pathBox()->History();
    history.Add(QStringLiteral("/usr"));
    history.Add(QStringLiteral("/tmp"));
    QVERIFY(enabled("goBackBitBtn"));
    QVERIFY(!enabled("goForwardBitBtn"));
    history.Back();
    QVERIFY(!enabled("goBackBitBtn"));
    QVERIFY(enabled("goForwardBitBtn"));

    BrowserPane* active = m_form->browser(manager()->activePane().ActiveIndex());
    active->BrowseTo(ShellFolder::root());
    QTRY_VERIFY(active->rootFolder().isRoot());
    // Up is disabled at the root and enabled on the Computer folder.
    QVERIFY(!enabled("upDirBitBtn"));
    active->BrowseTo(ShellFolder::computer());
    QTRY_VERIFY(active->rootFolder() == ShellFolder::computer());
    QVERIFY(enabled("upDirBitBtn"));
}

void TestShutdown::buttonsFollowChangesWithoutTicking()
{
    QTRY_VERIFY(m_form->foregroundTimerRunning());
    auto* deleteFavorite = m_form->findChild<QToolButton*>(QStringLiteral("DeleteFavoriteBitBtn"));
    auto* upDir = m_form->findChild<QToolButton*>(QStringLiteral("upDirBitBtn"));
    QVERIFY(deleteFavorite && upDir);
    auto* favorites = m_form->favoritesList();
    favorites->addItem(QStringLiteral("收藏"));
    favorites->setEditText(QStringLiteral("收藏"));
    // The timer's handler is never called here, yet the delete button follows each edit text and
    // the clearing of the list, polled with QTRY.
    QTRY_VERIFY(deleteFavorite->isEnabled());
    favorites->setEditText(QStringLiteral("收"));
    QTRY_VERIFY(!deleteFavorite->isEnabled());
    favorites->setEditText(QStringLiteral("收藏"));
    QTRY_VERIFY(deleteFavorite->isEnabled());
    favorites->clear();
    QTRY_VERIFY(!deleteFavorite->isEnabled());

    BrowserPane* active = m_form->browser(manager()->activePane().ActiveIndex());
    active->BrowseTo(ShellFolder::root());
    QTRY_VERIFY(!upDir->isEnabled());
    active->BrowseTo(ShellFolder::fromPath(QFile::encodeName(QDir::tempPath())));
    QTRY_VERIFY(upDir->isEnabled());

    // Stopped, the timer leaves the buttons as they are.
    manager()->StopTimers();
    active->BrowseTo(ShellFolder::root());
    QTRY_VERIFY(active->rootFolder().isRoot());
    QCoreApplication::processEvents();
    // After processEvents the up button still shows the state from before StopTimers; restarting
    // the timers brings it in line with the root.
    QVERIFY(upDir->isEnabled());
    manager()->StartTimers();
    QTRY_VERIFY(!upDir->isEnabled());
}

void TestShutdown::quietAtRest()
{
    // Once start-up's work is done, nothing of the window waits on a clock: an idle
    // program is not woken.
    QTRY_VERIFY(m_form->foregroundTimerRunning());
    // Lists each active child QTimer as "objectName/interval", so a failure names the timer and
    // its period.
    const auto ticking = [this] {
        QStringList names;
        for (const QTimer* timer : m_form->findChildren<QTimer*>())
            if (timer->isActive())
                names << timer->objectName() + QLatin1Char('/')
                             + QString::number(timer->interval());
        return names;
    };
    QTRY_COMPARE_WITH_TIMEOUT(ticking(), QStringList(), 10000);
    // The work and foreground timers still report running while no child QTimer is active.
    QVERIFY(m_form->workTimerRunning() && m_form->foregroundTimerRunning());
}

void TestShutdown::fileMenuLeavesAltKeysToCommands()
{
    QTRY_VERIFY(m_form->isVisible());
    m_form->activateWindow();
    QTRY_VERIFY(m_form->isActiveWindow());
    QSignalSpy newFolder(m_form->actions()->find(QStringLiteral("CreateNewFolder")),
                         &QAction::triggered);
    // Every press, not every other one as when two bindings share the key.
    for (int press = 1; press <= 3; ++press) {
        // Alt+F must trigger CreateNewFolder on every press; the File menu's own entries use the
        // &K, &S, &D and &E mnemonics.
        QTest::keyClick(m_form.get(), Qt::Key_F, Qt::AltModifier);
        QCOMPARE(newFolder.size(), press);
    }
    auto* menu = m_form->findChild<QMenu*>(QStringLiteral("FileMenu"));
    QStringList entries;
    for (QAction* item : menu->actions())
        entries << item->text();
    QCOMPARE(entries, (QStringList{"热键(&K)...", "设置(&S)...", "默认(&D)...", "退出(&E)"}));
}

void TestShutdown::toolbarPositionsComeBack()
{
    // The window has not been shown: the rows are known all the same.
    auto places = [] {
        QStringList lines;
        for (const QString& line : QString::fromUtf8(readDataFile(QStringLiteral("toolbars.ini")))
                                       .split(QStringLiteral("\r\n")))
            if (line.startsWith(QLatin1Char('[')) || line.startsWith(QLatin1String("Visible"))
                || line.startsWith(QLatin1String("DockedTo"))
                || line.startsWith(QLatin1String("DockRow")))
                lines << line;
        return lines;
    };
    // Hiding FavoritesToolbar must show as Visible=0 and survive a restart.
    m_form->findChild<QToolBar*>(QStringLiteral("FavoritesToolbar"))->hide();
    manager()->SaveAll();
    const QStringList saved = places();
    QCOMPARE(
        saved,
        (QStringList{"[MainMenuToolbar]",  "Visible=1", "DockedTo=DefaultDockUpper", "DockRow=0",
                     "[FilterToolbar]",    "Visible=1", "DockedTo=DefaultDockUpper", "DockRow=0",
                     "[PathToolbar]",      "Visible=1", "DockedTo=DefaultDockUpper", "DockRow=0",
                     "[ButtonsToolbar]",   "Visible=1", "DockedTo=DefaultDockLower", "DockRow=0",
                     "[FavoritesToolbar]", "Visible=0", "DockedTo=DefaultDockLower", "DockRow=0",
                     "[LayoutsToolbar]",   "Visible=1", "DockedTo=DefaultDockLower", "DockRow=0",
                     "[DrivesToolbar]",    "Visible=0", "DockedTo=BottomDock",       "DockRow=0",
                     "[LauncherToolbar]",  "Visible=0", "DockedTo=BottomDock",       "DockRow=0"}));
    m_form.reset();
    // The new window reads toolbars.ini at construction: FavoritesToolbar comes back hidden,
    // LayoutsToolbar shown, and its save repeats the same lines.
    m_form = std::make_unique<TForm1>(&m_catcher);
    QVERIFY(m_form->findChild<QToolBar*>(QStringLiteral("FavoritesToolbar"))->isHidden());
    QVERIFY(!m_form->findChild<QToolBar*>(QStringLiteral("LayoutsToolbar"))->isHidden());
    manager()->SaveAll();
    QCOMPARE(places(), saved);
    // Shown, the rows come from the screen and say the same.
    QTRY_VERIFY(m_form->isVisible());
    manager()->SaveAll();
    QCOMPARE(places(), saved);
}

void TestShutdown::dialogsStayOnTopWithAlwaysOnTop_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("onTop");
    // Each of the three menu entries gets one row with AlwaysOnTop on and one with it off, six
    // rows in all.
    for (const char* entry : {"SettingsMenuItem", "PreferencesMenuItem", "AboutMenuItem"}) {
        QTest::addRow("%s, on top", entry) << QString::fromLatin1(entry) << true;
        QTest::addRow("%s, normal", entry) << QString::fromLatin1(entry) << false;
    }
}

void TestShutdown::dialogsStayOnTopWithAlwaysOnTop()
{
    QFETCH(QString, entry);
    QFETCH(bool, onTop);
    manager()->VorlaSettings().SetValue(SettingKey::AlwaysOnTop, onTop);
    bool seen = false;
    Qt::WindowFlags flags;
    // trigger below blocks in the modal dialog, so this zero-delay call runs inside the dialog's
    // event loop, records its window flags and closes it by its OK button or, lacking one, by
    // close(); with no modal widget active, seen stays false.
    QTimer::singleShot(0, this, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        seen = true;
        flags = dialog->windowFlags();
        if (auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("SettingsOkButton")))
            ok->click();
        else
            dialog->close(); // the about box has no button of its own
    });
    m_form->findChild<QAction*>(entry)->trigger(); // modal: returns when OK closed it
    QVERIFY(seen);
    // A dialog carries WindowStaysOnTopHint exactly when AlwaysOnTop is set.
    QCOMPARE(flags.testFlag(Qt::WindowStaysOnTopHint), onTop);
    // The settings dialogs close by their OK button; the about box has only the frame's.
    if (entry != u"AboutMenuItem")
        QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
}

void TestShutdown::ownedObjectsGoWithTheWindow()
{
    // The tray icon and the command handlers point into the window: they go with it,
    // before its controls.
    QTRY_VERIFY(!m_form->firstTimeTimer()->isActive());
    // A QPointer becomes null when its object is destroyed, so these record which objects went
    // with the window.
    const QPointer<QObject> tray = &manager()->TrayIcon();
    const QPointer<QObject> handler = &manager()->paneCommandHandler();
    const QPointer<QObject> pane = m_form->browser(Pane::One);
    // The pane must still exist when the handler is destroyed, so the handler goes first.
    QObject::connect(handler, &QObject::destroyed, [pane] { QVERIFY(pane); });
    m_form.reset();
    QVERIFY(!tray);
    QVERIFY(!handler);
    QVERIFY(!pane);
}

void TestShutdown::terminationBeforeStartSavesNothing()
{
    // As a copy refused by the single-instance limit would be: asked to end before
    // its first-time timer ran.
    const QByteArray before = readDataFile(QStringLiteral("settings.xml"));
    // A changed setting gives a save something to write; termination this early must leave
    // settings.xml as it was and never create launcher.dat.
    manager()->VorlaSettings().SetValue(SettingKey::DualPanes, false);
    m_form->CloseForTermination();
    QCOMPARE(readDataFile(QStringLiteral("settings.xml")), before);
    QVERIFY(!QFileInfo::exists(dataFolder() + QStringLiteral("launcher.dat")));
}

void TestShutdown::closeToTrayRefusesWhereTrayExists()
{
    // The availability check is replaced so a tray counts as present whatever the desktop offers.
    manager()->TrayIcon().setAvailabilityCheck([] { return true; });
    manager()->VorlaSettings().SetValue(SettingKey::CloseToTray, true);
    QTRY_VERIFY(m_form->isVisible());
    const QByteArray before = readDataFile(QStringLiteral("settings.xml"));
    // close() returns false: the window only hides, both timers keep running and settings.xml is
    // not written.
    QVERIFY(!m_form->close());
    QVERIFY(!m_form->isVisible());
    QVERIFY(m_form->workTimerRunning());
    QVERIFY(m_form->foregroundTimerRunning());
    QCOMPARE(readDataFile(QStringLiteral("settings.xml")), before);
}

void TestShutdown::closeWithFileJobsAsks()
{
    manager()->TrayIcon().setAvailabilityCheck([] { return false; });
    QTRY_VERIFY(m_form->isVisible());
    // A copy that waits, paused, holds the program until the question is answered.
    QTemporaryDir dir;
    // Creates the empty file "a" to be copied into the folder "to".
    QFile(dir.filePath(QStringLiteral("a"))).open(QIODevice::WriteOnly);
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("to")));
    FileJob* job =
        manager()->fileJobs().copy({QFile::encodeName(dir.filePath(QStringLiteral("a")))},
                                   QFile::encodeName(dir.filePath(QStringLiteral("to"))));
    // Pausing keeps the job unfinished, so it is still pending when the window is closed.
    job->pause();
    // Schedules a zero-delay call that runs inside the message box's event loop, waits until the
    // box is the active modal widget, copies its text into *text and clicks the given button.
    const auto answer = [](QMessageBox::StandardButton button, QString* text) {
        QTimer::singleShot(0, [button, text] {
            QTRY_VERIFY(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()));
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            *text = box->text();
            box->button(button)->click();
        });
    };
    QString asked;
    answer(QMessageBox::No, &asked);
    // No refuses the close: the window stays visible, the job is not cancelled, and the question
    // names one file operation.
    QVERIFY(!m_form->close());
    QVERIFY2(asked.contains(QStringLiteral("1 个文件操作")), qPrintable(asked));
    QVERIFY(m_form->isVisible());
    QVERIFY(!job->isCancelled());
    // "Yes" cancels them (the close itself is left out: it ends the test program).
    asked.clear();
    answer(QMessageBox::Yes, &asked);
    // Yes makes ConfirmCancelJobs return true and cancels the job before the copy wrote its
    // target.
    QVERIFY(m_form->ConfirmCancelJobs());
    QVERIFY(!asked.isEmpty());
    QVERIFY(job->isCancelled());
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("to/a"))));
}

void TestShutdown::closeCloses_data()
{
    QTest::addColumn<bool>("tray");
    QTest::addColumn<bool>("terminate");
    // Only this row has terminate false and goes through close(); "session ending" and "update"
    // are picked by data tag below, so their terminate column is not read.
    QTest::newRow("no tray on this desktop") << false << false;
    QTest::newRow("termination signal") << true << true;
    QTest::newRow("session ending") << true << true;
    // The updater replaces the program only after it has ended.
    QTest::newRow("update") << true << true;
}

void TestShutdown::closeCloses()
{
    QFETCH(bool, tray);
    QFETCH(bool, terminate);
    manager()->TrayIcon().setAvailabilityCheck([tray] { return tray; });
    manager()->VorlaSettings().SetValue(SettingKey::CloseToTray, true);
    QTRY_VERIFY(m_form->isVisible());
    if (QByteArray(QTest::currentDataTag()) == "session ending") {
        m_form->SessionCommitData(); // saves now; the close that follows is not refused
        QVERIFY(readDataFile(QStringLiteral("settings.xml"))
                    .contains("<closetotray value=\"True\" />"));
        QVERIFY(m_form->close());
    } else if (QByteArray(QTest::currentDataTag()) == "update") {
        // requestClose must close without telling the user anything.
        m_form->requestClose();
        QVERIFY(m_messages.isEmpty());
    } else if (terminate) {
        m_form->CloseForTermination();
    } else {
        QVERIFY(m_form->close());
    }
    // Every path hides the window, stops the work timer and saves CloseToTray as True; every saved
    // file but filters.dat exists, as no filter history was added.
    QVERIFY(!m_form->isVisible());
    QVERIFY(!m_form->workTimerRunning());
    QVERIFY(
        readDataFile(QStringLiteral("settings.xml")).contains("<closetotray value=\"True\" />"));
    for (const QString& name : SavedFiles)
        if (name != QLatin1String("filters.dat"))
            QVERIFY2(QFileInfo(dataFolder() + name).isFile(), qPrintable(name));
}

void TestShutdown::exitCommandSavesDespiteCloseToTray()
{
    manager()->TrayIcon().setAvailabilityCheck([] { return true; });
    manager()->VorlaSettings().SetValue(SettingKey::CloseToTray, true);
    manager()->VorlaSettings().SetValue(SettingKey::DualPanes, false);
    // The exit command stops both timers and saves the changed DualPanes setting although
    // CloseToTray is on and a tray counts as present.
    m_form->ApplicationCloseExecute();
    QVERIFY(!m_form->workTimerRunning());
    QVERIFY(!m_form->foregroundTimerRunning());
    QVERIFY(readDataFile(QStringLiteral("settings.xml")).contains("<dualpanes value=\"False\" />"));
}

VORLA_TEST_WIDGETS_MAIN(TestShutdown)
#include "tst_shutdown.moc"
