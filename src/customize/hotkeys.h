#pragma once
// hotkeys.xml: the shortcuts of the assignable commands, by caption.
//
//   <hotkeys>
//    <hotkey name="循环切换焦点" hotkey="F1" />
//    ...
//   </hotkeys>

#include "stores/damagedfile.h"

#include <QString>
#include <optional>

class TActionList;

/// Reads the shortcuts of path into the commands. Every command whose caption equals an
/// entry's name takes the entry's shortcut (so one entry sets both commands that share
/// a caption); unknown names are skipped, a text that names no key gives no shortcut.
/// A missing file changes nothing. A file that cannot be read, or whose root is not
/// "hotkeys", changes nothing either and is moved aside (keepDamagedFile); the answer
/// tells where, for the user.
std::optional<DamagedFile> LoadHotkeys(const QString& path, TActionList& actions);

/// Writes one entry per assignable command, in list order, replacing the file
/// atomically. Throws FileError when it cannot be written.
void SaveHotkeys(const QString& path, const TActionList& actions);
