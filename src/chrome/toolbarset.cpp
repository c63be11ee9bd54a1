/*
 * Builds the main window's eight toolbars from the Bars table, one per Tag from 1 to 8. For each
 * toolbar it also adds a checkable item that shows and hides it in the menu "工具栏(&T)", and it
 * builds one resize pop-up menu shared by the toolbars with a box. The constructor runs before the
 * window fills the toolbars, and addCloseButtons runs after, so each close button ends up last.
 * m_bars and m_toggles are indexed by Tag and their slot 0 stays null. The toggle handlers, the
 * close buttons and syncChecks each find a toolbar's item through the Tag it carries.
 */
#include "chrome/toolbarset.h"

#include "chrome/toolbarpositions.h"

#include "base/trace.h"
#include "shell/itemicon.h"

#include <QAction>
#include <QIcon>
#include <QMainWindow>
#include <QMenu>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace {

// One row of Bars: the toolbar's object name and caption, the dock it starts in, and the object
// name and caption of its toggle item.
struct BarDesign {
    const char* name;
    const char* caption;
    const char* dock;
    int place;    // position in its dock's row, from the left
    bool anyDock; // else only the top and bottom docks
    bool closeButton;
    bool visible;
    bool resizable; // carries a box whose width the width dialog sets
    const char* toggleName;
    const char* toggleCaption;
};

// In the order of their Tag, from 1.
constexpr BarDesign Bars[ToolbarSet::Count] = {
    {"MainMenuToolbar", "Main Menu", "DefaultDockUpper", 0, true, false, true, false,
     "ToggleMainMenu", "主菜单(&M)"},
    {"FilterToolbar", "Filter Toolbar", "DefaultDockUpper", 1, false, true, true, true,
     "ToggleFilter", "过滤栏(&I)"},
    {"PathToolbar", "Explorer Path Toolbar", "DefaultDockUpper", 2, false, false, true, true,
     "ToggleExplorerBox", "地址栏(&A)"},
    {"ButtonsToolbar", "Buttons Toolbar", "DefaultDockLower", 0, true, true, true, false,
     "ToggleButtons", "按钮栏(&B)"},
    {"FavoritesToolbar", "Favorites Toolbar", "DefaultDockLower", 1, false, false, true, true,
     "ToggleFavorites", "收藏夹(&F)"},
    {"LayoutsToolbar", "Layouts Toolbar", "DefaultDockLower", 2, false, false, true, true,
     "ToggleLayouts", "标签群组(&T)"},
    {"DrivesToolbar", "Drives Toolbar", "BottomDock", 0, true, true, false, false, "ToggleDrives",
     "驱动器栏(&D)"},
    {"LauncherToolbar", "Launcher Toolbar", "BottomDock", 1, true, true, false, false,
     "ToggleLauncher", "快速启动栏(&Q)"},
};

} // namespace

ToolbarSet::ToolbarSet(QMainWindow* window) : QObject(window), m_window(window)
{
    // The window's own menu of toolbars would show and hide them behind the toggle
    // items' backs; the four toolbars with a box have the resize menu instead.
    window->setContextMenuPolicy(Qt::PreventContextMenu);
    m_resizeMenu = new QMenu(window);
    m_resizeMenu->setObjectName(QStringLiteral("ToolbarResizeMenu"));
    m_resizeItem = m_resizeMenu->addAction(QStringLiteral("调整工具栏宽度"));
    m_resizeItem->setObjectName(QStringLiteral("ResizePathToolbarMenuitem"));
    // The pop-up sets m_menuTag each time it opens on a toolbar, so this one item serves every
    // toolbar with a box; before any pop-up the tag sent is -1.
    connect(m_resizeItem, &QAction::triggered, this, [this] { emit resizeRequested(m_menuTag); });

    m_menu = new QMenu(QStringLiteral("工具栏(&T)"), window);
    m_menu->setObjectName(QStringLiteral("ToolbarsMenu"));
    connect(m_menu, &QMenu::aboutToShow, this,
            [] { trace::message(QStringLiteral("Toolbars menu open")); });

    QString upperRow;
    for (int tag = 1; tag <= Count; ++tag) {
        const BarDesign& design = Bars[tag - 1];
        const QString dock = QString::fromLatin1(design.dock);
        // Only "BottomDock" maps to the bottom area; every other dock name, both top rows
        // included, goes to the top area.
        const Qt::ToolBarArea area =
            dock == QLatin1String("BottomDock") ? Qt::BottomToolBarArea : Qt::TopToolBarArea;
        // The lower dock is the second row of the top area.
        if (dock == QLatin1String("DefaultDockLower") && design.place == 0)
            window->addToolBarBreak(Qt::TopToolBarArea);
        auto* bar = new QToolBar(QString::fromLatin1(design.caption), window);
        bar->setObjectName(QString::fromLatin1(design.name));
        // The Tag is how ToggleToolbarClick and ToolbarClose get from an item or a toolbar back to
        // its slot in m_bars and m_toggles.
        bar->setProperty("Tag", tag);
        bar->setFloatable(false);
        // A toolbar without anyDock may only go to the top or bottom area; setFloatable(false)
        // above keeps every toolbar docked.
        bar->setAllowedAreas(design.anyDock ? Qt::AllToolBarAreas
                                            : Qt::TopToolBarArea | Qt::BottomToolBarArea);
        bar->setIconSize(QSize(16, 16));
        window->addToolBar(area, bar);
        // Every toolbar is registered at row 0 with its column in the dock, so a toolbar hidden
        // from the start still has a place to be written to toolbars.ini.
        toolbarpositions::rememberPlace(bar, dock, 0, design.place);
        if (!design.visible)
            bar->hide();
        if (design.resizable) {
            bar->setContextMenuPolicy(Qt::CustomContextMenu);
            // The toolbar's Tag is stored in m_menuTag before the menu pops up, so a later choice
            // of the resize item reports this toolbar; contextRequested goes out while the menu is
            // not yet open.
            connect(bar, &QWidget::customContextMenuRequested, this, [this, bar, tag](QPoint at) {
                m_menuTag = tag;
                emit contextRequested(tag);
                m_resizeMenu->popup(bar->mapToGlobal(at));
            });
        } else {
            bar->setContextMenuPolicy(Qt::PreventContextMenu);
        }
        m_bars[tag] = bar;

        QAction* toggle = m_menu->addAction(QString::fromUtf8(design.toggleCaption));
        toggle->setObjectName(QString::fromLatin1(design.toggleName));
        toggle->setProperty("Tag", tag);
        toggle->setCheckable(true);
        // Tag 1 starts checked whatever its design says, and syncChecks never touches it.
        toggle->setChecked(design.visible || tag == 1);
        // The menu bar can only be hidden through toolbars.ini: hiding it from its
        // own menu would leave no way back.
        toggle->setVisible(tag != 1);
        // The lambda passes the item itself, so ToggleToolbarClick finds the toolbar through the
        // item's Tag.
        connect(toggle, &QAction::triggered, this, [this, toggle] { ToggleToolbarClick(toggle); });
        m_toggles[tag] = toggle;
    }
}

