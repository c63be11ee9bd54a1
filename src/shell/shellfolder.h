#pragma once
// A folder of the shell namespace, named by its parsing name: an absolute,
// normalised file-system path ("/" for the root), or "::" and a class identifier in
// braces for a virtual folder (the Computer folder, the Trash). Names are kept as
// the file system's bytes: a name that is not valid UTF-8 is carried as lone
// surrogates (see fsname.h) and goes back to the same bytes. Show names through
// fsname::display().
//
// Making, copying and asking for names, the identifier list or the parent never
// touch the file system; only attributes() does, and it leaves network mounts alone.
// A ShellFolder may also name a file or nothing that exists; attributes() tells.

#include "shell/itemidlist.h"

#include <QByteArray>
#include <QFlags>
#include <QString>

/// The parsing names and display names of the virtual folders.
namespace shellnames {
inline constexpr char ComputerClassId[] = "{20D04FE0-3AEA-1069-A2D8-08002B30309D}";
inline constexpr char TrashClassId[] = "{645FF040-5081-101B-9F08-00AA002F954E}";
QString computerPath(); ///< "::{20D04FE0-3AEA-1069-A2D8-08002B30309D}"
QString trashPath();    ///< "::{645FF040-5081-101B-9F08-00AA002F954E}"
QString computerName(); ///< "我的电脑"
QString trashName();    ///< "回收站"
} // namespace shellnames

class ShellFolder {
public:
    enum class Kind { Invalid, FileSystem, Computer, Trash };
    enum Attribute {
        IsFolder = 0x1,    ///< a folder (virtual folders are folders)
        CanCopyInto = 0x2, ///< files can be pasted or dropped into it
        IsRoot = 0x4,      ///< the namespace root "/"
    };
    Q_DECLARE_FLAGS(Attributes, Attribute)

    /// An invalid folder, which names nothing.
    ShellFolder() = default;
    /// Parses a parsing name. Paths are made absolute-normal lexically ("//a/./b/../c"
    /// is "/a/c"); class identifiers are matched without regard to case. Anything that
    /// is neither (relative paths, "C:\Data", "EntireNetwork", unknown identifiers)
    /// gives an invalid folder.
    static ShellFolder fromParsingName(const QString& parsingName);
    /// The folder at an absolute path given as file-system bytes.
    static ShellFolder fromPath(const QByteArray& path);
    /// The folder an identifier list leads to; invalid for the null list.
    static ShellFolder fromIdList(const ItemIdList& list);
    static ShellFolder root();
    static ShellFolder computer();
    static ShellFolder trash();

    bool isValid() const { return m_kind != Kind::Invalid; }
    Kind kind() const { return m_kind; }
    bool isVirtual() const { return m_kind == Kind::Computer || m_kind == Kind::Trash; }
    bool isRoot() const { return m_kind == Kind::FileSystem && m_path == "/"; }

    /// The full path of a tab; empty for an invalid folder.
    QString parsingName() const;
    /// The short name: the last component, "/" for the root, "我的电脑" or "回收站".
    QString displayName() const;
    /// The absolute identifier list; null for an invalid folder, empty for the root.
    ItemIdList idList() const;
    /// The file-system path as bytes; empty for virtual and invalid folders.
    QByteArray path() const { return m_kind == Kind::FileSystem ? m_path : QByteArray(); }

    /// The folder above: the root for a virtual folder, invalid for the root itself.
    ShellFolder parent() const;
    /// The item named name (bytes of one component) inside this file-system folder;
    /// invalid when name is not a single component or this is not a file-system folder.
    ShellFolder child(const QByteArray& name) const;

    /// Asks the file system (one stat and one access check). A folder on a network
    /// mount is not touched, since a dead server would block the caller: it is taken
    /// to be a folder that can be copied into, and the listing tells otherwise.
    Attributes attributes() const;

    friend bool operator==(const ShellFolder& a, const ShellFolder& b)
    {
        return a.m_kind == b.m_kind && a.m_path == b.m_path;
    }

private:
    Kind m_kind = Kind::Invalid;
    QByteArray m_path; // normalised, for file-system folders
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ShellFolder::Attributes)

/// The identifier list of a parsing name, as the desktop folder parses it: null when
/// the name names nothing.
ItemIdList parseDisplayName(const QString& parsingName);
