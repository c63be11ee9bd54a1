// The main window's command list: every command of the table bound to the handler of
// the subsystem that owns it, the shortcuts made to work in the window, and the
// handlers of the main window itself.

#include "app/tappmanager.h"
#include "app/tform1.h"
#include "chrome/ttrayicon.h"
#include "customize/actionshortcuts.h"
#include "customize/tactionlist.h"
#include "customize/tcustomizehotkeys.h"
#include "filter/tmaskinfo.h"
#include "panes/panecommandhandler.h"
#include "status/tstatusinfo.h"
#include "stores/tvorlasettings.h"
#include "tabs/tabcommandhandler.h"

#include <QHash>
#include <functional>

void TForm1::createActions()
{
    m_actions = new TActionList(this);
    m_actions->setObjectName(QStringLiteral("Actions"));

    // The subsystems' command handlers are made during start-up, after the list; each
    // command asks the application manager for its handler when it runs.
    const QHash<QString, std::function<void()>> handlers{
        {"ChangeView", [this] { m_appManager->paneCommandHandler().ChangeViewExecute(); }},
        {"CycleFocus", [this] { m_appManager->paneCommandHandler().CycleFocusExecute(); }},
        {"CycleView", [this] { m_appManager->paneCommandHandler().CycleViewExecute(); }},
        {"CycleTabs", [this] { m_appManager->tabCommandHandler().CycleTabsExecute(); }},
        {"DuplicateTab", [this] { m_appManager->tabCommandHandler().DuplicateTabExecute(); }},
        {"ShowLongPaths", [this] { m_appManager->tabCommandHandler().ShowLongPathsExecute(); }},
        {"FocusPathBox", [this] { m_appManager->paneCommandHandler().FocusPathBoxExecute(); }},
        {"FocusFilter", [this] { FocusFilterExecute(); }},
        {"CloseCurrentTab", [this] { m_appManager->tabCommandHandler().CloseCurrentTabExecute(); }},
        {"ApplicationClose", [this] { ApplicationCloseExecute(); }},
        {"RefreshBrowser", [this] { m_appManager->paneCommandHandler().RefreshBrowserExecute(); }},
        {"MinimizeToTray", [this] { MinimizeToTrayExecute(); }},
        {"PastePathToClipboard", [this] { PastePathToClipboardExecute(); }},
        {"OpenDOSPrompt", [this] { OpenDOSPromptExecute(); }},
        {"CreateNewFolder",
         [this] { m_appManager->paneCommandHandler().CreateNewFolderExecute(); }},
        {"SpawnNewTab", [this] { m_appManager->tabCommandHandler().SpawnNewTabExecute(); }},
        {"FolderProperties",
         [this] { m_appManager->paneCommandHandler().FolderPropertiesExecute(); }},
        {"ClearFilter", [this] { ClearFilterExecute(); }},
        {"ClearFilterList", [this] { ClearFilterListExecute(); }},
        {"EnableGrouping", [this] { m_appManager->paneCommandHandler().EnableGroupingExecute(); }},
        {"GroupingExpandAll",
         [this] { m_appManager->paneCommandHandler().GroupingExpandAllExecute(); }},
        {"GroupingCollapseAll",
         [this] { m_appManager->paneCommandHandler().GroupingCollapseAllExecute(); }},
        {"SaveLayout", [this] { SaveLayoutExecute(); }},
        {"RestoreFromTray", [this] { RestoreFromTrayExecute(); }},
        {"UpDirectory", [this] { m_appManager->paneCommandHandler().UpDirectoryExecute(); }},
        {"CheckForUpdate", [this] { CheckForUpdateExecute(); }},
        {"HistoryForward", [this] { m_appManager->paneCommandHandler().HistoryForwardExecute(); }},
        {"HistoryBack", [this] { m_appManager->paneCommandHandler().HistoryBackExecute(); }},
        {"AddToFavorites", [this] { AddToFavoritesExecute(); }},
        {"DeleteFavorite", [this] { DeleteFavoriteExecute(); }},
        {"DeleteLayout", [this] { DeleteLayoutExecute(); }},
        {"AlwaysOnTop", [this] { AlwaysOnTopExecute(); }},
        {"DuplicateTabFromTabBar",
         [this] { m_appManager->tabCommandHandler().DuplicateTabFromTabBarExecute(); }},
        {"CloseTabFromTabBar",
         [this] { m_appManager->tabCommandHandler().CloseTabFromTabBarExecute(); }},
        {"CycleFontSize", [this] { m_appManager->paneCommandHandler().CycleFontSizeExecute(); }},
        {"EmptyRecycle", [this] { m_appManager->paneCommandHandler().EmptyRecycleExecute(); }},
        {"UpDirBkSp", [this] { m_appManager->paneCommandHandler().UpDirectoryExecute(); }},
        {"CycleTabOrientation",
         [this] { m_appManager->tabCommandHandler().CycleTabOrientationExecute(); }},
        {"CycleSortOrder", [this] { m_appManager->paneCommandHandler().CycleSortOrderExecute(); }},
    };
    for (TAction* action : m_actions->actions()) {
        const auto handler = handlers.value(action->name());
        Q_ASSERT_X(handler, "createActions", qPrintable(action->name()));
        connect(action, &QAction::triggered, this, [handler] { handler(); });
    }
    new ActionShortcuts(m_actions, this);
}

void TForm1::HotKeysMenuItemClick()
{
    TCustomizeHotkeys::Open(this, m_actions,
                            m_appManager->VorlaSettings().GetValue(SettingKey::AlwaysOnTop));
}

void TForm1::MinimizeToTrayExecute()
{
    m_appManager->TrayIcon().HideToTray();
}

void TForm1::RestoreFromTrayExecute()
{
    m_appManager->TrayIcon().ShowFromTray();
}

void TForm1::AlwaysOnTopExecute()
{
    TVorlaSettings& settings = m_appManager->VorlaSettings();
    const bool on = !settings.GetValue(SettingKey::AlwaysOnTop);
    settings.SetValue(SettingKey::AlwaysOnTop, on);
    m_appManager->SetTopmost(on);
}

void TForm1::FocusFilterExecute()
{
    m_appManager->MaskInfo().FocusFilterExecute();
}

void TForm1::ClearFilterExecute()
{
    m_appManager->MaskInfo().ClearFilterExecute();
}

void TForm1::ClearFilterListExecute()
{
    m_appManager->MaskInfo().ClearFilterListExecute();
}

void TForm1::PastePathToClipboardExecute()
{
    m_appManager->StatusInfo().CopyPathToClipboard();
}

void TForm1::OpenDOSPromptExecute()
{
    m_appManager->StatusInfo().OpenCommandPrompt();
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
    m_appManager->RunUpdateCheck();
}
