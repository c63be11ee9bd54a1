#pragma once
// How a pane presents one folder: the record the per-folder view-state store keeps.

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
    int view = 2; ///< 0..7, see PaneView
    bool grouped = false;
    int groupingColumn = 0;
    int sortColumn = 0;
    int sortDirection = 1; ///< 0 none, 1 ascending, 2 descending
    QList<ColumnState> columns;

    friend bool operator==(const FolderViewState&, const FolderViewState&) = default;
};
