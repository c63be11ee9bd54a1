/*
 * Turns typed text into a folder path, reads that folder's sub-folder names through a reader run
 * as a detached task, and sorts them in natural order. Each request first drops the earlier tasks
 * and raises a generation counter; cancel() raises it too. deliver passes on only results whose
 * generation is still current, so only the latest request's completions are emitted. The reader
 * can be replaced through the second constructor.
 */
#include "shell/foldercompletion.h"

#include "shell/fsname.h"
#include "shell/naturalcollator.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The static readSubFolders serves as the default reader.
FolderCompletion::FolderCompletion(QObject* parent)
    : FolderCompletion(&FolderCompletion::readSubFolders, parent)
{}

FolderCompletion::FolderCompletion(Reader reader, QObject* parent)
    : QObject(parent), m_reader(std::move(reader))
{}

// Examples: "/usr/lo" gives "/usr/", "~/Doc" gives "~/", and "docs/a" gives empty.
QString FolderCompletion::folderPart(const QString& typed)
{
    if (!typed.startsWith(QLatin1Char('/')) && !typed.startsWith(QLatin1String("~/")))
        return {};
    return typed.left(typed.lastIndexOf(QLatin1Char('/')) + 1);
}

QByteArray FolderCompletion::folderPath(const QString& folderPart)
{
    // mid(1) keeps the slash, so "~/Music/" with home /home/u becomes "/home/u/Music/".
    if (folderPart.startsWith(QLatin1String("~/")))
        return QFile::encodeName(QDir::homePath()) + fsname::encode(folderPart.mid(1));
    return fsname::encode(folderPart);
}

QList<QByteArray> FolderCompletion::readSubFolders(const QByteArray& path,
                                                   const std::atomic<bool>& cancelled)
{
    QList<QByteArray> names;
    // O_DIRECTORY makes a non-folder fail here, giving an empty list; the descriptor is also the
    // base for fstatat below.
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return names;
    // Once fdopendir succeeds, the stream owns fd and closedir closes it; only on failure is fd
    // closed by hand.
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return names;
    }
    while (!cancelled) {
        const dirent* entry = ::readdir(dir);
        if (!entry)
            break;
        const char* n = entry->d_name;
        // Only "." and ".." are skipped; other dot names (hidden folders) are kept.
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
            continue;
        bool folder = entry->d_type == DT_DIR;
        // A link, or a file system that doesn't tell types in its entries: the entry
        // itself says what it is (a link to a folder completes like a folder).
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat st;
            // Flag 0 follows links, so a broken link or a failed stat counts as not a folder.
            folder = ::fstatat(fd, n, &st, 0) == 0 && S_ISDIR(st.st_mode);
        }
        if (folder)
            names.append(QByteArray(n));
    }
    ::closedir(dir);
    return names;
}

QStringList FolderCompletion::completions(const QString& folderPart, const QList<QByteArray>& names)
{
    // Each sort key is computed once per name, not once per comparison.
    struct Entry {
        QByteArray key;
        const QByteArray* name;
    };
    QList<Entry> entries;
    entries.reserve(names.size());
    for (const QByteArray& name : names)
        entries.append({naturalcollator::sortKey(fsname::displayBytes(name)), &name});
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        const int r = naturalcollator::compareKeys(a.key, b.key);
        // Names whose natural keys are equal fall back to raw byte order, so the result does not
        // depend on the order the folder gave them.
        return r != 0 ? r < 0 : *a.name < *b.name;
    });
    QStringList result;
    result.reserve(entries.size());
    for (const Entry& e : entries)
        result.append(folderPart + fsname::decode(*e.name));
    return result;
}

void FolderCompletion::request(const QString& folderPart)
{
    m_tasks.dropAll();
    const int generation = ++m_generation;
    m_folder = folderPart;
    const QByteArray path = folderPath(folderPart);
    m_tasks.start(
        [reader = m_reader, path, folderPart](const std::atomic<bool>& cancelled) {
            const QList<QByteArray> names = reader(path, cancelled);
            // A cancelled reading skips the sort and returns nothing.
            return cancelled ? QStringList() : completions(folderPart, names);
        },
        [this, generation, folderPart](QStringList found) {
            deliver(generation, folderPart, found);
        });
}

void FolderCompletion::cancel()
{
    m_tasks.dropAll();
    // Any result already on its way now fails the generation check in deliver.
    ++m_generation;
    m_folder.clear();
}

void FolderCompletion::deliver(int generation, const QString& folderPart,
                               const QStringList& completions)
{
    if (generation != m_generation)
        return; // a newer request, or a cancel, came after this one was posted
    emit completionsReady(folderPart, completions);
}
