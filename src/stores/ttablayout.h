#pragma once
// Named tab sets, kept in layouts.xml. The store keeps nothing between calls.

#include <QString>
#include <QStringList>

class TDblClickTabControl;

class TTabLayout {
public:
    /// The names of the stored layouts; empty when the file is missing.
    QStringList ListLayouts(const QString& path) const;
    /// Fills the tab bar with the named layout; false when none was restored.
    bool RestoreLayout(const QString& path, const QString& name, TDblClickTabControl* tabs) const;
};

/// Single named tabs, kept in favorites.xml.
class TTabFavorites {
public:
    QStringList ListFavorites(const QString& path) const;
};
