/*
 * Shows one folder in one pane: a FolderModel read through a FolderSortModel, one selection model
 * shared by every view, and a stack of views, each made the first time its mode is chosen. The
 * model's signals drive the pane: rootRebuilt records the folder now shown and its view state,
 * enumFinished restores a kept view and then the pending selection, and rowsInserted selects
 * wanted items as their rows arrive. An event filter on the views, their viewports, scroll bars
 * and header turns presses, keys and drags into the pane's signals and into type-ahead search. A
 * strip above the views shows errors and the slow-reading notice, with the path cut in the middle
 * to fit.
 */
#include "panes/browserpane.h"

#include "panes/itemgridview.h"

#include "base/plaintext.h"
#include "base/trace.h"
#include "panes/paneviews.h"
#include "shell/foldermodel.h"
#include "shell/folderroles.h"
#include "shell/foldersortmodel.h"
#include "shell/fsname.h"
#include "shell/itemactions.h"
#include "stores/colornumber.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

BrowserPane::BrowserPane(Pane tag, QWidget* parent)
    : QFrame(parent), m_tag(tag), m_typeAhead(tag == Pane::One ? TypeAheadResetMs : 0)
{
    // The clock supplies the key times that IncrementalSearch hands to the type-ahead, so pauses
    // between keys are measured from construction on.
    m_typeAheadClock.start();
    setObjectName(QStringLiteral("Browser%1").arg(paneNumber(tag)));
    setProperty("Tag", paneNumber(tag));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    QFont f = font();
    f.setPointSize(fontsize::Default);
    setFont(f);

    m_model = new FolderModel(this);
    // The model gets the hidden-file setting before any folder is browsed.
    m_model->setShowHidden(m_showHidden);
    m_proxy = new FolderSortModel(this);
    m_proxy->setSourceModel(m_model);
    // Name, ascending is the starting order. configureView copies it into each view's header.
    m_proxy->sort(FolderColumn::Name, Qt::AscendingOrder);
    // A single selection model over the proxy serves every view, so the selection and the focused
    // item survive a change of view mode.
    m_selection = new QItemSelectionModel(m_proxy, this);
    connect(m_selection, &QItemSelectionModel::selectionChanged, this,
            &BrowserPane::ItemSelectionsChanged);
    // After the proxy has taken the rows (it was connected first).
    connect(m_model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { selectPendingItem(first, last); });
    // The typed text starts afresh once the focused item moves by other means.
    connect(m_selection, &QItemSelectionModel::currentChanged, this, [this] {
        // m_searching is set while IncrementalSearch moves the focus itself, so its own moves keep
        // the text being typed.
        if (!m_searching)
            m_typeAhead.reset();
    });
    connect(m_model, &FolderModel::rootRebuilt, this, &BrowserPane::rootRebuilt);
    connect(m_model, &FolderModel::enumFinished, this, &BrowserPane::listingFinished);
    connect(m_model, &FolderModel::changesApplied, this, [this] {
        trace::message(QStringLiteral("Browser%1 changed [%2] %3 items")
                           .arg(paneNumber(m_tag))
                           .arg(m_root.parsingName())
                           .arg(m_model->rowCount()));
        // ShellNotify follows each batch of changes the model has applied to the listing.
        emit ShellNotify();
    });
    connect(m_model, &FolderModel::listingFailed, this,
            [this](const ShellFolder& folder, const QString& text) {
                trace::error(QStringLiteral("Browser%1: %2").arg(paneNumber(m_tag)).arg(text));
                // The failure is shown together with the folder's path, which layoutMessage may
                // cut in the middle to fit the pane.
                showMessage(text, fsname::display(folder.parsingName()));
                emit BrowseFailed();
            });
    // The delegate commits an edited name through renameItem.
    m_delegate = new PaneItemDelegate(
        [this](const QModelIndex& index, const QString& name) { renameItem(index, name); }, this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("PaneMessage"));
    m_message->setWordWrap(true);
    m_message->setTextFormat(Qt::PlainText); // it names folders, which are never markup
    m_message->setMargin(6);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_message->setStyleSheet(QStringLiteral("QLabel { background: #fff4ce; color: #3b2f00; }"));
    // The pane's eventFilter sees presses on this label too, so a press on the message is reported
    // as MouseDown like any other press in the pane.
    m_message->installEventFilter(this);
    m_message->hide();
    layout->addWidget(m_message);
    m_stack = new QStackedWidget(this);
    layout->addWidget(m_stack);
    m_loadingTimer = new QTimer(this);
    m_loadingTimer->setSingleShot(true);
    // The loading notice appears only if reading still goes on once this delay has passed;
    // showLoadingMessage checks isListing before showing it.
    m_loadingTimer->setInterval(LoadingMessageDelayMs);
    connect(m_loadingTimer, &QTimer::timeout, this, &BrowserPane::showLoadingMessage);

    // Design colours until the first focus switch: pane 1 the window colour, pane 2 a grey.
    if (tag == Pane::One)
        setWindowColor();
    else
        setColorNumber(15790320);

    // The pane starts at the Computer folder. Nothing is read until activate or BrowseTo.
    m_root = ShellFolder::computer();
    setViewMode(ViewMode::List);
}

