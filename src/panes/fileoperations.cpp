/*
 * Ties the two browser panes to the file job queue: clipboard, trash, permanent delete, restore,
 * undo, transfers between panes, the item menu, keys and drag and drop. It installs itself as an
 * event filter on the panes' views and as the queue's conflict handler, so keys, menus and drags
 * arrive through eventFilter and conflicts through askConflict. Each action reads the pane's
 * selection and the kind of its root folder, then starts a queue job. Jobs announced by jobAdded
 * are watched, and jobFinished reports them and does the follow-up work; the sets m_cutJobs and
 * m_keepBothJobs mark jobs that need special handling.
 */
#include "panes/fileoperations.h"

#include "base/plaintext.h"
#include "base/trace.h"
#include "panes/appchooserdialog.h"
#include "panes/browserpane.h"
#include "panes/conflictdialog.h"
#include "panes/jobprogresswindow.h"
#include "panes/propertiesdialog.h"
#include "shell/applications.h"
#include "shell/fileclipboard.h"
#include "shell/filejobqueue.h"
#include "shell/folderroles.h"
#include "shell/fsname.h"
#include "shell/jobmessages.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QIcon>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>

namespace {

// Indexed by the FileJobKind value, so the twelve entries have to stay in the enum's order. The
// names only appear in trace lines.
QString jobKindName(FileJobKind kind)
{
    static const char* const names[] = {"copy",  "move",  "link",   "trash",  "delete", "restore",
                                        "empty", "mkdir", "mkfile", "rename", "attrib", "undo"};
    return QString::fromLatin1(names[int(kind)]);
}

// A value outside the four cases gives an empty name.
QString jobStatusName(JobResult::Status status)
{
    switch (status) {
    case JobResult::Status::Succeeded:
        return QStringLiteral("succeeded");
    case JobResult::Status::PartlyFailed:
        return QStringLiteral("partly failed");
    case JobResult::Status::Failed:
        return QStringLiteral("failed");
    case JobResult::Status::Cancelled:
        return QStringLiteral("cancelled");
    }
    return QString();
}

// Works on raw bytes so the result compares directly with pane root paths: "/a/b" gives "/a", and
// "/a" or a path without a slash gives "/".
QByteArray containingFolder(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash > 0 ? path.left(slash) : QByteArray("/");
}

/// A frame drawn over where a drop would land.
class DropHighlight : public QWidget {
public:
    // Transparent for mouse events, so the frame over the viewport never takes clicks or the
    // pointer away from the view beneath it.
    explicit DropHighlight(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("DropHighlight"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    // A 2 px pen in the highlight colour around a fill of the same colour at alpha 40 of 255. The
    // one-pixel inset keeps the outer half of the pen inside the widget.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QColor colour = palette().color(QPalette::Highlight);
        p.setPen(QPen(colour, 2));
        colour.setAlpha(40);
        p.setBrush(colour);
        p.drawRect(rect().adjusted(1, 1, -1, -1));
    }
};

} // namespace

// Either pane may be null; the loop skips it. The conflict handler set here is cleared in the
// destructor.
FileOperations::FileOperations(BrowserPane* pane1, BrowserPane* pane2, FileJobQueue& queue,
                               QWidget* window)
    : m_panes{pane1, pane2}, m_queue(queue), m_window(window)
{
    m_queue.setConflictHandler(this);
    m_progress = new JobProgressWindow(m_queue, window);
    connect(&m_queue, &FileJobQueue::jobAdded, this, &FileOperations::watch);
    for (BrowserPane* pane : m_panes) {
        if (!pane)
            continue;
        pane->addViewEventFilter(this);
        // Renames in place are jobs too, so Ctrl+Z undoes them.
        pane->setRenamer(
            [this](const QByteArray& folder, const QByteArray& oldName, const QString& newName) {
                m_queue.rename(folder, oldName, newName);
            });
    }
}

// The work ignores its cancel flag and returns a dummy 0, which the empty result callback drops.
void FileOperations::prefetchApplications()
{
    // GIO reads the desktop's applications once, on first use: not while a menu opens.
    m_tasks.start(
        [](const std::atomic<bool>&) {
            applications::prefetch();
            return 0;
        },
        [](int) {});
}

// Clearing the conflict handler first stops the queue from calling askConflict on this object
// after it is gone. The progress window is deleted explicitly, although the window is its parent.
FileOperations::~FileOperations()
{
    m_queue.setConflictHandler(nullptr);
    delete m_progress;
}

// A function set in m_confirm answers instead of a dialog. Otherwise a modal Yes/No box opens with
// No as the default, so Enter alone never confirms a destructive step.
bool FileOperations::confirm(const QString& text)
{
    if (m_confirm)
        return m_confirm(text);
    QMessageBox box(QMessageBox::Question, QStringLiteral("vorlaFile 2"), text,
                    QMessageBox::Yes | QMessageBox::No, m_window);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::No);
    trace::message(QStringLiteral("Question: %1").arg(text));
    return box.exec() == QMessageBox::Yes;
}

