#include "panes/panecommandhandler.h"

#include "panes/activepane.h"
#include "panes/pathbox.h"

#include <QLineEdit>

PaneCommandHandler::PaneCommandHandler(ActivePane& active, BrowserPane* pane1, BrowserPane* pane2,
                                       PathBox* pathBox, QWidget* menuOwner)
    : m_active(active), m_panes{pane1, pane2}, m_pathBox(pathBox), m_menuOwner(menuOwner)
{
    const auto follow = [this](Pane pane) { m_current = m_panes[pane == Pane::Two ? 1 : 0]; };
    follow(m_active.ActiveIndex());
    connect(&m_active, &ActivePane::changed, this, follow);
}

void PaneCommandHandler::CycleFocusExecute()
{
    // From pane 1 to 2; from pane 2 to "3", which the switch takes as pane 1.
    emit focusRequested(m_active.InactiveIndex());
}

void PaneCommandHandler::FocusPathBoxExecute()
{
    if (!m_pathBox)
        return;
    // The whole text is selected, so typing replaces it with a new path.
    m_pathBox->setFocus(Qt::ShortcutFocusReason);
    m_pathBox->lineEdit()->selectAll();
}

void PaneCommandHandler::RefreshBrowserExecute() {}
void PaneCommandHandler::CreateNewFolderExecute() {}
void PaneCommandHandler::FolderPropertiesExecute() {}
void PaneCommandHandler::UpDirectoryExecute() {}
void PaneCommandHandler::HistoryForwardExecute()
{
    if (m_pathBox)
        m_pathBox->HistoryForward();
}

void PaneCommandHandler::HistoryBackExecute()
{
    if (m_pathBox)
        m_pathBox->HistoryBack();
}
void PaneCommandHandler::EmptyRecycleExecute() {}

void PaneCommandHandler::ShowNewItemMenu(const QPoint&) {}
