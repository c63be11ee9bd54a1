#include "panes/paneviews.h"

#include "panes/itemgridview.h"
#include "shell/foldermodel.h"
#include "shell/folderroles.h"
#include "shell/foldersortmodel.h"

#include <QAction>
#include <QApplication>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QRawFont>
#include <QVarLengthArray>
#include <cmath>
#include <memory>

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

/// Large icons, small icons, thumbnails, tiles, filmstrip and grid; details, a row per
/// item under a header of columns; and the list when grouped, which QListView cannot
/// show. The item grid lays out a folder of any size in constant time and keeps no
/// record per row: a tree view would build one for each of a huge folder's rows the
/// first time it is shown.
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
        return makeListView(parent);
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

QSize PaneItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* list = qobject_cast<const QListView*>(option.widget);
    if (list && list->viewMode() == QListView::ListMode && !list->wordWrap()
        && index.column() == 0) {
        if (const QSize quick = quickFolderItemSize(option, index); quick.isValid())
            return quick;
        const QVariant icon = index.data(Qt::DecorationRole);
        const bool hasIcon = icon.canConvert<QIcon>() && !icon.value<QIcon>().isNull();
        const QSize quick = quickListSize(option, index.data(Qt::DisplayRole).toString(), hasIcon);
        if (quick.isValid())
            return quick;
    }
    return QStyledItemDelegate::sizeHint(option, index);
}

