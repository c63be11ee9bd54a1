#pragma once
// One browser pane: shows one folder through a folder model, in one of the view modes.
// Both panes are named "Browser1" and "Browser2" and carry their index as Tag.
//
// The pane owns its folder model (listed on a thread of its own), the sort proxy over
// it and one selection model; every view mode is a separate item view over that proxy
// sharing that selection model, so a switch of mode keeps the selection and the current
// item.

#include "panes/folderviewstate.h"
#include "panes/pane.h"
#include "panes/paneview.h"
#include "panes/typeahead.h"
#include "panes/viewstatestore.h"
#include "shell/shellfolder.h"

#include <QColor>
#include <QElapsedTimer>
#include <QFrame>
#include <QModelIndex>
#include <QPoint>
#include <QSet>
#include <functional>
#include <limits>
#include <optional>

class QAbstractItemView;
class QHeaderView;
class QItemSelectionModel;
class QLabel;
class QStackedWidget;
class QTimer;
class FolderModel;
class FolderSortModel;
class PaneItemDelegate;

class BrowserPane : public QFrame {
    Q_OBJECT
public:
    BrowserPane(Pane tag, QWidget* parent = nullptr);
    ~BrowserPane() override;

    Pane tag() const { return m_tag; }

    /// Font size of the pane's items, in points.
    int fontSize() const;
    void setFontSize(int points);

    /// The pane's background colour, as the colour number 0x00BBGGRR.
    void setColorNumber(int bbggrr);
    /// The system window colour, which the active pane shows.
    void setWindowColor();
    QColor backgroundColor() const;

    /// Starts listing the pane's root folder.
    void activate();
    void setShowHiddenFiles(bool on);
    bool showHiddenFiles() const { return m_showHidden; }

    // ---- the folder shown ----
    /// The folder the pane shows (the Computer folder until it is sent elsewhere).
    ShellFolder rootFolder() const { return m_root; }
    QString rootParsingName() const { return m_root.parsingName(); }
    /// Starts showing a folder. Once the listing has opened it, the folder becomes the
    /// root and RootRebuild follows; a folder that cannot be listed leaves the pane where
    /// it is, with a message. An invalid folder is ignored.
    void BrowseTo(const ShellFolder& folder);
    /// Goes to the parent folder; nothing happens at the namespace root. Answers
    /// whether the pane went anywhere.
    bool BrowseToParent();
    /// Lists the shown folder anew. The items that are still there keep their
    /// selection, the current item stays current, and the view keeps its scroll
    /// position.
    void Refresh();
    /// Selects and shows the item with this name (file-system bytes) as soon as the
    /// listing holds it, clearing the rest of the selection.
    void selectWhenListed(const QByteArray& name) { selectWhenListed(QList<QByteArray>{name}); }
    /// Selects the items with these names as the listing brings them: the first one
    /// found clears the rest of the selection, becomes the current item and is scrolled
    /// into view; the others join the selection.
    void selectWhenListed(const QList<QByteArray>& names);
    /// Selects the item with this name (made in the shown folder) alone as soon as the
    /// listing holds it, and opens the in-place editor on its name: a new item the user
    /// names at once. The name is read at once.
    void editWhenListed(const QByteArray& name);

    /// Shows a text above the items, such as why a folder could not be listed; an empty
    /// text hides it. The next folder listed hides it too. When the text holds path (a
    /// folder's path as shown), the path is elided in the middle to the pane's width,
    /// and the whole of it is the message's tooltip.
    void showMessage(const QString& text, const QString& path = QString());
    /// The message shown, with its path whole; empty when none shows.
    QString message() const;
    /// The message as it is drawn (its path elided to fit).
    QString shownMessage() const;

    /// How long a listing may take before the pane says that it is still reading.
    static constexpr int LoadingMessageDelayMs = 500;

    // ---- model and views ----
    FolderModel* folderModel() const { return m_model; }
    /// The sorted rows the views show.
    FolderSortModel* proxyModel() const { return m_proxy; }
    QItemSelectionModel* selectionModel() const { return m_selection; }

    /// The view mode shown (list from the start).
    ViewMode viewMode() const { return m_viewMode.value_or(ViewMode::List); }
    /// Shows the view of a mode; false, and no change, for a mode without a view.
    bool setViewMode(ViewMode mode);
    /// The view shown: the view of the mode, or for list and details while grouped the
    /// grouped view of that mode.
    QAbstractItemView* currentView() const;
    /// The view of a mode, once it has been shown; nullptr before. Grouped list and
    /// details are shown by other views (currentView).
    QAbstractItemView* view(ViewMode mode) const;

