#pragma once
// The object that starts everything: it builds the data folder's paths, owns the
// single instances and the command handlers, loads every stored file in a fixed order,
// saves them at the end, and keeps the small state that handlers of several subsystems
// share. The main window makes it and keeps it; it lives until the window goes.

#include "base/datafolder.h"
#include "panes/pane.h"
#include "panes/panecommandhost.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QSet>
#include <QString>
#include <QSystemTrayIcon>
#include <memory>

class ActivePane;
class QAction;
class QToolBar;
class BrowserPane;
class ChangeNotifier;
class FileJobQueue;
class FileOperations;
class TForm1;
class TMaskInfo;
class PaneCommandHandler;
class TStatusInfo;
class TabCommandHandler;
class TTabFavorites;
class TTabLayout;
class TMaxInstance;
class TTrayIcon;
class TVorlaPrefs;
class TVorlaSettings;
class UpdateCheck;
class WindowStates;

class TAppManager : public QObject, public PaneCommandHost {
    Q_OBJECT
public:
    /// Creates the single instances in their order: the tray icon, the status texts,
    /// the filter masks, the settings and preferences stores, the layouts and the
    /// favorites; they go in the opposite order with the manager.
    explicit TAppManager(TForm1* form);
    ~TAppManager() override;

    // The single instances, in creation order.
    TTrayIcon& TrayIcon() const { return *m_trayIcon; }
    TStatusInfo& StatusInfo() const { return *m_statusInfo; }
    TMaskInfo& MaskInfo() const { return *m_maskInfo; }
    TVorlaSettings& VorlaSettings() const { return *m_settings; }
    TVorlaPrefs& VorlaPrefs() const { return *m_prefs; }
    TTabLayout& TabLayout() const { return *m_tabLayout; }
    TTabFavorites& TabFavorites() const { return *m_tabFavorites; }
    /// Which pane is active; only FocusBrowser changes it once start-up has run.
    ActivePane& activePane() const { return *m_activePane; }
    /// The command handlers, made by Start.
    PaneCommandHandler& paneCommandHandler() const { return *m_paneCommandHandler; }
    TabCommandHandler& tabCommandHandler() const { return *m_tabCommandHandler; }
    /// The file jobs and what starts them from the panes (menus, keys, drops), made by
    /// Start.
    FileJobQueue& fileJobs() const { return *m_fileJobs; }
    FileOperations& fileOperations() const { return *m_fileOperations; }

    void Start();
    void LoadAll();
    void SaveAll();
    void ReleaseAll();
    void StartTimers();
    void StopTimers();
    /// While on, save failures go to the trace log and standard error instead of a
    /// message box: the program is ending because it was asked to (a signal, the
    /// session's end), and nobody may be there to answer a box.
    void SetQuietSaveErrors(bool on) { m_quietSaveErrors = on; }
    void SetButtonImages();
    /// Replaces all tabs by those of the named layout; false when no layout has the
    /// name. A layout without tabs leaves one new tab at the default folder.
    bool RestoreLayout(const QString& name);
    /// Lays out the drive and the launcher toolbar again for the docks they are in.
    void UpdateSideToolbars();
    void FillGroupByMenu();

    /// Whether this process may run (the single-instance limit): false when another
    /// copy holds the slot. The slot is kept until the manager goes.
    bool LimitInstances();
    /// Keeps the window above others, or lets it go back among them, where it is.
    void SetTopmost(bool on);
    /// A click on the notification-area icon: the left button hides a window that was
    /// in front and brings forward any other; the right one opens the tray menu.
    void HandleTrayMessage(QSystemTrayIcon::ActivationReason reason);
    /// The window manager's states of the main window (above, skip taskbar).
    WindowStates& windowStates() const { return *m_windowStates; }
    /// Checks the update server for a newer version; a check already running is left
    /// to finish and no second one starts.
    void RunUpdateCheck();
    /// Makes pane index the active pane; an index above 2 means pane 1, and so does 2
    /// while pane 2 is hidden. The keyboard focus goes to the pane made active.
    void FocusBrowser(int index, bool force, bool noSync);
    void FocusBrowser(Pane pane, bool force, bool noSync)
    {
        FocusBrowser(paneNumber(pane), force, noSync);
    }

    bool IsStarting() const { return Starting; }
    void SetPreviousFolder(const QString& path) { PreviousFolder = path; }
    // PaneCommandHost
    QString CurrentTabPath() const override;
    /// The folder left is selected by the next finished listing of that pane only.
    void MarkSelectPending(Pane pane) override
    {
        SelectPending = true;
        SelectPendingPane = pane;
    }
    bool TakeSelectPending(Pane pane) override;
    bool IsSelectPending() const { return SelectPending; }
    void ClearSelectPending() { SelectPending = false; }
    void MarkMiddleOpened() { MiddleOpened = true; }
    bool IsMiddleOpened() const { return MiddleOpened; }
    void ClearMiddleOpened() { MiddleOpened = false; }
    void MarkActivateNewTab() { ActivateNewTab = true; }
    bool TakeActivateNewTab();
    void SetLastMouseDown(int x, int y, bool reportView, int headerHeight);
    QPoint GetLastMouseDown() const { return LastMouseDown; }
    void SetResizeToolbarTag(int tag) { ResizeToolbarTag = tag; }
    int GetResizeToolbarTag() const { return ResizeToolbarTag; }

    QString DataFolder;
    StateFilePaths Files;

    // Shared state, in the order other subsystems came to need it.
    QString PreviousFolder;
    bool SelectPending = false;
    Pane SelectPendingPane = Pane::One; ///< the pane that went up
    bool MiddleOpened = false;
    QPoint LastMouseDown;
    int ResizeToolbarTag = 0;
    bool ActivateNewTab = false;
    bool Starting = false;

    /// Watches the folders both panes show; made by Start.
    ChangeNotifier* notifier() const { return m_notifier.get(); }

    // Reference table filled by Start, cleared by ReleaseAll.
    QToolBar* ToolbarByTag[9] = {};

private:
    /// Runs one save step; a failure is collected instead of stopping the others.
    template <typename Step> void saveStep(Step step);

    BrowserPane* pane(Pane pane) const;

    TForm1* m_form;
    bool m_quietSaveErrors = false;
    QStringList m_saveErrors;
    QStringList m_damagedFiles; ///< messages about state files start-up could not read
    QSet<QString> m_reportedSaveErrors;

    // Created in this order, destroyed in the opposite one.
    std::unique_ptr<ActivePane> m_activePane;
    std::unique_ptr<WindowStates> m_windowStates;
    std::unique_ptr<TTrayIcon> m_trayIcon;
    std::unique_ptr<TStatusInfo> m_statusInfo;
    std::unique_ptr<TMaskInfo> m_maskInfo;
    std::unique_ptr<TVorlaSettings> m_settings;
    std::unique_ptr<TVorlaPrefs> m_prefs;
    std::unique_ptr<TTabLayout> m_tabLayout;
    std::unique_ptr<TTabFavorites> m_tabFavorites;
    std::unique_ptr<ChangeNotifier> m_notifier;
    std::unique_ptr<TabCommandHandler> m_tabCommandHandler;
    std::unique_ptr<PaneCommandHandler> m_paneCommandHandler;
    std::unique_ptr<FileJobQueue> m_fileJobs;
    std::unique_ptr<FileOperations> m_fileOperations;
    // Made by the first check; it asks the main window what to show.
    std::unique_ptr<UpdateCheck> m_updateCheck;
    // Holds the one-instance slot while the program runs ("OneInstance").
    std::unique_ptr<TMaxInstance> m_limitInstances;
};
