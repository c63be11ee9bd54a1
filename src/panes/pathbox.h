#pragma once
// The path box: shows the folder of the pane it is attached to (always the active
// pane), and browses that pane when the user chooses or types a folder. Typing
// completes folder names; the drop-down offers a tree of the namespace (the root and
// the way to the shown folder, home, the Computer folder with its volumes, the Trash).
// Every folder the box comes to show is recorded in the visited-folders History.

#include "panes/browserpane.h"
#include "panes/shellhistory.h"
#include "shell/detachedtask.h"
#include "shell/shellfolder.h"

#include <QComboBox>
#include <QPointer>

class FolderCompletion;
class QStringListModel;
class QTreeWidget;
class QTreeWidgetItem;

class PathBox : public QComboBox {
    Q_OBJECT
public:
    explicit PathBox(QWidget* parent = nullptr);
    ~PathBox() override;

    /// The parsing name of the folder shown.
    QString Path() const { return m_folder.parsingName(); }
    /// The folder shown.
    ShellFolder currentFolder() const { return m_folder; }
    /// Browses the attached pane to the folder with this parsing name. Nothing happens
    /// for the folder already shown or for a name that names no folder. A box attached
    /// to no pane shows the folder at once; an empty name clears it.
    void SetPath(const QString& parsingName);

    /// Attaches the box to a pane; nullptr detaches it. The box then shows the pane's
    /// folder without reporting a path change: the pane did not browse.
    void setExplorerPane(BrowserPane* pane);
    BrowserPane* explorerPane() const { return m_pane; }

    /// Shows full paths (on) or display names (off).
    void setShowLongPaths(bool on);
    bool showLongPaths() const { return m_longPaths; }

    /// Takes a typed text: a folder is browsed, a file's folder is browsed and the file
    /// selected, anything else is reported as InvalidEntry. The text is checked off the
    /// user-interface thread, since a dead network mount blocks whoever asks it; a check
    /// that has not answered after UncheckedEntryDelayMs browses the pane to the
    /// location as a folder, and the pane tells that it is reading it.
    void enterText(const QString& text);
    static constexpr int UncheckedEntryDelayMs = 1000;

    ShellHistory& History() { return m_history; }
    /// Sends the box (and with it the attached pane) one visited folder back or forward.
    void HistoryBack();
    void HistoryForward();

    /// The drop-down tree while it is open; nullptr otherwise.
    QTreeWidget* dropDownTree() const { return m_tree; }
    void showPopup() override;
    void hidePopup() override;

signals:
    /// The box shows a new folder, because the pane browsed or the user chose one.
    void PathChange();
    /// A typed text names no folder.
    void InvalidEntry();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void paneRootRebuilt();
    void showFolder(const ShellFolder& folder);
    void refreshText();
    void treeItemChosen(QTreeWidgetItem* item);
    void completionTextEdited(const QString& text);
    void takeCompletions(const QString& folderPart, const QStringList& completions);
    void takeCheckedEntry(int generation, const ShellFolder& target, int kind);

    QPointer<BrowserPane> m_pane;
    ShellFolder m_folder;
    bool m_longPaths = false;
    ShellHistory m_history;
    FolderCompletion* m_completion = nullptr;
    QStringListModel* m_completionModel = nullptr;
    QTreeWidget* m_tree = nullptr;
    int m_entryGeneration = 0;
    DetachedTasks m_entryChecks{this};
};
