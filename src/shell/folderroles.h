#pragma once
// What a folder model tells its views: one row per item, one column per detail. The
// views, the sort and the grouping read these roles and nothing else of the model, so
// they work the same on a file-system folder, the Computer folder and the Trash, and
// tests can hand them a small model of their own.

#include <Qt>

/// What a column holds: decides how it sorts and which groups it falls into.
enum class ColumnKind {
    Name, ///< natural order without regard to case; groups by first letter
    Size, ///< bytes (qint64); groups by size band
    Date, ///< QDateTime; groups by date band
    Text, ///< any other text; one group per text
};

/// The columns of a file-system folder, in header order. Virtual folders have columns
/// of their own; ask the header for each column's kind.
namespace FolderColumn {
enum : int { Name, Size, Modified, Type, Attributes, Count };
}

/// Header data role (horizontal header, Qt::UserRole) giving a column's ColumnKind as int.
inline constexpr int ColumnKindRole = Qt::UserRole;

/// Item data roles. Qt::DisplayRole is the shown text of every column (names with
/// invalid UTF-8 shown with replacement characters), Qt::DecorationRole the icon of
/// column 0, Qt::EditRole of column 0 the name to start an in-place rename with.
namespace FolderRole {
enum : int {
    /// The value a column sorts and groups by: QString, qint64 or QDateTime, as the
    /// column's kind says. Dates of the file system come in UTC, cheap to compare.
    Sort = Qt::UserRole + 1,
    /// The item's parsing name (full path, or a virtual item's name), QString; bytes
    /// that are not UTF-8 are carried as lone surrogates (see fsname.h).
    ParsingName,
    /// The item's name as the file system's bytes, QByteArray.
    NameBytes,
    IsFolder, ///< bool
    IsHidden, ///< bool: a dot file or named in the folder's .hidden
    Size,     ///< qint64 bytes; -1 for folders
    Modified, ///< QDateTime
    MimeType, ///< QString, e.g. "image/png"; "inode/directory" for folders
};
}
