/*
 * Defines the program-wide TabCommands pointer, null at start, and the Execute handlers of the tab
 * bar's commands, each bound to one tab control.
 */
#include "tabs/ttabcommands.h"

TTabCommands* TabCommands = nullptr;

void TTabCommands::SpawnNewTabExecute() {}
void TTabCommands::DuplicateTabExecute() {}
void TTabCommands::CloseCurrentTabExecute() {}
void TTabCommands::CycleTabsExecute() {}
void TTabCommands::ShowLongPathsExecute() {}
void TTabCommands::CycleTabOrientationExecute() {}
void TTabCommands::DuplicateTabFromTabBarExecute() {}
void TTabCommands::CloseTabFromTabBarExecute() {}
