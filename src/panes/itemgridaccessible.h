#pragma once
// What a screen reader finds in an item grid view (large and small icons, thumbnails,
// tiles, filmstrip, grid, and the grouped views): a list whose children are, in the
// order shown, the group headers with their captions and the items with their names,
// each item selectable and focusable, and telling whether it is selected and whether
// it has the keyboard focus. Qt's own interfaces cover only its own item views.

class QAccessibleInterface;
class QObject;
class QString;

namespace itemgridaccessible {

/// The accessibility factory for ItemGridView; installed once by the first view.
QAccessibleInterface* factory(const QString& className, QObject* object);

} // namespace itemgridaccessible
