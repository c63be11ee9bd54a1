#pragma once
// The program on the session bus. It serves the desktop's file-manager interface
// org.freedesktop.FileManager1 (a browser's "show in folder", a download list, the
// desktop's "open containing folder"; with no copy running, D-Bus starts one through
// the activation file) under that name and under the program's own name; a second copy
// that the single-instance limit refuses hands its folders over the program's own
// name, so they reach this copy even when another file manager holds the desktop's.

#include <QObject>
#include <QStringList>

class TForm1;

namespace desktopbus {
/// The program's own name on the session bus.
inline constexpr char ServiceName[] = "org.vorlafile.VorlaFile";
/// The desktop's file-manager name, and the path and interface it is served at.
inline constexpr char FileManagerName[] = "org.freedesktop.FileManager1";
inline constexpr char FileManagerPath[] = "/org/freedesktop/FileManager1";
inline constexpr char FileManagerInterface[] = "org.freedesktop.FileManager1";

/// Hands folders (URIs, as the command line gave them) to the copy that holds the
/// program's name, waiting up to timeoutMs for a copy that is still starting to take
/// it. False, with the reason in *error, when none answers.
bool handOver(const QStringList& uris, int timeoutMs, QString* error);
} // namespace desktopbus

class DesktopBus : public QObject {
    Q_OBJECT
public:
    /// The calls open their folders in window.
    explicit DesktopBus(TForm1* window);
    ~DesktopBus() override;

    /// Serves the interface on the session bus and takes both names; a name another
    /// program holds is left to it. False when there is no session bus (the reason goes
    /// to the trace log): the program runs on without it.
    bool Register();

    // org.freedesktop.FileManager1. The startup identifier is the launcher's; the
    // window is brought forward either way.
    /// Opens each folder in a new tab and shows the last; a file opens its folder with
    /// it selected.
    void ShowFolders(const QStringList& uris, const QString& startupId);
    /// Opens the folders that hold the items, with the items selected and scrolled into
    /// view.
    void ShowItems(const QStringList& uris, const QString& startupId);
    /// The items' properties: the folders that hold them, with the items selected.
    void ShowItemProperties(const QStringList& uris, const QString& startupId);

private:
    TForm1* m_window;
    QStringList m_names; ///< the names this copy holds
};
