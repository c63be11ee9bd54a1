// vorlaFile: a tabbed, dual-pane file browser.

#include "app/desktopbus.h"
#include "app/startupwarmup.h"
#include "app/terminationwatcher.h"
#include "app/tform1.h"
#include "app/vorlaapplication.h"
#include "chrome/appicon.h"
#include "shell/folderrequests.h"

#include <QByteArray>
#include <QStringList>
#include <cstdio>
#include <unistd.h>

namespace {

QByteArray workingFolder()
{
    // The bytes as the system has them: a name that is not UTF-8 stays what it is.
    QByteArray buffer(4096, '\0');
    while (!::getcwd(buffer.data(), size_t(buffer.size()))) {
        if (errno != ERANGE)
            return QByteArrayLiteral("/");
        buffer.resize(buffer.size() * 2);
    }
    return QByteArray(buffer.constData());
}

} // namespace

int main(int argc, char** argv)
{
    const StartupWarmup warmup;
    // Every argument names a folder (or a file:// URI), the way a desktop's "open with"
    // and xdg-open hand them over. Qt is given none of them, so that a folder called
    // "--help" or "-style" is opened rather than taken for an option.
    const QByteArray here = workingFolder();
    QStringList uris;
    for (int i = 1; i < argc; ++i)
        if (const QString uri = folderrequests::uriFromArgument(QByteArray(argv[i]), here);
            !uri.isEmpty())
            uris << uri;
    int qtArgc = 1;
    VorlaApplication app(qtArgc, argv);
    // Installed first, so that a signal during start-up waits in its pipe.
    TerminationWatcher termination;
    // The window stays hidden until the first-time timer shows it (or sends it to the tray).
    TForm1 window;
    QObject::connect(&termination, &TerminationWatcher::terminationRequested, &window,
                     &TForm1::CloseForTermination);
    if (window.otherCopyRuns()) {
        // Another copy runs ("OneInstance"): it opens the folders, and this one ends.
        QString error;
        if (!uris.isEmpty() && !desktopbus::handOver(uris, 3000, &error))
            std::fprintf(stderr, "vorlafile: the running copy cannot be reached: %s\n",
                         qPrintable(error));
        return app.exec();
    }
    if (!uris.isEmpty())
        window.ShowFolders(folderrequests::foldersToOpen(uris));
    // The desktop's calls are taken once the window shows: a call that comes before
    // waits on the bus (a second copy's hand-over tries again meanwhile), and a start
    // by the bus is answered as soon as the window is there.
    DesktopBus bus(&window);
    window.afterFirstFrame([&bus] { bus.Register(); });
    // The icon the window manager shows for the window: drawn at each of its sizes, it
    // would hold the first frame back.
    window.afterFirstFrame([&app] { app.setWindowIcon(appIcon()); });
    return app.exec();
}
