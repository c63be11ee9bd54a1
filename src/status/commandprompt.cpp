/*
 * Finds a terminal emulator and starts it in a folder without blocking the calling thread. open
 * reads TERMINAL and PATH on the caller's thread. A worker of m_tasks then looks the program up
 * with findTerminal, spawns it with spawnIn and posts a SpawnResult back through the outlet, where
 * it becomes started or failed. Afterwards the worker waits in waitpid until the terminal exits,
 * so each open holds one worker for as long as its terminal runs. candidates and findTerminal are
 * static and depend only on their arguments.
 */
#include "status/commandprompt.h"

#include "shell/fsname.h"
#include "stores/atomicfile.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <cerrno>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Passed to posix_spawn, so the terminal inherits this process's environment.
extern char** environ;

namespace {

// What a spawn gives back to the user-interface thread.
struct SpawnResult {
    // Empty when no terminal was found; that is how the posted handler tells "none found" from
    // "spawn failed".
    QStringList command;
    qint64 pid = -1;
    int error = 0;
};

// Starts command in folder in a session of its own. The child is waited for on the
// calling thread once it runs, so that it leaves no zombie behind.
pid_t spawnIn(const QStringList& command, const QByteArray& folder, int& error)
{
    // args owns the encoded bytes and argv points into them. argv is built only after args is
    // complete, so no reallocation moves the bytes, and args outlives the spawn.
    std::vector<QByteArray> args;
    for (const QString& arg : command)
        args.push_back(fsname::encode(arg));
    std::vector<char*> argv;
    for (QByteArray& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The change of folder happens in the child before the program runs, so a folder that can't be
    // entered makes posix_spawn fail with that errno.
    posix_spawn_file_actions_addchdir_np(&actions, folder.constData());
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    // The child starts with no blocked signals and every signal at its default action, so what
    // this process blocks or ignores is not passed on; SETSID gives it a session of its own.
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    // posix_spawn does not search PATH, so argv[0] must be a path; findTerminal supplies the full
    // one.
    error = posix_spawn(&pid, argv[0], &actions, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

} // namespace

CommandPrompt::CommandPrompt(QObject* parent) : QObject(parent) {}

QList<QStringList> CommandPrompt::candidates(const QString& terminalVariable)
{
    QList<QStringList> list;
    const QString terminal = terminalVariable.trimmed();
    if (!terminal.isEmpty()) {
        // A program whose path holds spaces is taken whole; otherwise the words of the
        // value are the program and its arguments.
        list << QStringList{terminal};
        // TERMINAL="kitty -1" gives ["kitty -1"], then ["kitty", "-1"]. TERMINAL="xterm" splits
        // into ["xterm"] alone, which equals the whole value, so it is not added twice.
        const QStringList words = QProcess::splitCommand(terminal);
        if (words.size() > 1 || (!words.isEmpty() && words.first() != terminal))
            list << words;
    }
    // These follow any TERMINAL candidates. A duplicate does no harm, since the first one found
    // wins.
    for (const char* name :
         {"x-terminal-emulator", "gnome-terminal", "konsole", "xfce4-terminal", "mate-terminal",
          "lxterminal", "qterminal", "tilix", "terminator", "alacritty", "kitty", "foot", "xterm"})
        list << QStringList{QString::fromLatin1(name)};
    return list;
}

QStringList CommandPrompt::findTerminal(const QString& terminalVariable, const QString& path)
{
    // Empty PATH entries are dropped rather than read as the current folder.
    const QStringList dirs = path.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (QStringList command : candidates(terminalVariable)) {
        const QString program = command.first();
        QString found;
        // A program given with a slash is checked as it stands; a relative one is resolved against
        // the process's current folder.
        if (program.contains(QLatin1Char('/'))) {
            const QFileInfo info(program);
            if (info.isFile() && info.isExecutable())
                found = info.absoluteFilePath();
        } else if (!dirs.isEmpty()) { // no directories would mean the system's PATH
            found = QStandardPaths::findExecutable(program, dirs);
        }
        if (!found.isEmpty()) {
            command.first() = found;
            return command;
        }
    }
    return {};
}

void CommandPrompt::open(const QByteArray& folder)
{
    // Read here and copied into the worker, which then uses only its own copies.
    const QString terminal = qEnvironmentVariable("TERMINAL");
    const QString path = qEnvironmentVariable("PATH");
    m_tasks.startWorker([this, folder, terminal, path](const DetachedTasks::Outlet& outlet) {
        SpawnResult result;
        result.command = findTerminal(terminal, path);
        // The default when no candidate is found, so a failed result always carries an errno.
        int error = ENOENT;
        pid_t pid = -1;
        if (!result.command.isEmpty())
            pid = spawnIn(result.command, folder, error);
        result.pid = pid;
        result.error = pid > 0 ? 0 : error;
        // Posted before the wait below, so started arrives while the terminal runs rather than
        // after it exits.
        outlet.post([this, result, folder] {
            if (result.pid > 0) {
                emit started(result.command, result.pid);
            } else if (result.command.isEmpty()) {
                emit failed(QStringLiteral("找不到终端程序。请设置环境变量 TERMINAL，"
                                           "或安装 x-terminal-emulator。"));
            } else {
                emit failed(QStringLiteral("无法在“%1”启动终端“%2”：%3")
                                .arg(fsname::displayBytes(folder), result.command.first(),
                                     systemErrorText(result.error)));
            }
        });
        // The terminal is this process's child: wait for it so it leaves no zombie.
        if (pid > 0) {
            int status;
            // Retried only when a signal interrupts the wait.
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        }
    });
}
