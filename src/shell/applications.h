#pragma once
// The applications installed on the desktop that can open a type of file, as GIO knows
// them from the .desktop files and mimeapps.list: for "打开方式", the default one first;
// opening files with one of them; making one the default for a type.

#include <QByteArray>
#include <QList>
#include <QString>

struct DesktopApplication {
    QString id;       ///< the desktop file's id ("org.gnome.gedit.desktop")
    QString name;     ///< its name in the user's language
    QString iconName; ///< a theme icon name, or an absolute icon file; may be empty
    bool isDefault = false;
};

namespace applications {

/// The applications recommended for a MIME type, the default one first; empty when
/// none is known.
QList<DesktopApplication> forType(const QString& mimeType);
/// The default application of a MIME type; an empty id when none is set.
DesktopApplication defaultFor(const QString& mimeType);
/// Every application shown in menus, sorted by name.
QList<DesktopApplication> all();

/// Has GIO read the desktop's applications (which it does once per process), so that
/// the first menu or dialog that lists them finds them read. Calls nothing of Qt: it
/// runs on a thread that the program's end does not wait for.
void prefetch();

/// Opens the files (absolute paths) with the application. An empty text when it was
/// started, else the message for the user.
QString open(const QString& appId, const QList<QByteArray>& paths);
/// Makes the application the default for the MIME type (mimeapps.list of the user).
QString setDefault(const QString& appId, const QString& mimeType);

} // namespace applications