// Every message goes both to the error trace and to listeners of userMessage.
void FileOperations::tell(const QString& text)
{
    trace::error(text);
    emit userMessage(text);
}

// Quotes at most ten names and joins them with an ideographic comma. For example, twelve paths
// give the first ten names followed by " 等".
QString FileOperations::namesText(const QList<QByteArray>& paths)
{
    constexpr int Shown = 10;
    QStringList names;
    for (qsizetype i = 0; i < paths.size() && i < Shown; ++i)
        names << QStringLiteral("“%1”").arg(jobmessages::shownName(paths[i]));
    QString text = names.join(QStringLiteral("、"));
    if (paths.size() > Shown)
        text += QStringLiteral(" 等");
    return text;
}

// Walks up the parent chain, so a viewport or any widget deep inside a pane finds that pane.
// Objects outside both panes give null.
BrowserPane* FileOperations::paneOf(QObject* object) const
{
    for (QObject* o = object; o; o = o->parent())
        for (BrowserPane* pane : m_panes)
            if (o == pane)
                return pane;
    return nullptr;
}

// Any pointer other than the first pane yields the first pane, and the result is null when that
// side has no pane.
BrowserPane* FileOperations::other(BrowserPane* pane) const
{
    return pane == m_panes[0] ? m_panes[1] : m_panes[0];
}

// ---- clipboard ------------------------------------------------------------------------

void FileOperations::copySelection(BrowserPane* pane, bool cut)
{
    // Items of the Trash are restored, not pasted; the Computer folder's are volumes.
    if (!pane || pane->rootFolder().kind() != ShellFolder::Kind::FileSystem)
        return;
    const QList<QByteArray> paths = pane->selectedPaths();
    if (paths.isEmpty())
        return;
    // The cut flag travels inside the mime data; nothing moves until a paste reads it back.
    QApplication::clipboard()->setMimeData(fileclipboard::toMimeData({paths, cut}));
    trace::message(
        QStringLiteral("Clipboard %1 %2 items").arg(cut ? "cut" : "copy").arg(paths.size()));
}

bool FileOperations::clipboardHasFiles()
{
    return fileclipboard::hasFiles(QApplication::clipboard()->mimeData());
}

void FileOperations::paste(BrowserPane* pane, const QByteArray& folder)
{
    // An explicit folder, such as the one from "paste into this folder", wins over the pane's
    // root. With no pane and no folder the target is empty, so nothing is pasted.
    const QByteArray target = folder.isEmpty() && pane ? pane->rootFolder().path() : folder;
    if (target.isEmpty())
        return; // the Computer folder and the Trash take nothing
    const auto selection = fileclipboard::fromMimeData(QApplication::clipboard()->mimeData());
    if (!selection || selection->paths.isEmpty()) {
        trace::message(QStringLiteral("Paste: no files on the clipboard"));
        return;
    }
    trace::message(QStringLiteral("Paste %1 items into [%2]")
                       .arg(selection->paths.size())
                       .arg(fsname::decode(target)));
    // Only a cut paste that started a job is remembered, so that jobFinished can clear the
    // clipboard once it succeeds.
    if (FileJob* job = m_queue.paste(*selection, target); job && selection->cut)
        m_cutJobs.insert(job);
}

// ---- trash, delete, restore, undo ----------------------------------------------------

void FileOperations::trashSelection(BrowserPane* pane)
{
    if (!pane)
        return;
    // In the Trash the Delete key leads to permanent deletion, with its confirmation.
    if (pane->rootFolder().kind() == ShellFolder::Kind::Trash) {
        deleteSelection(pane);
        return;
    }
    const QList<QByteArray> paths = pane->selectedPaths();
    // Only items of a file-system folder are trashed; in the Computer folder Delete does nothing.
    if (!paths.isEmpty() && pane->rootFolder().kind() == ShellFolder::Kind::FileSystem)
        m_queue.trash(paths);
}