QSize PaneItemDelegate::quickFolderItemSize(const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const
{
    // The list view asks for every item of a folder once per layout: a million items
    // must not make a million texts and icons for it.
    if (option.features & QStyleOptionViewItem::WrapText)
        return QSize();
    if (m_quickModel != index.model()) {
        m_quickModel = index.model();
        m_quickSorted = qobject_cast<const FolderSortModel*>(m_quickModel);
        m_quickFolder = m_quickSorted
                            ? qobject_cast<const FolderModel*>(m_quickSorted->sourceModel())
                            : nullptr;
        followFolderModel();
    }
    const FolderSortModel* sorted = m_quickSorted;
    const FolderModel* folder = m_quickFolder;
    if (!folder || sorted->sourceModel() != folder)
        return QSize();
    const int row = sorted->sourceRow(index.row());
    if (row < 0 || row >= folder->itemCount())
        return QSize();
    // Measured once per item (the list view lays out again after every batch of a
    // listing), as long as the font, the style and the item stay.
    prepareQuick(option);
    if (row < m_rowWidths.size()) {
        if (const quint16 known = m_rowWidths[row]) {
            const bool icon = known & 0x8000;
            return QSize(m_quickExtra[icon] + (known & 0x7FFF), m_quickHeight[icon]);
        }
    }
    const FolderItem& item = folder->item(row);
    if (item.details)
        return QSize(); // a virtual folder's item has an icon of its own
    const QByteArrayView name = item.nameView();
    QVarLengthArray<QChar, 256> text(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const uchar c = uchar(name[i]);
        if (c < 0x20 || c >= 0x7F)
            return QSize(); // shown otherwise than its bytes (see fsname::displayBytes)
        text[i] = QLatin1Char(char(c));
    }
    const quint32 type = item.type | (item.flags & FolderItem::Symlink ? 0x10000u : 0u);
    auto known = m_typeHasIcon.constFind(type);
    if (known == m_typeHasIcon.cend()) {
        // The folder model makes one icon per type (and per type of link).
        const QVariant icon = index.data(Qt::DecorationRole);
        known =
            m_typeHasIcon.insert(type, icon.canConvert<QIcon>() && !icon.value<QIcon>().isNull());
    }
    const QSize size = quickListSize(option, QStringView(text.constData(), text.size()), *known);
    const int width = size.width() - m_quickExtra[*known];
    if (size.isValid() && width > 0 && width < 0x8000) {
        if (m_rowWidths.size() <= row)
            m_rowWidths.resize(folder->itemCount(), 0);
        m_rowWidths[row] = quint16(width | (*known ? 0x8000 : 0));
    }
    return size;
}

void PaneItemDelegate::followFolderModel() const
{
    m_typeHasIcon.clear();
    m_rowWidths.clear();
    for (const QMetaObject::Connection& c : std::as_const(m_folderConnections))
        disconnect(c);
    m_folderConnections.clear();
    if (!m_quickFolder)
        return;
    // Source rows keep their numbers while the rows are only added at the end or
    // sorted anew; anything else forgets the widths.
    auto* self = const_cast<PaneItemDelegate*>(this);
    const auto forget = [this] { m_rowWidths.clear(); };
    const FolderModel* folder = m_quickFolder;
    m_folderConnections = {
        connect(folder, &QAbstractItemModel::modelReset, self, forget),
        connect(folder, &QAbstractItemModel::rowsRemoved, self, forget),
        connect(folder, &QAbstractItemModel::layoutChanged, self, forget),
        connect(folder, &QAbstractItemModel::rowsInserted, self,
                [this](const QModelIndex&, int first) {
                    if (first < m_rowWidths.size())
                        m_rowWidths.clear();
                }),
        connect(folder, &QAbstractItemModel::dataChanged, self,
                [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                    for (int row = topLeft.row();
                         row <= bottomRight.row() && row < m_rowWidths.size(); ++row)
                        m_rowWidths[row] = 0;
                }),
        connect(folder, &QObject::destroyed, self,
                [this] {
                    m_quickModel = nullptr;
                    m_quickSorted = nullptr;
                    m_quickFolder = nullptr;
                    m_folderConnections.clear();
                }),
    };
}

void PaneItemDelegate::prepareQuick(const QStyleOptionViewItem& option) const
{
    const QWidget* widget = option.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    if (m_quickStyle == style && m_quickIconSize == option.decorationSize
        && m_quickFont == option.font)
        return;
    m_rowWidths.clear();
    m_quickStyle = style;
    m_quickIconSize = option.decorationSize;
    m_quickFont = option.font;
    m_advances.assign(0x10000, 0.f);
    // An item of one character, measured as the style measures it: the rest of its
    // width is the icon and the margins.
    const QString probe = QStringLiteral("M");
    const QFontMetricsF fm(option.font);
    for (int icon = 0; icon < 2; ++icon) {
        QStyleOptionViewItem opt = option;
        opt.features = QStyleOptionViewItem::HasDisplay;
        if (icon)
            opt.features |= QStyleOptionViewItem::HasDecoration;
        opt.text = probe;
        opt.decorationPosition = QStyleOptionViewItem::Left;
        const QSize size = style->sizeFromContents(QStyle::CT_ItemViewItem, &opt, QSize(), widget);
        m_quickHeight[icon] = size.height();
        m_quickExtra[icon] = size.width() - int(std::ceil(fm.horizontalAdvance(probe)));
    }
}

QSize PaneItemDelegate::quickListSize(const QStyleOptionViewItem& option, QStringView text,
                                      bool hasIcon) const
{
    if (text.isEmpty() || option.features & QStyleOptionViewItem::WrapText)
        return QSize();
    prepareQuick(option);
    float width = 0;
    std::unique_ptr<QFontMetricsF> fm;
    std::unique_ptr<QRawFont> primary;
    for (const QChar c : text) {
        float& advance = m_advances[c.unicode()];
        if (advance == 0.f) {
            if (!fm) {
                fm = std::make_unique<QFontMetricsF>(m_quickFont);
                primary = std::make_unique<QRawFont>(QRawFont::fromFont(m_quickFont));
            }
            // Only characters the font itself has (another font's may make the line
            // higher), drawn left to right, each on its own: their advances add up to
            // the width of the name.
            const QChar::Category cat = c.category();
            const QChar::Direction dir = c.direction();
            const bool alone =
                c.unicode() >= 0x20 && !c.isSurrogate() && cat != QChar::Mark_NonSpacing
                && cat != QChar::Mark_SpacingCombining && cat != QChar::Mark_Enclosing
                && cat != QChar::Other_Format && cat != QChar::Other_Control && dir != QChar::DirR
                && dir != QChar::DirAL && dir != QChar::DirRLE && dir != QChar::DirRLO
                && dir != QChar::DirRLI && primary->supportsCharacter(c);
            advance = alone ? std::max(0.001f, float(fm->horizontalAdvance(c))) : -1.f;
        }
        if (advance < 0)
            return QSize();
        width += advance;
    }
    // One pixel more for the rounding of the advances a line is laid out with.
    return QSize(m_quickExtra[hasIcon] + int(std::ceil(width)) + 1, m_quickHeight[hasIcon]);
}
