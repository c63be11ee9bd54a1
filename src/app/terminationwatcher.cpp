/*
 * Signals that ask the process to end are caught by a handler that marks each one and writes its
 * number as one byte into a pipe. A socket notifier on the pipe's read end calls readPipe in the
 * event loop, which emits terminationRequested for each byte. The destructor restores the default
 * actions before it closes the pipe.
 */
#include "app/terminationwatcher.h"

#include "base/trace.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int WatchedSignals[] = {SIGTERM, SIGINT, SIGHUP};

int pipeEnds[2] = {-1, -1};
volatile sig_atomic_t received[NSIG] = {};

void onSignal(int number)
{
    // The write may change errno, and the interrupted code may still read it.
    const int savedErrno = errno;
    if (received[number]) {
        // Asked twice: the close path did not finish, so end the way the sender expects.
        ::signal(number, SIG_DFL);
        ::raise(number);
    } else {
        received[number] = 1;
        // Each watched signal's number is below 256, so one byte carries it.
        const unsigned char byte = static_cast<unsigned char>(number);
        [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
    }
    errno = savedErrno;
}

} // namespace

TerminationWatcher::TerminationWatcher(QObject* parent) : QObject(parent)
{
    // Non-blocking, so a full pipe makes the handler's write fail instead of hanging inside the
    // handler, and readPipe stops at an empty pipe.
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
        trace::error(
            QStringLiteral("no pipe for termination signals: %1").arg(qt_error_string(errno)));
        return;
    }
    m_notifier = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationWatcher::readPipe);

    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // System calls that the signal interrupts resume instead of failing.
    action.sa_flags = SA_RESTART;
    for (int number : WatchedSignals) {
        received[number] = 0;
        ::sigaction(number, &action, nullptr);
    }
}

TerminationWatcher::~TerminationWatcher()
{
    // Without a notifier the pipe was never made and no handler was installed.
    if (!m_notifier)
        return;
    for (int number : WatchedSignals)
        ::signal(number, SIG_DFL);
    delete m_notifier;
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

void TerminationWatcher::readPipe()
{
    unsigned char byte;
    // Several signals may arrive before one activation, so the pipe is read until empty.
    while (::read(pipeEnds[0], &byte, 1) == 1) {
        trace::message(QStringLiteral("[Signal %1: closing]").arg(int(byte)));
        emit terminationRequested(int(byte));
    }
}
