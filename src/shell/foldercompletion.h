#pragma once
// Completes typed paths with folder names. The folder part of a typed text (up to and
// including its last '/') is read on a thread of its own, since a folder on a dead
// network mount or a slow disk would otherwise hold the user-interface thread; a newer
// folder part drops the older reading, and one that hangs holds only its own thread.

#include "shell/detachedtask.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

class FolderCompletion : public QObject {
    Q_OBJECT
public:
    /// Reads the names of a folder's sub-folders; the flag asks it to stop early.
    using Reader = std::function<QList<QByteArray>(const QByteArray& path,
                                                   const std::atomic<bool>& cancelled)>;

    explicit FolderCompletion(QObject* parent = nullptr);
    /// With a reader of its own (tests use one that hangs).
    explicit FolderCompletion(Reader reader, QObject* parent = nullptr);

    /// The folder part of a typed text: up to and including its last '/', for an
    /// absolute path or one under "~/"; empty for anything else.
    static QString folderPart(const QString& typed);
    /// The path of the folder a folder part names, as bytes: "~/" stands for the home
    /// folder, a name that is not UTF-8 keeps its bytes.
    static QByteArray folderPath(const QString& folderPart);
    /// The names of a folder's sub-folders, links to folders and hidden ones included,
    /// in the order the folder gives them. A folder that can't be read has none.
    static QList<QByteArray> readSubFolders(const QByteArray& path,
                                            const std::atomic<bool>& cancelled);
    /// The folder part followed by each name, in the natural order of the names shown.
    static QStringList completions(const QString& folderPart, const QList<QByteArray>& names);

    /// Starts reading the folder that folderPart names; what earlier requests find is
    /// dropped.
    void request(const QString& folderPart);
    /// Drops the running request: nothing more arrives from it.
    void cancel();
    /// The folder part last requested; empty after cancel().
    QString requestedFolder() const { return m_folder; }

signals:
    /// The completions of the folder part last requested.
    void completionsReady(const QString& folderPart, const QStringList& completions);

private:
    void deliver(int generation, const QString& folderPart, const QStringList& completions);

    Reader m_reader;
    DetachedTasks m_tasks{this};
    int m_generation = 0;
    QString m_folder;
};
