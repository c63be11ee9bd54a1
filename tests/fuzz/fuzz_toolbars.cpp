// toolbars.ini: any file is applied to the main window's toolbars without harm, and
// what the window then saves, applied to a fresh window and saved again, is the same
// text (every toolbar keeps its dock, row, position and whether it shows).

#include "chrome/toolbarpositions.h"
#include "fuzzsupport.h"

#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QToolBar>
#include <memory>

namespace {

// The toolbars of the main window, with their tags and designed places.
std::unique_ptr<QMainWindow> makeWindow()
{
    struct Bar {
        const char* name;
        int tag;
        const char* dock;
        int place;
    };
    static const Bar bars[] = {
        {"MainMenuToolbar", 1, "DefaultDockUpper", 0},
        {"FilterToolbar", 2, "DefaultDockUpper", 1},
        {"PathToolbar", 3, "DefaultDockUpper", 2},
        {"FavoritesToolbar", 5, "DefaultDockLower", 1},
        {"LayoutsToolbar", 6, "DefaultDockLower", 2},
    };
    auto window = std::make_unique<QMainWindow>();
    for (const Bar& b : bars) {
        auto* bar = new QToolBar(window.get());
        bar->setObjectName(QString::fromLatin1(b.name));
        bar->setProperty("Tag", b.tag);
        window->addToolBar(Qt::TopToolBarArea, bar);
        toolbarpositions::rememberPlace(bar, QString::fromLatin1(b.dock), 0, b.place);
    }
    return window;
}

// QSettings keeps what it read of a file by its name, size and time of change: every
// input gets a name of its own, so that none can be taken for the one before.
QString freshPath()
{
    static int counter = 0;
    return fuzz::scratchFile(QStringLiteral("toolbars-%1.ini").arg(++counter));
}

QByteArray appliedAndSaved(const QByteArray& text)
{
    const QString path = freshPath();
    fuzz::writeFile(path, text);
    const std::unique_ptr<QMainWindow> window = makeWindow();
    toolbarpositions::load(window.get(), path);
    QFile::remove(path);
    return toolbarpositions::serialize(window.get());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initialize();
    // Toolbars are widgets: they want a QApplication, which has no screen here.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);
    const QByteArray saved = appliedAndSaved(input);
    FUZZ_CHECK(appliedAndSaved(saved) == saved, saved);
    return 0;
}
