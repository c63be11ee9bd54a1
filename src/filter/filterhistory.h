#pragma once
// filters.dat: the filter box's history. Written as UTF-16 little endian with its
// byte-order mark, every item followed by CR LF. Read by byte-order mark (UTF-16 LE or
// BE, UTF-8), anything else as UTF-8, split at CR, LF and CR LF.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace filterhistory {

QByteArray serialize(const QStringList& items);
/// The items of a file's bytes; empty lines are dropped.
QStringList parse(const QByteArray& bytes);

/// Replaces the file atomically. Throws FileError.
void save(const QString& path, const QStringList& items);
/// The items of the file; empty when it cannot be read.
QStringList load(const QString& path);

} // namespace filterhistory
