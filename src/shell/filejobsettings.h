#pragma once
// What file jobs are given instead of reading it from the process: where the home trash
// is, how to find every trash to empty, how finely to report. Tests give their own.

#include "shell/trashfolder.h"

#include <QByteArray>
#include <functional>

struct FileJobSettings {
    /// The home trash ($XDG_DATA_HOME/Trash), for items on its file system.
    QByteArray homeTrash;
    /// Every trash folder of the user, for emptying the trash; called on a worker thread.
    std::function<QList<TrashDir>()> trashDirs;
    /// Bytes copied between two looks at cancel and pause.
    qint64 chunkBytes = 8 << 20;
    /// Progress reaches the user-interface thread at most this often.
    int progressIntervalMs = 100;
    /// A running job that has got nothing done for this long (a hung mount) no longer
    /// holds back the next job for the same file system.
    int stallMs = 3000;
    /// A cancelled job whose worker has got nothing done for this long (it waits on a
    /// file system that does not answer) ends without it, with what the worker recorded
    /// so far; the worker finishes alone whenever the file system answers.
    int cancelWaitMs = 1000;
    /// Files being written have no name until they are complete, where the file system
    /// can make such files; otherwise (and when this is off) a hidden temporary name.
    bool unnamedFiles = true;
    /// Called on the worker thread after each piece of a file is copied, with the bytes
    /// of that file done so far: lets a caller act at a known point (tests).
    std::function<void(const QByteArray& path, qint64 bytesDone)> chunkHook;

    /// The settings of this user's session: $XDG_DATA_HOME/Trash and every mounted trash.
    static FileJobSettings system();
};
