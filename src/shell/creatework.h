#pragma once
// Making new items and renaming, on a job's worker thread: a new folder or file under
// a free name in the spirit of "新建文件夹" ("新建文件夹 (2)", ...), a file from a
// template written whole before it gets its name, a rename that never replaces.

#include "shell/filejob.h"

class CreateWork : public JobWork {
public:
    enum class What { Folder, File };
    /// name is the wished name; templatePath, for a file, the template whose bytes it gets.
    CreateWork(What what, QByteArray folder, QByteArray name, QByteArray templatePath = {})
        : m_what(what), m_folder(std::move(folder)), m_name(std::move(name)),
          m_template(std::move(templatePath))
    {}
    void run(JobContext& context) override;

private:
    int writeTemplate(int fd) const;

    What m_what;
    QByteArray m_folder;
    QByteArray m_name;
    QByteArray m_template;
};

class RenameWork : public JobWork {
public:
    RenameWork(QByteArray folder, QByteArray oldName, QString newName)
        : m_folder(std::move(folder)), m_oldName(std::move(oldName)), m_newName(std::move(newName))
    {}
    void run(JobContext& context) override;

private:
    QByteArray m_folder;
    QByteArray m_oldName;
    QString m_newName;
};