void FileOperations::deleteSelection(BrowserPane* pane)
{
    // The Computer folder's items are volumes and are never deleted. Trash and file-system items
    // are deleted only after confirm says yes.
    if (!pane || pane->rootFolder().kind() == ShellFolder::Kind::Computer)
        return;
    const QList<QByteArray> paths = pane->selectedPaths();
    if (paths.isEmpty())
        return;
    // One item is named in the question. Several items give the count followed by up to ten names.
    const QString text =
        paths.size() == 1
            ? QStringLiteral("确实要永久删除%1吗？\n此操作无法撤销。").arg(namesText(paths))
            : QStringLiteral("确实要永久删除这 %1 项吗？\n%2\n此操作无法撤销。")
                  .arg(paths.size())
                  .arg(namesText(paths));
    if (confirm(text))
        m_queue.deletePermanently(paths);
}

void FileOperations::restoreSelection(BrowserPane* pane)
{
    if (!pane || pane->rootFolder().kind() != ShellFolder::Kind::Trash)
        return;
    const QList<QByteArray> paths = pane->selectedPaths();
    if (!paths.isEmpty())
        m_queue.restore(paths);
}

void FileOperations::undo()
{
    // The caption is read before undo() runs, so the trace names the step being undone.
    const QString caption = m_queue.lastRecord().caption();
    if (FileJob* job = m_queue.undo()) {
        trace::message(QStringLiteral("Undo started: %1").arg(caption));
        Q_UNUSED(job);
        return;
    }
    // When no undo job starts, the last record's refusal explains why. If there is no refusal, a
    // generic "nothing to undo" message is shown.
    const QString why = m_queue.lastRecord().refusal();
    tell(why.isEmpty() ? QStringLiteral("没有可以撤销的操作。") : why);
}

void FileOperations::emptyTrash()
{
    m_queue.emptyTrash();
}

void FileOperations::transferToOtherPane(BrowserPane* pane, bool move)
{
    // Copies or moves the selection into the other pane's folder. Nothing happens when the other
    // pane shows a place with no path, such as the Computer folder or the Trash.
    BrowserPane* to = other(pane);
    if (!pane || !to)
        return;
    const QByteArray folder = to->rootFolder().path();
    const QList<QByteArray> paths = pane->selectedPaths();
    if (folder.isEmpty() || paths.isEmpty())
        return;
    if (move)
        m_queue.move(paths, folder);
    else
        m_queue.copy(paths, folder);
}

void FileOperations::linkSelection(BrowserPane* pane)
{
    if (!pane)
        return;
    const QByteArray folder = pane->rootFolder().path();
    const QList<QByteArray> paths = pane->selectedPaths();
    if (folder.isEmpty() || paths.isEmpty())
        return;
    // The links go beside their items, under the next free names of the items' own.
    if (FileJob* job = m_queue.link(paths, folder))
        m_keepBothJobs.insert(job);
}

void FileOperations::openSelection(BrowserPane* pane)
{
    if (!pane)
        return;
    // A single selected item opens whatever it is, a folder included.
    const QModelIndexList items = pane->selectedItems();
    if (items.size() == 1) {
        pane->openItem(items.first());
        return;
    }
    // Of several items the files open; folders would each take the pane away.
    for (const QModelIndex& index : items)
        if (!index.data(FolderRole::IsFolder).toBool())
            pane->openItem(index);
}

// ---- properties ---------------------------------------------------------------------

void FileOperations::showProperties(const QList<QByteArray>& paths)
{
    if (paths.isEmpty())
        return;
    // The dialog is parented to the window and not tracked here; its messages go through tell.
    auto* dialog = new PropertiesDialog(paths, m_queue, m_window);
    connect(dialog, &PropertiesDialog::userMessage, this, &FileOperations::tell);
    dialog->show();
}

void FileOperations::showFolderProperties(BrowserPane* pane)
{
    // Places without a path, such as the Computer folder and the Trash, show no properties.
    if (pane && !pane->rootFolder().path().isEmpty())
        showProperties({pane->rootFolder().path()});
}

// ---- the item menu ------------------------------------------------------------------

