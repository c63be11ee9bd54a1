/*
 * Runs the pane commands that only move focus or history: focus goes through the app manager and
 * the path box, and history steps are handed to the path box.
 */
#include "panes/tpanecommands.h"

#include "app/tappmanager.h"
#include "app/tform1.h"
#include "panes/activepane.h"
#include "panes/tpathbox.h"

#include <QLineEdit>

TPaneCommands* PaneCommands = nullptr;

void TPaneCommands::CycleFocusExecute()
{
    // Asks for the pane whose index follows the active one; what happens past the last index is
    // decided in FocusBrowser.
    AppManager->FocusBrowser(ActiveIndex + 1, false, false);
}
void TPaneCommands::FocusPathBoxExecute()
{
    // The whole text is selected, so typing replaces it with a new path.
    TPathBox* box = m_form->pathBox();
    box->setFocus(Qt::ShortcutFocusReason);
    box->lineEdit()->selectAll();
}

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
