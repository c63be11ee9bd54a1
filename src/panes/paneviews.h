#pragma once
// The views a pane shows its folder in, one per view mode. Each is a plain item view
// over the pane's proxy model; the pane gives every view the same selection model and
// the same item delegate, so switching modes keeps the selection, the current item and
// in-place rename.

#include "panes/paneview.h"

#include <QFont>
#include <QHash>
#include <QStyledItemDelegate>
#include <functional>
#include <vector>

class FolderModel;
class FolderSortModel;
class QAbstractItemView;
class QHeaderView;
class QWidget;

/// Makes the view of a mode, not yet attached to a model; nullptr for a mode no view
/// is built for. The pane calls this once per mode and keeps the view.
QAbstractItemView* createPaneView(ViewMode mode, QWidget* parent);

/// Makes the view that shows a mode while the pane is grouped, for list and details,
/// whose own views stay ungrouped (the list view cannot show groups); nullptr for the
/// others, whose views group their items themselves.
QAbstractItemView* createGroupedPaneView(ViewMode mode, QWidget* parent);

/// The column header of a details view, grouped or not; nullptr for other views.
QHeaderView* columnHeader(const QAbstractItemView* view);

/// The delegate of every pane view. Committing an in-place edit of an item's name does
/// not write the model: it hands the old index and the new name to the rename handler
/// (the pane), which renames on disk and lets the listing show the result.
class PaneItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using RenameHandler = std::function<void(const QModelIndex& index, const QString& newName)>;

    explicit PaneItemDelegate(RenameHandler onRename, QObject* parent = nullptr);

    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
    /// In the list view, whose columns are as wide as their widest name, an item's size
    /// is its icon and margins (measured once per font) and the advances of its
    /// characters (each measured once), not the name shaped anew: laying out a folder of
    /// 100,000 names costs little more than reading them. A name with a character whose
    /// width depends on its neighbours or on another font (combining marks, right-to-left
    /// scripts, characters the font lacks) is measured in full.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    /// The size of an item of the list view with this text, or an invalid size when the
    /// text must be measured in full.
    QSize quickListSize(const QStyleOptionViewItem& option, QStringView text, bool hasIcon) const;
    /// The same for an item of the pane's folder model, read from the item itself: a
    /// name of printable ASCII needs no text made, and whether an item has an icon is
    /// asked once per type. Invalid when the item is not of a folder model or its name
    /// is not such a name.
    QSize quickFolderItemSize(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    /// Measures again from scratch for another font, style or icon size.
    void prepareQuick(const QStyleOptionViewItem& option) const;
    /// Follows the changes of the folder model seen last, which make widths measured
    /// for its rows void.
    void followFolderModel() const;

    RenameHandler m_onRename;
    // What quickListSize measured once: for this font, style and icon size, an item's
    // height and its width besides the text (with and without an icon); and each
    // character's advance (0 not measured yet, negative when it must not be summed).
    mutable QFont m_quickFont;
    mutable const QStyle* m_quickStyle = nullptr;
    mutable QSize m_quickIconSize;
    mutable int m_quickHeight[2] = {0, 0};
    mutable int m_quickExtra[2] = {0, 0};
    mutable std::vector<float> m_advances;
    // The model seen last, and the folder model under it when it is a pane's.
    mutable const QAbstractItemModel* m_quickModel = nullptr;
    mutable const FolderSortModel* m_quickSorted = nullptr;
    mutable const FolderModel* m_quickFolder = nullptr;
    // Whether items of a type (type | 0x10000 for links) have an icon, for that model.
    mutable QHash<quint32, bool> m_typeHasIcon;
    // The text width measured for each row of that folder model (0: not yet), the top
    // bit set when the item has an icon.
    mutable QList<quint16> m_rowWidths;
    mutable QList<QMetaObject::Connection> m_folderConnections;
};
