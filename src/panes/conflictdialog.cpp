/*
 * Shows one name conflict of a file job in a dialog that does not block, and hands the chosen
 * action back to the job. The constructor lays out the conflict message, the size and date of both
 * items, the name a kept copy would get and the apply-to-all box. It then connects each button to
 * give, the only place an answer reaches the job. Because of WA_DeleteOnClose, closing deletes the
 * dialog. It also closes by itself once the job leaves the asking state or is destroyed.
 */
#include "panes/conflictdialog.h"

#include "base/sizetext.h"
#include "base/trace.h"
#include "shell/filejob.h"
#include "shell/fsname.h"
#include "shell/jobmessages.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Plain text format shows names containing angle brackets or entities literally instead of reading
// them as rich text.
QLabel* conflictLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setWordWrap(true);
    return label;
}

// Returns the display form of the folder part of a byte path, for example "/home/u/x.txt" gives
// "/home/u". A path whose only slash is the first, such as "/a", or that has no slash at all,
// gives "/".
QString conflictFolderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return fsname::displayBytes(slash > 0 ? path.left(slash) : QByteArray("/"));
}

} // namespace

// A negative size marks a folder, which shows a word instead of a byte count. The date part is
// added only for a valid time, converted to local time and written in the system locale's short
// format. The parts are joined with a full-width comma.
QString ConflictDialog::describe(qint64 size, const QDateTime& modified)
{
    QStringList parts;
    parts << (size < 0 ? QStringLiteral("文件夹") : sizeText(size));
    if (modified.isValid())
        parts << QStringLiteral("修改于 ")
                     + QLocale::system().toString(modified.toLocalTime(), QLocale::ShortFormat);
    return parts.join(QStringLiteral("，"));
}

ConflictDialog::ConflictDialog(FileJob* job, const FileConflict& conflict, QWidget* parent)
    : QDialog(parent), m_job(job), m_conflict(conflict)
{
    setObjectName(QStringLiteral("ConflictDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("文件冲突"));
    const QString name = jobmessages::shownName(conflict.target);
    const bool folders = conflict.kind == FileConflict::Kind::Folder;
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(conflictLabel(folders ? QStringLiteral("“%1”中已有名为“%2”的文件夹。")
                                                  .arg(conflictFolderOf(conflict.target), name)
                                            : QStringLiteral("“%1”中已有名为“%2”的项目。")
                                                  .arg(conflictFolderOf(conflict.target), name),
                                    this));
    auto* form = new QFormLayout;
    QLabel* existing = conflictLabel(describe(conflict.targetSize, conflict.targetModified), this);
    existing->setObjectName(QStringLiteral("TargetDetails"));
    QLabel* incoming = conflictLabel(describe(conflict.sourceSize, conflict.sourceModified), this);
    incoming->setObjectName(QStringLiteral("SourceDetails"));
    form->addRow(QStringLiteral("已有的项目："), existing);
    form->addRow(QStringLiteral("新的项目（来自“%1”）：").arg(conflictFolderOf(conflict.source)),
                 incoming);
    // QFormLayout makes its own labels for rows given as strings. Setting them to plain text keeps
    // a source folder name in the second row's caption from being read as markup.
    for (int row = 0; row < form->rowCount(); ++row)
        if (auto* label =
                qobject_cast<QLabel*>(form->itemAt(row, QFormLayout::LabelRole)->widget()))
            label->setTextFormat(Qt::PlainText);
    layout->addLayout(form);
    // An empty keep-both name leaves out the line telling what the kept copy will be called.
    if (!conflict.keepBothName.isEmpty()) {
        QLabel* keep = conflictLabel(QStringLiteral("“保留两者”时新的项目名为“%1”。")
                                         .arg(fsname::displayBytes(conflict.keepBothName)),
                                     this);
        keep->setObjectName(QStringLiteral("KeepBothName"));
        layout->addWidget(keep);
    }
    m_forAll = new QCheckBox(QStringLiteral("对以后的冲突都这样处理(&A)"), this);
    layout->addWidget(m_forAll);

    auto* buttons = new QDialogButtonBox(this);
    // For folder conflicts the first button means merge, both in its caption and in the action
    // sent by the connection below.
    const QString replaceText = folders ? QStringLiteral("合并(&M)") : QStringLiteral("替换(&R)");
    // For a mismatch the replace button is still created, so replaceButton() and the connection
    // below always have a button. It is kept out of the button box and hidden.
    if (conflict.kind == FileConflict::Kind::Mismatch) {
        // A file cannot replace a folder, nor the other way round.
        m_replace = new QPushButton(replaceText, this);
        m_replace->hide();
    } else {
        m_replace = buttons->addButton(replaceText, QDialogButtonBox::AcceptRole);
    }
    m_replace->setObjectName(QStringLiteral("ReplaceButton"));
    m_skip = buttons->addButton(QStringLiteral("跳过(&S)"), QDialogButtonBox::AcceptRole);
    m_skip->setObjectName(QStringLiteral("SkipButton"));
    m_keepBoth = buttons->addButton(QStringLiteral("保留两者(&K)"), QDialogButtonBox::AcceptRole);
    m_keepBoth->setObjectName(QStringLiteral("KeepBothButton"));
    m_cancel = buttons->addButton(QStringLiteral("取消操作"), QDialogButtonBox::RejectRole);
    m_cancel->setObjectName(QStringLiteral("CancelButton"));
    // Skip is the default button, so pressing Enter without choosing skips the item instead of
    // overwriting it.
    m_skip->setDefault(true);
    layout->addWidget(buttons);
    connect(m_replace, &QPushButton::clicked, this,
            [this, folders] { give(folders ? ConflictAction::Merge : ConflictAction::Replace); });
    connect(m_skip, &QPushButton::clicked, this, [this] { give(ConflictAction::Skip); });
    connect(m_keepBoth, &QPushButton::clicked, this, [this] { give(ConflictAction::KeepBoth); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { give(ConflictAction::Cancel); });
    // Without a job the buttons only close the dialog, since give finds no job to answer.
    if (job) {
        // A job that is cancelled or ends while asking needs no answer any more.
        connect(job, &FileJob::stateChanged, this, [this](FileJob::State state) {
            if (state != FileJob::State::Asking)
                close();
        });
        // m_job is a QPointer, so it is already null by the time a destroyed job closes the dialog
        // here.
        connect(job, &QObject::destroyed, this, &QWidget::close);
    }
    trace::message(
        QStringLiteral("Conflict asked [%1]").arg(fsname::displayBytes(conflict.target)));
}

// Reads the apply-to-all box and detaches from the job before answering it. A second call finds
// m_job null and only closes.
void ConflictDialog::give(ConflictAction action)
{
    ConflictAnswer answer;
    answer.action = action;
    answer.applyToAll = m_forAll->isChecked();
    FileJob* job = m_job;
    m_job = nullptr; // the state change the answer brings must not close twice
    // Hidden first, because QDialog's close event calls reject() on a visible dialog, and reject
    // here would run give again with Cancel.
    hide();
    if (job) {
        trace::message(QStringLiteral("Conflict answered %1").arg(int(action)));
        job->answer(answer);
    }
    close();
}

// Every way of dismissing the dialog ends in give, so the job is never left waiting for an answer
// that cannot come.
void ConflictDialog::reject()
{
    give(ConflictAction::Cancel);
}
