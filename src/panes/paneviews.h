#pragma once
// The views a pane shows its folder in, one per view mode. Each is a plain item view
// over the pane's proxy model; the pane gives every view the same selection model and
// the same item delegate, so switching modes keeps the selection, the current item and
// in-place rename.

#include "panes/paneview.h"

#include <QStyledItemDelegate>
#include <functional>

class QAbstractItemView;
class QHeaderView;
class QWidget;

/// Makes the view of a mode, not yet attached to a model; nullptr for a mode no view
/// is built for. The pane calls this once per mode and keeps the view.
QAbstractItemView* createPaneView(ViewMode mode, QWidget* parent);

/// Makes the view that shows a mode while the pane is grouped, for list and details,
/// whose own views stay ungrouped; nullptr for the others, whose views group their
/// items themselves.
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

private:
    RenameHandler m_onRename;
};
