#pragma once
// What file jobs report and are told: progress, the conflict question and its answer,
// the result per item, and the record that undoes a finished job. Plain values that
// pass between a job's worker thread and the user-interface thread. Paths are bytes.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

enum class FileJobKind {
    Copy,
    Move,
    Link,
    Trash,
    Delete,
    Restore,
    EmptyTrash,
    CreateFolder,
    CreateFile,
    Rename,
    ChangeAttributes,
    Undo,
};

/// How far a job is. Totals grow while `counting` is set (the sources are being read).
struct JobProgress {
    qint64 bytesDone = 0;
    qint64 bytesTotal = 0;
    qint64 itemsDone = 0;
    qint64 itemsTotal = 0;
    bool counting = true;
    QByteArray currentPath;    ///< the item being worked on
    double bytesPerSecond = 0; ///< over the last few seconds of work
    qint64 elapsedMs = 0;      ///< time spent working, pauses and questions left out
};

/// Why an item was not done (or, for Problem::None, that nothing went wrong).
enum class Problem {
    None,
    Vanished,      ///< the item was gone when the job came to it
    Exists,        ///< the target name was taken (and the question could not be asked)
    NoSpace,       ///< the target is full; the job stops there
    Denied,        ///< permissions, or a read-only file system
    IntoItself,    ///< a folder copied or moved into itself or its own subfolder
    NoTrash,       ///< the item's volume has no trash that can be used: delete it instead?
    MountPoint,    ///< another file system is mounted there; not gone into
    Changed,       ///< undo: the item is no longer what the job left
    SourceChanged, ///< a move across file systems saw the source change while copying it
    Cancelled,     ///< the job was cancelled before or while doing the item
    Other,         ///< see `error`
};

/// One line of a job's result: one of the job's own items, or something inside one of
/// its folders that failed or was skipped.
struct ItemResult {
    enum class Outcome {
        Done,    ///< done completely
        Partly,  ///< a folder some of whose contents failed (they are listed too)
        Skipped, ///< left alone as answered (or nothing to do)
        Failed,
        NotDone, ///< not reached: the job was cancelled or stopped first
    };
    QByteArray source; ///< the item acted on; for a made item, the folder it went into
    QByteArray target; ///< where it is now or what was made; empty when nothing
    Outcome outcome = Outcome::NotDone;
    Problem problem = Problem::None;
    int error = 0;        ///< the errno behind a failure, 0 when none
    QString message;      ///< the text for the user; empty for done items
    bool topLevel = true; ///< one of the job's own items (not something inside a folder)
};

struct JobResult {
    enum class Status {
        Succeeded,    ///< everything done or skipped as answered
        PartlyFailed, ///< some items done, some failed
        Failed,       ///< something failed and nothing was done
        Cancelled,    ///< cancelled; the items say what was done before
    };
    Status status = Status::Succeeded;
    QList<ItemResult> items;
    /// The items made or reached (targets of done top-level items), e.g. to select them.
    QList<QByteArray> doneTargets() const;
    qsizetype count(ItemResult::Outcome outcome) const;
    /// Sets status from the items (and whether the job was cancelled).
    void settle(bool cancelled);
};

/// A target name that exists already. Sizes are -1 for folders.
struct FileConflict {
    enum class Kind {
        File,     ///< a file (or link) over a file (or link): replace, skip, keep both
        Folder,   ///< a folder over a folder: merge, skip, keep both; asked once per folder
        Mismatch, ///< a file over a folder or the other way: skip or keep both only
    };
    Kind kind = Kind::File;
    FileJobKind job = FileJobKind::Copy;
    QByteArray source;
    QByteArray target;
    qint64 sourceSize = -1;
    qint64 targetSize = -1;
    QDateTime sourceModified;
    QDateTime targetModified;
    QByteArray keepBothName; ///< the name "keep both" gives the new item
};

enum class ConflictAction {
    Replace, ///< File: the new item replaces the old one once it is complete
    Merge,   ///< Folder: go into the existing folder (Replace means the same there)
    Skip,
    KeepBoth, ///< the new item gets `newName`, or else FileConflict::keepBothName
    Cancel,   ///< cancels the whole job
};

struct ConflictAnswer {
    ConflictAction action = ConflictAction::Skip;
    bool applyToAll = false; ///< answers the later conflicts of the same kind too
    QByteArray newName;      ///< KeepBoth: a name of the user's own; empty for the offered one
};

/// What identifies an item a job made, to tell later whether it is still unchanged.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = -1;
    qint64 modifiedNs = 0;
    quint32 mode = 0;
    bool valid() const { return inode != 0; }
    /// The item at path now, without following a final link; invalid when missing.
    static FileIdentity of(const QByteArray& path);
    /// Same item, and a file's size and modification time as they were.
    bool sameAs(const FileIdentity& now) const;
};

/// How a finished job is undone: entries in the order the job made them.
struct UndoEntry {
    QByteArray from;       ///< where the item was before (move, rename, trash)
    QByteArray to;         ///< the item as the job left it (made, moved, renamed, in the trash)
    FileIdentity identity; ///< of `to` when the job left it
};

struct UndoRecord {
    FileJobKind kind = FileJobKind::Copy;
    QList<UndoEntry> entries;
    /// Undo is possible for copy, move, link, rename, trash and create records that hold
    /// something; a permanent delete leaves a record that says it cannot be undone.
    bool undoable() const;
    /// Why undo is refused, for the user; empty when undoable.
    QString refusal() const;
    /// The caption of the undo command for this record ("撤销复制", ...).
    QString caption() const;
};
