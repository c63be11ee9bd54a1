#pragma once
// toolbars.ini: where each toolbar of the main window is docked and whether it shows.
// One section per toolbar, named after it (with an optional prefix), holding in this
// order "Rev" (2000), "Visible", "DockedTo", "LastDock", "DockRow", "DockPos",
// "FloatLeft", "FloatTop". The docks are named as the window's design names them:
// the two top rows "DefaultDockUpper" and "DefaultDockLower", "BottomDock",
// "SideDock" (left) and "RightDock".

#include <QByteArray>
#include <QString>

class QMainWindow;
class QToolBar;

namespace toolbarpositions {

/// Gives a toolbar the place it is written with while it does not show (hidden, or
/// the window never shown): the window's design calls it for every toolbar, reading
/// the file and every save of a showing toolbar keep it current.
void rememberPlace(QToolBar* bar, const QString& dock, int row, int pos);

/// The file's text for the window's toolbars, in the order of their Tag.
QByteArray serialize(const QMainWindow* window, const QString& prefix = QString());
/// Replaces the file atomically. Throws FileError.
void save(const QMainWindow* window, const QString& path, const QString& prefix = QString());
/// Applies the file: a section counts only when its "Rev" is 2000; "Visible" is
/// applied, and a toolbar with a known "DockedTo" is placed in that dock at its row
/// and position. Toolbars without a section stay where they are.
void load(QMainWindow* window, const QString& path, const QString& prefix = QString());

} // namespace toolbarpositions
