#pragma once
// One item of a listed folder as the folder model keeps it. A folder may hold a million
// of these, so an item is small: the name's bytes and its sort key share one block, the
// type is a number (see mimebyname.h), times are milliseconds. Items of the virtual
// folders carry their extra columns in a shared block of details.

#include <QByteArray>
#include <QExplicitlySharedDataPointer>
#include <QSharedData>
#include <QString>
#include <QVariant>
#include <functional>

/// What a virtual folder's item has beyond a file's details.
struct VirtualDetails : QSharedData {
    QString parsingName;   ///< where the item leads ("/media/usb", a path inside the trash)
    QString iconName;      ///< an icon theme name; empty: the type's icon
    QList<QVariant> extra; ///< the folder's extra columns, in its column order
};

struct FolderItem {
    enum Flag : quint8 {
        Folder = 0x1,   ///< a folder, or a link to one
        Hidden = 0x2,   ///< a dot file or named in the folder's .hidden
        Symlink = 0x4,  ///< a symbolic link
        Dangling = 0x8, ///< a symbolic link whose target is missing
        Unknown = 0x10, ///< listed but could not be read (no search permission)
    };

    QByteArray block;    // the name's bytes, then the sort key of the shown name
    qint64 size = -1;    ///< bytes; -1 for folders
    qint64 modified = 0; ///< milliseconds since the epoch, UTC; 0 when unknown
    QExplicitlySharedDataPointer<VirtualDetails> details; ///< virtual items only
    quint32 mode = 0;                                     ///< st_mode
    quint16 type = 0;                                     ///< see mimebyname
    quint8 flags = 0;
    quint8 nameLength = 0;

    /// Sets the name and its sort key (from the shown text of the name), in one
    /// allocation: a folder of a million items makes a million of these.
    void setName(const QByteArray& bytes, const QString& shown);
    /// The same for a file name, shown as fsname::displayBytes() shows it; a name of
    /// plain ASCII goes without a QString.
    void setFileName(const QByteArray& bytes);

    /// The name's bytes: a file's name, a volume's caption, a trashed item's name.
    QByteArrayView nameView() const { return QByteArrayView(block.constData(), nameLength); }
    QByteArray name() const { return block.left(nameLength); }
    QByteArrayView sortKey() const { return QByteArrayView(block).sliced(nameLength); }

    bool isFolder() const { return flags & Folder; }
    bool isHidden() const { return flags & Hidden; }

private:
    void setBlock(const QByteArray& bytes, const QByteArray& key);
};
// Every member may move in memory as raw bytes, so a growing list of a million items
// is reallocated in place instead of being copied item by item.
Q_DECLARE_TYPEINFO(FolderItem, Q_RELOCATABLE_TYPE);

/// Asked for every item a listing is about to add, on the listing's threads (two may
/// ask at once): list it or not.
using AcceptItemFn = std::function<bool(const FolderItem&)>;
/// Called on the user-interface thread when a listing starts, to take a snapshot of
/// whatever decides acceptance (the pane's filter); the function it returns is what
/// the listing thread asks. An empty function accepts everything.
using AcceptHook = std::function<AcceptItemFn()>;