BrowserPane::~BrowserPane() = default;

int BrowserPane::fontSize() const
{
    return font().pointSize();
}

void BrowserPane::setFontSize(int points)
{
    // A size outside fontsize::Min..Max is ignored and the font stays as it was.
    if (points < fontsize::Min || points > fontsize::Max)
        return;
    QFont f = font();
    f.setPointSize(points);
    setFont(f);
}

void BrowserPane::setColorNumber(int bbggrr)
{
    // The number is turned into a colour by colorFromNumber and set as both background roles.
    setBackground(colorFromNumber(bbggrr));
}

void BrowserPane::setWindowColor()
{
    setBackground(QApplication::palette().color(QPalette::Base));
}

QColor BrowserPane::backgroundColor() const
{
    // setBackground sets Window and Base together, so either role gives the pane's colour.
    return palette().color(QPalette::Window);
}

void BrowserPane::setBackground(const QColor& colour)
{
    // The views paint their items on Base; the frame and the message on Window.
    QPalette p = palette();
    p.setColor(QPalette::Window, colour);
    p.setColor(QPalette::Base, colour);
    setPalette(p);
}

void BrowserPane::activate()
{
    // Reads the folder kept as root. The loading timer starts so that a slow read gets announced.
    m_model->browse(m_root);
    m_loadingTimer->start();
}

void BrowserPane::setShowHiddenFiles(bool on)
{
    m_showHidden = on;
    m_model->setShowHidden(on); // lists the folder again when it changes
}

// ---- the folder shown ---------------------------------------------------

void BrowserPane::BrowseTo(const ShellFolder& folder)
{
    // An invalid folder is ignored and leaves anything pending as it was.
    if (!folder.isValid())
        return;
    // A new folder drops any item waiting to be selected or edited, and any view kept by Refresh,
    // since these belong to the folder being left.
    m_pendingSelect.clear();
    m_pendingSelectStarted = false;
    m_pendingEdit.clear();
    m_kept.reset();
    m_model->browse(folder);
    m_loadingTimer->start();
}

bool BrowserPane::BrowseToParent()
{
    // Returns false at the top, where the folder has no valid parent; nothing is browsed then.
    const ShellFolder parent = m_root.parent();
    if (!parent.isValid())
        return false;
    BrowseTo(parent);
    return true;
}

void BrowserPane::Refresh()
{
    // Keeps the selection, the focused item and the scroll position, the items by their name
    // bytes, which survive the rows being rebuilt. listingFinished puts them back through
    // restoreKeptView.
    KeptView kept;
    kept.folder = m_root;
    for (const QModelIndex& index : m_selection->selectedRows(0))
        kept.selected.insert(index.data(FolderRole::NameBytes).toByteArray());
    kept.current =
        m_selection->currentIndex().siblingAtColumn(0).data(FolderRole::NameBytes).toByteArray();
    if (QAbstractItemView* view = currentView())
        kept.scroll = {view->horizontalScrollBar()->value(), view->verticalScrollBar()->value()};
    m_kept = std::move(kept);
    m_model->refresh();
}

