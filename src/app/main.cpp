// vorlaFile: a tabbed, dual-pane file browser.

#include "app/terminationwatcher.h"
#include "app/tform1.h"
#include "app/vorlaapplication.h"

int main(int argc, char** argv)
{
    VorlaApplication app(argc, argv);
    // Installed first, so that a signal during start-up waits in its pipe.
    TerminationWatcher termination;
    // The window stays hidden until the first-time timer shows it (or sends it to the tray).
    TForm1 window;
    QObject::connect(&termination, &TerminationWatcher::terminationRequested, &window,
                     &TForm1::CloseForTermination);
    return app.exec();
}
