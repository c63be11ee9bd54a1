// A pane showing a real folder of 100,000 entries in every view: the longest time the
// user-interface thread spends on one step of switching views, grouping by each
// column, sorting and scrolling (the target is at most 50 ms each), and scrolling against
// QListView's icon mode over the same rows. Prints one "name: value" line per figure.

#include "panes/browserpane.h"
#include "panes/paneview.h"
#include "shell/folderroles.h"
#include "shell/foldersortmodel.h"

#include "benchsupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QListView>
#include <QScrollBar>
#include <QTemporaryDir>

namespace {

using namespace bench;

constexpr int Items = 100000;
bool verbose = false;

double lastCpuMs = 0; // processor time of the last step measured

// With --verbose, every step's time goes to stderr, to find the slow one; its
// processor time beside it tells the step's own cost from waiting on a busy machine.
double note(double ms, const char* what, int mode, int column = -1)
{
    if (verbose)
        std::fprintf(stderr, "  %-8s mode %d column %2d: %7.1f ms (cpu %7.1f ms)\n", what, mode,
                     column, ms, lastCpuMs);
    return ms;
}

double msOf(const std::function<void()>& step)
{
    QElapsedTimer clock;
    const double cpu = threadCpuMs();
    clock.start();
    step();
    lastCpuMs = threadCpuMs() - cpu;
    return clock.nsecsElapsed() / 1e6;
}

// The scroll bar that moves a view through its items.
QScrollBar* alongBar(QAbstractItemView* view)
{
    QScrollBar* v = view->verticalScrollBar();
    return v->maximum() > 0 ? v : view->horizontalScrollBar();
}

/// The longest of 100 steps through the whole view, each scrolled and painted.
double worstScroll(QAbstractItemView* view, int mode)
{
    QScrollBar* bar = alongBar(view);
    const int step = std::max(1, bar->maximum() / 100);
    double worst = 0;
    for (int value = 0; value <= bar->maximum(); value += step)
        worst = std::max(worst, msOf([&] {
                             bar->setValue(value);
                             view->viewport()->repaint();
                         }));
    return note(worst, "scroll", mode);
}

// Everything queued meanwhile (relayouts, thumbnails delivered) runs before the next step.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    verbose = app.arguments().contains(QStringLiteral("--verbose"));
    QTemporaryDir dir(folderBase());
    const QByteArray path = makeFolder(QFile::encodeName(dir.path()), Items, true);

    BrowserPane pane(Pane::One);
    pane.resize(1000, 700);
    pane.show();
    QEventLoop listed;
    QObject::connect(&pane, &BrowserPane::EnumFinished, &listed, &QEventLoop::quit);
    pane.BrowseTo(ShellFolder::fromPath(path));
    listed.exec();
    if (pane.proxyModel()->rowCount() != Items)
        std::fprintf(stderr, "the pane lists %d of %d entries\n", pane.proxyModel()->rowCount(),
                     Items);

    const ViewMode modes[] = {ViewMode::LargeIcons, ViewMode::SmallIcons, ViewMode::List,
                              ViewMode::Details,    ViewMode::Thumbnails, ViewMode::Tiles,
                              ViewMode::Filmstrip,  ViewMode::Grid};
    const int columns[] = {FolderColumn::Name, FolderColumn::Size, FolderColumn::Modified,
                           FolderColumn::Type};
    double switching = 0, grouping = 0, scrolling = 0, groupedScrolling = 0, sorting = 0;
    for (ViewMode mode : modes) {
        switching = std::max(switching, note(msOf([&] {
                                                 pane.setViewMode(mode);
                                                 pane.currentView()->viewport()->repaint();
                                             }),
                                             "switch", int(mode)));
        settle();
        scrolling = std::max(scrolling, worstScroll(pane.currentView(), int(mode)));
        for (int column : columns) {
            grouping = std::max(grouping, note(msOf([&] {
                                                   pane.setGroupingColumn(column);
                                                   pane.setGrouped(true);
                                                   pane.currentView()->viewport()->repaint();
                                               }),
                                               "group", int(mode), column));
            settle();
        }
        groupedScrolling = std::max(groupedScrolling, worstScroll(pane.currentView(), int(mode)));
        // Sorting anew regroups too.
        if (mode == ViewMode::LargeIcons || mode == ViewMode::Details)
            for (int column : columns)
                for (SortDirection direction :
                     {SortDirection::Descending, SortDirection::Ascending})
                    sorting = std::max(sorting, note(msOf([&] {
                                                         pane.sortBy(column, direction);
                                                         pane.currentView()->viewport()->repaint();
                                                     }),
                                                     "sort", int(mode), column));
        grouping = std::max(grouping, note(msOf([&] {
                                               pane.setGrouped(false);
                                               pane.currentView()->viewport()->repaint();
                                           }),
                                           "ungroup", int(mode)));
        settle();
    }

    // The peer: Qt's own icon view over the same sorted rows, laid out in one pass.
    QListView peer;
    peer.setViewMode(QListView::IconMode);
    peer.setResizeMode(QListView::Adjust);
    peer.setUniformItemSizes(true);
    peer.resize(1000, 700);
    const double peerShow = msOf([&] {
        peer.setModel(pane.proxyModel());
        peer.show();
        peer.viewport()->repaint();
    });
    settle();
    const double peerScroll = worstScroll(&peer, -1);

    figure("views_100k_switch_max_ui_stall_ms", switching);
    figure("views_100k_group_max_ui_stall_ms", grouping);
    figure("views_100k_scroll_max_ui_stall_ms", scrolling);
    figure("views_100k_grouped_scroll_max_ui_stall_ms", groupedScrolling);
    figure("views_100k_sort_max_ui_stall_ms", sorting);
    figure("qlistview_icons_100k_show_ms", peerShow);
    figure("qlistview_icons_100k_scroll_max_ui_stall_ms", peerScroll);
    figure("views_100k_scroll_vs_qlistview",
           std::max(scrolling, groupedScrolling) / std::max(0.001, peerScroll));
    return 0;
}
