#pragma once
// Where the state files live: "data/" beside the executable when that folder can be
// created and written (a portable install, a build tree), else the per-user folder
// $XDG_CONFIG_HOME/vorlafile/data/. An installed copy (an executable in PREFIX/bin with
// the desktop entry in PREFIX/share/applications, as the install rules lay it out)
// always uses the per-user folder: even where root could write beside it, the system's
// folders hold no one's state, and removing the package leaves nothing behind.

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
