#pragma once
// What a button of the launcher bar stands for, and what a click or a drop on it
// does. A folder is browsed by the window; a program (an executable file) is started
// with the dropped files as its arguments; a desktop entry (.desktop) is launched as
// the application it describes, its Exec field expanded by GIO; a document opens
// with the default application of its type. Nothing goes through a shell.

#include "shell/itemidlist.h"
#include "shell/shellfolder.h"

#include <QByteArray>
#include <QList>
#include <QString>

struct LauncherItem {
    enum class Kind {
        Empty,        ///< a button without an item
        Missing,      ///< the item is gone
        Folder,       ///< a folder, or the Computer folder or the Trash
        Program,      ///< an executable file
        DesktopEntry, ///< a .desktop file
        Document,     ///< any other file
    };
    Kind kind = Kind::Empty;
    ShellFolder target; ///< the item, for every kind but Empty
    QString name;       ///< for the button's hint; a desktop entry's Name
    QString iconName;   ///< an icon theme name, or
    QString iconFile;   ///< an icon file (a desktop entry's Icon given as a path)
};

/// Looks at the item (a stat and, for a file, its type). An item on a network mount
/// is not looked at, since a dead server would block: it is taken by its name.
LauncherItem describeLauncherItem(const ItemIdList& list);

/// Starts what the item stands for with files (absolute paths) for it to open: a
/// program gets them as arguments, a desktop entry as its files. A document opens
/// itself when no files come, and ignores files dropped on it. An empty text means
/// done; otherwise the text says why not, for the user. Folders are not handled here.
QString launchLauncherItem(const LauncherItem& item, const QList<QByteArray>& files);
