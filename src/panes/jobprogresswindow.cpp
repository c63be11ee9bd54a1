/*
 * Keeps a window that lists the file jobs of the queue it is given. Each job the queue adds passes
 * through addJob. After ShowDelayMs a job still running gets a JobEntry, a finished job with
 * failures gets one at once, and any other finished or destroyed job loses its entry. m_entries
 * maps jobs to entries and is all that updateVisibility checks, so the window shows exactly while
 * it holds one. Each JobEntry follows its job's signals itself, turning from live progress into a
 * result view whose close button also takes a finished job out of the queue.
 */
#include "panes/jobprogresswindow.h"

#include "base/sizetext.h"
#include "base/trace.h"
#include "shell/filejob.h"
#include "shell/filejobqueue.h"
#include "shell/fsname.h"
#include "shell/jobmessages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QLabel* entryLabel(QWidget* parent)
{
    // Plain text, so that file names containing markup characters are shown as they are.
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QString remainingText(qint64 seconds)
{
    // Under a minute the count never drops below 1, so 0 seconds left reads as 1 second. 125 gives
    // 2 minutes 5 seconds, and 3725 gives 1 hour 2 minutes, with the seconds dropped once hours
    // show.
    if (seconds < 60)
        return QStringLiteral("%1 秒").arg(qMax<qint64>(seconds, 1));
    if (seconds < 3600)
        return QStringLiteral("%1 分 %2 秒").arg(seconds / 60).arg(seconds % 60);
    return QStringLiteral("%1 小时 %2 分").arg(seconds / 3600).arg(seconds % 3600 / 60);
}

} // namespace

// ---- the window -------------------------------------------------------------------

JobProgressWindow::JobProgressWindow(FileJobQueue& queue, QWidget* parent)
    : QWidget(parent, Qt::Window), m_queue(queue)
{
    setObjectName(QStringLiteral("JobProgressWindow"));
    setWindowTitle(QStringLiteral("文件操作"));
    auto* outer = new QVBoxLayout(this);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    auto* inner = new QWidget(scroll);
    // Entries go into this column above the stretch added next, which keeps them packed at the top
    // of the scroll area.
    m_list = new QVBoxLayout(inner);
    m_list->addStretch(1);
    scroll->setWidget(inner);
    outer->addWidget(scroll);
    resize(520, 260);
    // Only jobs added after construction are seen here, and each one goes through addJob.
    connect(&m_queue, &FileJobQueue::jobAdded, this, &JobProgressWindow::addJob);
}

JobProgressWindow::~JobProgressWindow() = default;

QString JobProgressWindow::title(const FileJob& job)
{
    const QList<QByteArray>& sources = job.sources();
    // A single source is named in quotes. Several sources are shown as their count, so three
    // sources give " 3 项".
    const QString what = sources.size() == 1
                             ? QStringLiteral("“%1”").arg(jobmessages::shownName(sources.first()))
                             : QStringLiteral(" %1 项").arg(sources.size());
    const QString into = QStringLiteral("“%1”").arg(jobmessages::shownName(job.destination()));
    // Each kind has its own case; the empty string after the switch is reached only for a value
    // outside the enumerators.
    switch (job.kind()) {
    case FileJobKind::Copy:
        return QStringLiteral("复制%1到%2").arg(what, into);
    case FileJobKind::Move:
        return QStringLiteral("移动%1到%2").arg(what, into);
    case FileJobKind::Link:
        return QStringLiteral("在%2中创建%1的链接").arg(what, into);
    case FileJobKind::Trash:
        return QStringLiteral("将%1移到回收站").arg(what);
    case FileJobKind::Delete:
        return QStringLiteral("永久删除%1").arg(what);
    case FileJobKind::Restore:
        return QStringLiteral("还原%1").arg(what);
    case FileJobKind::EmptyTrash:
        return QStringLiteral("清空回收站");
    case FileJobKind::CreateFolder:
    case FileJobKind::CreateFile:
        return QStringLiteral("在%1中新建").arg(what);
    case FileJobKind::Rename:
        return QStringLiteral("重命名%1").arg(what);
    case FileJobKind::ChangeAttributes:
        return QStringLiteral("更改%1的属性").arg(what);
    case FileJobKind::Undo:
        return QStringLiteral("撤销上一操作");
    }
    return QString();
}

QString JobProgressWindow::resultText(const JobResult& result)
{
    // Items done only in part count as failed here too, so a partial failure never reads as
    // complete.
    const qsizetype failed =
        result.count(ItemResult::Outcome::Failed) + result.count(ItemResult::Outcome::Partly);
    switch (result.status) {
    case JobResult::Status::Succeeded:
        return QStringLiteral("已完成。");
    case JobResult::Status::PartlyFailed:
        return QStringLiteral("部分失败：%1 项未能完成，其余已完成。").arg(failed);
    case JobResult::Status::Failed:
        return QStringLiteral("失败：没有完成任何项目。");
    case JobResult::Status::Cancelled:
        return failed ? QStringLiteral("已取消；取消前有 %1 项失败。").arg(failed)
                      : QStringLiteral("已取消；取消前完成的项目保留原样。");
    }
    return QString();
}