QMenu* FileOperations::showItemMenu(BrowserPane* pane, const QPoint& globalPos)
{
    // Indexes and paths are read separately: volumes in the Computer folder are items without
    // paths, so every path-based entry checks paths again.
    const QModelIndexList items = pane->selectedItems();
    const QList<QByteArray> paths = pane->selectedPaths();
    if (items.isEmpty())
        return nullptr;
    auto* menu = new QMenu(pane);
    menu->setObjectName(QStringLiteral("ItemMenu"));
    // Deleted when closed, so each right click builds a fresh menu. The caller gets the pointer
    // but does not own it.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Creates a named action and connects its trigger with this object as the context, so the
    // connection ends if this object is destroyed.
    const auto add = [&](const QString& text, const char* name, auto fn) {
        QAction* action = menu->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, fn);
        return action;
    };
    const ShellFolder::Kind kind = pane->rootFolder().kind();
    const bool one = items.size() == 1;
    // isFolder is true only for a single selection. With several items the open-with submenu
    // appears even if some of them are folders.
    const bool isFolder = one && items.first().data(FolderRole::IsFolder).toBool();

    if (kind == ShellFolder::Kind::Trash) {
        add(QStringLiteral("还原"), "RestoreItem", [this, pane] { restoreSelection(pane); });
        menu->addSeparator();
        add(QStringLiteral("永久删除\tShift+Delete"), "DeleteItem",
            [this, pane] { deleteSelection(pane); });
        menu->addSeparator();
        add(QStringLiteral("属性"), "ItemProperties", [this, paths] { showProperties(paths); });
    } else {
        QAction* open =
            add(QStringLiteral("打开\tEnter"), "OpenItem", [this, pane] { openSelection(pane); });
        menu->setDefaultAction(open);
        if (!isFolder && !paths.isEmpty()) {
            QMenu* with = menu->addMenu(QStringLiteral("打开方式"));
            with->setObjectName(QStringLiteral("OpenWithMenu"));
            // The first item's MIME type chooses the applications offered for all the selected
            // paths.
            const QString type = items.first().data(FolderRole::MimeType).toString();
            for (const DesktopApplication& app : applications::forType(type)) {
                QAction* a = with->addAction(plaintext::withoutMnemonic(app.name));
                a->setIcon(QIcon::fromTheme(app.iconName));
                connect(a, &QAction::triggered, this, [this, id = app.id, paths] {
                    if (const QString error = applications::open(id, paths); !error.isEmpty())
                        tell(error);
                });
            }
            // The separator only appears between a non-empty application list and the "other
            // application" entry.
            if (!with->isEmpty())
                with->addSeparator();
            QAction* any = with->addAction(QStringLiteral("其他应用程序…"));
            any->setObjectName(QStringLiteral("OtherApplication"));
            // An empty id from the chooser means it was cancelled. A failure to make the choice
            // the default is reported, but the files still open.
            connect(any, &QAction::triggered, this, [this, type, paths] {
                bool makeDefault = false;
                const QString id = AppChooserDialog::choose(
                    type, jobmessages::shownName(paths.first()), m_window, &makeDefault);
                if (id.isEmpty())
                    return;
                if (makeDefault)
                    if (const QString error = applications::setDefault(id, type); !error.isEmpty())
                        tell(error);
                if (const QString error = applications::open(id, paths); !error.isEmpty())
                    tell(error);
            });
        }
        if (kind == ShellFolder::Kind::FileSystem && !paths.isEmpty()) {
            menu->addSeparator();
            add(QStringLiteral("剪切\tCtrl+X"), "CutItem",
                [this, pane] { copySelection(pane, true); });
            add(QStringLiteral("复制\tCtrl+C"), "CopyItem",
                [this, pane] { copySelection(pane, false); });
            // Paste into a folder is offered only for a single selected folder. It is enabled only
            // if the clipboard holds files when the menu opens.
            if (isFolder) {
                QAction* pasteInto =
                    add(QStringLiteral("粘贴到此文件夹"), "PasteIntoItem",
                        [this, pane, folder = paths.first()] { paste(pane, folder); });
                pasteInto->setEnabled(clipboardHasFiles());
            }
            menu->addSeparator();
            // Both transfers are disabled when the other pane shows a place without a path.
            const bool otherFolder = !other(pane)->rootFolder().path().isEmpty();
            add(QStringLiteral("复制到另一窗格"), "CopyToOtherPane", [this, pane] {
                transferToOtherPane(pane, false);
            })->setEnabled(otherFolder);
            add(QStringLiteral("移动到另一窗格"), "MoveToOtherPane", [this, pane] {
                transferToOtherPane(pane, true);
            })->setEnabled(otherFolder);
            menu->addSeparator();
            // A persistent index keeps pointing at the same item if the model's rows change before
            // the action fires.
            QAction* rename = add(
                QStringLiteral("重命名\tF2"), "RenameItem",
                [pane, index = QPersistentModelIndex(items.first())] { pane->editItem(index); });
            rename->setEnabled(one);
            add(QStringLiteral("创建链接"), "LinkItem", [this, pane] { linkSelection(pane); });
            add(QStringLiteral("移到回收站\tDelete"), "TrashItem",
                [this, pane] { trashSelection(pane); });
            add(QStringLiteral("永久删除\tShift+Delete"), "DeleteItem",
                [this, pane] { deleteSelection(pane); });
        }
        if (!paths.isEmpty()) {
            menu->addSeparator();
            add(QStringLiteral("属性"), "ItemProperties", [this, paths] { showProperties(paths); });
        }
    }
    trace::message(QStringLiteral("Item menu %1 items").arg(items.size()));
    menu->popup(globalPos);
    return menu;
}

