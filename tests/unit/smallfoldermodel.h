/*
 * Builds an in-memory model that stands in for a listed folder, so tests need no real files.
 * makeFolderModel first labels every column and tags its header with a ColumnKind under
 * ColumnKindRole. It then turns each SmallItem into one row: the name cell carries the FolderRole
 * data that views and proxies read, and each other cell carries display text plus a
 * FolderRole::Sort value. A negative size marks a folder everywhere in the row.
 */
#pragma once
// A folder model for tests of views, grouping and sorting: a QStandardItemModel that
// speaks the roles of folderroles.h, with the five columns of a file-system folder.

#include "shell/folderroles.h"

#include <QDateTime>
#include <QIcon>
#include <QStandardItemModel>

struct SmallItem {
    SmallItem(QString name, qint64 size, QDateTime modified, QString type, QString path = {},
              QString mime = {})
        : name(std::move(name)), size(size), modified(std::move(modified)), type(std::move(type)),
          path(std::move(path)), mime(std::move(mime))
    {
    }
    QString name;
    // Any negative value, not only -1, is taken as a folder by makeFolderModel.
    qint64 size = 0; ///< -1 for a folder
    QDateTime modified;
    QString type;
    QString path; ///< parsing name; empty gives "/tmp/<name>"
    // Ignored for folders, which get inode/directory instead.
    QString mime;
};

// The model gets parent as its QObject parent, so with the default null parent the caller must
// delete it.
inline QStandardItemModel* makeFolderModel(const QList<SmallItem>& items, QObject* parent = nullptr)
{
    auto* model = new QStandardItemModel(0, FolderColumn::Count, parent);
    const QStringList titles{QStringLiteral("名称"), QStringLiteral("大小"),
                             QStringLiteral("修改时间"), QStringLiteral("类型"),
                             QStringLiteral("属性")};
    // Indexed by c alongside titles, so both need one entry for each column up to
    // FolderColumn::Count.
    const ColumnKind kinds[] = {ColumnKind::Name, ColumnKind::Size, ColumnKind::Date,
                                ColumnKind::Text, ColumnKind::Text};
    for (int c = 0; c < FolderColumn::Count; ++c) {
        model->setHeaderData(c, Qt::Horizontal, titles[c]);
        model->setHeaderData(c, Qt::Horizontal, int(kinds[c]), ColumnKindRole);
    }
    for (const SmallItem& it : items) {
        const bool folder = it.size < 0;
        QList<QStandardItem*> row;
        auto* name = new QStandardItem(it.name);
        name->setData(it.name, FolderRole::Sort);
        // For example, name "a.txt" with no path gives "/tmp/a.txt".
        name->setData(it.path.isEmpty() ? QStringLiteral("/tmp/") + it.name : it.path,
                      FolderRole::ParsingName);
        name->setData(folder, FolderRole::IsFolder);
        name->setData(it.size, FolderRole::Size);
        name->setData(it.modified, FolderRole::Modified);
        name->setData(folder ? QStringLiteral("inode/directory") : it.mime, FolderRole::MimeType);
        name->setEditable(true);
        row << name;
        // Sizes round up to whole KB: 1 and 1024 bytes both give "1 KB", 1025 gives "2 KB", 0
        // gives "0 KB". Folders show nothing.
        auto* size = new QStandardItem(
            folder ? QString() : QStringLiteral("%1 KB").arg((it.size + 1023) / 1024));
        // Sort keeps the raw byte count, so rows order by number rather than by the KB text.
        size->setData(it.size, FolderRole::Sort);
        row << size;
        auto* date = new QStandardItem(it.modified.toString(QStringLiteral("yyyy-MM-dd hh:mm")));
        date->setData(it.modified, FolderRole::Sort);
        row << date;
        auto* type = new QStandardItem(it.type);
        type->setData(it.type, FolderRole::Sort);
        row << type;
        row << new QStandardItem(QString());
        // Only the name cell stays editable.
        for (int c = 1; c < row.size(); ++c)
            row[c]->setEditable(false);
        model->appendRow(row);
    }
    return model;
}
