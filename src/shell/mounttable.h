#pragma once
// The mount table as the kernel gives it (/proc/self/mountinfo). Reading it never
// touches the mounted file systems, so it is safe on the user-interface thread even
// when a network mount is dead: that is what lets the namespace avoid probing such
// mounts at all.

#include <QByteArray>
#include <QList>

struct MountEntry {
    QByteArray mountPoint; ///< absolute path, as bytes
    QByteArray root;       ///< the mounted subtree of the source ("/" unless a bind mount)
    QByteArray fsType;     ///< "ext4", "nfs4", "fuse.sshfs", ...
    QByteArray source;     ///< "/dev/sda1", "server:/export", ...
    QByteArray device;     ///< "major:minor"
};

class MountTable {
public:
    MountTable() = default;
    explicit MountTable(QList<MountEntry> entries) : m_entries(std::move(entries)) {}

    /// Parses the text of /proc/self/mountinfo; malformed lines are skipped.
    static MountTable parse(const QByteArray& mountinfo);
    /// The table of this process, re-read at most once a second.
    static MountTable current();

    const QList<MountEntry>& entries() const { return m_entries; }
    /// The mount that holds the absolute path (the latest mount on the longest
    /// matching mount point); nullptr when the table is empty.
    const MountEntry* find(const QByteArray& path) const;

    /// Whether a file system of this type lives on another machine (and may hang).
    static bool isNetworkType(const QByteArray& fsType);
    /// Whether the type is a kernel or system file system that no user browses as a
    /// volume (proc, sysfs, tmpfs, cgroup, squashfs of snaps, ...).
    static bool isSystemType(const QByteArray& fsType);

private:
    QList<MountEntry> m_entries;
};