// ---- keys and events -------------------------------------------------------------------

bool FileOperations::handleKey(BrowserPane* pane, QAbstractItemView* view, QKeyEvent* key)
{
    // A key the name editor left alone comes up to the view (the editor ignores Enter
    // once it has taken the name): it is the editor's, not a key of the pane.
    if (const QWidget* focus = QApplication::focusWidget();
        focus && focus != view && view->isAncestorOf(focus))
        return false;
    // Only Shift, Control and Alt count. For example, Ctrl+C typed with Keypad or Meta also held
    // still matches Ctrl+C.
    const Qt::KeyboardModifiers mods =
        key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const int k = key->key();
    // Any other Ctrl combination returns false and goes on to the view.
    if (mods == Qt::ControlModifier) {
        switch (k) {
        case Qt::Key_C:
            copySelection(pane, false);
            return true;
        case Qt::Key_X:
            copySelection(pane, true);
            return true;
        case Qt::Key_V:
            paste(pane);
            return true;
        case Qt::Key_Z:
            undo();
            return true;
        case Qt::Key_A:
            view->selectAll();
            return true;
        default:
            return false;
        }
    }
    // Delete moves to the trash and Shift+Delete deletes permanently. Enter and the keypad Enter
    // open.
    if (k == Qt::Key_Delete && mods == Qt::NoModifier) {
        trashSelection(pane);
        return true;
    }
    if (k == Qt::Key_Delete && mods == Qt::ShiftModifier) {
        deleteSelection(pane);
        return true;
    }
    if ((k == Qt::Key_Return || k == Qt::Key_Enter) && mods == Qt::NoModifier) {
        openSelection(pane);
        return true;
    }
    return false;
}

bool FileOperations::eventFilter(QObject* watched, QEvent* event)
{
    // Every event type not listed passes untouched to the watched object.
    const QEvent::Type type = event->type();
    switch (type) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
        break;
    default:
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    QAbstractItemView* view = qobject_cast<QAbstractItemView*>(watched);
    // Events may be watched on the view itself or on a child such as its viewport; a child's
    // parent is taken as its view.
    if (!view && widget)
        view = qobject_cast<QAbstractItemView*>(widget->parentWidget());
    BrowserPane* pane = paneOf(watched);
    if (!view || !pane)
        return false;

    if (type == QEvent::ShortcutOverride || type == QEvent::KeyPress) {
        // Keys count only when watched on the view itself, since key events on its children are
        // left to them.
        if (watched != view)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (type == QEvent::ShortcutOverride) {
            // The pane's keys win over shortcuts of the window.
            const Qt::KeyboardModifiers mods =
                key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
            const int k = key->key();
            const bool ours =
                (mods == Qt::ControlModifier
                 && (k == Qt::Key_C || k == Qt::Key_X || k == Qt::Key_V || k == Qt::Key_Z
                     || k == Qt::Key_A))
                || (k == Qt::Key_Delete && (mods == Qt::NoModifier || mods == Qt::ShiftModifier));
            if (!ours)
                return false;
            // Taken here: the view itself would give some of them up to the window.
            event->accept();
            return true;
        }
        return handleKey(pane, view, key);
    }
    if (type == QEvent::ContextMenu) {
        auto* menuEvent = static_cast<QContextMenuEvent*>(event);
        // A mouse menu shows the item menu only over a selected row of the viewport. A keyboard
        // menu needs a selection and opens at the centre of the current item, or at (8, 8) in the
        // viewport when there is no current item.
        if (menuEvent->reason() == QContextMenuEvent::Mouse) {
            if (watched != view->viewport())
                return false;
            const QModelIndex at = view->indexAt(menuEvent->pos());
            if (!at.isValid() || !pane->selectionModel()->isRowSelected(at.row(), at.parent()))
                return false; // empty space: the pane menu
            showItemMenu(pane, menuEvent->globalPos());
            return true;
        }
        if (pane->selectedItems().isEmpty())
            return false;
        const QModelIndex current = pane->selectionModel()->currentIndex();
        const QRect rect = current.isValid() ? view->visualRect(current) : QRect();
        const QPoint at = rect.isValid() ? rect.center() : QPoint(8, 8);
        showItemMenu(pane, view->viewport()->mapToGlobal(at));
        return true;
    }
    // Drag events count only on the viewport, where the drag positions are measured.
    if (watched != view->viewport())
        return false;
    return handleDrag(pane, view, event);
}

