#pragma once
// What a user does to a single listed item: rename it in place, open it with its
// default application. Names are bytes (see fsname.h); nothing here needs widgets.

#include <QByteArray>
#include <QString>

/// Renames the item oldName in folder to newName (a QString that may carry stray bytes
/// as lone surrogates). Never replaces an existing item: a name that is taken is refused,
/// as are empty names, "." and "..", and names with a slash. Returns an empty text on
/// success (renaming to the same name included), else the message for the user.
QString renameItem(const QByteArray& folder, const QByteArray& oldName, const QString& newName);

/// Opens a file with the default application of its type (GIO's associations, then the
/// desktop's URL handler). Returns an empty text when an application was started, else
/// the message for the user.
QString openWithDefaultApplication(const QByteArray& path);
