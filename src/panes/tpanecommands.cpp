#include "panes/tpanecommands.h"

#include "app/tappmanager.h"
#include "app/tform1.h"
#include "panes/activepane.h"
#include "panes/tpathbox.h"

TPaneCommands* PaneCommands = nullptr;

void TPaneCommands::CycleFocusExecute()
{
    AppManager->FocusBrowser(ActiveIndex + 1, false, false);
}
void TPaneCommands::ChangeViewExecute() {}
void TPaneCommands::CycleViewExecute() {}
void TPaneCommands::EnableGroupingExecute() {}
void TPaneCommands::GroupingExpandAllExecute() {}
void TPaneCommands::GroupingCollapseAllExecute() {}
void TPaneCommands::CycleFontSizeExecute() {}
void TPaneCommands::CycleSortOrderExecute() {}
void TPaneCommands::FocusPathBoxExecute() {}
void TPaneCommands::RefreshBrowserExecute() {}
void TPaneCommands::CreateNewFolderExecute() {}
void TPaneCommands::FolderPropertiesExecute() {}
void TPaneCommands::UpDirectoryExecute() {}
void TPaneCommands::HistoryForwardExecute()
{
    m_form->pathBox()->HistoryForward();
}

void TPaneCommands::HistoryBackExecute()
{
    m_form->pathBox()->HistoryBack();
}
void TPaneCommands::EmptyRecycleExecute() {}
