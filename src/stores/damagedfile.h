#pragma once
// A state file that cannot be read is kept: it is moved aside to NAME.damaged-YYYYMMDD
// beside it before the program goes on with defaults, so that the save at shut-down
// never replaces what the user had with those defaults.

#include "stores/txmlnode.h"

#include <QDate>
#include <QString>
#include <memory>
#include <optional>

/// What became of a state file that could not be read.
struct DamagedFile {
    QString path;   ///< the file that could not be read
    QString keptAs; ///< where the file is now; empty when it could not be moved
    QString reason; ///< why it could not be moved, when it could not

    /// What the user is told: which file, and where its copy is.
    QString message() const;
};

/// Moves the file at path aside to path + ".damaged-YYYYMMDD" (today's date), or, when
/// that name is taken, to the first free one of that name followed by "-2", "-3", ...
DamagedFile keepDamagedFile(const QString& path, const QDate& today = QDate::currentDate());

/// Reads the state document at path, whose root must be named rootName. A missing file
/// gives nullptr and leaves *damaged empty. A file that exists but holds no such
/// document (junk, another encoding, another file's root, unreadable) is moved aside by
/// keepDamagedFile; the answer is then nullptr with *damaged telling where it went.
std::unique_ptr<TXMLNode> readStateDocument(const QString& path, const QString& rootName,
                                            std::optional<DamagedFile>* damaged);
