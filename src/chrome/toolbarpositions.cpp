/*
 * Saves the main window's toolbar layout as INI text and restores it. Toolbars are always handled
 * in order of their "Tag" property. placeOf turns a toolbar's geometry into a dock name, a row and
 * a position, and caches the result in dynamic properties so that a toolbar which is hidden later
 * keeps its place. load reads each toolbar's section, applies its visibility and place, then
 * re-adds the placed toolbars sorted by area, dock, row and position, with a break wherever a row
 * changes.
 */
#include "chrome/toolbarpositions.h"

#include "stores/atomicfile.h"

#include <QMainWindow>
#include <QSettings>
#include <QToolBar>
#include <algorithm>
#include <map>
#include <tuple>

namespace toolbarpositions {

namespace {

// The stable sort keeps findChildren's order among equal tags; a toolbar without a Tag property
// counts as 0.
QList<QToolBar*> toolbarsByTag(const QMainWindow* window)
{
    QList<QToolBar*> bars = window->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly);
    std::stable_sort(bars.begin(), bars.end(), [](QToolBar* a, QToolBar* b) {
        return a->property("Tag").toInt() < b->property("Tag").toInt();
    });
    return bars;
}

bool horizontal(Qt::ToolBarArea area)
{
    return area == Qt::TopToolBarArea || area == Qt::BottomToolBarArea;
}

constexpr char DockProperty[] = "DockedTo";
constexpr char RowProperty[] = "DockRow";
constexpr char PosProperty[] = "DockPos";

// A dock name as the file spells it, a row counted within that dock, and an offset along the dock.
struct Place {
    QString dock;
    int row = 0;
    int pos = 0;
};

// Rows are told apart by the toolbars' offsets across the dock; the first row of the
// top area is the upper dock, every further row belongs to the lower one. Only a
// toolbar that shows in a window that shows has a place on the screen; any other
// keeps the place it was last seen at, or was given by the file or the design.
Place placeOf(const QMainWindow* window, QToolBar* bar)
{
    const Place remembered{bar->property(DockProperty).toString(),
                           bar->property(RowProperty).toInt(), bar->property(PosProperty).toInt()};
    if (!window->isVisible() || bar->isHidden())
        return remembered;
    if (bar->isFloating())
        return {QStringLiteral("+"), 0, 0};
    // Rows are the distinct offsets across the area of the visible docked toolbars. For example,
    // in the top area bars at y=0, y=0 and y=28 give rows [0, 28], so the bar at y=28 has row 1
    // and becomes DefaultDockLower row 0.
    const Qt::ToolBarArea area = window->toolBarArea(bar);
    QList<int> rows;
    for (QToolBar* other : toolbarsByTag(window))
        if (!other->isFloating() && !other->isHidden() && window->toolBarArea(other) == area) {
            const int across = horizontal(area) ? other->y() : other->x();
            if (!rows.contains(across))
                rows << across;
        }
    std::sort(rows.begin(), rows.end());
    // After the reverse, the row at index 0 is the one nearest the window's edge: for the bottom
    // area the largest y comes first, and for the right area the largest x.
    if (area == Qt::RightToolBarArea || area == Qt::BottomToolBarArea)
        std::reverse(rows.begin(), rows.end()); // rows count from the window's edge
    const int row = int(rows.indexOf(horizontal(area) ? bar->y() : bar->x()));
    // The position is the offset along the dock, x in a horizontal area and y in a vertical one.
    const int pos = horizontal(area) ? bar->x() : bar->y();
    Place place;
    switch (area) {
    case Qt::TopToolBarArea:
        place = row == 0 ? Place{QStringLiteral("DefaultDockUpper"), 0, pos}
                         : Place{QStringLiteral("DefaultDockLower"), row - 1, pos};
        break;
    case Qt::BottomToolBarArea:
        place = {QStringLiteral("BottomDock"), row, pos};
        break;
    case Qt::LeftToolBarArea:
        place = {QStringLiteral("SideDock"), row, pos};
        break;
    case Qt::RightToolBarArea:
        place = {QStringLiteral("RightDock"), row, pos};
        break;
    // Any other area value falls back to the cached place and leaves the cache as it is.
    default:
        return remembered;
    }
    // Cached so that serialize still has a place for the toolbar after it is hidden or the window
    // is closed.
    rememberPlace(bar, place.dock, place.row, place.pos);
    return place;
}

} // namespace

void rememberPlace(QToolBar* bar, const QString& dock, int row, int pos)
{
    bar->setProperty(DockProperty, dock);
    bar->setProperty(RowProperty, row);
    bar->setProperty(PosProperty, pos);
}

