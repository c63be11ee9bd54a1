/*
 * Replaces the program with a newly fetched executable. The constructor turns the three arguments
 * into the new executable's URL and the target path, and keeps any problem for start to report.
 * poll re-runs every 200 ms until processesRunning finds nothing for the target, then hands the
 * static replace to m_tasks with copied values. replace's error string comes back to replaced.
 * Every path, successful or not, ends in finish, which traces failures and emits finished.
 */
#include "update/selfupdater.h"

#include "base/trace.h"
#include "update/executableusers.h"
#include "update/signature.h"
#include "update/signedfetch.h"
#include "update/updateconfig.h"
#include "update/updatedescriptor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryFile>
#include <cstdio>
#include <unistd.h>

namespace {

// This is both the timer interval and the amount m_waited grows by. With the default 120000 ms
// limit, the update is given up on the poll after about 600 increments.
constexpr int PollMilliseconds = 200;

// Accepts only a single path component: empty, anything containing '/', '.' and '..' are all
// refused. For example, "../x" fails on its slash.
bool isPlainName(const QString& name)
{
    return !name.isEmpty() && !name.contains(u'/') && name != u"." && name != u"..";
}

// Makes backup a copy of path (a second link to it where the file system allows),
// replacing an older backup in one step.
bool keepBackup(const QString& path, const QString& backup)
{
    // The temporary name is taken in path's own folder, so the later rename stays on one file
    // system and replaces the backup in one step.
    const QString folder = QFileInfo(path).absolutePath();
    QString temp;
    {
        QTemporaryFile name(QDir(folder).filePath(QStringLiteral(".backup-XXXXXX")));
        // If no temporary file can be created there, for example in a folder without write
        // permission, nothing has been touched yet.
        if (!name.open())
            return false;
        temp = name.fileName();
    } // removed again: only its unique name is wanted
    // link(2) needs temp not to exist, which is why the temporary file was closed and removed
    // first. Where linking fails, a full copy is made instead.
    const bool made =
        ::link(QFile::encodeName(path).constData(), QFile::encodeName(temp).constData()) == 0
        || QFile::copy(path, temp);
    // An existing backup stays as it is until this rename succeeds.
    if (made
        && std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(backup).constData())
               == 0)
        return true;
    // On either failure the half-made name is removed. path itself is never changed here.
    QFile::remove(temp);
    return false;
}

} // namespace

// initHttpGet runs here, before any transfer can start. Argument problems are only stored in
// m_problem; start reports them.
SelfUpdater::SelfUpdater(const QString& dataFolder, const QStringList& arguments, QObject* parent)
    : QObject(parent), m_dataFolder(dataFolder)
{
    initHttpGet();
    m_problem = parseArguments(arguments);
    m_poll.setInterval(PollMilliseconds);
    connect(&m_poll, &QTimer::timeout, this, &SelfUpdater::poll);
}

// Returns an empty string on success and a user message otherwise. Members are set as each check
// passes, so after a failure only m_problem should be trusted.
QString SelfUpdater::parseArguments(const QStringList& arguments)
{
    if (arguments.size() != 3)
        return QStringLiteral(
            "更新程序需要三个参数：更新位置、新程序的文件名和要替换的程序的文件名");
    const QUrl location(arguments[0], QUrl::StrictMode);
    // The trailing '/' makes resolved() below append the name instead of replacing the last
    // segment. Base path "/u/" with "app" gives "/u/app", while "/u" would give "/app".
    if (!location.isValid() || (location.scheme() != u"https" && location.scheme() != u"http")
        || !location.path().endsWith(u'/'))
        return QStringLiteral("更新位置 %1 无效").arg(arguments[0]);
    if (!isPlainName(arguments[1]) || !isPlainName(arguments[2]))
        return QStringLiteral("文件名无效");
    // Percent-encoding keeps characters such as '?', '#' or ':' in the path, rather than having
    // them read as a query, a fragment or a scheme.
    m_newExecutable = location.resolved(QUrl::fromEncoded(QUrl::toPercentEncoding(arguments[1])));
    QDir programFolder(m_dataFolder);
    if (!programFolder.cdUp())
        return QStringLiteral("找不到程序所在的文件夹");
    m_target = programFolder.filePath(arguments[2]);
    return {};
}

void SelfUpdater::start()
{
    TraceScope scope("SelfUpdater.start");
    // The target is only checked when the arguments were fine, so the first problem found is the
    // one reported.
    if (m_problem.isEmpty() && !QFileInfo(m_target).isFile())
        m_problem = QStringLiteral("找不到要更新的程序 %1").arg(m_target);
    if (!m_problem.isEmpty())
        return fail(m_problem);
    // The first poll runs at once. The timer is only started if the program is still running.
    poll();
}

