// GIO first: its headers name a struct member "signals", which Qt's headers define away.
#include "shell/giolibrary.h"

#include "chrome/launcheritem.h"

#include "base/systemerror.h"
#include "shell/fsname.h"
#include "shell/itemactions.h"
#include "shell/mounttable.h"

#include <QMimeDatabase>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The MIME types of files that run when started: a file of another type with its
// execute bit set (every file on a FAT stick) is a document.
bool runnableType(const QMimeType& type)
{
    // QMimeType::inherits is also true for the named type itself, so a file matches when its type
    // is one of these or a subtype of one; any type outside the list returns false.
    for (const char* name :
         {"application/x-executable", "application/x-pie-executable", "application/x-sharedlib",
          "application/x-shellscript", "application/x-perl", "text/x-python", "text/x-python3",
          "application/x-ruby", "application/x-appimage"})
        if (type.inherits(QString::fromLatin1(name)))
            return true;
    return false;
}

// Takes over the error: the message is copied into a QString before the GError is freed, so the
// caller must not touch the error afterwards. A null error gives an empty text.
QString gioText(GError* error)
{
    const QString text = error ? QString::fromUtf8(error->message) : QString();
    if (error)
        g_error_free(error);
    return text;
}

// Leaves item alone unless GIO is loaded and the entry parses, so the caller can see that kind is
// still Document and fall back to treating the file by its type. After a successful parse it sets
// the kind, takes the display name, and takes the first name of a themed icon or the path of a
// file icon.
void describeDesktopEntry(const QByteArray& path, LauncherItem& item)
{
    const gio::Library* gio = gio::library();
    if (!gio)
        return; // shown as the file it is
    GDesktopAppInfo* info = gio->desktop_app_info_new_from_filename(path.constData());
    if (!info)
        return; // a damaged entry is shown as the file it is
    item.kind = LauncherItem::Kind::DesktopEntry;
    if (const char* name = gio->app_info_get_display_name(G_APP_INFO(info)))
        item.name = QString::fromUtf8(name);
    if (GIcon* icon = gio->app_info_get_icon(G_APP_INFO(info))) {
        if (gio->isA(icon, gio->themed_icon_get_type())) {
            const gchar* const* names = gio->themed_icon_get_names(G_THEMED_ICON(icon));
            if (names && names[0])
                item.iconName = QString::fromUtf8(names[0]);
        } else if (gio->isA(icon, gio->file_icon_get_type())) {
            // file_get_path gives a newly allocated string, or null when the file has no local
            // path; it is copied and then released with g_free.
            if (gchar* file = gio->file_get_path(gio->file_icon_get_file(G_FILE_ICON(icon)))) {
                item.iconFile = QString::fromUtf8(file);
                g_free(file);
            }
        }
    }
    // An entry whose Icon gives neither a theme name nor a local file still gets the generic
    // program icon, so the button is never drawn without one.
    if (item.iconName.isEmpty() && item.iconFile.isEmpty())
        item.iconName = QStringLiteral("application-x-executable");
    // Released only after the name and icon have been copied into QStrings, since those C strings
    // belong to the info object.
    gio->object_unref(info);
}

} // namespace

