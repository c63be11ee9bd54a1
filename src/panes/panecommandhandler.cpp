#include "panes/panecommandhandler.h"

#include "base/trace.h"
#include "panes/activepane.h"
#include "panes/browserpane.h"
#include "panes/fileoperations.h"
#include "panes/pathbox.h"
#include "shell/filejobqueue.h"
#include "shell/fsname.h"
#include "shell/shellfolder.h"

#include <QLineEdit>

PaneCommandHandler::PaneCommandHandler(ActivePane& active, BrowserPane* pane1, BrowserPane* pane2,
                                       PathBox* pathBox, QWidget* menuOwner)
    : m_active(active), m_panes{pane1, pane2}, m_pathBox(pathBox), m_menuOwner(menuOwner)
{
    const auto follow = [this](Pane pane) { m_current = m_panes[pane == Pane::Two ? 1 : 0]; };
    follow(m_active.ActiveIndex());
    connect(&m_active, &ActivePane::changed, this, follow);
    for (BrowserPane* pane : m_panes) {
        if (!pane)
            continue;
        // After whoever refreshes the status texts: they were connected first.
        connect(pane, &BrowserPane::EnumFinished, this,
                [this, pane] { BrowserEnumFinished(pane); });
        // A parent that could not be listed: no later listing selects the folder left.
        connect(pane, &BrowserPane::BrowseFailed, this, [this, pane] {
            if (m_host)
                m_host->TakeSelectPending(pane->tag());
        });
    }
    if (m_pathBox)
        connect(m_pathBox, &PathBox::InvalidEntry, this, &PaneCommandHandler::PathBoxInvalidEntry);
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

void PaneCommandHandler::PathBoxInvalidEntry()
{
    // The box shows the pane's folder again by itself; no message, no move.
}

void PaneCommandHandler::RefreshBrowserExecute()
{
    if (BrowserPane* pane = activePane())
        pane->Refresh();
}

void PaneCommandHandler::UpDirectoryExecute()
{
    BrowserPane* pane = activePane();
    if (!pane || !pane->rootFolder().parent().isValid())
        return; // at the top nothing happens, and nothing waits to be selected
    m_folderLeft = pane->rootParsingName();
    if (m_host)
        m_host->MarkSelectPending(pane->tag());
    pane->BrowseToParent();
}

void PaneCommandHandler::BrowserEnumFinished(BrowserPane* sender)
{
    // Only the listing of the pane that went up takes the pending selection: a listing
    // of the other pane that happens to finish first must not swallow it.
    if (!m_host || !sender || !m_host->TakeSelectPending(sender->tag()))
        return;
    const QModelIndex left = sender->findItem(m_folderLeft);
    if (!left.isValid())
        return;
    sender->selectItem(left, false);
    sender->scrollToTop(left);
    trace::message(QStringLiteral("Browser%1 selected the folder left [%2]")
                       .arg(paneNumber(sender->tag()))
                       .arg(m_folderLeft));
}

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

void PaneCommandHandler::CreateNewFolderExecute()
{
    BrowserPane* pane = activePane();
    const QString path = m_host ? m_host->CurrentTabPath()
                         : pane ? pane->rootParsingName()
                                : QString();
    const ShellFolder folder = ShellFolder::fromParsingName(path);
    if (folder.kind() != ShellFolder::Kind::FileSystem)
        return;
    NewItemMenu::Entry entry;
    entry.kind = NewItemMenu::Entry::Kind::Folder;
    entry.name = QByteArray("新建文件夹");
    createItem(pane, folder.path(), entry);
}

void PaneCommandHandler::FolderPropertiesExecute()
{
    if (m_fileOperations)
        m_fileOperations->showFolderProperties(activePane());
}

void PaneCommandHandler::EmptyRecycleExecute()
{
    if (!m_fileOperations)
        return;
    trace::message(QStringLiteral("Empty the trash"));
    m_fileOperations->emptyTrash();
}

void PaneCommandHandler::PasteMenuItemClick()
{
    if (m_fileOperations && activePane())
        m_fileOperations->paste(activePane());
}

// ---- the menu of new items ----------------------------------------------------------

NewItemMenu* PaneCommandHandler::newItemMenu()
{
    if (!m_newItemMenu) {
        m_newItemMenu = new NewItemMenu(
            m_templatesFolder.value_or(NewItemMenu::userTemplatesFolder()), m_menuOwner);
        connect(m_newItemMenu, &NewItemMenu::chosen, this,
                [this](const NewItemMenu::Entry& entry) { createNewItem(entry); });
    }
    return m_newItemMenu;
}

void PaneCommandHandler::ShowNewItemMenu(const QPoint& globalPos)
{
    BrowserPane* pane = activePane();
    if (!pane || !(pane->rootFolder().attributes() & ShellFolder::CanCopyInto))
        return;
    newItemMenu()->popup(globalPos);
    trace::message(QStringLiteral("New item menu opened"));
}

void PaneCommandHandler::VirtualShellNewMenuCreateNewFile(QString& folder)
{
    if (BrowserPane* pane = activePane())
        folder = pane->rootParsingName();
}

FileJob* PaneCommandHandler::createNewItem(const NewItemMenu::Entry& entry)
{
    QString target;
    VirtualShellNewMenuCreateNewFile(target);
    const ShellFolder folder = ShellFolder::fromParsingName(target);
    if (folder.kind() != ShellFolder::Kind::FileSystem)
        return nullptr;
    return createItem(activePane(), folder.path(), entry);
}

FileJob* PaneCommandHandler::createItem(BrowserPane* pane, const QByteArray& folder,
                                        const NewItemMenu::Entry& entry)
{
    if (!m_fileOperations || folder.isEmpty())
        return nullptr;
    FileJobQueue& queue = m_fileOperations->queue();
    // Made on a worker thread: a slow or hung file system holds only the job.
    FileJob* job = entry.kind == NewItemMenu::Entry::Kind::Folder
                       ? queue.createFolder(folder, entry.name)
                       : queue.createFile(folder, entry.name, entry.templatePath);
    if (!job)
        return nullptr;
    connect(job, &FileJob::finished, this,
            [target = QPointer<BrowserPane>(pane), folder](const JobResult& result) {
                const QByteArray made = result.doneTargets().value(0);
                if (made.isEmpty() || !target || target->rootFolder().path() != folder)
                    return; // a failure shows in the progress window
                target->editWhenListed(made.mid(made.lastIndexOf('/') + 1));
            });
    return job;
}