    // ---- items ----
    /// The selected items (proxy indexes of column 0), in the order the view shows them.
    QModelIndexList selectedItems() const;
    /// The item whose parsing name is this; invalid when none is listed.
    QModelIndex findItem(const QString& parsingName) const;
    /// Selects an item and makes it the current one; clearOthers drops the rest.
    void selectItem(const QModelIndex& index, bool clearOthers);
    /// Scrolls an item into view with its top at the top of the view.
    void scrollToTop(const QModelIndex& index);
    /// Opens the in-place editor on an item's name (the pane's edit manager).
    void editItem(const QModelIndex& index);
    /// Opens an item: a folder is browsed, a file goes to its default application.
    void openItem(const QModelIndex& index);
    /// Renames an item on disk; a failure is told to the user. Returns whether it worked
    /// (or, with a renamer, whether the rename was handed to it).
    bool renameItem(const QModelIndex& index, const QString& newName);
    /// Who carries out the renames of the in-place editor (a file job, which can be
    /// undone), given the folder, the item's name and the new name; without one the
    /// pane renames the item itself.
    using Renamer = std::function<void(const QByteArray& folder, const QByteArray& oldName,
                                       const QString& newName)>;
    void setRenamer(Renamer renamer) { m_renamer = std::move(renamer); }
    /// A rename made elsewhere: both names are read again at once, and the item stays
    /// selected under its new name.
    void itemRenamed(const QByteArray& oldName, const QByteArray& newName);
    /// The absolute paths of the selected items that are files or folders (items of the
    /// Trash are their paths in the trash), in the order the view shows them.
    QList<QByteArray> selectedPaths() const;
    /// An item's absolute path; empty for an item that leads to no file.
    static QByteArray pathOf(const QModelIndex& index);

    /// Has filter see the events of every view of the pane and of its viewport, those
    /// made later included (keys, context menus, drag and drop).
    void addViewEventFilter(QObject* filter);
    /// Every view made so far.
    QList<QAbstractItemView*> views() const;

    // ---- input ----
    /// How far the view shown is scrolled, in pixels of its content.
    QPoint scrollOffsets() const;
    /// The height of the column header above the items in details view; 0 in the
    /// other views.
    int headerHeight() const;
    /// The item whose icon or name lies at a point of the view's viewport; in details
    /// view the name cell. Invalid over empty space.
    QModelIndex itemAt(const QPoint& viewportPos) const;
    /// Type-ahead: key is added to the typed text and the first item from the focused
    /// one on (wrapping around) whose name begins with the text becomes the only
    /// selected item. The item selected when the text started is passed over. Pane 1
    /// starts afresh after a pause of TypeAheadResetMs; pane 2 never by time. Both
    /// start afresh when the focused item moves otherwise, when the view loses the
    /// keyboard, and in another folder.
    void IncrementalSearch(const QString& key);
    static constexpr int TypeAheadResetMs = 500;

    // ---- grouping, sort and per-folder view state ----
    bool isGrouped() const { return m_grouped; }
    void setGrouped(bool on);
    /// The header index of the column the pane groups by; -1 for none.
    int groupingColumn() const { return m_groupingColumn; }
    /// Groups by a header column. A column the pane cannot group by (none of its
    /// columns) is refused: the grouping column stays as it was.
    void setGroupingColumn(int column);
    /// Expands or collapses every group, repainting once.
    void expandAllGroups();
    void collapseAllGroups();
    /// The number of groups shown; 0 when the pane is not grouped.
    int groupCount() const;
    /// The column the pane sorts by: the focused column, or the first column when none
    /// is focused yet (it then becomes the focused one); -1 without columns.
    int focusedColumn();
    /// The sort direction of the focused column.
    SortDirection sortDirection() const { return m_sortDirection; }
    /// Sets the focused column's sort direction and sorts the listing anew.
    void setSortDirection(SortDirection direction);
    /// Sorts by a column in a direction; the column becomes the focused one.
    void sortBy(int column, SortDirection direction);

    /// The header indexes of the columns shown, in display order.
    QList<int> visibleColumns() const;
    /// A column's caption in the header.
    QString columnCaption(int column) const;