// Works from the cheapest test to the costliest: a null list gives an Empty item, special folders
// are settled by their kind, a network path by its name alone, and only then does it stat the path
// and look at its type. Each branch sets kind and iconName together before it returns.
LauncherItem describeLauncherItem(const ItemIdList& list)
{
    LauncherItem item;
    if (list.isNull())
        return item;
    item.target = ShellFolder::fromIdList(list);
    item.name = fsname::display(item.target.displayName());
    switch (item.target.kind()) {
    case ShellFolder::Kind::Invalid:
        item.kind = LauncherItem::Kind::Missing;
        item.iconName = QStringLiteral("image-missing");
        return item;
    case ShellFolder::Kind::Computer:
        item.kind = LauncherItem::Kind::Folder;
        item.iconName = QStringLiteral("computer");
        return item;
    case ShellFolder::Kind::Trash:
        item.kind = LauncherItem::Kind::Folder;
        item.iconName = QStringLiteral("user-trash");
        return item;
    case ShellFolder::Kind::FileSystem:
        break;
    }
    const QByteArray path = item.target.path();
    const QMimeDatabase mimes;
    // The mount table is read afresh on each call, so a share mounted since the last call is seen.
    const MountTable mounts = MountTable::current();
    const MountEntry* mount = mounts.find(path);
    if (mount && MountTable::isNetworkType(mount->fsType)) {
        // Taken by its name alone.
        const QMimeType type =
            mimes.mimeTypeForFile(QString::fromUtf8(path), QMimeDatabase::MatchExtension);
        // Only the extension is used, so nothing is read from the server. For example,
        // "report.pdf" gets the PDF type and becomes a Document, while "photos" matches no
        // extension, gets the default type and is shown as a remote folder.
        item.kind = type.isDefault() ? LauncherItem::Kind::Folder : LauncherItem::Kind::Document;
        item.iconName = type.isDefault() ? QStringLiteral("folder-remote") : type.iconName();
        return item;
    }
    struct stat st {};
    // stat follows symbolic links, so a link whose target is gone is shown as Missing.
    if (::stat(path.constData(), &st) != 0) {
        item.kind = LauncherItem::Kind::Missing;
        item.iconName = QStringLiteral("image-missing");
        return item;
    }
    if (S_ISDIR(st.st_mode)) {
        item.kind = LauncherItem::Kind::Folder;
        item.iconName =
            item.target.isRoot() ? QStringLiteral("drive-harddisk") : QStringLiteral("folder");
        return item;
    }
    // Set before the desktop entry check so that, when the entry cannot be read, the item goes on
    // as an ordinary file.
    item.kind = LauncherItem::Kind::Document;
    if (path.endsWith(".desktop")) {
        describeDesktopEntry(path, item);
        if (item.kind == LauncherItem::Kind::DesktopEntry)
            return item;
    }
    // Unlike the network branch, this lookup may also read the file's contents when the name alone
    // does not settle its type.
    const QMimeType type = mimes.mimeTypeForFile(fsname::decode(path));
    // All three conditions must hold: a regular file, executable by this process as access reports
    // it, and of a runnable type. A text file with its execute bit set on a FAT stick fails the
    // last test and stays a Document.
    if (S_ISREG(st.st_mode) && ::access(path.constData(), X_OK) == 0 && runnableType(type)) {
        item.kind = LauncherItem::Kind::Program;
        item.iconName = QStringLiteral("application-x-executable");
        return item;
    }
    item.iconName = type.iconName();
    return item;
}

// Each kind is handled on its own. Folders and empty buttons do nothing and return an empty text.
// Missing items and failures return a message for the user. Success returns an empty text.
QString launchLauncherItem(const LauncherItem& item, const QList<QByteArray>& files)
{
    const QByteArray path = item.target.path();
    switch (item.kind) {
    case LauncherItem::Kind::Empty:
    case LauncherItem::Kind::Folder:
        return QString();
    case LauncherItem::Kind::Missing:
        return QStringLiteral("找不到“%1”。").arg(fsname::display(item.target.parsingName()));
    case LauncherItem::Kind::Document:
        // Files dropped on a document return an empty text without opening anything, so such a
        // drop does nothing.
        return files.isEmpty() ? openWithDefaultApplication(path) : QString();
    case LauncherItem::Kind::Program: {
        // Started in its own folder, detached: GLib's intermediate child is reaped at
        // once, the program itself belongs to init.
        std::vector<QByteArray> args{path};
        // args[0] is the program's own path, followed by the dropped files in the order given.
        args.insert(args.end(), files.begin(), files.end());
        std::vector<char*> argv;
        // argv points into the buffers of args, so args must neither change nor be destroyed until
        // the spawn call has returned.
        for (QByteArray& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        // An item with no parent path gets an empty folder, and the program then starts in this
        // process's current folder.
        const QByteArray folder = item.target.parent().path();
        GError* error = nullptr;
        if (g_spawn_async(folder.isEmpty() ? nullptr : folder.constData(), argv.data(), nullptr,
                          G_SPAWN_STDIN_FROM_DEV_NULL, nullptr, nullptr, nullptr, &error))
            return QString();
        return QStringLiteral("无法启动“%1”：%2").arg(item.name, gioText(error));
    }
    case LauncherItem::Kind::DesktopEntry: {
        const gio::Library* gio = gio::library();
        if (!gio)
            return gio::missingText();
        // The entry is parsed again at launch, so the click uses whatever the file holds at that
        // moment rather than what it held when the button was described.
        GDesktopAppInfo* info = gio->desktop_app_info_new_from_filename(path.constData());
        if (!info)
            return QStringLiteral("无法读取启动器“%1”。").arg(fsname::displayBytes(path));
        GList* gfiles = nullptr;
        for (const QByteArray& file : files)
            gfiles = g_list_append(gfiles, gio->file_new_for_path(file.constData()));
        GError* error = nullptr;
        const bool started = gio->app_info_launch(G_APP_INFO(info), gfiles, nullptr, &error);
        // The GFile list is freed whether or not the launch worked, each GFile being released
        // through object_unref.
        g_list_free_full(gfiles, gio->object_unref);
        gio->object_unref(info);
        if (started)
            return QString();
        return QStringLiteral("无法启动“%1”：%2").arg(item.name, gioText(error));
    }
    }
    // Reached only by a kind value outside the enumeration; it returns an empty text.
    return QString();
}
