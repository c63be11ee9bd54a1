#pragma once
// The updater's work, started by the update check with three arguments: the update base
// location, the new executable's name there and the program's file name. It lives in
// the program's data folder, so the program is in the folder above. It waits for the
// program to end, fetches the new executable and its signature, checks the signature
// and the SHA-256 that the (signed) descriptor names, keeps the old executable as
// "<name>.bak", replaces it by one rename and starts the new one. Any failure leaves the
// old executable in place.

#include "shell/detachedtask.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>

class SelfUpdater : public QObject {
    Q_OBJECT
public:
    /// dataFolder is the updater's own folder, ending in '/'.
    SelfUpdater(const QString& dataFolder, const QStringList& arguments, QObject* parent = nullptr);

    void start();
    /// How long the program may take to end before the update is given up.
    void setWaitLimit(int milliseconds) { m_waitLimit = milliseconds; }

signals:
    /// The program is still running; the updater waits for it to end.
    void waiting();
    /// All done: ok with the new program started, or a message for the user.
    void finished(bool ok, const QString& message);

private:
    QString parseArguments(const QStringList& arguments);
    void poll();
    static QString replace(const QString& dataFolder, const QUrl& newExecutable,
                           const QString& target, const std::atomic<bool>& cancelled);
    void replaced(const QString& error);
    void fail(const QString& reason);
    void finish(bool ok, const QString& message);

    QString m_dataFolder;
    QString m_problem; ///< what is wrong with the arguments
    QUrl m_newExecutable;
    QString m_target;
    int m_waitLimit = 120 * 1000;
    qint64 m_waited = 0;
    bool m_toldWaiting = false;
    QTimer m_poll;
    DetachedTasks m_tasks{this};
};
