#pragma once
// What the user does to files in the panes: the item menu (right click on items), the
// pane keys (Ctrl+C, Ctrl+X, Ctrl+V, Delete, Shift+Delete, Ctrl+Z, Ctrl+A, Enter), the
// file clipboard, drag and drop between panes and with other programs, the conflict
// question and the properties dialogs. Every change to the file system is a job of
// the FileJobQueue, on a worker thread; this object only starts jobs and shows what
// they say. The keys are the panes' own: they are not commands of the command table.

#include "panes/pane.h"
#include "shell/detachedtask.h"
#include "shell/filejob.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <functional>

class ActivePane;
class BrowserPane;
class FileJobQueue;
class JobProgressWindow;
class QAbstractItemView;
class QDropEvent;
class QMenu;
class QMimeData;
class QWidget;
struct FileSelection;

class FileOperations : public QObject, public ConflictHandler {
    Q_OBJECT
public:
    /// window is the parent of the dialogs and of the progress window.
    FileOperations(BrowserPane* pane1, BrowserPane* pane2, FileJobQueue& queue, QWidget* window);
    ~FileOperations() override;

    FileJobQueue& queue() const { return m_queue; }
    /// Has GIO read the desktop's applications on a thread of its own, once, so that an
    /// "open with" menu does not wait for it: called when the window has shown, as GIO,
    /// the files it reads and the threads it starts are no part of the first frame.
    void prefetchApplications();
    JobProgressWindow* progressWindow() const { return m_progress; }

    /// Asks the user a yes/no question (a message box unless replaced, for tests).
    void setConfirm(std::function<bool(const QString& text)> confirm)
    {
        m_confirm = std::move(confirm);
    }

    // ---- commands on a pane's selection or folder ----
    /// Cut or copy puts the selected items of a file-system folder on the clipboard.
    void copySelection(BrowserPane* pane, bool cut);
    /// Whether the clipboard holds files (what enables "粘贴").
    static bool clipboardHasFiles();
    /// Pastes the clipboard's files into folder, or into the pane's folder when empty.
    void paste(BrowserPane* pane, const QByteArray& folder = {});
    /// Delete: the selection goes to the trash (in the Trash it is deleted for good,
    /// after a confirmation).
    void trashSelection(BrowserPane* pane);
    /// Shift+Delete: deletes the selection permanently after a confirmation naming it.
    void deleteSelection(BrowserPane* pane);
    void restoreSelection(BrowserPane* pane);
    /// Copies or moves the selection into the folder the other pane shows.
    void transferToOtherPane(BrowserPane* pane, bool move);
    /// Links to the selected items in the pane's folder.
    void linkSelection(BrowserPane* pane);
    /// Ctrl+Z: undoes the last copy, move, rename, trash or create, or says why not.
    void undo();
    /// Enter: a single folder is browsed, files open with their default applications.
    void openSelection(BrowserPane* pane);
    void emptyTrash();

    /// The properties of items (absolute paths); each call opens a dialog of its own.
    void showProperties(const QList<QByteArray>& paths);
    /// The properties of the folder a pane shows ("文件夹属性"); nothing for a virtual one.
    void showFolderProperties(BrowserPane* pane);

    /// The item menu of the selection, at a point on the screen; returns the menu,
    /// which deletes itself once closed.
    QMenu* showItemMenu(BrowserPane* pane, const QPoint& globalPos);

    /// What a drop of data at a point of a pane's view would do: the folder the items
    /// go into (empty: none, the drop is refused) and the action by the modifiers and
    /// file systems. Also used while dragging over the pane.
    struct DropPlan {
        QByteArray folder;
        bool toTrash = false;
        Qt::DropAction action = Qt::IgnoreAction;
        QRect highlight; ///< in the view's viewport
    };
    DropPlan planDrop(BrowserPane* pane, QAbstractItemView* view, const QPoint& pos,
                      const QMimeData* data, Qt::KeyboardModifiers modifiers,
                      Qt::DropActions possible) const;
    /// Carries out a drop plan for the data; returns the job, if one started.
    FileJob* drop(const DropPlan& plan, const QMimeData* data);

    // ConflictHandler
    void askConflict(FileJob* job, const FileConflict& conflict) override;

signals:
    /// Something the user must be told (a message box in the program).
    void userMessage(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    BrowserPane* paneOf(QObject* object) const;
    BrowserPane* other(BrowserPane* pane) const;
    bool handleKey(BrowserPane* pane, QAbstractItemView* view, class QKeyEvent* key);
    bool handleDrag(BrowserPane* pane, QAbstractItemView* view, QEvent* event);
    void showHighlight(QAbstractItemView* view, const QRect& rect);
    void hideHighlight();
    void watch(FileJob* job);
    void jobFinished(FileJob* job);
    bool confirm(const QString& text);
    void tell(const QString& text);
    static QString namesText(const QList<QByteArray>& paths);

    BrowserPane* m_panes[2];
    FileJobQueue& m_queue;
    QPointer<QWidget> m_window;
    JobProgressWindow* m_progress = nullptr;
    std::function<bool(const QString&)> m_confirm;
    QSet<FileJob*> m_keepBothJobs; // links made beside their items
    QSet<FileJob*> m_cutJobs;      // pastes of a cut: the clipboard empties after them
    QPointer<QWidget> m_highlight;
    DetachedTasks m_tasks{this};
};
