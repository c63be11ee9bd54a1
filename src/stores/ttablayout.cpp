#include "stores/ttablayout.h"

// Layouts and favorites are read and written by their own stores; until those land
// nothing is stored, so every list is empty and no layout is restored.
QStringList TTabLayout::ListLayouts(const QString&) const
{
    return {};
}

bool TTabLayout::RestoreLayout(const QString&, const QString&, TDblClickTabControl*) const
{
    return false;
}

QStringList TTabFavorites::ListFavorites(const QString&) const
{
    return {};
}
