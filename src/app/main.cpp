// vorlaFile: a tabbed, dual-pane file browser.

#include "app/tapplication.h"
#include "app/tform1.h"

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    // The window stays hidden until the first-time timer shows it (or sends it to the tray).
    TForm1 window;
    return app.exec();
}
