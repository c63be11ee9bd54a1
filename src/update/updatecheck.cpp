/*
 * Runs an update check as two background stages, each finished by a callback on this object. run
 * hands fetchDescriptor to m_tasks. descriptorFetched compares versions, checks whether this copy
 * may replace its executable, and asks the user. On Yes, fetchUpdater fetches or reuses the signed
 * updater, and updaterFetched starts it with three arguments. m_running blocks overlapping checks
 * from run until finish, and every branch ends in finish.
 */
#include "update/updatecheck.h"

#include "base/trace.h"
#include "update/signedfetch.h"
#include "update/updateui.h"
#include "update/versionnumber.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaEnum>
#include <QProcess>
#include <unistd.h>

// Carries the first stage's results back from the static task. config is filled even when nothing
// is fetched.
struct UpdateCheck::DescriptorFetch {
    UpdateConfig config;
    SignedFetchResult fetch;
    UpdateDescriptor descriptor;
};

namespace {

// resolved() appends name only when folder's path ends in '/'; otherwise name replaces the last
// segment.
QUrl fileIn(const QUrl& folder, const char* name)
{
    return folder.resolved(QUrl(QString::fromLatin1(name)));
}

// Every status other than NotVerified, including Cancelled, gets the generic failure text.
QString failureText(const SignedFetchResult& fetch)
{
    if (fetch.status == SignedFetchResult::Status::NotVerified)
        return QStringLiteral("无法验证更新：%1。没有保存或运行任何下载的文件。").arg(fetch.error);
    return QStringLiteral("检查更新失败：%1。").arg(fetch.error);
}

// Cancelled maps to Failed, since Outcome has no value for it.
UpdateCheck::Outcome failureOutcome(const SignedFetchResult& fetch)
{
    return fetch.status == SignedFetchResult::Status::NotVerified
               ? UpdateCheck::Outcome::NotVerified
               : UpdateCheck::Outcome::Failed;
}

// access(2) tests the permission without opening anything.
bool writable(const QString& path)
{
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

} // namespace

UpdateCheck::UpdateCheck(const QString& dataFolder, const QString& executablePath, UpdateUi& ui,
                         QObject* parent)
    : QObject(parent), m_dataFolder(dataFolder), m_executablePath(executablePath), m_ui(ui)
{
    initHttpGet();
}

bool UpdateCheck::run()
{
    TraceScope scope("UpdateCheck.run");
    // This also refuses a run while the final message of the previous check is still showing.
    if (m_running) {
        trace::message(QStringLiteral("An update check is running already"));
        return false;
    }
    m_running = true;
    m_tasks.start(
        [folder = m_dataFolder](const std::atomic<bool>& cancelled) {
            return fetchDescriptor(folder, cancelled);
        },
        [this](const DescriptorFetch& fetch) { descriptorFetched(fetch); });
    return true;
}

// With an unusable config, fetch keeps its default Failed status. descriptorFetched tests the
// config first, so that status is never reported.
UpdateCheck::DescriptorFetch UpdateCheck::fetchDescriptor(const QString& dataFolder,
                                                          const std::atomic<bool>& cancelled)
{
    DescriptorFetch result;
    result.config = UpdateConfig::load(dataFolder);
    if (!result.config.usable())
        return result;
    const SignedFetch fetch{fileIn(result.config.updateLocation, UpdateFiles::Descriptor),
                            dataFolder,
                            result.config.publicKey,
                            {UpdateLimits::DescriptorBytes, UpdateLimits::DescriptorSeconds}};
    result.fetch = fetchSigned(fetch, cancelled);
    if (!result.fetch.ok())
        return result;
    // The descriptor is read before storeVerified renames or removes the temporary file.
    result.descriptor = UpdateDescriptor::read(result.fetch.tempFile);
    const QString error = storeVerified(result.fetch.tempFile, result.fetch.signature,
                                        dataFolder + QLatin1String(UpdateFiles::Descriptor));
    // If storing fails, the whole result becomes Failed even though the descriptor was verified.
    if (!error.isEmpty()) {
        result.fetch.status = SignedFetchResult::Status::Failed;
        result.fetch.error = error;
    }
    return result;
}

void UpdateCheck::descriptorFetched(const DescriptorFetch& fetch)
{
    // The config is kept for the updater stage and its arguments.
    m_config = fetch.config;
    if (!m_config.usable())
        return finish(Outcome::NotConfigured, m_config.problem);
    if (!fetch.fetch.ok())
        return finish(failureOutcome(fetch.fetch), failureText(fetch.fetch));

    const QString version = fetch.descriptor.version;
    trace::message(QStringLiteral("Released version \"%1\"").arg(version));
    // An empty optional means the version cannot be compared; a positive order means the release
    // is newer.
    const std::optional<int> order = compareVersions(version, currentVersion());
    if (!order)
        return finish(Outcome::Failed,
                      QStringLiteral("检查更新失败：更新描述文件没有给出可读的版本号。"));
    if (*order <= 0)
        return finish(
            Outcome::Current,
            QStringLiteral("You have the latest version (%1) of vorlaFile.").arg(currentVersion()));
    // This is tested before asking, so a copy that cannot replace itself never offers the update.
    if (!canReplaceExecutable())
        return finish(Outcome::Managed,
                      QStringLiteral("vorlaFile %1 已经发布。这个副本不能自行更新，"
                                     "请通过安装它的软件包管理器更新。")
                          .arg(version));
    // SelfUpdater::replace would refuse an empty hash too, but only after fetching the new
    // program.
    if (fetch.descriptor.sha256.isEmpty())
        return finish(Outcome::NotVerified,
                      QStringLiteral("无法验证更新：更新描述文件没有给出新程序的 SHA-256。"));

    // Every path that does not start the updater shows the window again.
    m_ui.hideWindow();
    const bool yes = m_ui.askYesNo(
        QStringLiteral("A new vorlaFile (%1) update has been released!  Update automatically?")
            .arg(version));
    if (!yes) {
        m_ui.showWindow();
        return finish(Outcome::Declined);
    }
    // The task gets its own copy of config. m_config stays for updaterFetched.
    m_tasks.start(
        [folder = m_dataFolder, config = m_config](const std::atomic<bool>& cancelled) {
            return fetchUpdater(folder, config, cancelled);
        },
        [this](const SignedFetchResult& fetch) { updaterFetched(fetch); });
}

SignedFetchResult UpdateCheck::fetchUpdater(const QString& dataFolder, const UpdateConfig& config,
                                            const std::atomic<bool>& cancelled)
{
    const QString path = dataFolder + QLatin1String(UpdateFiles::Updater);
    SignedFetchResult result;
    // An updater fetched by an earlier check is used again while its signature holds.
    if (storedFileVerifies(path, config.publicKey)) {
        result.status = SignedFetchResult::Status::Ok;
        return result;
    }
    const SignedFetch fetch{fileIn(config.updaterLocation, UpdateFiles::Updater),
                            dataFolder,
                            config.publicKey,
                            {UpdateLimits::ProgramBytes, UpdateLimits::ProgramSeconds}};
    result = fetchSigned(fetch, cancelled);
    if (!result.ok())
        return result;
    // Setting the permissions before storing means the updater appears under its name already
    // executable.
    QFile::setPermissions(result.tempFile, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                               | QFile::ReadGroup | QFile::ExeGroup
                                               | QFile::ReadOther | QFile::ExeOther);
    const QString error = storeVerified(result.tempFile, result.signature, path);
    if (!error.isEmpty()) {
        result.status = SignedFetchResult::Status::Failed;
        result.error = error;
    }
    return result;
}

void UpdateCheck::updaterFetched(const SignedFetchResult& fetch)
{
    if (!fetch.ok()) {
        m_ui.showWindow();
        return finish(failureOutcome(fetch), failureText(fetch));
    }
    // The arguments follow SelfUpdater::parseArguments: a base location ending in '/', the new
    // executable's name, and the program's file name without its folder.
    const QString updater = m_dataFolder + QLatin1String(UpdateFiles::Updater);
    // Separate arguments: no shell ever reads them.
    const QStringList arguments{m_config.updateLocation.toString(QUrl::FullyEncoded),
                                QString::fromLatin1(UpdateFiles::NewExecutable),
                                QFileInfo(m_executablePath).fileName()};
    trace::message(QStringLiteral("Starting %1 %2").arg(updater, arguments.join(u' ')));
    if (!QProcess::startDetached(updater, arguments, m_dataFolder)) {
        m_ui.showWindow();
        return finish(Outcome::Failed, QStringLiteral("无法启动更新程序 %1。").arg(updater));
    }
    finish(Outcome::UpdaterStarted);
}

// Passes when "data" beside the executable is the same real folder as m_dataFolder, and when both
// the executable and its folder are writable; the folder must be writable because the backup and
// the rename create entries in it.
bool UpdateCheck::canReplaceExecutable() const
{
    // The updater finds the program as the folder above its own, the data folder.
    const QFileInfo exe(m_executablePath);
    const QString besideExe = QDir(exe.absolutePath()).filePath(QStringLiteral("data"));
    return !exe.absolutePath().isEmpty()
           && QDir(besideExe).canonicalPath() == QDir(m_dataFolder).canonicalPath()
           && writable(exe.absoluteFilePath()) && writable(exe.absolutePath());
}

void UpdateCheck::finish(Outcome outcome, const QString& message)
{
    // valueToKey gives the enumerator's name through the Q_ENUM declaration.
    trace::message(
        QStringLiteral("Update check: %1")
            .arg(QLatin1String(QMetaEnum::fromType<Outcome>().valueToKey(int(outcome)))));
    // Still running while the message is open: a second check waits for the first.
    if (!message.isEmpty())
        m_ui.tell(message);
    m_running = false;
    UpdateUi& ui = m_ui; // a receiver of finished may destroy the check
    emit finished(outcome);
    // The window is asked to close only after the updater has started.
    if (outcome == Outcome::UpdaterStarted)
        ui.requestClose();
}
