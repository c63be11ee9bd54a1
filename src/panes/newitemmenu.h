#pragma once
// The menu of new items ("VirtualShellNewMenu"), opened by a middle click on empty space
// of a pane: a folder, an empty file, and one entry per file of the user's templates
// folder, with the template's name and its type's icon. The menu only offers them; the
// one who opens it makes the chosen item (a file job) in the folder it names.
//
// The templates folder is read on a thread of its own when the menu is made and each time
// it opens (a home on a network mount may hang); its entries follow once read.

#include "shell/detachedtask.h"

#include <QByteArray>
#include <QList>
#include <QMenu>
#include <QString>

class NewItemMenu : public QMenu {
    Q_OBJECT
public:
    /// One entry of the menu.
    struct Entry {
        enum class Kind { Folder, EmptyFile, Template };
        Kind kind = Kind::Folder;
        QString caption;
        /// The wished name of the new item (file-system bytes); a free name of its
        /// series is taken when it exists.
        QByteArray name;
        /// For a template, the file whose bytes the new file gets.
        QByteArray templatePath;
        /// The icon, by its type for a template ("application-vnd.oasis..."), and the
        /// icon of its kind of type when the theme lacks that one ("x-office-document").
        QString iconName;
        QString genericIconName;
    };

    /// templatesFolder is the folder whose files are offered; empty for none.
    explicit NewItemMenu(const QString& templatesFolder, QWidget* parent = nullptr);
    ~NewItemMenu() override;

    /// The user's templates folder (XDG_TEMPLATES_DIR); empty when the user has none,
    /// which the desktop says by naming the home folder itself.
    static QString userTemplatesFolder();

    QString templatesFolder() const { return m_templatesFolder; }
    /// The entries offered now, in menu order.
    const QList<Entry>& entries() const { return m_entries; }
    /// Reads the templates folder again; the entries follow when it has been read.
    void reloadTemplates();

    /// The templates of a folder, sorted as a person reads them: its files, hidden
    /// ones and folders left out, links followed. Touches the file system.
    static QList<Entry> readTemplates(const QString& folder);

signals:
    /// An entry was chosen.
    void chosen(const NewItemMenu::Entry& entry);
    /// The templates were read and the entries rebuilt.
    void templatesRead();

private:
    void rebuild(const QList<Entry>& templates);

    QString m_templatesFolder;
    QList<Entry> m_entries;
    int m_generation = 0;
    DetachedTasks m_tasks{this};
};
