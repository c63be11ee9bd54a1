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
    /// Replaces the buttons with those of data; data that is damaged leaves the
    /// buttons empty and returns false.
    bool deserialize(const QByteArray& data);

    /// Reads the file; a file that cannot be read or is damaged gives no buttons.
    bool load(const QString& path);
    /// Replaces the file atomically. Throws FileError.
    void save(const QString& path) const;
};
