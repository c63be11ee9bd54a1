#pragma once
// Which processes run a given executable file, read from /proc. Only the user's own
// processes are visible, which are the ones that matter here.

#include <QList>
#include <QString>

/// The ids of the processes (this one excepted) whose executable is the file at path.
QList<qint64> processesRunning(const QString& path);
