#pragma once
// Small file-system steps the jobs share: paths as bytes, folder listings, link
// targets, making folders on the way to a path, telling whether a folder lies inside
// another. Everything works on open folders and never follows a final link unless said.

#include <QByteArray>
#include <QList>
#include <sys/stat.h>

namespace fsops {

QByteArray join(const QByteArray& folder, const QByteArray& name);
/// The folder part of an absolute path ("/" for "/a"), and the last part.
QByteArray parentOf(const QByteArray& path);
QByteArray nameOf(const QByteArray& path);

/// The names in the open folder fd, without "." and "..". Returns the errno, 0 on success.
int listNames(int fd, QList<QByteArray>& names);

/// A folder entry: its name and its type as the folder tells it (DT_REG, DT_DIR, ...;
/// DT_UNKNOWN where the file system doesn't say).
struct Entry {
    QByteArray name;
    unsigned char type;
};
int listEntries(int fd, QList<Entry>& entries);

/// The target of the link name in folder dir; errno in *error on failure.
QByteArray readLink(int dir, const QByteArray& name, int* error);

/// Makes the folders missing on the way to path (and path itself). Returns the errno.
int makePath(const QByteArray& path);

/// Whether the open folder fd is the folder (device, inode) or lies somewhere inside it.
bool isInside(int fd, dev_t device, ino_t inode);

/// statx without following a final link, the basic details.
int statAt(int dir, const QByteArray& name, struct statx& st);

/// Whether name is usable as a single file name (not empty, ".", ".." or with '/').
bool validName(const QByteArray& name);

} // namespace fsops
