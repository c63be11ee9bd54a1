#include "shell/mounttable.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <algorithm>
#include <iterator>

namespace {

// mountinfo escapes space, tab, newline and backslash as \ooo.
QByteArray unescape(const QByteArray& field)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field.at(i);
        if (c == '\\' && i + 3 < field.size()) {
            const QByteArray digits = field.mid(i + 1, 3);
            bool ok = false;
            const int value = digits.toInt(&ok, 8);
            if (ok && digits.size() == 3 && value < 256) {
                out += char(value);
                i += 3;
                continue;
            }
        }
        out += c;
    }
    return out;
}

bool isUnder(const QByteArray& path, const QByteArray& mountPoint)
{
    if (mountPoint == "/")
        return path.startsWith('/');
    return path == mountPoint || (path.startsWith(mountPoint) && path.at(mountPoint.size()) == '/');
}

} // namespace

MountTable MountTable::parse(const QByteArray& mountinfo)
{
    QList<MountEntry> entries;
    for (const QByteArray& line : mountinfo.split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        // id parent major:minor root mount-point options [optional...] - type source super
        const qsizetype dash = f.indexOf("-");
        if (dash < 6 || dash + 2 >= f.size())
            continue;
        MountEntry e;
        e.device = f.at(2);
        e.root = unescape(f.at(3));
        e.mountPoint = unescape(f.at(4));
        e.fsType = f.at(dash + 1);
        e.source = unescape(f.at(dash + 2));
        if (!e.mountPoint.startsWith('/'))
            continue;
        entries.append(e);
    }
    return MountTable(entries);
}

MountTable MountTable::current()
{
    struct Cache {
        QMutex mutex;
        MountTable table;  // guarded by mutex
        QElapsedTimer age; // guarded by mutex
    };
    // Never destroyed: listing threads, which the program's end does not wait for, may
    // still ask while the end destroys the statics.
    static Cache& cache = *new Cache;
    QMutexLocker lock(&cache.mutex);
    if (!cache.age.isValid() || cache.age.elapsed() > 1000) {
        QFile file(QStringLiteral("/proc/self/mountinfo"));
        // A sequential file: size() is 0, so read until the end.
        cache.table = file.open(QIODevice::ReadOnly) ? parse(file.readAll()) : MountTable();
        cache.age.start();
    }
    return cache.table;
}

const MountEntry* MountTable::find(const QByteArray& path) const
{
    const MountEntry* best = nullptr;
    for (const MountEntry& e : m_entries) {
        // Later entries are mounted over earlier ones on the same point.
        if (isUnder(path, e.mountPoint)
            && (!best || e.mountPoint.size() >= best->mountPoint.size()))
            best = &e;
    }
    return best;
}

bool MountTable::isNetworkType(const QByteArray& fsType)
{
    // Plain text, so that nothing is destroyed at the program's end under a listing.
    static constexpr const char* types[] = {
        "nfs",         "nfs4",      "cifs",      "smb3",       "smbfs",          "ncpfs",
        "afs",         "ceph",      "glusterfs", "9p",         "davfs",          "coda",
        "lustre",      "gfs2",      "ocfs2",     "fuse.sshfs", "fuse.glusterfs", "fuse.davfs2",
        "fuse.rclone", "fuse.s3fs", "fuse.ceph", "fuse.cifs"};
    return std::any_of(std::begin(types), std::end(types),
                       [&](const char* type) { return fsType == type; });
}

bool MountTable::isSystemType(const QByteArray& fsType)
{
    static constexpr const char* types[] = {
        "proc",    "sysfs",           "tmpfs",       "devtmpfs",   "devpts",    "cgroup",
        "cgroup2", "debugfs",         "tracefs",     "securityfs", "pstore",    "bpf",
        "autofs",  "mqueue",          "hugetlbfs",   "configfs",   "fusectl",   "binfmt_misc",
        "nsfs",    "efivarfs",        "ramfs",       "rpc_pipefs", "selinuxfs", "squashfs",
        "nfsd",    "fuse.gvfsd-fuse", "fuse.portal", "fuse.lxcfs", "overlay"};
    return std::any_of(std::begin(types), std::end(types),
                       [&](const char* type) { return fsType == type; });
}
