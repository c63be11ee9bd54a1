// The main window's handlers of the panes' pointer, keyboard and drag events, the same
// for both panes.

#include "app/tappmanager.h"
#include "app/tform1.h"
#include "panes/activepane.h"
#include "panes/browserpane.h"
#include "panes/panecommandhandler.h"
#include "tabs/tdblclicktabcontrol.h"

#include "base/trace.h"
#include "shell/folderroles.h"
#include "shell/shellfolder.h"

#include <QItemSelectionModel>

// Records where the press landed in content coordinates, the client point plus the scroll offsets:
// a press at (10, 5) in a pane scrolled down by 200 records (10, 205).
void TForm1::BrowserMouseDown(BrowserPane* sender, Qt::MouseButton, const QPoint& clientPos)
{
    if (!m_appManager)
        return;
    // In the pressed pane's content: the press is about that pane's items, whichever
    // pane was active until now.
    const QPoint offsets = sender->scrollOffsets();
    // A header height above zero also tells SetLastMouseDown that the pane shows a header.
    const int header = sender->headerHeight();
    m_appManager->SetLastMouseDown(clientPos.x() + offsets.x(), clientPos.y() + offsets.y(),
                                   header > 0, header);
    m_appManager->FocusBrowser(sender->tag(), false, false);
}

void TForm1::BrowserItemMouseDown(BrowserPane* sender, const QModelIndex& item,
                                  Qt::MouseButton button)
{
    if (!m_appManager || !item.isValid())
        return;
    // A right press never reaches the middle-click path below; an item that is not yet selected is
    // selected through selectItem.
    if (button == Qt::RightButton) {
        // A right click on one of several selected items keeps them all.
        if (!sender->selectionModel()->isRowSelected(item.row(), item.parent()))
            sender->selectItem(item, true);
        return;
    }
    if (button != Qt::MiddleButton)
        return;
    const QString parsingName = item.data(FolderRole::ParsingName).toString();
    if (parsingName.isEmpty())
        return;
    // Marked for any middle press on an item with a parsing name, folder or not, so that
    // BrowserMouseUp skips the new-item menu for it.
    m_appManager->MarkMiddleOpened();
    if (!item.data(FolderRole::IsFolder).toBool())
        return;
    const ShellFolder folder = ShellFolder::fromParsingName(parsingName);
    if (!folder.isValid())
        return;
    trace::message(QStringLiteral("Middle click opens [%1] in a new tab").arg(parsingName));
    m_tabSet->AddTab(folder);
    // The new tab is activated when the button is released, in BrowserMouseUp, and not during the
    // press.
    m_appManager->MarkActivateNewTab();
}

void TForm1::BrowserMouseUp(BrowserPane*, Qt::MouseButton button, const QPoint& globalPos)
{
    if (!m_appManager)
        return;
    // A tab opened by the middle press is activated here as the last tab, Count() - 1.
    if (m_appManager->TakeActivateNewTab())
        m_tabSet->ActivateTab(m_tabSet->Count() - 1, false);
    // A middle click that opened nothing (on empty space, or on an item with no parsing name)
    // offers the new-item menu for the active pane's folder.
    if (button == Qt::MiddleButton && !m_appManager->IsMiddleOpened()) {
        const ShellFolder folder = browser(m_appManager->activePane().ActiveIndex())->rootFolder();
        // Only a folder of the file system can take new files.
        if (folder.kind() == ShellFolder::Kind::FileSystem)
            m_appManager->paneCommandHandler().ShowNewItemMenu(globalPos);
    }
    // Cleared on every release, so each middle click starts unmarked.
    m_appManager->ClearMiddleOpened();
}

void TForm1::BrowserDblClick(BrowserPane* sender, Qt::MouseButton button, bool* handled)
{
    // Only a left double click with nothing selected counts as a click on empty space.
    if (button != Qt::LeftButton || !sender->selectedItems().isEmpty())
        return;
    trace::message(
        QStringLiteral("Browser%1 double click on empty space: up").arg(paneNumber(sender->tag())));
    sender->BrowseToParent();
    *handled = true;
}

void TForm1::BrowserKeyAction(BrowserPane* sender, int key, Qt::KeyboardModifiers modifiers,
                              bool* handled)
{
    // Only Space alone or with Ctrl is handled here; with Shift or Alt the key is left to the
    // view.
    if (key != Qt::Key_Space || modifiers & (Qt::ShiftModifier | Qt::AltModifier))
        return;
    QItemSelectionModel* selection = sender->selectionModel();
    const QModelIndex focused = selection->currentIndex();
    if (!focused.isValid())
        return;
    // Space selects an unselected focused row and leaves a selected one selected; Ctrl+Space
    // deselects a selected one.
    const bool selected = selection->isRowSelected(focused.row(), focused.parent());
    if (!selected)
        selection->select(focused, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    else if (modifiers & Qt::ControlModifier)
        selection->select(focused, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    // Instead of the view's own handling of Space, which would toggle once more.
    *handled = true;
}

void TForm1::Browser1OLEDragEnter(BrowserPane* sender)
{
    // Browser1OLEDragEnd's unsetCursor gives the pane back its own cursor.
    sender->setCursor(Qt::DragMoveCursor);
}

void TForm1::Browser1OLEDragEnd(BrowserPane* sender)
{
    sender->unsetCursor();
}
