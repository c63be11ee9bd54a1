#pragma once
// A temporary folder with real files, and a small model of it that follows the folder
// model's roles, for the pane tests.

#include "shell/folderroles.h"
#include "shell/fsname.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <cstdio>
#include <dirent.h>
#include <sys/stat.h>

class FolderFixture {
public:
    FolderFixture() { QDir(m_dir.path()).mkpath(QStringLiteral(".")); }

    QString path() const { return m_dir.path(); }
    QByteArray pathBytes() const { return QFile::encodeName(m_dir.path()); }

    void addFile(const QByteArray& name, const QByteArray& content = "x")
    {
        // Names that are not UTF-8 need the bytes themselves.
        FILE* file = std::fopen((pathBytes() + '/' + name).constData(), "wb");
        std::fwrite(content.constData(), 1, content.size(), file);
        std::fclose(file);
    }
    void addFolder(const QByteArray& name) { ::mkdir((pathBytes() + '/' + name).constData(), 0755); }
    bool exists(const QByteArray& name) const
    {
        struct stat st;
        return ::lstat((pathBytes() + '/' + name).constData(), &st) == 0;
    }

    /// A model of the folder's entries as they are now, one row per entry.
    QStandardItemModel* makeModel(QObject* parent, const QByteArray& sub = {}) const
    {
        auto* model = new QStandardItemModel(0, FolderColumn::Count, parent);
        model->setHorizontalHeaderLabels({QStringLiteral("名称"), QStringLiteral("大小"), QStringLiteral("修改时间"),
                                          QStringLiteral("类型"), QStringLiteral("属性")});
        fill(model, sub);
        return model;
    }

    void fill(QStandardItemModel* model, const QByteArray& sub = {}) const
    {
        model->removeRows(0, model->rowCount());
        const QByteArray folder = sub.isEmpty() ? pathBytes() : pathBytes() + '/' + sub;
        DIR* dir = ::opendir(folder.constData());
        while (dirent* entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (name == "." || name == "..")
                continue;
            model->appendRow(row(sub.isEmpty() ? name : sub + '/' + name));
        }
        ::closedir(dir);
    }

    /// The row of an entry, named by its path below the fixture's folder.
    QList<QStandardItem*> row(const QByteArray& relativePath) const
    {
        struct stat st;
        ::lstat((pathBytes() + '/' + relativePath).constData(), &st);
        const bool folder = S_ISDIR(st.st_mode);
        const QByteArray name = relativePath.mid(relativePath.lastIndexOf('/') + 1);
        const QString text = fsname::decode(name);
        auto* item = new QStandardItem(fsname::display(text));
        item->setData(text, Qt::EditRole);
        item->setData(fsname::display(text), Qt::DisplayRole);
        item->setData(text, FolderRole::Sort);
        item->setData(fsname::decode(pathBytes() + '/' + relativePath), FolderRole::ParsingName);
        item->setData(name, FolderRole::NameBytes);
        item->setData(folder, FolderRole::IsFolder);
        item->setData(name.startsWith('.'), FolderRole::IsHidden);
        item->setEditable(true);
        QList<QStandardItem*> cells{item};
        for (int column = 1; column < FolderColumn::Count; ++column) {
            auto* cell = new QStandardItem(column == FolderColumn::Size ? QString::number(st.st_size) : QString());
            cell->setEditable(false);
            cells << cell;
        }
        return cells;
    }

private:
    QTemporaryDir m_dir;
};