void BrowserPane::restoreKeptView()
{
    // Taken out of m_kept so it is applied once. A kept view for another folder, when the user has
    // moved on meanwhile, is dropped.
    const std::optional<KeptView> kept = std::exchange(m_kept, std::nullopt);
    if (!kept || !(kept->folder == m_root))
        return;
    if (!kept->selected.isEmpty() || !kept->current.isEmpty()) {
        // Rows next to each other go in as one range: a large selection stays cheap.
        QItemSelection selection;
        QModelIndex current;
        // Holds -1 while no run of selected rows is open, otherwise the run's first row.
        int runStart = -1;
        const int rows = m_proxy->rowCount();
        // The loop runs one row past the end so that a run reaching the last row is still closed.
        // With 6 rows and rows 3 to 5 selected, row 6 has no name, is not selected, and ends the
        // run as the range 3..5.
        for (int row = 0; row <= rows; ++row) {
            QByteArray name;
            if (row < rows)
                name = m_proxy->index(row, 0).data(FolderRole::NameBytes).toByteArray();
            const bool selected = row < rows && kept->selected.contains(name);
            if (selected && runStart < 0)
                runStart = row;
            if (!selected && runStart >= 0) {
                selection.select(m_proxy->index(runStart, 0), m_proxy->index(row - 1, 0));
                runStart = -1;
            }
            if (row < rows && !kept->current.isEmpty() && name == kept->current)
                current = m_proxy->index(row, 0);
        }
        if (!selection.isEmpty())
            m_selection->select(selection,
                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // The focused item moves without touching the selection, since NoUpdate is used.
        if (current.isValid())
            m_selection->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    }
    if (QAbstractItemView* view = currentView()) {
        // The scroll ranges follow the new rows once the view has laid them out.
        view->doItemsLayout();
        view->horizontalScrollBar()->setValue(kept->scroll.x());
        view->verticalScrollBar()->setValue(kept->scroll.y());
    }
}

void BrowserPane::rootRebuilt()
{
    // Another folder: the one left keeps its view state, the one shown gets its own.
    const bool moved = !m_rootShown || !(m_model->folder() == m_root);
    // The first rootRebuilt has no folder being left, so only enterFolderViewState runs.
    if (moved && m_rootShown)
        leaveFolderViewState();
    m_root = m_model->folder();
    m_rootShown = true;
    // Text typed for the previous listing must not search the new one.
    m_typeAhead.reset();
    // A folder that opened but is still being read goes on saying so.
    if (!(m_loadingShown && m_model->isListing() && m_loadingFolder == m_root))
        showMessage(QString());
    // Widths change only when the kind of folder changes; see applyColumnWidths.
    applyColumnWidths();
    if (moved)
        enterFolderViewState();
    trace::message(
        QStringLiteral("Browser%1 root [%2]").arg(paneNumber(m_tag)).arg(m_root.parsingName()));
    emit RootRebuild();
}

void BrowserPane::listingFinished()
{
    trace::message(QStringLiteral("Browser%1 listed [%2] %3 items, view %4")
                       .arg(paneNumber(m_tag))
                       .arg(m_root.parsingName())
                       .arg(m_model->rowCount())
                       .arg(int(viewMode())));
    if (QAbstractItemView* view = currentView(); view && lcTrace().isInfoEnabled()) {
        // Where the items begin in the window, for tests that point at them.
        const QPoint at = view->viewport()->mapTo(window(), QPoint(0, 0));
        trace::message(QStringLiteral("Browser%1 items at %2,%3")
                           .arg(paneNumber(m_tag))
                           .arg(at.x())
                           .arg(at.y()));
    }
    // A loading notice is taken down once the listing ends. An error shown meanwhile has already
    // cleared m_loadingShown, so it stays.
    if (m_loadingShown)
        showMessage(QString());
    // The kept view is restored before the pending selection, so an item asked for by name ends up
    // selected and current.
    restoreKeptView();
    selectPendingItem();
    emit EnumFinished();
}

void BrowserPane::applyColumnWidths()
{
    // The Computer folder and the Trash have columns of their own; each kind of folder
    // starts with its own widths, which the user may then change.
    if (!m_columnsHeader || m_columnsKind == m_root.kind())
        return;
    // The early return above covers two cases: no details header yet, or the same kind of folder
    // as last time. The new kind is recorded before the widths are set, so the user's later
    // changes survive until the kind changes again.
    m_columnsKind = m_root.kind();
    const QList<FolderColumnSpec>& columns = m_model->columns();
    // Each column starts wide enough for its caption and, in the user's locale, the
    // widest date or size it can show: "14 May 20…" tells nobody the year.
    const QAbstractItemView* view = currentView();
    const QFontMetrics fm = view ? view->fontMetrics() : fontMetrics();
    constexpr int CellPadding = 16; // the delegate's margins and the focus frame
    for (int i = 0; i < columns.size(); ++i) {
        // Each column gets at least its spec's default width and the header's size hint for its
        // caption.
        int width = qMax(columns.at(i).defaultWidth, m_columnsHeader->sectionSizeHint(i));
        for (const QString& text : m_model->widestTexts(i))
            width = qMax(width, fm.horizontalAdvance(text) + CellPadding);
        m_columnsHeader->resizeSection(i, width);
    }
}

void BrowserPane::editWhenListed(const QByteArray& name)
{
    // selectWhenListed may find the item already listed and open its editor at once, which clears
    // m_pendingEdit. applyChanges is asked only while the edit is still waiting.
    m_pendingEdit = name;
    selectWhenListed(QList<QByteArray>{name});
    // Read at once rather than when the change notifier tells of it: the user waits.
    if (m_pendingEdit == name)
        m_model->applyChanges({name});
}

void BrowserPane::selectWhenListed(const QList<QByteArray>& names)
{
    // This replaces whatever was waiting, and the first match will start a new selection.
    m_pendingSelect = names;
    m_pendingSelectStarted = false;
    selectPendingItem();
}

void BrowserPane::selectPendingItem(int first, int last)
{
    // Rows of the folder being left must not match.
    if (m_pendingSelect.isEmpty() || !(m_model->pendingFolder() == m_model->folder()))
        return;
    // Only the rows just listed are looked through, not every row after every batch;
    // their bytes, not a name made for each.
    QList<QModelIndex> matches;
    // The row range is clamped to the model's items: a first below 0 starts at 0, and a last past
    // the end stops at itemCount() - 1.
    for (int row = std::max(0, first), end = std::min(last, m_model->itemCount() - 1); row <= end;
         ++row) {
        const QByteArrayView name = m_model->item(row).nameView();
        for (const QByteArray& wanted : std::as_const(m_pendingSelect))
            if (name == wanted) {
                // Model rows are mapped to the proxy's rows, which are sorted and may hide items.
                matches.append(m_proxy->mapFromSource(m_model->index(row, 0)));
                break;
            }
    }
    // In the order the rows are shown.
    std::sort(matches.begin(), matches.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    bool found = false;
    for (const QModelIndex& index : std::as_const(matches)) {
        const QByteArray name = index.data(FolderRole::NameBytes).toByteArray();
        // A row the proxy hides maps to an invalid index and is skipped. removeOne makes each
        // wanted name select only once, so a name matched in an earlier batch no longer matches.
        if (!index.isValid() || !m_pendingSelect.removeOne(name))
            continue;
        found = true;
        // After the first match, the others are added to the selection without moving the focus or
        // scrolling.
        if (m_pendingSelectStarted) {
            m_selection->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
            continue;
        }
        m_pendingSelectStarted = true;
        // The first match clears the old selection, becomes current and is scrolled to. It is also
        // edited when it is the name editWhenListed waits for.
        selectItem(index, true);
        if (QAbstractItemView* view = currentView())
            view->scrollTo(index);
        if (!m_pendingEdit.isEmpty() && name == m_pendingEdit) {
            m_pendingEdit.clear();
            editItem(index);
        }
    }
    // The selection is traced only when something was found and info tracing is on.
    if (!found || !lcTrace().isInfoEnabled())
        return;
    QStringList selected;
    for (const QModelIndex& index : selectedItems())
        selected << fsname::displayBytes(index.data(FolderRole::NameBytes).toByteArray());
    trace::message(QStringLiteral("Browser%1 selected [%2]")
                       .arg(paneNumber(m_tag))
                       .arg(selected.join(QStringLiteral("] ["))));
}

void BrowserPane::showMessage(const QString& text, const QString& path)
{
    m_loadingShown = false;
    m_messageText = text;
    // The path is kept only when the text contains it, because layoutMessage shortens it in place.
    // An empty text hides the strip.
    m_messagePath = text.contains(path) ? path : QString();
    m_message->setToolTip(plaintext::toolTip(m_messagePath));
    layoutMessage();
    m_message->setVisible(!text.isEmpty());
}

void BrowserPane::showLoadingMessage()
{
    // The timer may fire after the read has already ended; no notice is shown then.
    if (!m_model->isListing())
        return;
    const ShellFolder folder = m_model->pendingFolder();
    const QString path =
        fsname::display(folder.isVirtual() ? folder.displayName() : folder.parsingName());
    trace::message(QStringLiteral("Browser%1 still reading [%2]")
                       .arg(paneNumber(m_tag))
                       .arg(folder.parsingName()));
    // The notice says the folder is being read and that the user may go to another folder at any
    // time. A virtual folder is named by its display name.
    showMessage(QStringLiteral("正在读取“%1”……\n不必等它读完：随时可以转到其他文件夹。").arg(path),
                path);
    // Set after showMessage, which clears it. rootRebuilt then keeps the notice while this folder
    // is still being read.
    m_loadingShown = true;
    m_loadingFolder = folder;
}

void BrowserPane::layoutMessage()
{
    QString shown = m_messageText;
    const qsizetype at = m_messagePath.isEmpty() ? -1 : shown.indexOf(m_messagePath);
    if (at >= 0) {
        // The path's line fits the pane's width with the path cut in the middle.
        const qsizetype end = at + m_messagePath.size();
        // The path's line runs from the newline before the path to the newline after it, or to the
        // text's ends.
        const qsizetype lineStart = at == 0 ? 0 : shown.lastIndexOf(QLatin1Char('\n'), at - 1) + 1;
        qsizetype lineEnd = shown.indexOf(QLatin1Char('\n'), end);
        if (lineEnd < 0)
            lineEnd = shown.size();
        const QFontMetrics metrics = m_message->fontMetrics();
        const QString around = shown.mid(lineStart, at - lineStart) + shown.mid(end, lineEnd - end);
        // The path gets the pane's width less the label's margins, frame and one average
        // character, and less the rest of its line. At least 8 average characters are left for it
        // even when the rest of the line fills the width.
        const int width = contentsRect().width() - 2 * m_message->margin()
                          - 2 * m_message->frameWidth() - metrics.averageCharWidth();
        const int room =
            std::max(width - metrics.horizontalAdvance(around), 8 * metrics.averageCharWidth());
        shown.replace(at, m_messagePath.size(),
                      metrics.elidedText(m_messagePath, Qt::ElideMiddle, room));
    }
    m_message->setText(shown);
}

void BrowserPane::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // Only a message that contains a path depends on the width.
    if (!m_messagePath.isEmpty())
        layoutMessage();
}

QString BrowserPane::message() const
{
    // Gives the full text; shownMessage gives the text on screen, with the path cut.
    return m_message->isHidden() ? QString() : m_messageText;
}

QString BrowserPane::shownMessage() const
{
    return m_message->isHidden() ? QString() : m_message->text();
}

// ---- model and views ------------------------------------------------------

QAbstractItemView* BrowserPane::currentView() const
{
    // Null when the stack's current widget is not an item view.
    return qobject_cast<QAbstractItemView*>(m_stack->currentWidget());
}

QAbstractItemView* BrowserPane::view(ViewMode mode) const
{
    // Null for a mode viewModeFromNumber rejects, and for a mode whose view has not been made yet.
    return paneview::viewModeFromNumber(int(mode)) ? m_views[int(mode)] : nullptr;
}

bool BrowserPane::setViewMode(ViewMode mode)
{
    // An unknown mode fails. The current mode succeeds with nothing done.
    if (!paneview::viewModeFromNumber(int(mode)))
        return false;
    if (mode == m_viewMode)
        return true;
    if (!m_views[int(mode)]) {
        // Views are made on first use and kept. When a mode's view cannot be made, the call fails
        // and the old view stays shown.
        QAbstractItemView* view = createPaneView(mode, m_stack);
        if (!view)
            return false;
        configureView(view);
        m_views[int(mode)] = view;
        m_stack->addWidget(view);
    }
    QAbstractItemView* old = currentView();
    // Focus moves to the new view only if the old one had it.
    const bool hadFocus = old && old->hasFocus();
    m_viewMode = mode;
    QAbstractItemView* now = viewShown(mode);
    // Details gets its columns before it becomes current, and its widths after. By then
    // currentView is the details view, so applyColumnWidths measures with that view's font.
    if (mode == ViewMode::Details)
        takeColumnsInto(now);
    m_stack->setCurrentWidget(now);
    if (now != old && lcTrace().isInfoEnabled()) {
        // Counting groups lays the view out, so only when the trace is read.
        auto* grid = qobject_cast<ItemGridView*>(now);
        const QString groups = grid && grid->isGrouped()
                                   ? QStringLiteral(", %1 groups").arg(grid->groupCount())
                                   : QString();
        trace::message(QStringLiteral("Browser%1 shows %2%3")
                           .arg(paneNumber(m_tag))
                           .arg(now->objectName(), groups));
    }
    if (mode == ViewMode::Details) {
        applyColumnWidths();
        applyColumnsTo(m_columnsHeader);
    }
    // The focused item stays in sight across the switch.
    if (m_selection->currentIndex().isValid())
        now->scrollTo(m_selection->currentIndex());
    if (hadFocus)
        now->setFocus();
    return true;
}

void BrowserPane::configureView(QAbstractItemView* view)
{
    if (QHeaderView* header = columnHeader(view)) {
        // The header shows the order the proxy already sorts by; a click sorts anew.
        header->setSortIndicator(qMax(0, m_proxy->sortColumn()), m_proxy->sortOrder());
        header->viewport()->installEventFilter(this);
    }
    view->setModel(m_proxy);
    // Every view is handed the pane's shared selection model. The one setModel gave it is deleted,
    // unless it already is the shared one.
    QItemSelectionModel* own = view->selectionModel();
    view->setSelectionModel(m_selection);
    if (own != m_selection)
        delete own;
    view->setItemDelegate(m_delegate);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    // A click on a selected item's name opens the editor after the double-click time.
    view->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    view->setDragEnabled(true);
    view->setFrameShape(QFrame::NoFrame);
    // A press anywhere in the pane counts, its scroll bars included.
    view->horizontalScrollBar()->installEventFilter(this);
    view->verticalScrollBar()->installEventFilter(this);
    // An activated item (double click or Enter, depending on the style) is opened by openItem.
    connect(view, &QAbstractItemView::activated, this, &BrowserPane::openItem);
    // Files dropped on the pane are taken by the view filters (see addViewEventFilter).
    view->viewport()->setAcceptDrops(true);
    // Filters added earlier through addViewEventFilter are installed on a newly made view too.
    m_allViews.append(view);
    for (QObject* filter : std::as_const(m_viewFilters)) {
        view->installEventFilter(filter);
        view->viewport()->installEventFilter(filter);
    }
    // The pane sees the events first (installed last): presses, keys and drags.
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);
    applyGroupingTo(view);
    followSortHeader(view);
}