void JobProgressWindow::addJob(FileJob* job)
{
    // A rename is one call, and what goes wrong with it is told at once.
    if (job->kind() == FileJobKind::Rename)
        return;
    // Connected before the delay, so a job that fails within ShowDelayMs is still listed by
    // finished().
    connect(job, &FileJob::finished, this, [this, job] { finished(job); });
    // The destroyed job is used here only as a hash key and is never dereferenced.
    connect(job, &QObject::destroyed, this, [this, job] { removeEntry(job); });
    // The QPointer turns null if the job is deleted during the delay. A job that finished by then
    // was already handled by finished().
    QTimer::singleShot(ShowDelayMs, this, [this, job = QPointer<FileJob>(job)] {
        if (job && !job->isFinished())
            showEntry(job);
    });
}

void JobProgressWindow::showEntry(FileJob* job)
{
    // Prevents a second entry when finished() shows a job that is already listed.
    if (m_entries.contains(job))
        return;
    auto* entry = new JobEntry(job, m_list->parentWidget());
    // Inserting before the last layout item keeps the stretch at the bottom.
    m_list->insertWidget(m_list->count() - 1, entry);
    m_entries.insert(job, entry);
    connect(entry, &JobEntry::closeRequested, this, [this, job] {
        removeEntry(job);
        // The job leaves the queue only once it has finished and the queue still holds it; closing
        // an entry never removes a running job.
        if (m_queue.jobs().contains(job) && job->isFinished())
            m_queue.remove(job);
    });
    trace::message(QStringLiteral("Progress shows %1").arg(title(*job)));
    updateVisibility();
}

void JobProgressWindow::finished(FileJob* job)
{
    const JobResult& result = job->result();
    // A cancelled job counts as failed only when some item failed outright; items done in part are
    // not considered in that case.
    const bool failed = result.status == JobResult::Status::PartlyFailed
                        || result.status == JobResult::Status::Failed
                        || (result.status == JobResult::Status::Cancelled
                            && result.count(ItemResult::Outcome::Failed) > 0);
    if (failed)
        showEntry(job); // failures stay listed, however quick the job was
    else
        removeEntry(job);
}

void JobProgressWindow::removeEntry(FileJob* job)
{
    // take() looks the job up and unmaps it in one step, so a second call for the same job (from
    // finished() and then from destroyed) does nothing.
    JobEntry* entry = m_entries.take(job);
    if (!entry)
        return;
    // Hidden at once, because deleteLater frees the widget only when control returns to the event
    // loop.
    entry->hide();
    entry->deleteLater();
    updateVisibility();
}

void JobProgressWindow::updateVisibility()
{
    if (m_entries.isEmpty()) {
        // The trace line is written only when the window actually goes from shown to hidden.
        if (isVisible())
            trace::message(QStringLiteral("Progress hidden"));
        hide();
        return;
    }
    if (!isVisible()) {
        show();
        trace::message(QStringLiteral("Progress shown"));
    }
}

// ---- one job ------------------------------------------------------------------------

JobEntry::JobEntry(FileJob* job, QWidget* parent) : QWidget(parent), m_job(job)
{
    setObjectName(QStringLiteral("JobEntry"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 8);
    auto* top = new QHBoxLayout;
    m_title = entryLabel(this);
    m_title->setText(JobProgressWindow::title(*job));
    m_title->setWordWrap(true);
    top->addWidget(m_title, 1);
    m_pause = new QPushButton(QStringLiteral("暂停(&P)"), this);
    m_pause->setObjectName(QStringLiteral("PauseButton"));
    m_cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    m_cancel->setObjectName(QStringLiteral("CancelButton"));
    m_close = new QPushButton(QStringLiteral("关闭"), this);
    m_close->setObjectName(QStringLiteral("CloseButton"));
    m_close->hide();
    top->addWidget(m_pause);
    top->addWidget(m_cancel);
    top->addWidget(m_close);
    layout->addLayout(top);
    m_bar = new QProgressBar(this);
    // The bar counts in thousandths, so a fraction of 0.25 shows as 250.
    m_bar->setRange(0, 1000);
    layout->addWidget(m_bar);
    m_status = entryLabel(this);
    m_status->setObjectName(QStringLiteral("JobStatus"));
    m_status->setWordWrap(true);
    layout->addWidget(m_status);
    m_result = entryLabel(this);
    m_result->setObjectName(QStringLiteral("JobResult"));
    m_result->setWordWrap(true);
    m_result->hide();
    layout->addWidget(m_result);
    m_failures = new QListWidget(this);
    m_failures->setObjectName(QStringLiteral("JobFailures"));
    m_failures->hide();
    layout->addWidget(m_failures);

    // One button toggles both ways: a paused job resumes, and a job in any other state is asked to
    // pause. The null check covers a job already deleted.
    connect(m_pause, &QPushButton::clicked, this, [this] {
        if (!m_job)
            return;
        if (m_job->state() == FileJob::State::Paused)
            m_job->resume();
        else
            m_job->pause();
    });
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (m_job)
            m_job->cancel();
    });
    connect(m_close, &QPushButton::clicked, this, &JobEntry::closeRequested);
    connect(job, &FileJob::progressChanged, this, &JobEntry::update);
    connect(job, &FileJob::stateChanged, this, &JobEntry::update);
    connect(job, &FileJob::finished, this, &JobEntry::showResult);
    // An entry made by finished() for a job that is already over goes straight to its result view.
    if (job->isFinished())
        showResult();
    else
        update();
}

