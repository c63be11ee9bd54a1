#pragma once
// The figures of the status bar that the file system gives: the free space of the drive
// that holds a folder and the total size of the files directly in it. Reading them may
// hang on a dead network mount and a large folder takes a while, so they are read on a
// thread of their own that nobody waits for; a newer request drops what older ones find.

#include "shell/detachedtask.h"
#include "shell/shellfolder.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>

/// The drive of a folder as the status bar names it, and the space left on it.
struct DriveSpace {
    QString drive;         ///< the mount point that holds the folder; empty on no drive
    qint64 available = -1; ///< bytes available to the user; -1 when unknown
};

class StatusFiguresReader : public QObject {
    Q_OBJECT
public:
    using SpaceFn = std::function<DriveSpace(const ShellFolder& folder)>;
    using BytesFn =
        std::function<qint64(const ShellFolder& folder, const std::atomic<bool>& cancelled)>;

    explicit StatusFiguresReader(QObject* parent = nullptr);
    /// With readers of its own (tests use ones that hang).
    StatusFiguresReader(SpaceFn space, BytesFn bytes, QObject* parent = nullptr);

    /// The drive of a file-system folder (the mount point of the file system that holds
    /// it, its links resolved) and the space available to the user there. A virtual
    /// folder is on no drive. Blocks while a network server does not answer.
    static DriveSpace readDriveSpace(const ShellFolder& folder);
    /// The sizes of everything directly in a folder added up: every file counts, hidden
    /// or not, a link as what it leads to; folders count nothing and are not entered.
    /// 0 for a virtual folder or one that can't be read. Blocks like a listing does.
    static qint64 readFolderBytes(const ShellFolder& folder, const std::atomic<bool>& cancelled);

    /// Starts reading both figures of folder; what earlier requests find is dropped.
    /// Each figure arrives as soon as it is read.
    void request(const ShellFolder& folder);
    /// Drops the running request: nothing more arrives from it.
    void cancel();

signals:
    void driveSpaceRead(const ShellFolder& folder, const DriveSpace& space);
    void folderBytesRead(const ShellFolder& folder, qint64 bytes);

private:
    SpaceFn m_space;
    BytesFn m_bytes;
    DetachedTasks m_tasks{this};
    int m_generation = 0;
};