// ---- drag and drop ---------------------------------------------------------------------

FileOperations::DropPlan FileOperations::planDrop(BrowserPane* pane, QAbstractItemView* view,
                                                  const QPoint& pos, const QMimeData* data,
                                                  Qt::KeyboardModifiers modifiers,
                                                  Qt::DropActions possible) const
{
    // Every refusal returns a default-constructed plan, which the callers treat as IgnoreAction.
    DropPlan plan;
    const auto selection = fileclipboard::fromMimeData(data);
    if (!selection || selection->paths.isEmpty())
        return plan; // text, images, remote links: not guessed at
    const ShellFolder root = pane->rootFolder();
    const QModelIndex at = view ? view->indexAt(pos) : QModelIndex();
    // The flags and the path are read from column 0 of the hovered row. When the pointer is over
    // another column, the highlight spans from that cell to the name cell.
    const QModelIndex item = at.isValid() ? at.siblingAtColumn(0) : QModelIndex();
    // Only an item that accepts drops becomes the target. A drop on any other item falls through
    // to the pane's own folder.
    if (item.isValid() && (item.flags() & Qt::ItemIsDropEnabled)) {
        plan.folder = BrowserPane::pathOf(item);
        plan.highlight = view->visualRect(at);
        if (at.column() != 0)
            plan.highlight = plan.highlight.united(view->visualRect(item));
    }
    if (plan.folder.isEmpty()) {
        // In the Trash any drop is a move to the trash, highlighted over the whole viewport. It is
        // refused if the source cannot move.
        if (root.kind() == ShellFolder::Kind::Trash) {
            plan.toTrash = true;
            plan.action = Qt::MoveAction;
            plan.highlight = view ? view->viewport()->rect() : QRect();
            // Items of a trash are in the trash already.
            for (const QByteArray& path : selection->paths)
                if (path.contains("/Trash/files/") || path.contains("/.Trash-"))
                    return DropPlan{};
            return (possible & Qt::MoveAction) ? plan : DropPlan{};
        }
        plan.folder = root.path();
        plan.highlight = view ? view->viewport()->rect() : QRect();
    }
    if (plan.folder.isEmpty())
        return DropPlan{};
    // Alt is ignored. Ctrl+Shift links, Ctrl copies and Shift moves. With no keys the action is a
    // move when every item is on the target's file system, otherwise a copy, so dragging from a
    // home folder to another disk copies.
    const Qt::KeyboardModifiers mods = modifiers & (Qt::ShiftModifier | Qt::ControlModifier);
    bool forced = true;
    if (mods == (Qt::ShiftModifier | Qt::ControlModifier))
        plan.action = Qt::LinkAction;
    else if (mods == Qt::ControlModifier)
        plan.action = Qt::CopyAction;
    else if (mods == Qt::ShiftModifier)
        plan.action = Qt::MoveAction;
    else {
        forced = false;
        bool same = true;
        for (const QByteArray& path : selection->paths)
            same = same && FileJobQueue::sameFileSystem(path, plan.folder);
        plan.action = same ? Qt::MoveAction : Qt::CopyAction;
    }
    // A forced action the source does not offer refuses the drop. A guessed move falls back to
    // copy when the source offers copy.
    if (!(possible & plan.action)) {
        if (forced || !(possible & Qt::CopyAction))
            return DropPlan{};
        plan.action = Qt::CopyAction;
    }
    for (const QByteArray& path : selection->paths) {
        // Onto itself, or a move back into the folder it is in: nothing to do.
        if (path == plan.folder)
            return DropPlan{};
        if (plan.action == Qt::MoveAction && containingFolder(path) == plan.folder)
            return DropPlan{};
    }
    return plan;
}

