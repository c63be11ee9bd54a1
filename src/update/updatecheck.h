#pragma once
// The update check: fetches the signed descriptor, tells the user that this is the
// latest version or offers the newer one, and on Yes fetches the signed updater, starts
// it and asks the window to close so that the updater can replace the program.
// Transfers run on worker threads; the window and its timers go on meanwhile.

#include "shell/detachedtask.h"
#include "update/updateconfig.h"
#include "update/updatedescriptor.h"

#include <QObject>
#include <QString>

class UpdateUi;
struct SignedFetchResult;

class UpdateCheck : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        Current,        ///< no newer release: the latest-version message
        Declined,       ///< a newer release, the user said No
        UpdaterStarted, ///< the updater runs, the window was asked to close
        Managed,        ///< a newer release, but this copy is updated by a package manager
        NotConfigured,  ///< no usable update server
        Failed,         ///< a transfer, the descriptor or the updater's start failed
        NotVerified,    ///< a file's signature is missing or wrong: nothing was kept
    };
    Q_ENUM(Outcome)

    /// dataFolder ends in '/'; executablePath is the running program's file.
    UpdateCheck(const QString& dataFolder, const QString& executablePath, UpdateUi& ui,
                QObject* parent = nullptr);

    /// Starts a check; false (and nothing happens) while one is running.
    bool run();
    bool isRunning() const { return m_running; }

signals:
    /// The check is over; the user has been told what there was to tell.
    void finished(UpdateCheck::Outcome outcome);

private:
    struct DescriptorFetch;
    static DescriptorFetch fetchDescriptor(const QString& dataFolder,
                                           const std::atomic<bool>& cancelled);
    static SignedFetchResult fetchUpdater(const QString& dataFolder, const UpdateConfig& config,
                                          const std::atomic<bool>& cancelled);
    void descriptorFetched(const DescriptorFetch& fetch);
    void updaterFetched(const SignedFetchResult& fetch);
    bool canReplaceExecutable() const;
    void finish(Outcome outcome, const QString& message = QString());

    QString m_dataFolder;
    QString m_executablePath;
    UpdateUi& m_ui;
    bool m_running = false;
    UpdateConfig m_config;
    DetachedTasks m_tasks{this};
};
