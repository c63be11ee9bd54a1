#pragma once
// The buttons of the launcher toolbar as launcher.dat keeps them: a 32-bit
// little-endian count, then for each button the 32-bit byte length of its item's
// identifier list (terminator included) and the list's bytes; a length of zero or
// less is a button without an item. The launcher bar builds its buttons from this.

#include "shell/itemidlist.h"

#include <QList>
#include <QString>

class LauncherStore {
public:
    /// One entry per button, in bar order; a null list is a button without an item.
    QList<ItemIdList> Buttons;

    QByteArray serialize() const;
    /// Replaces the buttons with those of data. Damaged data (a count or a length that
    /// does not fit, a list that does not read, bytes after the last button) returns
    /// false and keeps the buttons read whole before the damage.
    bool deserialize(const QByteArray& data);

    /// Reads the file; false when it cannot be read (no buttons) or is damaged (the
    /// buttons before the damage).
    bool load(const QString& path);
    /// Replaces the file atomically. Throws FileError.
    void save(const QString& path) const;
};
