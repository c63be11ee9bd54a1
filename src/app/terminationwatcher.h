#pragma once
// Turns the signals that ask a process to end (SIGTERM, SIGINT, SIGHUP) into a Qt
// signal on the user-interface thread, so that the program can leave through its
// normal close path and save its state. The signal handler only writes the signal's
// number into a pipe (async-signal-safe); a socket notifier reads it in the event loop.
// A second signal of the same kind before the program has ended takes the signal's
// default action, so a program that hangs while closing can still be stopped.

#include <QObject>

class QSocketNotifier;

class TerminationWatcher : public QObject {
    Q_OBJECT
public:
    /// Installs the handlers. Only one watcher can be installed in a process.
    explicit TerminationWatcher(QObject* parent = nullptr);
    /// Restores the default actions.
    ~TerminationWatcher() override;

signals:
    /// A signal asked the process to end; signalNumber is its number.
    void terminationRequested(int signalNumber);

private:
    void readPipe();

    QSocketNotifier* m_notifier = nullptr;
};
