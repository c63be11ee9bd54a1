#pragma once
// The window that shows the file jobs: one entry per running or queued job with its
// title, a bar, what it is doing, its speed and the time left, and buttons to pause
// and cancel it. A job shows only once it has run for ShowDelayMs, so quick jobs never
// flash a window. A job that finishes completely goes from the list; one that failed,
// partly or wholly, stays with its failures (reason and file) until it is closed, and
// never says "done". The window hides when its list is empty.

#include <QHash>
#include <QPointer>
#include <QWidget>

class FileJob;
class FileJobQueue;
class QVBoxLayout;
class JobEntry;
struct JobResult;

class JobProgressWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int ShowDelayMs = 500;

    explicit JobProgressWindow(FileJobQueue& queue, QWidget* parent = nullptr);
    ~JobProgressWindow() override;

    /// The entry shown for a job; nullptr when it shows none.
    JobEntry* entry(FileJob* job) const { return m_entries.value(job); }
    int entryCount() const { return int(m_entries.size()); }

    /// The title of a job ("正在复制 3 项到“docs”").
    static QString title(const FileJob& job);
    /// What a finished job says about its result; never "done" for a partial failure.
    static QString resultText(const JobResult& result);

private:
    void addJob(FileJob* job);
    void showEntry(FileJob* job);
    void finished(FileJob* job);
    void removeEntry(FileJob* job);
    void updateVisibility();

    FileJobQueue& m_queue;
    QVBoxLayout* m_list = nullptr;
    QHash<FileJob*, JobEntry*> m_entries;
};

/// One job's entry in the window.
class JobEntry : public QWidget {
    Q_OBJECT
public:
    explicit JobEntry(FileJob* job, QWidget* parent = nullptr);

    QString statusText() const;
    QString resultText() const;
    QStringList failures() const;
    class QPushButton* pauseButton() const { return m_pause; }
    class QPushButton* cancelButton() const { return m_cancel; }
    class QPushButton* closeButton() const { return m_close; }
    class QProgressBar* bar() const { return m_bar; }

    /// The status line of a job's progress: bytes and items, speed, time left.
    static QString progressText(const struct JobProgress& progress, bool paused);

signals:
    void closeRequested();

private:
    void update();
    void showResult();

    QPointer<FileJob> m_job;
    class QLabel* m_title = nullptr;
    class QProgressBar* m_bar = nullptr;
    class QLabel* m_status = nullptr;
    class QLabel* m_result = nullptr;
    class QListWidget* m_failures = nullptr;
    class QPushButton* m_pause = nullptr;
    class QPushButton* m_cancel = nullptr;
    class QPushButton* m_close = nullptr;
};
