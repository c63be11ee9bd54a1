#include "panes/tpanecommands.h"

TPaneCommands* PaneCommands = nullptr;

void TPaneCommands::CycleFocusExecute() {}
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
void TPaneCommands::HistoryForwardExecute() {}
void TPaneCommands::HistoryBackExecute() {}
void TPaneCommands::EmptyRecycleExecute() {}