// Writes one section per toolbar with CRLF line endings. Rev=2000 marks the layout that load
// accepts, and LastDock and the floating coordinates are always written empty or 0. A floating bar
// gets the dock "+", which load finds in no dock and therefore does not place.
QByteArray serialize(const QMainWindow* window, const QString& prefix)
{
    QString text;
    for (QToolBar* bar : toolbarsByTag(window)) {
        const Place place = placeOf(window, bar);
        // The section name is the prefix joined to the toolbar's object name, so toolbars must
        // have distinct names for their sections to stay apart.
        text += QStringLiteral("[%1%2]\r\n").arg(prefix, bar->objectName());
        text += QStringLiteral("Rev=2000\r\n");
        text += QStringLiteral("Visible=%1\r\n").arg(bar->isHidden() ? 0 : 1);
        text += QStringLiteral("DockedTo=%1\r\n").arg(place.dock);
        text += QStringLiteral("LastDock=\r\n");
        text += QStringLiteral("DockRow=%1\r\n").arg(place.row);
        text += QStringLiteral("DockPos=%1\r\n").arg(place.pos);
        text += QStringLiteral("FloatLeft=0\r\nFloatTop=0\r\n\r\n");
    }
    return text.toUtf8();
}

void save(const QMainWindow* window, const QString& path, const QString& prefix)
{
    writeFileAtomically(path, serialize(window, prefix));
}

// A section whose Rev is not 2000 leaves its toolbar completely untouched. A section with an
// unknown dock, or a dock whose area the toolbar does not allow, sets only its visibility.
void load(QMainWindow* window, const QString& path, const QString& prefix)
{
    QSettings ini(path, QSettings::IniFormat);
    // The docks in the order their rows follow each other inside one Qt area.
    static const std::map<QString, std::pair<Qt::ToolBarArea, int>> Docks = {
        {QStringLiteral("DefaultDockUpper"), {Qt::TopToolBarArea, 0}},
        {QStringLiteral("DefaultDockLower"), {Qt::TopToolBarArea, 1}},
        {QStringLiteral("BottomDock"), {Qt::BottomToolBarArea, 0}},
        {QStringLiteral("SideDock"), {Qt::LeftToolBarArea, 0}},
        {QStringLiteral("RightDock"), {Qt::RightToolBarArea, 0}},
    };
    struct Placed {
        QToolBar* bar;
        Qt::ToolBarArea area;
        int dockOrder, row, pos;
    };
    QList<Placed> placed;
    for (QToolBar* bar : toolbarsByTag(window)) {
        ini.beginGroup(prefix + bar->objectName());
        if (ini.value(QStringLiteral("Rev")).toInt() == 2000) {
            // A missing Visible key counts as 1, so the toolbar is shown.
            bar->setVisible(ini.value(QStringLiteral("Visible"), 1).toInt() != 0);
            const auto dock = Docks.find(ini.value(QStringLiteral("DockedTo")).toString());
            if (dock != Docks.end() && bar->isAreaAllowed(dock->second.first)) {
                rememberPlace(bar, dock->first, ini.value(QStringLiteral("DockRow")).toInt(),
                              ini.value(QStringLiteral("DockPos")).toInt());
                placed.append({bar, dock->second.first, dock->second.second,
                               ini.value(QStringLiteral("DockRow")).toInt(),
                               ini.value(QStringLiteral("DockPos")).toInt()});
            }
        }
        ini.endGroup();
    }
    // The stable sort puts, within each area, the upper dock's rows before the lower dock's, then
    // orders by row and by position along the row; toolbars whose keys tie keep their Tag order.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        return std::tie(a.area, a.dockOrder, a.row, a.pos)
               < std::tie(b.area, b.dockOrder, b.row, b.pos);
    });
    for (int i = 0; i < placed.size(); ++i) {
        const Placed& p = placed[i];
        // A break goes in only between two bars of the same area whose dock or row differs. For
        // example, upper row 0 followed by lower row 0 gets a break, while the first bar of each
        // area never does.
        const bool newRow =
            i > 0 && placed[i - 1].area == p.area
            && (placed[i - 1].dockOrder != p.dockOrder || placed[i - 1].row != p.row);
        if (newRow)
            window->addToolBarBreak(p.area);
        // Toolbars are added in sorted order, so the saved position decides only their order
        // within a row, not their exact offset.
        window->addToolBar(p.area, p.bar);
    }
}

} // namespace toolbarpositions