// The paths are read again from the mime data, since the plan holds only the target and the
// action. A trash drop starts its job without a trace line.
FileJob* FileOperations::drop(const DropPlan& plan, const QMimeData* data)
{
    const auto selection = fileclipboard::fromMimeData(data);
    if (!selection || plan.action == Qt::IgnoreAction)
        return nullptr;
    if (plan.toTrash)
        return m_queue.trash(selection->paths);
    trace::message(QStringLiteral("Drop %1 %2 items into [%3]")
                       .arg(plan.action == Qt::MoveAction   ? "move"
                            : plan.action == Qt::LinkAction ? "link"
                                                            : "copy")
                       .arg(selection->paths.size())
                       .arg(fsname::decode(plan.folder)));
    switch (plan.action) {
    case Qt::MoveAction:
        return m_queue.move(selection->paths, plan.folder);
    case Qt::LinkAction:
        return m_queue.link(selection->paths, plan.folder);
    default:
        return m_queue.copy(selection->paths, plan.folder);
    }
}

// Returns true for every drag event, so the view's own drag handling never runs on the viewport.
bool FileOperations::handleDrag(BrowserPane* pane, QAbstractItemView* view, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* move = static_cast<QDragMoveEvent*>(event);
        const DropPlan plan = planDrop(pane, view, move->position().toPoint(), move->mimeData(),
                                       move->modifiers(), move->possibleActions());
        if (plan.action == Qt::IgnoreAction) {
            hideHighlight();
            // A refused place inside a pane that may take the drop elsewhere: keep the
            // drag coming (DragEnter must be accepted for DragMove to follow).
            if (event->type() == QEvent::DragEnter && fileclipboard::hasFiles(move->mimeData()))
                move->accept();
            else
                move->ignore();
            if (event->type() == QEvent::DragMove)
                move->ignore(plan.highlight);
            return true;
        }
        // Setting the action before accepting lets the source show a copy, move or link cursor.
        move->setDropAction(plan.action);
        move->accept();
        showHighlight(view, plan.highlight);
        return true;
    }
    case QEvent::DragLeave:
        hideHighlight();
        return true;
    case QEvent::Drop: {
        // The plan is worked out again from the drop event's own position and modifiers, not taken
        // from the last move.
        hideHighlight();
        auto* dropEvent = static_cast<QDropEvent*>(event);
        const DropPlan plan =
            planDrop(pane, view, dropEvent->position().toPoint(), dropEvent->mimeData(),
                     dropEvent->modifiers(), dropEvent->possibleActions());
        if (plan.action == Qt::IgnoreAction) {
            dropEvent->ignore();
            return true;
        }
        // The job starts before the source learns the action; the returned job is not kept here.
        drop(plan, dropEvent->mimeData());
        dropEvent->setDropAction(plan.action);
        dropEvent->accept();
        return true;
    }
    default:
        return false;
    }
}

void FileOperations::showHighlight(QAbstractItemView* view, const QRect& rect)
{
    // The single highlight is a child of one viewport. It is recreated when the drag goes on into
    // the other pane's viewport.
    QWidget* viewport = view->viewport();
    if (m_highlight && m_highlight->parentWidget() != viewport)
        delete m_highlight;
    if (!m_highlight)
        m_highlight = new DropHighlight(viewport);
    // Clipped to the viewport so the frame of a partly scrolled-out row stays visible.
    m_highlight->setGeometry(rect.intersected(viewport->rect()));
    m_highlight->show();
    m_highlight->raise();
}

void FileOperations::hideHighlight()
{
    if (m_highlight)
        m_highlight->hide();
}

// ---- jobs ------------------------------------------------------------------------------

