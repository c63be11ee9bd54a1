#pragma once
// The properties of one or several items, or of a folder: name (renamed from here),
// type, location, size and count of the contents (counted on a thread of its own and
// updated while it counts), dates, owner, group and permissions (changed by the owner,
// for everything inside folders too on request), the target of a link, the default
// application of the type with "更改…". Nothing here waits for the file system: what
// the dialog shows is read on worker threads, and changes are file jobs. Any number of
// these dialogs may be open at once.

#include "shell/detachedtask.h"
#include "shell/iteminfo.h"

#include <QDialog>

class FileJobQueue;
class FolderSizer;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct FolderSize;

class PropertiesDialog : public QDialog {
    Q_OBJECT
public:
    PropertiesDialog(QList<QByteArray> paths, FileJobQueue& queue, QWidget* parent = nullptr);
    ~PropertiesDialog() override;

    const QList<QByteArray>& paths() const { return m_paths; }
    /// Whether the items have been read (the fields are filled).
    bool isRead() const { return m_read; }
    QLineEdit* nameEdit() const { return m_name; }
    QLabel* sizeLabel() const { return m_size; }
    QLabel* contentsLabel() const { return m_contents; }
    QLabel* typeLabel() const { return m_type; }
    QLabel* linkLabel() const { return m_link; }
    QLabel* ownerLabel() const { return m_owner; }
    QComboBox* groupBox() const { return m_group; }
    /// The permission boxes: [who][what], who 0 owner, 1 group, 2 others; what 0 read,
    /// 1 write, 2 execute.
    QCheckBox* permissionBox(int who, int what) const { return m_perm[who][what]; }
    QCheckBox* recursiveBox() const { return m_recursive; }
    QPushButton* applyButton() const { return m_apply; }

    /// Carries out the changes made in the dialog (rename, group, permissions) as jobs.
    void apply();

    /// "1.5 MB（1,572,864 字节）".
    static QString sizeLine(qint64 bytes);

signals:
    void userMessage(const QString& text);
    /// The items were read and the fields filled.
    void read();
    /// The count of the contents ended.
    void counted(const FolderSize& size);

private:
    struct Read {
        QList<ItemInfo> items;
        QList<QPair<uint, QString>> groups;
    };
    void startRead();
    void fill(const Read& data);
    void showSize(const FolderSize& size, bool done);
    quint32 permissionBits() const;

    QList<QByteArray> m_paths;
    FileJobQueue& m_queue;
    DetachedTasks m_tasks{this};
    FolderSizer* m_sizer = nullptr;
    bool m_read = false;
    QList<ItemInfo> m_items;
    quint32 m_shownBits = 0; // the permissions shown when read
    uint m_shownGroup = 0;
    QString m_mimeType;

    QLineEdit* m_name = nullptr;
    QLabel* m_type = nullptr;
    QLabel* m_location = nullptr;
    QLabel* m_size = nullptr;
    QLabel* m_allocated = nullptr;
    QLabel* m_contents = nullptr;
    QLabel* m_link = nullptr;
    QLabel* m_created = nullptr;
    QLabel* m_modified = nullptr;
    QLabel* m_accessed = nullptr;
    QLabel* m_owner = nullptr;
    QComboBox* m_group = nullptr;
    QCheckBox* m_perm[3][3] = {};
    QCheckBox* m_recursive = nullptr;
    QLabel* m_app = nullptr;
    QPushButton* m_changeApp = nullptr;
    QPushButton* m_apply = nullptr;
};
