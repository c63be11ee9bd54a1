#pragma once
// The question a file job asks when a target name exists: both items with their size
// and date, and what to do (replace or merge, skip, keep both, cancel the job), for
// this item or, with "apply to all", for every later conflict of the kind in the job.
// It does not block: the answer goes to the job when a button is pressed, and a job
// that ends meanwhile closes the question.

#include "shell/filejobtypes.h"

#include <QDialog>
#include <QPointer>

class FileJob;
class QCheckBox;
class QPushButton;

class ConflictDialog : public QDialog {
    Q_OBJECT
public:
    ConflictDialog(FileJob* job, const FileConflict& conflict, QWidget* parent = nullptr);

    QPushButton* replaceButton() const { return m_replace; }
    QPushButton* skipButton() const { return m_skip; }
    QPushButton* keepBothButton() const { return m_keepBoth; }
    QPushButton* cancelButton() const { return m_cancel; }
    QCheckBox* applyToAllBox() const { return m_forAll; }

    /// The text of a size and date line ("12.0 KB，2024/5/1 10:00").
    static QString describe(qint64 size, const QDateTime& modified);

    /// Escape and the window's close button cancel the job, as "取消操作" does.
    void reject() override;

private:
    void give(ConflictAction action);

    QPointer<FileJob> m_job;
    FileConflict m_conflict;
    QPushButton* m_replace = nullptr;
    QPushButton* m_skip = nullptr;
    QPushButton* m_keepBoth = nullptr;
    QPushButton* m_cancel = nullptr;
    QCheckBox* m_forAll = nullptr;
};
