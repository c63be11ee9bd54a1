#pragma once
// The texts file jobs give the user about an item, and the kind of problem an errno is.

#include "shell/filejobtypes.h"

namespace jobmessages {

/// The problem an errno stands for (ENOSPC: NoSpace, EACCES: Denied, ...).
Problem problemOf(int error);

/// The message about the item at path; error adds the system's reason where it helps.
QString text(FileJobKind job, Problem problem, const QByteArray& path, int error = 0);

/// The item's name as shown in messages (the last part of the path, as plain text).
QString shownName(const QByteArray& path);

} // namespace jobmessages
