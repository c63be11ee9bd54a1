#pragma once
// A temporary folder with real files for the pane tests. Names are bytes, so that
// names that are not UTF-8 can be made too.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/stat.h>

class FolderFixture {
public:
    QString path() const { return m_dir.path(); }
    QByteArray pathBytes() const { return QFile::encodeName(m_dir.path()); }
    /// The full path of an entry as a pane names it.
    QString itemPath(const char* name) const
    {
        return path() + QLatin1Char('/') + QString::fromUtf8(name);
    }

    void addFile(const QByteArray& name, const QByteArray& content = "x") const
    {
        FILE* file = std::fopen((pathBytes() + '/' + name).constData(), "wb");
        std::fwrite(content.constData(), 1, content.size(), file);
        std::fclose(file);
    }
    void addFolder(const QByteArray& name) const
    {
        ::mkdir((pathBytes() + '/' + name).constData(), 0755);
    }
    void remove(const QByteArray& name) const { ::remove((pathBytes() + '/' + name).constData()); }
    bool exists(const QByteArray& name) const
    {
        struct stat st;
        return ::lstat((pathBytes() + '/' + name).constData(), &st) == 0;
    }

private:
    QTemporaryDir m_dir;
};