bool BrowserPane::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Only these event types are examined; every other type goes straight to QFrame.
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::FocusOut:
    case QEvent::DragEnter:
    case QEvent::DragLeave:
    case QEvent::Drop:
        break;
    default:
        return QFrame::eventFilter(watched, event);
    }
    // m_stack is checked because the message label is filtered before the stack exists.
    QAbstractItemView* view = m_stack ? currentView() : nullptr;
    // A press the view itself sees came from a child that let it through, and was
    // told already.
    if (type == QEvent::MouseButtonPress && view && watched != view) {
        auto* press = static_cast<QMouseEvent*>(event);
        const QPoint global = press->globalPosition().toPoint();
        // MouseDown carries the press in the view's coordinates, whichever filtered widget
        // received it: the message, the header or a scroll bar.
        emit MouseDown(press->button(), view->mapFromGlobal(global));
        if (watched != view->viewport())
            return QFrame::eventFilter(watched, event);
        // The press may have switched panes or views; the item is looked up afresh.
        const QModelIndex item = itemAt(press->position().toPoint());
        if (item.isValid())
            emit ItemMouseDown(item, press->button());
        // The middle button neither selects nor drags: it opens (see ItemMouseDown).
        return press->button() == Qt::MiddleButton;
    }
    if (!view || (watched != view && watched != view->viewport()))
        return QFrame::eventFilter(watched, event);
    switch (type) {
    case QEvent::MouseButtonRelease: {
        if (watched != view->viewport())
            break;
        auto* release = static_cast<QMouseEvent*>(event);
        emit MouseUp(release->button(), release->globalPosition().toPoint());
        // True for the middle button keeps the release from the view, as is done for the press.
        return release->button() == Qt::MiddleButton;
    }
    case QEvent::MouseButtonDblClick: {
        if (watched != view->viewport())
            break;
        auto* click = static_cast<QMouseEvent*>(event);
        // Middle-button double clicks are swallowed.
        if (click->button() == Qt::MiddleButton)
            return true;
        // A double click on a group's header is the header's own.
        auto* grid = qobject_cast<ItemGridView*>(view);
        if (grid && grid->groupHeaderAt(click->position().toPoint()) >= 0)
            break;
        // Handlers set handled to keep the double click away from the view.
        bool handled = false;
        emit DblClick(click->button(), &handled);
        return handled;
    }
    case QEvent::KeyPress: {
        // Keys a name's editor let through are not the view's.
        const QWidget* focus = QApplication::focusWidget();
        if (watched != view || (focus && focus != view && view->isAncestorOf(focus)))
            break;
        auto* key = static_cast<QKeyEvent*>(event);
        bool handled = false;
        emit KeyAction(key->key(), key->modifiers(), &handled);
        if (handled)
            return true;
        // Printable keys without Ctrl, Alt or Meta search the names; Space is the key
        // that selects.
        const QString text = key->text();
        // Shift+A gives the text "A" and searches. Ctrl+A, Space and Tab, whose text is a control
        // character, are left to the view.
        if (text.isEmpty() || key->key() == Qt::Key_Space
            || key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)
            || !std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); }))
            break;
        IncrementalSearch(text);
        return true;
    }
    case QEvent::FocusOut:
        // Typing somewhere else and coming back starts a new text.
        if (watched == view)
            m_typeAhead.reset();
        break;
    case QEvent::DragEnter:
        if (watched == view->viewport())
            emit OLEDragEnter();
        break;
    case QEvent::DragLeave:
    case QEvent::Drop:
        if (watched == view->viewport())
            emit OLEDragEnd();
        break;
    default:
        break;
    }
    return QFrame::eventFilter(watched, event);
}