void FileOperations::askConflict(FileJob* job, const FileConflict& conflict)
{
    // Jobs marked by linkSelection never show a dialog; they keep both, for every later conflict
    // of the job too.
    if (m_keepBothJobs.contains(job)) {
        ConflictAnswer answer;
        answer.action = ConflictAction::KeepBoth;
        answer.applyToAll = true;
        job->answer(answer);
        return;
    }
    // Returns at once. The dialog answers the job whenever the user chooses.
    auto* dialog = new ConflictDialog(job, conflict, m_window);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void FileOperations::watch(FileJob* job)
{
    trace::message(QStringLiteral("File job %1 queued, %2 items")
                       .arg(jobKindName(job->kind()))
                       .arg(job->sources().size()));
    // The job pointer is captured by value, and the connection uses this object as its context.
    connect(job, &FileJob::finished, this, [this, job] { jobFinished(job); });
}

void FileOperations::jobFinished(FileJob* job)
{
    const JobResult& result = job->result();
    trace::message(QStringLiteral("File job %1 %2: %3 done, %4 skipped, %5 failed")
                       .arg(jobKindName(job->kind()), jobStatusName(result.status))
                       .arg(result.count(ItemResult::Outcome::Done))
                       .arg(result.count(ItemResult::Outcome::Skipped))
                       .arg(result.count(ItemResult::Outcome::Failed)
                            + result.count(ItemResult::Outcome::Partly)));
    // Removing the job here drops its mark even when it finished without any conflict.
    m_keepBothJobs.remove(job);
    // A rename has one item. A failure is reported; a success passes the old and new base names to
    // each pane showing that folder, so "/a/b.txt" renamed to "/a/c.txt" gives "b.txt" and "c.txt"
    // to panes showing "/a".
    if (job->kind() == FileJobKind::Rename) {
        const ItemResult item = result.items.value(0);
        if (item.outcome == ItemResult::Outcome::Failed) {
            tell(item.message);
        } else if (!item.target.isEmpty()) {
            const QByteArray folder = containingFolder(item.source);
            for (BrowserPane* pane : m_panes)
                if (pane && pane->rootFolder().path() == folder)
                    pane->itemRenamed(item.source.mid(item.source.lastIndexOf('/') + 1),
                                      item.target.mid(item.target.lastIndexOf('/') + 1));
        }
    }
    // remove() is true only for a cut paste. The clipboard is cleared only while it still holds
    // that same cut list, so newer clipboard content is kept.
    if (m_cutJobs.remove(job) && result.status == JobResult::Status::Succeeded) {
        // What was cut is where it was pasted now; pasting it again would find nothing.
        const auto now = fileclipboard::fromMimeData(QApplication::clipboard()->mimeData());
        if (now && now->cut && now->paths == job->sources())
            QApplication::clipboard()->clear();
    }
    // Items of volumes without a usable trash were left alone: offer to delete them.
    if (job->kind() == FileJobKind::Trash) {
        // Only top-level items are offered for deletion, not the children of a folder that could
        // not be trashed.
        QList<QByteArray> noTrash;
        for (const ItemResult& item : result.items)
            if (item.topLevel && item.problem == Problem::NoTrash)
                noTrash.append(item.source);
        if (!noTrash.isEmpty()
            && confirm(
                QStringLiteral(
                    "%1所在的卷没有可用的回收站，无法移到回收站。\n要永久删除吗？此操作无法撤销。")
                    .arg(namesText(noTrash))))
            m_queue.deletePermanently(noTrash);
    }
    // A pane that shows where items were made selects them.
    const QList<QByteArray> made = result.doneTargets();
    // Only the new items in the first item's folder are selected. For example, a copy that made
    // "/a/x" and "/a/y" gives "x" and "y" to each pane showing "/a".
    if (!made.isEmpty()
        && (job->kind() == FileJobKind::Copy || job->kind() == FileJobKind::Move
            || job->kind() == FileJobKind::Link || job->kind() == FileJobKind::CreateFolder)) {
        const QByteArray folder = containingFolder(made.first());
        QList<QByteArray> names;
        for (const QByteArray& path : made)
            if (containingFolder(path) == folder)
                names.append(path.mid(path.lastIndexOf('/') + 1));
        for (BrowserPane* pane : m_panes)
            if (pane && pane->rootFolder().path() == folder)
                pane->selectWhenListed(names);
    }
    // Finished jobs that show nothing are not kept; the progress window removes the
    // failed ones when they are closed.
    if (!m_progress->entry(job))
        m_queue.remove(job);
}
