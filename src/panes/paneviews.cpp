#include "panes/paneviews.h"

#include "panes/itemgridview.h"
#include "shell/folderroles.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>

namespace {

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

/// Every view is an item grid: the list, small icons flowing in columns from top to
/// bottom, scrolling sideways; large icons, small icons, thumbnails, tiles, filmstrip
/// and grid; details, a row per item under a header of columns. The item grid lays out
/// a folder of any size in constant time and keeps no record per row: a list or tree
/// view would measure or build one for each of a huge folder's rows.
QAbstractItemView* makeGridView(ViewMode mode, const QString& name, QWidget* parent)
{
    auto* view = new ItemGridView(parent);
    view->setObjectName(name);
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
        return makeGridView(mode, QStringLiteral("ListView"), parent);
    case ViewMode::Details:
        return makeGridView(mode, QStringLiteral("DetailsView"), parent);
    case ViewMode::LargeIcons:
        return makeGridView(mode, QStringLiteral("LargeIconsView"), parent);
    case ViewMode::SmallIcons:
        return makeGridView(mode, QStringLiteral("SmallIconsView"), parent);
    case ViewMode::Thumbnails:
        return makeGridView(mode, QStringLiteral("ThumbnailsView"), parent);
    case ViewMode::Tiles:
        return makeGridView(mode, QStringLiteral("TilesView"), parent);
    case ViewMode::Filmstrip:
        return makeGridView(mode, QStringLiteral("FilmstripView"), parent);
    case ViewMode::Grid:
        return makeGridView(mode, QStringLiteral("GridView"), parent);
    default:
        return nullptr;
    }
}

QAbstractItemView* createGroupedPaneView(ViewMode mode, QWidget* parent)
{
    if (mode == ViewMode::List)
        return makeGridView(mode, QStringLiteral("GroupedListView"), parent);
    if (mode == ViewMode::Details)
        return makeGridView(mode, QStringLiteral("GroupedDetailsView"), parent);
    return nullptr;
}

QHeaderView* columnHeader(const QAbstractItemView* view)
{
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