// ---- input -------------------------------------------------------------------

namespace {

// The scroll offsets of a view are its own business (protected); this reads them.
struct OffsetReader : QAbstractItemView {
    static QPoint offsets(const QAbstractItemView* view)
    {
        // The member pointers are taken through this subclass, as C++ allows for protected
        // members, and are then called on the view passed in.
        return QPoint((view->*(&OffsetReader::horizontalOffset))(),
                      (view->*(&OffsetReader::verticalOffset))());
    }
};

} // namespace

QPoint BrowserPane::scrollOffsets() const
{
    const QAbstractItemView* view = currentView();
    return view ? OffsetReader::offsets(view) : QPoint();
}

int BrowserPane::headerHeight() const
{
    const QHeaderView* header = columnHeader(currentView());
    // 0 when the current view has no header or its header is hidden.
    return header && header->isVisible() ? header->height() : 0;
}

QModelIndex BrowserPane::itemAt(const QPoint& viewportPos) const
{
    const QAbstractItemView* view = currentView();
    if (!view)
        return {};
    const QModelIndex at = view->indexAt(viewportPos);
    // In details view only the name cell is the item; the other cells are its row.
    if (!at.isValid() || (columnHeader(view) && at.column() != FolderColumn::Name))
        return {};
    return at.siblingAtColumn(FolderColumn::Name);
}

