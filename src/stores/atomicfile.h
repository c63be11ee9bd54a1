#pragma once
// Replacing a state file so that a crash, a kill or a full disk during the write
// leaves the previous file whole: write an unnamed temporary file in the same folder,
// flush it to disk, give it the name NAME.XXXXXX, rename that over NAME and flush the
// folder. The temporary file is locked (flock) while it is written, so leftovers of a
// killed save can be told from a save that is still going on.

#include "base/systemerror.h" // the reasons FileError gives

#include <QByteArray>
#include <QString>
#include <QStringList>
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
/// the old file is then unchanged, except when only the final flush of the folder
/// failed (the new file is in place but may not have reached the disk).
/// Leftovers of earlier saves of the same file that were killed are removed first.
void writeFileAtomically(const QString& path, const QByteArray& data);

/// Removes NAME.XXXXXX, the temporary files of saves of each file path that were
/// killed before they finished, unless a save still holds them. Returns how many
/// were removed.
int removeStaleTemporaryFiles(const QStringList& paths);
