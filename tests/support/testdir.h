#pragma once
// A temporary folder for a test, removed with everything in it when the test is done,
// whatever the names inside: QTemporaryDir removes through QString paths, and a name
// that is not UTF-8 does not survive the trip, so such a folder stayed behind. This
// one walks the tree by bytes, never follows a link, and makes a folder that was made
// unreadable or unwritable for a test readable and writable again to empty it.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

class TestDir {
public:
    TestDir()
    {
        const QString name = QCoreApplication::applicationName();
        QByteArray pattern = QFile::encodeName(QDir::tempPath() + QLatin1Char('/')
                                               + (name.isEmpty() ? QStringLiteral("test") : name)
                                               + QLatin1String("-XXXXXX"));
        if (::mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~TestDir()
    {
        if (!m_path.isEmpty())
            removeTree(AT_FDCWD, m_path);
    }
    TestDir(const TestDir&) = delete;
    TestDir& operator=(const TestDir&) = delete;

    bool isValid() const { return !m_path.isEmpty(); }
    QString path() const { return QFile::decodeName(m_path); }
    QString filePath(const QString& name) const { return path() + QLatin1Char('/') + name; }

private:
    // Removes name in dir with everything in it; best effort, as a destructor must be.
    static void removeTree(int dir, const QByteArray& name)
    {
        if (::unlinkat(dir, name.constData(), 0) == 0)
            return;
        struct stat st;
        if (::fstatat(dir, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode))
            return;
        ::fchmodat(dir, name.constData(), 0700, 0);
        const int fd =
            ::openat(dir, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) {
            if (DIR* d = ::fdopendir(fd)) {
                QList<QByteArray> names;
                while (const dirent* e = ::readdir(d)) {
                    const QByteArray entry(e->d_name);
                    if (entry != "." && entry != "..")
                        names.append(entry);
                }
                for (const QByteArray& entry : std::as_const(names))
                    removeTree(::dirfd(d), entry);
                ::closedir(d); // closes fd
            } else {
                ::close(fd);
            }
        }
        ::unlinkat(dir, name.constData(), AT_REMOVEDIR);
    }

    QByteArray m_path;
};