void BrowserPane::IncrementalSearch(const QString& key)
{
    QAbstractItemView* view = currentView();
    if (!view || key.isEmpty())
        return;
    // When type reports that a new text begins, the first selected item's parsing name is
    // remembered and handed to BrowserIncrementalSearch as passedOver.
    if (m_typeAhead.type(key, m_typeAheadClock.elapsed())) {
        const QModelIndexList selected = selectedItems();
        m_typeAheadPassedOver = selected.isEmpty()
                                    ? QString()
                                    : selected.first().data(FolderRole::ParsingName).toString();
    }
    const QString typed = m_typeAhead.text();
    // The items in the order the view shows them, from the focused one on.
    auto* grid = qobject_cast<ItemGridView*>(view);
    const int rows = m_proxy->rowCount();
    // Without a grid view the order wraps after the last row: with 5 rows, row 4 is followed by
    // row 0.
    const auto next = [&](const QModelIndex& from) {
        if (grid)
            return grid->shownAfter(from);
        return m_proxy->index(from.isValid() ? (from.row() + 1) % rows : 0, 0);
    };
    const QModelIndex current = m_selection->currentIndex();
    QModelIndex at = current.isValid() ? current.siblingAtColumn(0) : next(QModelIndex());
    if (grid && at.isValid() && grid->shownEntryOf(-1, at.row()) < 0)
        at = next(QModelIndex()); // the focused item is in a collapsed group
    // The search starts at the focused item itself and takes at most rows steps, so each item is
    // tried once and the loop ends even though next wraps around.
    for (int n = 0; n < rows && at.isValid(); ++n, at = next(at)) {
        const QString name = at.data(FolderRole::ParsingName).toString();
        const bool passedOver = !m_typeAheadPassedOver.isEmpty() && name == m_typeAheadPassedOver;
        // A result of 0 from BrowserIncrementalSearch counts as a match.
        if (BrowserIncrementalSearch(at.data(Qt::DisplayRole).toString(), typed, passedOver) != 0)
            continue;
        // m_searching keeps the currentChanged handler from resetting the text being typed.
        m_searching = true;
        selectItem(at, true);
        m_searching = false;
        view->scrollTo(at);
        trace::message(QStringLiteral("Browser%1 type-ahead [%2] finds [%3]")
                           .arg(paneNumber(m_tag))
                           .arg(typed, at.data(Qt::DisplayRole).toString()));
        return;
    }
    trace::message(QStringLiteral("Browser%1 type-ahead [%2] finds nothing")
                       .arg(paneNumber(m_tag))
                       .arg(typed));
}

