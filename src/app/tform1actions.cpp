// The main window's command list: every command of the table bound to the handler of
// the subsystem that owns it, the shortcuts made to work in the window, and the
// handlers of the main window itself.

#include "app/tappmanager.h"
#include "app/tform1.h"
#include "chrome/ttrayicon.h"
#include "customize/tactionlist.h"
#include "customize/tactionshortcuts.h"
#include "customize/tcustomizehotkeys.h"
#include "panes/tpanecommands.h"
#include "stores/tvorlasettings.h"
#include "tabs/ttabcommands.h"

#include <QHash>
#include <functional>

void TForm1::createActions()
{
    m_actions = new TActionList(this);
    m_actions->setObjectName(QStringLiteral("Actions"));

    // The subsystems' command objects are made during start-up, after the list; each
    // handler looks its owner up when it runs.
    const QHash<QString, std::function<void()>> handlers{
        {"ChangeView", [] { PaneCommands->ChangeViewExecute(); }},
        {"CycleFocus", [] { PaneCommands->CycleFocusExecute(); }},
        {"CycleView", [] { PaneCommands->CycleViewExecute(); }},
        {"CycleTabs", [] { TabCommands->CycleTabsExecute(); }},
        {"DuplicateTab", [] { TabCommands->DuplicateTabExecute(); }},
        {"ShowLongPaths", [] { TabCommands->ShowLongPathsExecute(); }},
        {"FocusPathBox", [] { PaneCommands->FocusPathBoxExecute(); }},
        {"FocusFilter", [this] { FocusFilterExecute(); }},
        {"CloseCurrentTab", [] { TabCommands->CloseCurrentTabExecute(); }},
        {"ApplicationClose", [this] { ApplicationCloseExecute(); }},
        {"RefreshBrowser", [] { PaneCommands->RefreshBrowserExecute(); }},
        {"MinimizeToTray", [this] { MinimizeToTrayExecute(); }},
        {"PastePathToClipboard", [this] { PastePathToClipboardExecute(); }},
        {"OpenDOSPrompt", [this] { OpenDOSPromptExecute(); }},
        {"CreateNewFolder", [] { PaneCommands->CreateNewFolderExecute(); }},
        {"SpawnNewTab", [] { TabCommands->SpawnNewTabExecute(); }},
        {"FolderProperties", [] { PaneCommands->FolderPropertiesExecute(); }},
        {"ClearFilter", [this] { ClearFilterExecute(); }},
        {"ClearFilterList", [this] { ClearFilterListExecute(); }},
        {"EnableGrouping", [] { PaneCommands->EnableGroupingExecute(); }},
        {"GroupingExpandAll", [] { PaneCommands->GroupingExpandAllExecute(); }},
        {"GroupingCollapseAll", [] { PaneCommands->GroupingCollapseAllExecute(); }},
        {"SaveLayout", [this] { SaveLayoutExecute(); }},
        {"RestoreFromTray", [this] { RestoreFromTrayExecute(); }},
        {"UpDirectory", [] { PaneCommands->UpDirectoryExecute(); }},
        {"CheckForUpdate", [this] { CheckForUpdateExecute(); }},
        {"HistoryForward", [] { PaneCommands->HistoryForwardExecute(); }},
        {"HistoryBack", [] { PaneCommands->HistoryBackExecute(); }},
        {"AddToFavorites", [this] { AddToFavoritesExecute(); }},
        {"DeleteFavorite", [this] { DeleteFavoriteExecute(); }},
        {"DeleteLayout", [this] { DeleteLayoutExecute(); }},
        {"AlwaysOnTop", [this] { AlwaysOnTopExecute(); }},
        {"DuplicateTabFromTabBar", [] { TabCommands->DuplicateTabFromTabBarExecute(); }},
        {"CloseTabFromTabBar", [] { TabCommands->CloseTabFromTabBarExecute(); }},
        {"CycleFontSize", [] { PaneCommands->CycleFontSizeExecute(); }},
        {"EmptyRecycle", [] { PaneCommands->EmptyRecycleExecute(); }},
        {"UpDirBkSp", [] { PaneCommands->UpDirectoryExecute(); }},
        {"CycleTabOrientation", [] { TabCommands->CycleTabOrientationExecute(); }},
        {"CycleSortOrder", [] { PaneCommands->CycleSortOrderExecute(); }},
    };
    for (TAction* action : m_actions->actions()) {
        const auto handler = handlers.value(action->name());
        Q_ASSERT_X(handler, "createActions", qPrintable(action->name()));
        connect(action, &QAction::triggered, this, [handler] { handler(); });
    }
    new TActionShortcuts(m_actions, this);
}

void TForm1::HotKeysMenuItemClick()
{
    TCustomizeHotkeys::Open(this, m_actions, VorlaSettings->GetValue(QStringLiteral("AlwaysOnTop")));
}

void TForm1::MinimizeToTrayExecute()
{
    TrayIcon->HideToTray();
}

void TForm1::RestoreFromTrayExecute()
{
    TrayIcon->ShowFromTray();
}

void TForm1::AlwaysOnTopExecute()
{
    const bool on = !VorlaSettings->GetValue(QStringLiteral("AlwaysOnTop"));
    VorlaSettings->SetValue(QStringLiteral("AlwaysOnTop"), on);
    AppManager->SetTopmost(on);
}

void TForm1::FocusFilterExecute()
{
    // The filter box fills this in.
}

void TForm1::ClearFilterExecute()
{
    // The filter box fills this in.
}

void TForm1::ClearFilterListExecute()
{
    // The filter box fills this in.
}

void TForm1::PastePathToClipboardExecute()
{
    // The status bar's commands fill this in.
}

void TForm1::OpenDOSPromptExecute()
{
    // The status bar's commands fill this in.
}

void TForm1::SaveLayoutExecute()
{
    // The layouts box fills this in.
}

void TForm1::DeleteLayoutExecute()
{
    // The layouts box fills this in.
}

void TForm1::AddToFavoritesExecute()
{
    // The favorites box fills this in.
}

void TForm1::DeleteFavoriteExecute()
{
    // The favorites box fills this in.
}

void TForm1::CheckForUpdateExecute()
{
    AppManager->RunUpdateCheck();
}
