#include "panes/paneviews.h"

#include "panes/itemgridview.h"
#include "shell/folderroles.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QTreeView>

namespace {

/// List: small icons flowing in columns from top to bottom, scrolling sideways.
QAbstractItemView* makeListView(QWidget* parent)
{
    auto* view = new QListView(parent);
    view->setObjectName(QStringLiteral("ListView"));
    view->setViewMode(QListView::ListMode);
    view->setFlow(QListView::TopToBottom);
    view->setWrapping(true);
    view->setResizeMode(QListView::Adjust);
    view->setMovement(QListView::Static);
    // Laying out a very large folder in batches keeps the window answering meanwhile.
    view->setLayoutMode(QListView::Batched);
    view->setBatchSize(2000);
    view->setSelectionRectVisible(true);
    view->setTextElideMode(Qt::ElideMiddle);
    // The small icons of the small-icons view, in rows of the same height.
    view->setIconSize(QSize(16, 16));
    return view;
}

/// Shows or hides columns from the header's context menu. The name column stays, so
/// the header can never lose all of its columns.
void offerColumnMenu(QHeaderView* header)
{
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(
        header, &QWidget::customContextMenuRequested, header, [header](const QPoint& pos) {
            QAbstractItemModel* model = header->model();
            if (!model)
                return;
            QMenu menu(header);
            for (int column = 0; column < model->columnCount(); ++column) {
                QAction* action =
                    menu.addAction(model->headerData(column, Qt::Horizontal).toString());
                action->setCheckable(true);
                action->setChecked(!header->isSectionHidden(column));
                action->setEnabled(column != FolderColumn::Name);
                QObject::connect(action, &QAction::toggled, header, [header, column](bool shown) {
                    header->setSectionHidden(column, !shown);
                    if (shown && header->sectionSize(column) < 20)
                        header->resizeSection(column, header->defaultSectionSize());
                });
            }
            menu.exec(header->viewport()->mapToGlobal(pos));
        });
}

/// Details: one row per item, one column per detail, no tree decoration.
QAbstractItemView* makeDetailsView(QWidget* parent)
{
    auto* view = new QTreeView(parent);
    view->setObjectName(QStringLiteral("DetailsView"));
    view->setRootIsDecorated(false);
    view->setItemsExpandable(false);
    view->setUniformRowHeights(true); // rows of one height keep a huge folder fast
    view->setAllColumnsShowFocus(true);
    view->setSortingEnabled(true);
    view->setTextElideMode(Qt::ElideMiddle);
    QHeaderView* header = view->header();
    header->setSectionsMovable(true);
    header->setSectionsClickable(true);
    header->setStretchLastSection(false);
    header->setDefaultSectionSize(110);
    header->setMinimumSectionSize(24);
    offerColumnMenu(header);
    return view;
}

/// Large icons, small icons, thumbnails, tiles, filmstrip and grid; also the list and
/// details when grouped, which QListView and QTreeView cannot show.
QAbstractItemView* makeGridView(ViewMode mode, QWidget* parent)
{
    static const char* const names[] = {"LargeIconsView",     "SmallIconsView", "GroupedListView",
                                        "GroupedDetailsView", "ThumbnailsView", "TilesView",
                                        "FilmstripView",      "GridView"};
    auto* view = new ItemGridView(parent);
    view->setObjectName(QString::fromLatin1(names[int(mode)]));
    view->setMode(mode);
    view->setTextElideMode(Qt::ElideMiddle);
    if (QHeaderView* header = view->header())
        offerColumnMenu(header);
    return view;
}

} // namespace

QAbstractItemView* createPaneView(ViewMode mode, QWidget* parent)
{
    switch (mode) {
    case ViewMode::List:
        return makeListView(parent);
    case ViewMode::Details:
        return makeDetailsView(parent);
    case ViewMode::LargeIcons:
    case ViewMode::SmallIcons:
    case ViewMode::Thumbnails:
    case ViewMode::Tiles:
    case ViewMode::Filmstrip:
    case ViewMode::Grid:
        return makeGridView(mode, parent);
    default:
        return nullptr;
    }
}

QAbstractItemView* createGroupedPaneView(ViewMode mode, QWidget* parent)
{
    if (mode != ViewMode::List && mode != ViewMode::Details)
        return nullptr;
    return makeGridView(mode, parent);
}

QHeaderView* columnHeader(const QAbstractItemView* view)
{
    if (auto* tree = qobject_cast<const QTreeView*>(view))
        return tree->header();
    if (auto* grid = qobject_cast<const ItemGridView*>(view))
        return grid->header();
    return nullptr;
}

PaneItemDelegate::PaneItemDelegate(RenameHandler onRename, QObject* parent)
    : QStyledItemDelegate(parent), m_onRename(std::move(onRename))
{}

void PaneItemDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    QStyledItemDelegate::setEditorData(editor, index);
    // The name without its extension is selected, as a user renaming a file expects.
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (!line || index.data(FolderRole::IsFolder).toBool())
        return;
    const QString text = line->text();
    const int dot = text.lastIndexOf(QLatin1Char('.'));
    // The view selects the whole text once the editor shows; select after that.
    if (dot > 0)
        QMetaObject::invokeMethod(
            line, [line, dot] { line->setSelection(0, dot); }, Qt::QueuedConnection);
}

void PaneItemDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                    const QModelIndex& index) const
{
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (!line || !m_onRename) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    m_onRename(index, line->text());
}
