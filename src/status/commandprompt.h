#pragma once
// Opens the user's terminal emulator in a folder: `$TERMINAL`, else
// `x-terminal-emulator`, else the first installed of a short list of common ones. The
// terminal is started detached, in a session of its own, with the folder as its
// working directory and an argument list (never a shell command line). Changing into
// the folder may hang on a dead network mount, so everything happens on a thread of
// its own; the outcome arrives as a signal.

#include "shell/detachedtask.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

class CommandPrompt : public QObject {
    Q_OBJECT
public:
    explicit CommandPrompt(QObject* parent = nullptr);

    /// The commands to try, in order: the value of $TERMINAL (a program, or a program
    /// and its arguments), "x-terminal-emulator", then the common terminals.
    static QList<QStringList> candidates(const QString& terminalVariable);
    /// The first candidate whose program is found (on PATH, or as a path); empty when
    /// none is. The program comes back as its full path.
    static QStringList findTerminal(const QString& terminalVariable, const QString& path);

    /// Starts the terminal in folder (its path as the file system has it).
    void open(const QByteArray& folder);

signals:
    /// The terminal runs; command is the program and its arguments.
    void started(const QStringList& command, qint64 pid);
    /// No terminal could be started; message says why, in the interface's language.
    void failed(const QString& message);

private:
    DetachedTasks m_tasks{this};
};