    /// View, grouping, sort and columns as the pane shows them now.
    FolderViewState viewState() const;
    void applyViewState(const FolderViewState& state);
    /// With per-folder storage on, each folder shown keeps its own view state: the
    /// state of a folder is stored when the pane leaves it and applied when it comes back.
    void setPerFolderStorage(bool on) { m_perFolderStorage = on; }
    bool perFolderStorage() const { return m_perFolderStorage; }
    ViewStateStore& viewStates() { return m_viewStates; }
    /// Stores the view state of the folder shown, replacing an earlier record.
    void StoreFolderViewState();

signals:
    /// The pane built its root anew: it browsed to a folder or listed it again.
    void RootRebuild();
    /// The listing of the shown folder has finished.
    void EnumFinished();
    /// A folder could not be listed; the pane still shows the folder it showed.
    void BrowseFailed();
    /// The selected items changed.
    void ItemSelectionsChanged();
    /// The shown folder changed on disk and the listing follows the change.
    void ShellNotify();
    /// Grouping was switched on or off, or the pane groups by another column.
    void GroupingChanged();
    /// A mouse button went down over the pane, before the pane handles the press;
    /// clientPos is in the view's own coordinates (in details view the header is above
    /// the items).
    void MouseDown(Qt::MouseButton button, const QPoint& clientPos);
    /// The press after MouseDown hit an item's icon or name.
    void ItemMouseDown(const QModelIndex& item, Qt::MouseButton button);
    /// A mouse button went up over the view's items; globalPos on the screen.
    void MouseUp(Qt::MouseButton button, const QPoint& globalPos);
    /// A double click on the view's items (not a group's header); a receiver that sets
    /// handled stops the view's own handling of it.
    void DblClick(Qt::MouseButton button, bool* handled);
    /// A key is about to go to the view (not to a name's editor); a receiver that sets
    /// handled keeps it from the view and the type-ahead.
    void KeyAction(int key, Qt::KeyboardModifiers modifiers, bool* handled);
    /// A drag came over the pane's items; OLEDragEnd: it left them or was dropped.
    void OLEDragEnter();
    void OLEDragEnd();
    /// Something the user must be told, such as why an item could not be opened or
    /// renamed; it is in the trace log already.
    void userMessage(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setBackground(const QColor& colour);
    void configureView(QAbstractItemView* view);
    void rootRebuilt();
    void listingFinished();
    void layoutMessage();
    /// Says that the folder being listed is still being read, and that the user need
    /// not wait for it, when the listing has been running for a while.
    void showLoadingMessage();
    void applyColumnWidths();
    /// Selects the pending names among the folder model's rows first to last.
    void selectPendingItem(int first = 0, int last = std::numeric_limits<int>::max());
    /// After a refresh: the selection, current item and scroll position kept before it.
    void restoreKeptView();
    /// The view that shows mode now: grouped list and details have views of their own.
    QAbstractItemView* viewShown(ViewMode mode);
    void applyGroupingTo(QAbstractItemView* view);
    /// Gives a details header the column layout of the view state last applied, once.
    void applyColumnsTo(QHeaderView* header);
    /// Makes view's header, when it has one, the header that holds the pane's columns,
    /// handing it the layout of the one that held them before.
    void takeColumnsInto(QAbstractItemView* view);
    void followSortHeader(QAbstractItemView* view);
    void syncSortIndicators();
    void leaveFolderViewState();
    void enterFolderViewState();

    Pane m_tag;
    bool m_showHidden = true;
    ShellFolder m_root;
    FolderModel* m_model = nullptr;
    FolderSortModel* m_proxy = nullptr;
    QItemSelectionModel* m_selection = nullptr;
    PaneItemDelegate* m_delegate = nullptr;
    QStackedWidget* m_stack = nullptr;
    QLabel* m_message = nullptr;
    QString m_messageText;            // the message with its path whole
    QString m_messagePath;            // the path in it, elided when drawn
    bool m_loadingShown = false;      // the message says that a folder is being read
    ShellFolder m_loadingFolder;      // which one
    QTimer* m_loadingTimer = nullptr; // started with each listing of a folder
    QAbstractItemView* m_views[ViewModeCount] = {};
    std::optional<ViewMode> m_viewMode;  // none until the first view is shown
    QList<QByteArray> m_pendingSelect;   ///< names still to select as they are listed
    bool m_pendingSelectStarted = false; ///< one of them is selected already
    QByteArray m_pendingEdit;            ///< the pending item whose name opens for editing
    /// What a refresh keeps of the view, given back when its listing has finished.
    struct KeptView {
        ShellFolder folder;
        QSet<QByteArray> selected;
        QByteArray current;
        QPoint scroll;
    };
    std::optional<KeptView> m_kept;
    ShellFolder::Kind m_columnsKind =
        ShellFolder::Kind::Invalid; // whose column widths the header has

    bool m_grouped = false;
    int m_groupingColumn = 0;
    int m_sortColumn = -1; ///< the focused column; -1 until one is
    SortDirection m_sortDirection = SortDirection::Ascending;
    QList<ColumnState> m_columns; ///< column layout to give the details header
    bool m_columnsPending = false;
    bool m_perFolderStorage = false;
    ViewStateStore m_viewStates;
    QAbstractItemView* m_groupedViews[2] = {}; ///< grouped list and grouped details
    /// The details header last shown (ungrouped or grouped), whose columns are the pane's.
    QHeaderView* m_columnsHeader = nullptr;
    bool m_rootShown = false; ///< a listing has shown m_root
    QList<QObject*> m_viewFilters;
    Renamer m_renamer;
    QList<QAbstractItemView*> m_allViews;
    TypeAhead m_typeAhead;
    QElapsedTimer m_typeAheadClock;
    QString m_typeAheadPassedOver; ///< parsing name of the item selected when it began
    bool m_searching = false;      ///< the type-ahead moves the focused item
};