// ---- items -----------------------------------------------------------------

QModelIndexList BrowserPane::selectedItems() const
{
    // Sorted by proxy row, so callers get the items in the order shown rather than the order in
    // which they were selected.
    QModelIndexList rows = m_selection->selectedRows(0);
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    return rows;
}

QModelIndex BrowserPane::findItem(const QString& parsingName) const
{
    if (parsingName.isEmpty())
        return {};
    // Exact match on the parsing name, first hit only. No hit gives an invalid index.
    const QModelIndexList hits = m_proxy->match(m_proxy->index(0, 0), FolderRole::ParsingName,
                                                parsingName, 1, Qt::MatchExactly);
    return hits.value(0);
}

void BrowserPane::selectItem(const QModelIndex& index, bool clearOthers)
{
    if (!index.isValid())
        return;
    QItemSelectionModel::SelectionFlags flags =
        QItemSelectionModel::Select | QItemSelectionModel::Rows;
    if (clearOthers)
        flags |= QItemSelectionModel::Clear;
    m_selection->select(index, flags);
    // The item becomes current without toggling the selection a second time.
    m_selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
}

void BrowserPane::scrollToTop(const QModelIndex& index)
{
    if (QAbstractItemView* view = currentView(); view && index.isValid())
        view->scrollTo(index, QAbstractItemView::PositionAtTop);
}

