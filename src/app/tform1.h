#pragma once
// The main window: docks and toolbars along the edges, the status bar at the bottom,
// and the frame that holds the tab bar with both panes. It wires the subsystems; each
// subsystem owns its own handlers and state.

#include "base/usermessage.h"
#include "panes/pane.h"
#include "shell/folderrequests.h"
#include "stores/tvorlaprefs.h"
#include "stores/tvorlasettings.h"
#include "update/updateui.h"

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;
class QComboBox;
class QMenu;
class QModelIndex;
class QSplitter;
class QTimer;
class QToolBar;
class BrowserPane;
class ShellFolder;
class DriveBar;
class FileJobQueue;
class LauncherBar;
class MountWatcher;
class FilterBox;
class TDblClickTabControl;
class PathBox;
class TActionList;
class TAppManager;
class ToolbarSet;
class TResizeTB;

class TForm1 : public QMainWindow,
               public SettingsHost,
               public PrefsHost,
               public UserMessages,
               public UpdateUi {
    Q_OBJECT
public:
    /// messages receives what the program tells the user; without it the window shows
    /// each message in a plain message box.
    explicit TForm1(UserMessages* messages = nullptr);
    ~TForm1() override;

    /// Another copy holds the single-instance slot: this one ends without showing
    /// anything once the event loop runs.
    bool otherCopyRuns() const { return m_otherCopyRuns; }
    /// Opens folders another program asked for, each in a new tab of the active pane;
    /// the last one is shown, with its items selected, and the window comes forward.
    /// What cannot be opened is told in one message. Before the program has got going
    /// (the first-time timer) the request waits for it.
    void ShowFolders(const FolderRequest& request);
    /// The properties dialog of the items a request names (the desktop's "properties").
    void ShowItemProperties(const FolderRequest& request);
    /// Runs step once the window has drawn its first frame, or, when the first-time
    /// timer sends it to the tray instead, right after that: work the first frame does
    /// not need waits until the user sees the window.
    void afterFirstFrame(std::function<void()> step);

    /// The application manager, with the single instances it owns; made by the window's
    /// creation and gone before the window's controls.
    TAppManager* appManager() const { return m_appManager.get(); }
    TDblClickTabControl* tabSet() const { return m_tabSet; }
    BrowserPane* browser(Pane pane) const { return pane == Pane::Two ? m_browser2 : m_browser1; }
    QWidget* rightFrame() const { return m_rightFrame; }
    PathBox* pathBox() const { return m_pathBox; }
    FilterBox* filterBox() const { return m_filterBox; }
    /// The filter toolbar's button `ApplyFilterBitBtn`.
    QAbstractButton* applyFilterButton() const { return m_applyFilterButton; }
    QComboBox* layoutsList() const { return m_layoutsList; }
    /// The eight toolbars, `ToolbarByTag` and the menu "工具栏(&T)".
    ToolbarSet* toolbars() const { return m_toolbars; }
    QComboBox* favoritesList() const { return m_favoritesList; }
    QTimer* firstTimeTimer() const { return m_firstTimeTimer; }
    /// The work timer: while it runs, memory is handed back to the system a while after
    /// big work (a listing done), rather than on a clock that wakes an idle program.
    bool workTimerRunning() const { return m_workTimerRunning; }
    void setWorkTimerRunning(bool on);
    /// The foreground timer: while it runs, the navigation and delete buttons follow
    /// the history, the panes and the boxes as they change, and the tray icon knows
    /// whether the window was in front (LastForeground). It acts on those changes,
    /// not on a clock.
    bool foregroundTimerRunning() const { return m_foregroundTimerRunning; }
    void setForegroundTimerRunning(bool on);

    Pane InactiveIndex() const;
    /// A pane built its root anew: the change notifier watches the folder it shows.
    void BrowserRootRebuild(BrowserPane* sender);
    /// The path box shows a new folder: the current tab follows.
    void PathBoxPathChange();
    // The panes' events that rebuild the status bar; it describes the active pane, so
    // those of the other pane change nothing there.
    /// A pane finished listing its folder.
    void BrowserEnumFinished(BrowserPane* sender);
    /// The selection of a pane changed.
    void BrowserItemSelectionsChanged(BrowserPane* sender);
    /// A pane's folder changed on disk.
    void BrowserShellNotify(BrowserPane* sender);
    // Pointer, keyboard and drag handling of both panes.
    /// A press in a pane: the press point is recorded in the pane's content
    /// coordinates, then the pane becomes the active one, before it handles the press.
    void BrowserMouseDown(BrowserPane* sender, Qt::MouseButton button, const QPoint& clientPos);
    /// A press on an item: the right button keeps a selection the item is in and
    /// otherwise selects the item alone; the middle button on a folder adds a tab for it.
    void BrowserItemMouseDown(BrowserPane* sender, const QModelIndex& item, Qt::MouseButton button);
    /// A release: the tab a middle press added comes up; a middle click on empty space
    /// of a folder that can hold files offers the new-item menu.
    void BrowserMouseUp(BrowserPane* sender, Qt::MouseButton button, const QPoint& globalPos);
    /// A left double click with nothing selected goes up a level.
    void BrowserDblClick(BrowserPane* sender, Qt::MouseButton button, bool* handled);
    /// Space selects the focused item, Ctrl+Space deselects it.
    void BrowserKeyAction(BrowserPane* sender, int key, Qt::KeyboardModifiers modifiers,
                          bool* handled);
    /// The drag cursor while a drag is over a pane.
    void Browser1OLEDragEnter(BrowserPane* sender);
    void Browser1OLEDragEnd(BrowserPane* sender);
    /// A click on the status bar's path label.
    void SpTBXLabelItem2Click();
    /// The launcher toolbar's bar of buttons `Launcher`.
    LauncherBar& launcher() const { return *m_launcherBar; }
    /// The drive toolbar's bar of places `Drives`.
    DriveBar& drives() const { return *m_drives; }
    /// The one watcher of the mount table: the drive bar and the change notifier (the
    /// Computer folder) follow the volumes through it.
    MountWatcher* mountWatcher() const { return m_mounts; }
    /// The drive or the launcher toolbar came to another dock (or the bars are laid
    /// out again): a side dock stands their buttons in a column, the drives with full
    /// captions; the top and bottom docks in a row, the drives with short ones.
    /// Nothing while start-up runs, nor for other toolbars.
    void ToolbarDockChanged(QToolBar* bar);
    /// A place of the drive bar or a folder of the launcher opens as a folder opens on
    /// the desktop: with the desktop's default program for folders, or in a new current
    /// tab when that program is this one, there is none, or the place is no folder of
    /// the file system (the Computer folder, the Trash).
    void openPlace(const ShellFolder& folder);
    /// The same with the middle button: a new tab for the folder, made current.
    void openInNewTab(const ShellFolder& folder);

    // Shut-down and the periodic timers.
    /// A request to close the window: false refuses it (the window went to the tray).
    bool FormCloseQuery();
    /// The window closes after the close was accepted: saves again and ends the program.
    void FormClose();
    /// The window is destroyed as the program ends.
    void FormDestroy();
    /// The exit command: saves and ends without asking the window, so close-to-tray
    /// does not apply.
    void ApplicationCloseExecute();
    /// Ends the program through the normal close path without going to the tray: a
    /// termination signal or the end of the desktop session asked for it.
    void CloseForTermination();
    /// The session manager is about to end the session: settings are saved now, and
    /// the close that follows does not go to the tray.
    void SessionCommitData();
    void WorkTimerTimer();
    void ForegroundTimerTimer();
    /// Big work was done: the work timer trims memory a while later.
    void requestTrim();
    /// Something the foreground timer shows may have changed: it updates once the
    /// events of the moment are handled.
    void requestForegroundUpdate();

    // The customization dialogs of the menu "文件(&F)".
    void SettingsMenuItemClick();
    void PreferencesMenuItemClick();

    /// The command list `Actions`, in table order.
    TActionList* actions() const { return m_actions; }
    /// Opens the hotkeys dialog (menu entry "热键(&K)...").
    void HotKeysMenuItemClick();

    // Command handlers of the main window; those of the filter and the status bar hand
    // over to TMaskInfo and TStatusInfo.
    void MinimizeToTrayExecute();
    void RestoreFromTrayExecute();
    void AlwaysOnTopExecute();
    void FocusFilterExecute();
    void ClearFilterExecute();
    void ClearFilterListExecute();
    void PastePathToClipboardExecute();
    void OpenDOSPromptExecute();
    void SaveLayoutExecute();
    void DeleteLayoutExecute();
    void AddToFavoritesExecute();
    void DeleteFavoriteExecute();
    void CheckForUpdateExecute();
    /// A layout name was chosen in the layouts box (or typed and Enter pressed).
    void LayoutsListSelect();
    /// A favorite's name was chosen in the favorites box (or typed and Enter pressed).
    void FavoritesListSelect();
    /// Fills the favorites and the layouts box from their files.
    void fillNameBoxes();
    /// "调整工具栏宽度" on the toolbar with this Tag: the width dialog.
    void ResizePathToolbarClick(int tag);
    /// The box of the toolbar with this Tag that the width dialog sizes, or nullptr.
    QWidget* toolbarBox(int tag) const;
    /// The width dialog, made when first needed.
    TResizeTB* resizeDialog() const { return m_resizeDialog; }

    // SettingsHost
    int windowValue(WindowValue which) const override;
    void setWindowValue(WindowValue which, int value) override;
    void windowValuesLoaded() override;
    void applyShowLongPaths(bool on) override;
    void applyDualPanes(bool on) override;
    void applyShowTaskBarButton(bool on) override;
    void applyShowHiddenFiles(bool on) override;
    void applyAlwaysOnTop(bool on) override;
    // PrefsHost
    void applyInactiveColor(int colour) override;
    // UserMessages
    void showUserMessage(const QString& text) override;
    // UpdateUi: what the update check shows, and the close that lets the updater work
    bool askYesNo(const QString& text) override;
    void tell(const QString& text) override;
    void hideWindow() override;
    void showWindow() override;
    void requestClose() override;

    /// Opens the about box (menu entry "关于(&A)..." of "帮助(&H)").
    void AboutMenuItemClick();
    /// The tray menu `TrayMenu`: "最小化", "还原", "退出".
    QMenu* trayMenu() const { return m_trayMenu; }

    /// With file jobs running, asks whether to cancel them (and cancels them on yes);
    /// false keeps the program running.
    bool ConfirmCancelJobs();

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    /// Asks before a layout or favorite is deleted, when "ConfirmDelete" is on.
    bool confirmDelete(const QString& text);
    void FirstTimeTimerTimer();
    void createActions();
    void buildMainMenu();
    void buildTrayMenu();
    void buildToolbars();
    void buildPanes();
    void buildSideBars();
    /// Files dropped on a folder's button of the launcher go into it.
    void copyIntoFolder(const QList<QByteArray>& files, const QByteArray& folder, bool move);
    void layOutRightFrame();
    /// Traces the centre of each named widget that shows, in window coordinates.
    void tracePlaces(std::initializer_list<const char*> names);
    void openFolders(const FolderRequest& request);
    void runAfterFirstFrame();

    TDblClickTabControl* m_tabSet = nullptr;
    BrowserPane* m_browser1 = nullptr;
    BrowserPane* m_browser2 = nullptr;
    QSplitter* m_split = nullptr;
    QWidget* m_leftFrame = nullptr;
    QWidget* m_rightFrame = nullptr;
    int m_rightWidth = 287; // the "splitter" value: the right pane keeps its width
    // Left, top, width and height as a load reads them, placed once the load is complete.
    std::optional<std::array<int, 4>> m_storedGeometry;
    PathBox* m_pathBox = nullptr;
    FilterBox* m_filterBox = nullptr;
    QAbstractButton* m_applyFilterButton = nullptr;
    QComboBox* m_layoutsList = nullptr;
    QComboBox* m_favoritesList = nullptr;
    ToolbarSet* m_toolbars = nullptr;
    TResizeTB* m_resizeDialog = nullptr;
    QTimer* m_firstTimeTimer = nullptr;
    QTimer* m_workTimer = nullptr;       // single shot: the trim after big work
    QTimer* m_foregroundTimer = nullptr; // single shot: gathers changes into one update
    QTimer* m_foregroundLapse = nullptr; // the window left the front this long ago
    bool m_workTimerRunning = false;
    bool m_foregroundTimerRunning = false;
    TActionList* m_actions = nullptr;
    QMenu* m_trayMenu = nullptr;
    QAction* m_trayMinimize = nullptr;
    QAction* m_trayRestore = nullptr;
    MountWatcher* m_mounts = nullptr;
    DriveBar* m_drives = nullptr;
    LauncherBar* m_launcherBar = nullptr;
    FileJobQueue* m_launcherJobs = nullptr; // made at the first drop on a folder's button
    UserMessages* m_messages;
    std::unique_ptr<TAppManager> m_appManager;
    bool m_running = false;          // the first-time timer has run: the program got going
    bool m_otherCopyRuns = false;    // the single-instance limit refused this copy
    FolderRequest m_startFolders;    // asked for before the program got going
    FolderRequest m_startProperties; // the same, for the properties dialog
    QList<std::function<void()>> m_afterFirstFrame; // waiting for the first frame
    bool m_firstFrameDone = false;                  // the first frame was drawn (or skipped)
    bool m_terminating = false;   // a close that must not go to the tray (a signal, the
                                  // session's end, an update)
    bool m_finalSaveDone = false; // the last save of the run has been made
    bool m_foregroundButtonsFound = false;
    // The buttons whose state the foreground timer keeps, in the order it sets them.
    static constexpr int ForegroundButtonCount = 5;
    static constexpr const char* ForegroundButtonNames[ForegroundButtonCount] = {
        "goBackBitBtn", "goForwardBitBtn", "upDirBitBtn", "DeleteFavoriteBitBtn",
        "DeleteLayoutBitBtn"};
    QPointer<QAbstractButton> m_foregroundButtons[ForegroundButtonCount];
};
