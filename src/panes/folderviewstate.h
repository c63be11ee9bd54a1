#pragma once
// How a pane presents one folder: the record the per-folder view-state store keeps.

#include "panes/paneview.h"

#include <QList>

/// One column of the pane's header as the folder last showed it.
struct ColumnState {
    bool visible = true;
    int width = 0;    ///< pixels
    int position = 0; ///< display order, from 0

    friend bool operator==(const ColumnState&, const ColumnState&) = default;
};

/// View, grouping, sort and columns of one folder. Columns are indexed by their
/// index in the header, not by their display position.
struct FolderViewState {
    ViewMode view = ViewMode::List;
    bool grouped = false;
    int groupingColumn = 0;
    int sortColumn = 0;
    SortDirection sortDirection = SortDirection::Ascending;
    QList<ColumnState> columns;

    friend bool operator==(const FolderViewState&, const FolderViewState&) = default;
};