QString JobEntry::progressText(const JobProgress& p, bool paused)
{
    QStringList parts;
    // Bytes show when either count is positive, so a job whose total is still unknown still shows
    // what it has done.
    if (p.bytesTotal > 0 || p.bytesDone > 0)
        parts << QStringLiteral("%1 / %2").arg(sizeText(p.bytesDone), sizeText(p.bytesTotal));
    if (p.itemsTotal > 0)
        parts << QStringLiteral("%1 / %2 项").arg(p.itemsDone).arg(p.itemsTotal);
    if (paused) {
        parts << QStringLiteral("已暂停");
    } else if (p.counting) {
        parts << QStringLiteral("正在统计…");
    } else if (p.bytesPerSecond > 0) {
        parts << QStringLiteral("%1/秒").arg(sizeText(qint64(p.bytesPerSecond)));
        // Time left is the remaining bytes divided by the speed. With 10 MB total, 5 MB done and 1
        // MB per second it shows about 5 seconds. It is left out when nothing remains, and speed
        // is left out while paused or counting.
        const qint64 left = p.bytesTotal - p.bytesDone;
        if (left > 0)
            parts
                << QStringLiteral("剩余约 %1").arg(remainingText(qint64(left / p.bytesPerSecond)));
    }
    QString text = parts.join(QStringLiteral(" · "));
    if (!p.currentPath.isEmpty())
        text += QStringLiteral("\n正在处理：") + jobmessages::shownName(p.currentPath);
    return text;
}

void JobEntry::update()
{
    // Once the job has finished, showResult owns the labels, and a late progress or state signal
    // must not overwrite them.
    if (!m_job || m_job->isFinished())
        return;
    const JobProgress p = m_job->progress();
    const FileJob::State state = m_job->state();
    if (state == FileJob::State::Queued) {
        m_status->setText(QStringLiteral("排队等待同一磁盘上的其他操作…"));
        // A range of 0 to 0 turns the bar into an indeterminate busy indicator.
        m_bar->setRange(0, 0);
        return;
    }
    if (p.counting && p.bytesTotal == 0 && p.itemsTotal == 0) {
        m_bar->setRange(0, 0);
    } else {
        m_bar->setRange(0, 1000);
        // Bytes decide the fraction when their total is known, otherwise items do. For example, 3
        // of 12 items with no byte total gives 0.25, which is a value of 250. qBound holds a done
        // count past its total at 1000.
        const double part = p.bytesTotal > 0   ? double(p.bytesDone) / double(p.bytesTotal)
                            : p.itemsTotal > 0 ? double(p.itemsDone) / double(p.itemsTotal)
                                               : 0.0;
        m_bar->setValue(int(qBound(0.0, part, 1.0) * 1000));
    }
    m_pause->setText(state == FileJob::State::Paused ? QStringLiteral("继续(&P)")
                                                     : QStringLiteral("暂停(&P)"));
    m_status->setText(state == FileJob::State::Asking
                          ? QStringLiteral("等待回答：目标已存在同名项目")
                          : progressText(p, state == FileJob::State::Paused));
}

void JobEntry::showResult()
{
    if (!m_job)
        return;
    const JobResult& result = m_job->result();
    m_pause->hide();
    m_cancel->hide();
    m_close->show();
    m_bar->setRange(0, 1000);
    // Only a complete success fills the bar; any other outcome leaves it where it stopped.
    m_bar->setValue(result.status == JobResult::Status::Succeeded ? 1000 : m_bar->value());
    m_status->hide();
    m_result->setText(JobProgressWindow::resultText(result));
    m_result->show();
    m_failures->clear();
    // The list takes failed items, and items not done that carry a message for a reason other than
    // cancelling. Since those always have a message, the text built from kind, problem, source and
    // error is used only for failed items without one.
    for (const ItemResult& item : result.items)
        if (item.outcome == ItemResult::Outcome::Failed
            || (item.outcome == ItemResult::Outcome::NotDone && !item.message.isEmpty()
                && item.problem != Problem::Cancelled))
            m_failures->addItem(item.message.isEmpty() ? jobmessages::text(
                                    m_job->kind(), item.problem, item.source, item.error)
                                                       : item.message);
    m_failures->setVisible(m_failures->count() > 0);
}

QString JobEntry::statusText() const
{
    return m_status->text();
}

QString JobEntry::resultText() const
{
    // Empty until the job has finished and the result label is shown.
    return m_result->isHidden() ? QString() : m_result->text();
}

QStringList JobEntry::failures() const
{
    QStringList texts;
    for (int i = 0; i < m_failures->count(); ++i)
        texts << m_failures->item(i)->text();
    return texts;
}
