/*
 * Chooses the folder for the state files and builds each state file's path in it.
 * resolveDataFolder takes data/ beside the executable unless isInstalled finds the bin layout, and
 * otherwise falls back to vorlafile/data under the config folder. StateFilePaths::in appends fixed
 * names, so it needs the trailing slash that resolveDataFolder returns.
 */
#include "base/datafolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {

bool isWritableFolder(const QString& path)
{
    QDir dir(path);
    // Only the last level is created; a missing parent makes the folder count as unwritable.
    if (!dir.exists() && !QDir().mkdir(path))
        return false;
    // Permission bits say too little (read-only mounts, ACLs): try it.
    QTemporaryFile probe(dir.filePath(QStringLiteral(".write-probe-XXXXXX")));
    return probe.open();
}

// Both must hold: the folder is named bin, and ../share/applications/vorlafile.desktop exists.
bool isInstalled(const QString& exeDir)
{
    const QDir dir(exeDir);
    return dir.dirName() == u"bin"
           && QFileInfo::exists(
               dir.filePath(QStringLiteral("../share/applications/vorlafile.desktop")));
}

} // namespace

QString resolveDataFolder(const QString& exeDir)
{
    const QString beside = QDir(exeDir).filePath(QStringLiteral("data"));
    if (!isInstalled(exeDir) && isWritableFolder(beside))
        return beside + QLatin1Char('/');

    QString config = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
    // An empty or relative XDG_CONFIG_HOME is ignored, so "cfg" gives ~/.config.
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    const QString perUser = config + QStringLiteral("/vorlafile/data");
    QDir().mkpath(perUser); // a failure shows later as files that cannot be read or written
    return perUser + QLatin1Char('/');
}

StateFilePaths StateFilePaths::in(const QString& dataFolder)
{
    StateFilePaths p;
    p.layouts = dataFolder + QStringLiteral("layouts.xml");
    p.settings = dataFolder + QStringLiteral("settings.xml");
    p.prefs = dataFolder + QStringLiteral("prefs.xml");
    p.favorites = dataFolder + QStringLiteral("favorites.xml");
    p.hotkeys = dataFolder + QStringLiteral("hotkeys.xml");
    p.filters = dataFolder + QStringLiteral("filters.dat");
    p.toolbars = dataFolder + QStringLiteral("toolbars.ini");
    p.states1 = dataFolder + QStringLiteral("states1.dat");
    p.states2 = dataFolder + QStringLiteral("states2.dat");
    p.launcher = dataFolder + QStringLiteral("launcher.dat");
    p.updateDescriptor = dataFolder + QStringLiteral("vorlaFile2.upd");
    p.updater = dataFolder + QStringLiteral("vorlaUpdater.exe");
    return p;
}