void SelfUpdater::poll()
{
    if (!processesRunning(m_target).isEmpty()) {
        if (!m_toldWaiting) {
            m_toldWaiting = true;
            trace::message(QStringLiteral("Waiting for %1 to end").arg(m_target));
            emit waiting();
        }
        // The limit is tested before m_waited grows, so a limit of 0 fails on the first poll that
        // finds the program running.
        if (m_waited >= m_waitLimit) {
            m_poll.stop();
            return fail(QStringLiteral("%1 没有结束").arg(m_target));
        }
        m_waited += PollMilliseconds;
        if (!m_poll.isActive())
            m_poll.start();
        return;
    }
    // Stopping the timer before the task starts keeps poll from running again during the replace.
    m_poll.stop();
    m_tasks.start(
        [folder = m_dataFolder, url = m_newExecutable, target = m_target](
            const std::atomic<bool>& cancelled) { return replace(folder, url, target, cancelled); },
        [this](const QString& error) { replaced(error); });
}

// Reloads the configuration itself and touches no member. It returns empty on success. On any
// error the target has not been renamed over, although a backup may already exist.
QString SelfUpdater::replace(const QString& dataFolder, const QUrl& newExecutable,
                             const QString& target, const std::atomic<bool>& cancelled)
{
    const UpdateConfig config = UpdateConfig::load(dataFolder);
    if (!config.usable())
        return config.problem;
    // The descriptor the check verified and the user accepted names the new program.
    const QString descriptorPath = dataFolder + QLatin1String(UpdateFiles::Descriptor);
    // The descriptor stored by the check is verified again, because it is the only source of the
    // expected hash.
    if (!storedFileVerifies(descriptorPath, config.publicKey))
        return QStringLiteral("更新描述文件 %1 缺失或签名不正确").arg(descriptorPath);
    // A descriptor that cannot be read yields an empty sha256, which is refused below.
    const QByteArray expected = UpdateDescriptor::read(descriptorPath).sha256;
    if (expected.isEmpty())
        return QStringLiteral("更新描述文件没有给出新程序的 SHA-256");

    // Temporary files go in the target's folder, so the final rename stays within one file system.
    const QString folder = QFileInfo(target).absolutePath();
    const SignedFetchResult fetch =
        fetchSigned({newExecutable,
                     folder,
                     config.publicKey,
                     {UpdateLimits::ProgramBytes, UpdateLimits::ProgramSeconds}},
                    cancelled);
    if (!fetch.ok())
        return fetch.error;
    QString error;
    // Each step runs only if the previous one succeeded. An unreadable download hashes to empty
    // and so cannot match the non-empty expected value.
    if (fileSha256(fetch.tempFile) != expected)
        error = QStringLiteral("下载的新程序与更新描述文件给出的 SHA-256 不符");
    else if (!QFile::setPermissions(fetch.tempFile, QFile::permissions(target) | QFile::ReadOwner
                                                        | QFile::WriteOwner | QFile::ExeOwner))
        error = QStringLiteral("无法设置 %1 的权限").arg(fetch.tempFile);
    else if (!keepBackup(target, target + QStringLiteral(".bak")))
        error = QStringLiteral("无法保存旧版本的备份 %1.bak").arg(target);
    else if (std::rename(QFile::encodeName(fetch.tempFile).constData(),
                         QFile::encodeName(target).constData())
             != 0)
        error = QStringLiteral("无法替换 %1").arg(target);
    // On success the fetched file has become the target, so nothing is left over.
    if (!error.isEmpty())
        QFile::remove(fetch.tempFile);
    return error;
}

// A failed start goes to finish directly rather than to fail, since by then the target has already
// been replaced.
void SelfUpdater::replaced(const QString& error)
{
    if (!error.isEmpty())
        return fail(error);
    trace::message(QStringLiteral("Replaced %1").arg(m_target));
    if (!QProcess::startDetached(m_target, {}, QFileInfo(m_target).absolutePath()))
        return finish(false, QStringLiteral("vorlaFile 已经更新，但无法启动 %1。").arg(m_target));
    finish(true, {});
}

// Used only for errors raised before the target is renamed over.
void SelfUpdater::fail(const QString& reason)
{
    finish(false, QStringLiteral("更新失败：%1。旧版本保持不变。").arg(reason));
}

// Failures go to the trace as errors before finished is emitted.
void SelfUpdater::finish(bool ok, const QString& message)
{
    if (!ok)
        trace::error(message);
    emit finished(ok, message);
}
