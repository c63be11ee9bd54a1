#pragma once
// Where the state files live: "data/" beside the executable when that folder can be
// created and written (a portable install, a build tree), else the per-user folder
// $XDG_CONFIG_HOME/vorlafile/data/.

#include <QString>

/// The data folder for an executable in exeDir, with a trailing slash.
/// Creates it (one level below an existing folder) when it is missing.
QString resolveDataFolder(const QString& exeDir);

/// The state files, in the order start-up builds their paths.
struct StateFilePaths {
    QString layouts, settings, prefs, favorites, hotkeys, filters, toolbars, states1, states2,
        launcher;
    QString updateDescriptor, updater;

    static StateFilePaths in(const QString& dataFolder);
};