void BrowserPane::editItem(const QModelIndex& index)
{
    QAbstractItemView* view = currentView();
    if (!view || !index.isValid())
        return;
    // Editing always starts on the name cell, whichever cell of the row was given.
    const QModelIndex name = index.siblingAtColumn(FolderColumn::Name);
    m_selection->setCurrentIndex(name, QItemSelectionModel::NoUpdate);
    view->scrollTo(name);
    view->edit(name);
    trace::message(QStringLiteral("Browser%1 editing [%2]")
                       .arg(paneNumber(m_tag))
                       .arg(fsname::displayBytes(name.data(FolderRole::NameBytes).toByteArray())));
}

void BrowserPane::openItem(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    const QModelIndex item = index.siblingAtColumn(FolderColumn::Name);
    const QString parsingName = item.data(FolderRole::ParsingName).toString();
    // A folder opens in this pane; a file goes to its default application.
    if (item.data(FolderRole::IsFolder).toBool()) {
        BrowseTo(ShellFolder::fromParsingName(parsingName));
        return;
    }
    if (!parsingName.startsWith(QLatin1Char('/')))
        return; // a virtual item has no file to open
    // A failure is traced and also sent to the user through userMessage.
    const QString error = openWithDefaultApplication(fsname::encode(parsingName));
    if (!error.isEmpty()) {
        trace::error(error);
        emit userMessage(error);
    }
}

bool BrowserPane::renameItem(const QModelIndex& index, const QString& newName)
{
    const QByteArray folder = m_root.path();
    const QByteArray oldName =
        index.siblingAtColumn(FolderColumn::Name).data(FolderRole::NameBytes).toByteArray();
    if (folder.isEmpty() || oldName.isEmpty())
        return false;
    // With a renamer set, the rename is left to it, and a new name whose bytes equal the old name
    // is not passed on. The result is true either way.
    if (m_renamer) {
        if (fsname::encode(newName) != oldName)
            m_renamer(folder, oldName, newName);
        return true;
    }
    // Without a renamer the item is renamed here. On failure the message is shown and false
    // returned.
    const QString error = ::renameItem(folder, oldName, newName);
    if (!error.isEmpty()) {
        trace::error(error);
        emit userMessage(error);
        return false;
    }
    itemRenamed(oldName, fsname::encode(newName));
    return true;
}

void BrowserPane::itemRenamed(const QByteArray& oldName, const QByteArray& newName)
{
    // An unchanged name reads nothing again.
    if (newName == oldName)
        return;
    // Both names are read again at once rather than waiting for the change notifier;
    // the renamed item stays selected when it comes back.
    m_pendingSelect = {newName};
    m_pendingSelectStarted = false;
    m_model->applyChanges({oldName, newName});
}

QList<QByteArray> BrowserPane::selectedPaths() const
{
    QList<QByteArray> paths;
    for (const QModelIndex& index : selectedItems())
        if (QByteArray path = pathOf(index); !path.isEmpty())
            paths.append(std::move(path));
    return paths;
}

QByteArray BrowserPane::pathOf(const QModelIndex& index)
{
    const QString name = index.siblingAtColumn(0).data(FolderRole::ParsingName).toString();
    // Only an item whose parsing name is an absolute path has a path. A virtual item gives an
    // empty one, which selectedPaths leaves out.
    return name.startsWith(QLatin1Char('/')) ? fsname::encode(name) : QByteArray();
}

void BrowserPane::addViewEventFilter(QObject* filter)
{
    // The filter is kept so that views made later get it too.
    m_viewFilters.append(filter);
    for (QAbstractItemView* view : std::as_const(m_allViews)) {
        view->installEventFilter(filter);
        view->viewport()->installEventFilter(filter);
        // The pane's own filter stays the first to see the events.
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
    }
}

QList<QAbstractItemView*> BrowserPane::views() const
{
    return m_allViews;
}
