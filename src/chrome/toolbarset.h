#pragma once
// The main window's eight toolbars and the menu that shows and hides them. Each
// toolbar carries its number in the property "Tag" (1 the menu bar, 2 the filter bar,
// 3 the path bar, 4 the buttons, 5 the favorites, 6 the layouts, 7 the drives, 8 the
// launcher), its caption as window title, the dock areas it may go to, and none
// floats. The window fills in their contents; the set puts the close buttons last.
//
// The five docks map onto the window's four toolbar areas: the first row of the top
// area is "DefaultDockUpper", the rows below it "DefaultDockLower", then "BottomDock",
// "SideDock" (left) and "RightDock".

#include <QObject>
#include <QString>
#include <array>

class QAction;
class QMainWindow;
class QMenu;
class QToolBar;

class ToolbarSet : public QObject {
    Q_OBJECT
public:
    static constexpr int Count = 8;

    /// Makes the toolbars on window in their designed places and the menu
    /// "工具栏(&T)" with one toggle item per toolbar.
    explicit ToolbarSet(QMainWindow* window);

    /// The toolbar with this Tag (1 to 8), or nullptr.
    QToolBar* ToolbarByTag(int tag) const;
    /// The toggle item of the menu "工具栏(&T)" with this Tag, or nullptr.
    QAction* toggleItem(int tag) const;
    /// The menu "工具栏(&T)".
    QMenu* toolbarsMenu() const { return m_menu; }
    /// The pop-up menu `ToolbarResizeMenu` of the four toolbars with a box, and its
    /// item "调整工具栏宽度".
    QMenu* resizeMenu() const { return m_resizeMenu; }
    QAction* resizeItem() const { return m_resizeItem; }

    /// Puts a close button at the end of each toolbar that has one (2, 4, 7 and 8).
    /// Called once the window has filled the toolbars.
    void addCloseButtons();

    /// Flips the visibility of the item's toolbar; the item's check mark follows.
    void ToggleToolbarClick(QAction* item);
    /// A toolbar's close button was used: its toggle item loses its check mark.
    void ToolbarClose(QToolBar* bar);
    /// Every toggle item but the menu bar's takes its toolbar's visibility (after the
    /// positions were read).
    void syncChecks();
    /// One trace line with every toolbar's name, caption, visibility and area.
    void traceState() const;

signals:
    /// A toggle item was used: the side toolbars lay themselves out again.
    void toolbarsToggled();
    /// The resize item was chosen on the toolbar with this Tag.
    void resizeRequested(int tag);
    /// The pop-up menu was asked for on the toolbar with this Tag.
    void contextRequested(int tag);

private:
    QMainWindow* m_window;
    std::array<QToolBar*, Count + 1> m_bars{};
    std::array<QAction*, Count + 1> m_toggles{};
    QMenu* m_menu = nullptr;
    QMenu* m_resizeMenu = nullptr;
    QAction* m_resizeItem = nullptr;
    int m_menuTag = -1; // the toolbar the resize menu was opened on
};
