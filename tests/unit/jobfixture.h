#pragma once
// What the file-job tests share: files made and read back as bytes, a description of a
// whole tree to compare before and after, small file systems mounted in the test's own
// mount namespace, a queue whose home trash is in the test's folder, and a conflict
// handler that answers from a script.

#include "shell/filejob.h"
#include "shell/filejobqueue.h"

#include <QCryptographicHash>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace jobtest {

inline void makeFile(const QByteArray& path, const QByteArray& content, mode_t mode = 0644)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    QVERIFY2(fd >= 0, path.constData());
    QCOMPARE(::write(fd, content.constData(), size_t(content.size())), ssize_t(content.size()));
    ::fchmod(fd, mode);
    ::close(fd);
}

inline QByteArray readFile(const QByteArray& path)
{
    // By bytes: QFile can't name every byte of a name that is not UTF-8.
    QByteArray data;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    char buffer[65536];
    for (ssize_t n; fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        data.append(buffer, n);
    if (fd >= 0)
        ::close(fd);
    return data;
}

inline void makeDir(const QByteArray& path, mode_t mode = 0755)
{
    QVERIFY2(::mkdir(path.constData(), mode) == 0 || errno == EEXIST, path.constData());
    ::chmod(path.constData(), mode);
}

inline bool exists(const QByteArray& path)
{
    struct stat st;
    return ::lstat(path.constData(), &st) == 0;
}

inline struct stat statOf(const QByteArray& path)
{
    struct stat st = {};
    ::lstat(path.constData(), &st);
    return st;
}

/// A sparse file of size bytes with a little data at each offset.
inline void makeSparse(const QByteArray& path, qint64 size, const QList<qint64>& dataAt)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    QVERIFY(fd >= 0);
    QVERIFY(::ftruncate(fd, size) == 0);
    for (qint64 at : dataAt)
        QCOMPARE(::pwrite(fd, "data", 4, at), ssize_t(4));
    ::close(fd);
}

/// One line per item under root: relative path, type, permissions, size, and the
/// content's hash or the link's target. Names are kept as bytes.
inline QByteArray describe(const QByteArray& root, bool withTimes = false)
{
    QList<QByteArray> lines;
    std::function<void(const QByteArray&, const QByteArray&)> walk = [&](const QByteArray& path,
                                                                         const QByteArray& rel) {
        struct stat st;
        if (::lstat(path.constData(), &st) != 0)
            return;
        QByteArray line = rel + ' ' + QByteArray::number(st.st_mode, 8);
        if (withTimes)
            line += " t" + QByteArray::number(qint64(st.st_mtim.tv_sec)) + '.'
                    + QByteArray::number(qint64(st.st_mtim.tv_nsec));
        if (S_ISREG(st.st_mode)) {
            line += ' ' + QByteArray::number(qint64(st.st_size)) + ' '
                    + QCryptographicHash::hash(readFile(path), QCryptographicHash::Md5).toHex();
        } else if (S_ISLNK(st.st_mode)) {
            char target[4096];
            const ssize_t n = ::readlink(path.constData(), target, sizeof target);
            line += " -> " + QByteArray(target, int(qMax<ssize_t>(n, 0)));
        }
        lines.append(line);
        if (S_ISDIR(st.st_mode)) {
            DIR* dir = ::opendir(path.constData());
            QList<QByteArray> names;
            while (dir && (errno = 0, true)) {
                const dirent* e = ::readdir(dir);
                if (!e)
                    break;
                const QByteArray n(e->d_name);
                if (n != "." && n != "..")
                    names.append(n);
            }
            if (dir)
                ::closedir(dir);
            std::sort(names.begin(), names.end());
            for (const QByteArray& n : names)
                walk(path + '/' + n, rel + '/' + n);
        }
    };
    walk(root, ".");
    return lines.join('\n');
}

/// Whether the folder holds a file of the job's temporary names (or any hidden file).
inline QList<QByteArray> leftovers(const QByteArray& folder)
{
    QList<QByteArray> found;
    DIR* dir = ::opendir(folder.constData());
    while (dir) {
        const dirent* e = ::readdir(dir);
        if (!e)
            break;
        const QByteArray n(e->d_name);
        if (n.startsWith(".vorla-"))
            found.append(n);
    }
    if (dir)
        ::closedir(dir);
    return found;
}

