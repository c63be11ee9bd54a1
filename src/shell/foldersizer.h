#pragma once
// Adds up the size and count of items and everything in their folders, on a thread of
// its own, for the properties of a selection or folder: updated() comes every 100 ms
// while it counts, finished() at the end. Links are counted as links, never followed;
// a file with several names counts once; other file systems mounted inside are not
// gone into (a dead network mount would hold the count). Restarting or destroying the
// sizer drops the running count without waiting for it.

#include "shell/detachedtask.h"

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QObject>

struct FolderSize {
    qint64 bytes = 0;      ///< the sizes of the files (and links)
    qint64 allocated = 0;  ///< the space they take on disk
    qint64 files = 0;      ///< files, links and other items that are not folders
    qint64 folders = 0;    ///< folders inside (the given folders themselves not counted)
    qint64 unreadable = 0; ///< folders that could not be read
};
Q_DECLARE_METATYPE(FolderSize)

class FolderSizer : public QObject {
    Q_OBJECT
public:
    explicit FolderSizer(QObject* parent = nullptr);
    ~FolderSizer() override;

    /// Drops a running count and counts these absolute paths.
    void start(const QList<QByteArray>& paths);
    void cancel();
    bool isRunning() const { return m_running; }
    /// How often updated() comes while counting (100 ms unless set).
    void setUpdateInterval(int ms) { m_intervalMs = ms; }
    const FolderSize& size() const { return m_size; }

    /// Counts in the calling thread; report gets the counts so far every intervalMs and
    /// may stop the count by returning false.
    static FolderSize count(const QList<QByteArray>& paths,
                            const std::function<bool(const FolderSize&)>& report,
                            int intervalMs = 100);

signals:
    void updated(const FolderSize& size);
    void finished(const FolderSize& size);

private:
    DetachedTasks m_tasks{this};
    quint64 m_generation = 0;
    FolderSize m_size;
    bool m_running = false;
    int m_intervalMs = 100;
};