QToolBar* ToolbarSet::ToolbarByTag(int tag) const
{
    // An out-of-range tag, such as the 0 that toInt gives for an object without a Tag, returns
    // nullptr instead of indexing past the array.
    return tag >= 1 && tag <= Count ? m_bars[tag] : nullptr;
}

QAction* ToolbarSet::toggleItem(int tag) const
{
    return tag >= 1 && tag <= Count ? m_toggles[tag] : nullptr;
}

void ToolbarSet::addCloseButtons()
{
    // The loop goes over the table rather than the toolbars, so only the rows with closeButton set
    // (tags 2, 4, 7 and 8) get a button.
    for (int tag = 1; tag <= Count; ++tag) {
        if (!Bars[tag - 1].closeButton)
            continue;
        QToolBar* bar = m_bars[tag];
        auto* close = new QToolButton(bar);
        close->setObjectName(bar->objectName() + QStringLiteral("Close"));
        // The lambda supplies the style's title-bar close icon to itemicon::themedOr alongside the
        // theme name "window-close".
        close->setIcon(itemicon::themedOr(QStringLiteral("window-close"), [bar] {
            return bar->style()->standardIcon(QStyle::SP_TitleBarCloseButton);
        }));
        close->setToolTip(QStringLiteral("关闭"));
        close->setAccessibleName(QStringLiteral("关闭 %1").arg(bar->windowTitle()));
        close->setAutoRaise(true);
        close->setFocusPolicy(Qt::NoFocus);
        close->setIconSize(QSize(10, 10));
        bar->addWidget(close);
        // The toolbar is hidden before ToolbarClose runs, so the traceState call there logs it as
        // hidden.
        connect(close, &QToolButton::clicked, this, [this, bar] {
            bar->hide();
            ToolbarClose(bar);
        });
    }
}

void ToolbarSet::ToggleToolbarClick(QAction* item)
{
    QToolBar* bar = ToolbarByTag(item->property("Tag").toInt());
    if (!bar)
        return;
    // Hidden, not "visible": the window itself may be hidden in the tray.
    bar->setVisible(bar->isHidden());
    // The check mark is read back from the toolbar rather than flipped, so item and toolbar agree
    // even if they were out of step: a hidden bar becomes shown and its item checked.
    item->setChecked(!bar->isHidden());
    traceState();
    // Emitted after the change, so receivers see the new visibility.
    emit toolbarsToggled();
}

void ToolbarSet::ToolbarClose(QToolBar* bar)
{
    const int tag = bar->property("Tag").toInt();
    // Tag 1 has no close button and its item stays checked; the range check also keeps a toolbar
    // without a valid Tag from indexing m_toggles.
    if (tag >= 2 && tag <= Count)
        m_toggles[tag]->setChecked(false);
    traceState();
}

void ToolbarSet::syncChecks()
{
    // The loop starts at 2 so the menu bar's item keeps its check mark; isHidden reads each
    // toolbar's own flag, which holds even while the window is hidden.
    for (int tag = 2; tag <= Count; ++tag)
        m_toggles[tag]->setChecked(!m_bars[tag]->isHidden());
}

void ToolbarSet::traceState() const
{
    QString line = QStringLiteral("Toolbars:");
    for (int tag = 1; tag <= Count; ++tag) {
        const QToolBar* bar = m_bars[tag];
        // The first arg fills %1 to %3 at once, the second fills %4 with the area as a number
        // (Qt's values: 1 left, 2 right, 4 top, 8 bottom, 0 when the window doesn't hold the
        // toolbar).
        line += QStringLiteral(" [%1 \"%2\" %3 %4]")
                    .arg(bar->objectName(), bar->windowTitle(),
                         bar->isHidden() ? QStringLiteral("hidden") : QStringLiteral("shown"))
                    .arg(int(m_window->toolBarArea(bar)));
    }
    trace::message(line);
}