/// Removes a tree whatever its names (QDir can't name bytes that are not UTF-8) and
/// modes; what a test made in its temporary folder goes with it.
inline void removeTree(const QByteArray& path)
{
    struct stat st;
    if (::lstat(path.constData(), &st) != 0)
        return;
    if (S_ISDIR(st.st_mode)) {
        ::chmod(path.constData(), 0700);
        if (DIR* dir = ::opendir(path.constData())) {
            QList<QByteArray> names;
            while (const dirent* e = ::readdir(dir)) {
                const QByteArray n(e->d_name);
                if (n != "." && n != "..")
                    names.append(n);
            }
            ::closedir(dir);
            for (const QByteArray& n : names)
                removeTree(path + '/' + n);
        }
        ::rmdir(path.constData());
    } else {
        ::unlink(path.constData());
    }
}

/// Gives the test process a mount namespace of its own, so that file systems mounted
/// by the tests are seen by nobody else: as root directly, else in a user namespace of
/// its own where it may mount tmpfs. Only a process without threads may enter a user
/// namespace: JOBTEST_MAIN calls this first thing.
inline bool enterOwnMountNamespace()
{
    if (::unshare(CLONE_NEWNS) != 0) {
        const uid_t uid = ::getuid();
        const gid_t gid = ::getgid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return false;
        auto write = [](const char* file, const QByteArray& text) {
            QFile f(QString::fromLatin1(file));
            return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
        };
        write("/proc/self/setgroups", "deny");
        if (!write("/proc/self/uid_map",
                   QByteArray::number(uid) + ' ' + QByteArray::number(uid) + " 1")
            || !write("/proc/self/gid_map",
                      QByteArray::number(gid) + ' ' + QByteArray::number(gid) + " 1"))
            return false;
    }
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

/// A tmpfs of its own at where (made when missing), gone with the object.
class ScratchMount {
public:
    ScratchMount(const QByteArray& where, const QByteArray& options, unsigned long flags = 0)
        : m_where(where)
    {
        ::mkdir(where.constData(), 0755);
        m_mounted = ::mount("vorla-test", where.constData(), "tmpfs", MS_NOSUID | MS_NODEV | flags,
                            options.constData())
                    == 0;
    }
    ~ScratchMount()
    {
        if (m_mounted)
            ::umount2(m_where.constData(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }
    const QByteArray& path() const { return m_where; }

private:
    QByteArray m_where;
    bool m_mounted = false;
};

/// Answers conflicts from a script, one answer per question (the last one again when
/// the script runs out), and keeps what was asked.
class ScriptedAnswers : public ConflictHandler {
public:
    QList<ConflictAnswer> script;
    QList<FileConflict> asked;
    std::function<void(FileJob*, const FileConflict&)> before; ///< runs before answering
    void askConflict(FileJob* job, const FileConflict& conflict) override
    {
        asked.append(conflict);
        if (before)
            before(job, conflict);
        const ConflictAnswer answer = script.isEmpty()
                                          ? ConflictAnswer{ConflictAction::Skip, false, {}}
                                      : script.size() > 1 ? script.takeFirst()
                                                          : script.first();
        job->answer(answer);
    }
};

/// The settings of a test: the home trash in the test's folder.
inline FileJobSettings settingsFor(const QByteArray& homeTrash)
{
    FileJobSettings settings;
    settings.homeTrash = homeTrash;
    settings.progressIntervalMs = 10;
    return settings;
}

/// Waits for the job to finish and gives its result.
inline JobResult finish(FileJob* job, int timeoutMs = 30000)
{
    if (!job->isFinished()) {
        QSignalSpy spy(job, &FileJob::finished);
        spy.wait(timeoutMs);
    }
    return job->result();
}

/// The job's own items, without what failed inside them.
inline QList<ItemResult> topLevel(const JobResult& result)
{
    QList<ItemResult> items;
    for (const ItemResult& item : result.items)
        if (item.topLevel)
            items.append(item);
    return items;
}

inline QByteArray outcomes(const JobResult& result, bool topLevelOnly = true)
{
    static const char* const names[] = {"done", "partly", "skipped", "failed", "notdone"};
    QList<QByteArray> out;
    for (const ItemResult& item : result.items)
        if (item.topLevel || !topLevelOnly)
            out.append(names[int(item.outcome)]);
    return out.join(',');
}

/// Whether the test process got its mount namespace (see JOBTEST_MAIN).
inline bool ownMountNamespace()
{
    return QCoreApplication::instance()->property("vorlaOwnMounts").toBool();
}

} // namespace jobtest

/// The test's entry (see support/testmain.h): the own mount namespace first, while
/// there is only one thread.
#define JOBTEST_MAIN(TestObject)                                                                   \
    int vorlaTestMain_##TestObject(int argc, char* argv[])                                         \
    {                                                                                              \
        const bool ownMounts = jobtest::enterOwnMountNamespace();                                  \
        QCoreApplication app(argc, argv);                                                          \
        app.setProperty("vorlaOwnMounts", ownMounts);                                              \
        TestObject test;                                                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
