#pragma once
// The process-wide object that starts everything: it builds the data folder's paths,
// creates the other single instances, loads every stored file in a fixed order, saves
// them at the end, and keeps the small state that handlers of several subsystems share.

#include "base/datafolder.h"

#include <QList>
#include <QPoint>
#include <QSet>
#include <QString>

class QAction;
class QStatusBar;
class QToolBar;
class BrowserPane;
class ChangeNotifier;
class TForm1;

class TAppManager {
public:
    explicit TAppManager(TForm1* form);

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
    void FillGroupByMenu();

    /// Whether this process may run (the single-instance limit).
    bool LimitInstances();
    void SetTopmost(bool on);
    /// Checks the update server for a newer version.
    void RunUpdateCheck();
    void FocusBrowser(int index, bool force, bool noSync);

    bool IsStarting() const { return Starting; }
    void SetPreviousFolder(const QString& path) { PreviousFolder = path; }
    QString GetPreviousFolder() const { return PreviousFolder; }
    void MarkSelectPending() { SelectPending = true; }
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
    bool MiddleOpened = false;
    QPoint LastMouseDown;
    int ResizeToolbarTag = 0;
    bool ActivateNewTab = false;
    bool Starting = false;

    // Reference tables filled by Start, cleared by ReleaseAll.
    BrowserPane* PaneRefs[3] = {nullptr, nullptr, nullptr}; // entries 1 and 2
    /// Watches the folders both panes show; owned by the main window.
    ChangeNotifier* Notifier = nullptr;
    QStatusBar* StatusBarRef = nullptr;
    QToolBar* ToolbarByTag[9] = {};
    QList<QAction*> GroupByItems;

private:
    /// Runs one save step; a failure is collected instead of stopping the others.
    template <typename Step> void saveStep(Step step);

    TForm1* m_form;
    bool m_quietSaveErrors = false;
    QStringList m_saveErrors;
    QSet<QString> m_reportedSaveErrors;
};

extern TAppManager* AppManager;
