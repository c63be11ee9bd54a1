#pragma once
// Replacing a state file so that a crash, a kill or a full disk during the write
// leaves the previous file whole: write a temporary file beside it, flush it to
// disk, rename it over the old one.

#include <QByteArray>
#include <QString>
#include <stdexcept>

/// A file that could not be written. what() names the file in double quotes and
/// adds the system's reason.
class FileError : public std::runtime_error {
public:
    FileError(const QString& path, const QString& reason);
    QString path() const { return m_path; }
    QString message() const { return QString::fromUtf8(what()); }

private:
    QString m_path;
};

/// Replaces the file at path with data, atomically. Throws FileError on failure;
/// the old file is then unchanged.
void writeFileAtomically(const QString& path, const QByteArray& data);
