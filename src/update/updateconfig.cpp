/*
 * Builds the update settings from the build-time defaults, lets an update.ini in the data folder
 * replace each of them, then checks them in order: both locations present, then each location,
 * then the public key. The first failure ends the load and leaves its message in problem. The
 * locations may already be filled in when a later check fails, so callers must test usable()
 * before they rely on any other field.
 */
#include "update/updateconfig.h"

#include <QFileInfo>
#include <QSettings>

namespace {

// The release key: the program trusts only what this key signed. Its private half is
// kept by whoever builds the releases, never in the sources.
constexpr char ReleasePublicKey[] = "gaibu4eSuG+H7DgBLfBt1+Db5AvQr8o2SrxPWtbVE6Q=";

constexpr int Ed25519KeyBytes = 32;

// Checks one location; returns why it cannot be used, or nothing.
QString locationProblem(const QUrl& url, const QString& ending, const QString& key)
{
    const QString scheme = url.scheme();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"https" && scheme != u"http")
        || !url.path().endsWith(ending) || url.hasQuery() || url.hasFragment())
        return QStringLiteral("更新位置 %1 无效：应当是以“%2”结尾的 https 或 http 地址。")
            .arg(key, ending);
    return {};
}

} // namespace

QString currentVersion()
{
    return QStringLiteral(VORLAFILE_VERSION);
}

UpdateConfig UpdateConfig::load(const QString& dataFolder)
{
    UpdateConfig config;
    QString update = QStringLiteral(VORLAFILE_UPDATE_LOCATION);
    QString updater = QStringLiteral(VORLAFILE_UPDATER_LOCATION);
    QByteArray key = QByteArrayLiteral(ReleasePublicKey);

    const QString iniPath = dataFolder + QLatin1String(UpdateFiles::Settings);
    if (QFileInfo::exists(iniPath)) {
        QSettings ini(iniPath, QSettings::IniFormat);
        if (ini.status() != QSettings::NoError) {
            config.problem = QStringLiteral("无法读取 %1。").arg(iniPath);
            return config;
        }
        ini.beginGroup(QStringLiteral("update"));
        // A key missing from the INI keeps the built-in value. A key present but empty replaces it
        // with an empty string, which the emptiness check below then rejects.
        update = ini.value(QStringLiteral("UpdateLocation"), update).toString().trimmed();
        updater = ini.value(QStringLiteral("UpdaterLocation"), updater).toString().trimmed();
        key =
            ini.value(QStringLiteral("PublicKey"), QString::fromLatin1(key)).toString().toLatin1();
    }

    if (update.isEmpty() || updater.isEmpty()) {
        config.problem = QStringLiteral("这个版本没有配置更新服务器，无法检查更新。");
        return config;
    }
    config.updateLocation = QUrl(update, QUrl::StrictMode);
    config.updaterLocation = QUrl(updater, QUrl::StrictMode);
    config.problem = locationProblem(config.updateLocation, QStringLiteral("files/vorlaFile/"),
                                     QStringLiteral("UpdateLocation"));
    // The updater location is checked only when the update location passed, so the message always
    // names the first bad key.
    if (config.problem.isEmpty())
        config.problem =
            locationProblem(config.updaterLocation, QStringLiteral("files/vorlaUpdater/"),
                            QStringLiteral("UpdaterLocation"));
    if (!config.problem.isEmpty())
        return config;

    const auto decoded =
        QByteArray::fromBase64Encoding(key.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    // Decoding aborts on any non-Base64 character. The result must then be exactly 32 bytes; in
    // Base64 that is 44 characters ending in one "=".
    if (!decoded || decoded.decoded.size() != Ed25519KeyBytes) {
        config.problem = QStringLiteral("更新的公钥无效。");
        return config;
    }
    config.publicKey = decoded.decoded;
    return config;
}
