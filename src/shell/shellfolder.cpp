/*
 * Turns parsing names, byte paths and identifier lists into a ShellFolder value that is either a
 * normalised absolute path or one of two virtual folders named by class identifier.
 * fromParsingName, root, parent and child all go through fromPath, which splits the path with
 * components() and rejoins it with joined(). Names, parent, child and the identifier list come
 * from m_kind and m_path alone. Only attributes() reads the mount table and calls stat and access.
 * parseDisplayName chains fromParsingName and idList.
 */
#include "shell/shellfolder.h"

#include "shell/fsname.h"
#include "shell/mounttable.h"

#include <sys/stat.h>
#include <unistd.h>

namespace shellnames {

QString computerPath()
{
    return QStringLiteral("::") + QLatin1String(ComputerClassId);
}

QString trashPath()
{
    return QStringLiteral("::") + QLatin1String(TrashClassId);
}

QString computerName()
{
    return QStringLiteral("我的电脑");
}

QString trashName()
{
    return QStringLiteral("回收站");
}

} // namespace shellnames

namespace {

ShellFolder::Kind kindOfClassId(QStringView classId)
{
    // Class identifiers match without regard to case; any other text, including an empty one,
    // gives Invalid.
    if (classId.compare(QLatin1String(shellnames::ComputerClassId), Qt::CaseInsensitive) == 0)
        return ShellFolder::Kind::Computer;
    if (classId.compare(QLatin1String(shellnames::TrashClassId), Qt::CaseInsensitive) == 0)
        return ShellFolder::Kind::Trash;
    return ShellFolder::Kind::Invalid;
}

// The components of an absolute path, with "", "." and ".." resolved lexically;
// ".." at the root stays at the root, as the kernel does.
QList<QByteArray> components(const QByteArray& path)
{
    // Example: "//a/./b/../c" splits into "", "", "a", ".", "b", "..", "c" and leaves {"a", "c"};
    // "/.." leaves {}, the root.
    QList<QByteArray> out;
    for (const QByteArray& part : path.split('/')) {
        if (part.isEmpty() || part == ".")
            continue;
        if (part == "..") {
            if (!out.isEmpty())
                out.removeLast();
            continue;
        }
        out.append(part);
    }
    return out;
}

QByteArray joined(const QList<QByteArray>& parts)
{
    // The empty list is the root, so the root is "/" and any other path has one leading slash and
    // no trailing one: {"a", "c"} gives "/a/c".
    return parts.isEmpty() ? QByteArray("/") : '/' + parts.join('/');
}

} // namespace

ShellFolder ShellFolder::fromParsingName(const QString& parsingName)
{
    if (parsingName.startsWith(QLatin1String("::"))) {
        ShellFolder folder;
        // An unknown identifier gives Kind::Invalid with an empty path, which compares equal to a
        // default-made folder.
        folder.m_kind = kindOfClassId(QStringView(parsingName).mid(2));
        return folder;
    }
    return fromPath(fsname::encode(parsingName));
}

ShellFolder ShellFolder::fromPath(const QByteArray& path)
{
    // Relative paths and paths holding a NUL byte give an invalid folder.
    if (!path.startsWith('/') || path.contains('\0'))
        return {};
    const QList<QByteArray> parts = components(path);
    for (const QByteArray& part : parts)
        if (part.size() > ItemIdList::MaxItemPayload)
            return {}; // no identifier list could hold it
    ShellFolder folder;
    folder.m_kind = Kind::FileSystem;
    folder.m_path = joined(parts);
    return folder;
}

ShellFolder ShellFolder::fromIdList(const ItemIdList& list)
{
    if (list.isNull())
        return {};
    const QString classId = list.virtualClassId();
    if (!classId.isEmpty()) {
        ShellFolder folder;
        folder.m_kind = kindOfClassId(classId);
        return folder;
    }
    ShellFolder folder;
    folder.m_kind = Kind::FileSystem;
    // Unlike fromPath, the items are joined as they stand, without lexical resolution or size
    // checks.
    folder.m_path = joined(list.items());
    return folder;
}

ShellFolder ShellFolder::root()
{
    return fromPath("/");
}

ShellFolder ShellFolder::computer()
{
    ShellFolder folder;
    folder.m_kind = Kind::Computer;
    return folder;
}

ShellFolder ShellFolder::trash()
{
    ShellFolder folder;
    folder.m_kind = Kind::Trash;
    return folder;
}

QString ShellFolder::parsingName() const
{
    switch (m_kind) {
    case Kind::FileSystem:
        return fsname::decode(m_path);
    case Kind::Computer:
        return shellnames::computerPath();
    case Kind::Trash:
        return shellnames::trashPath();
    case Kind::Invalid:
        break;
    }
    return {};
}

QString ShellFolder::displayName() const
{
    switch (m_kind) {
    case Kind::FileSystem:
        // Only the bytes after the last slash are decoded, so a name that is not valid UTF-8 keeps
        // its bytes.
        return isRoot() ? QStringLiteral("/")
                        : fsname::decode(m_path.mid(m_path.lastIndexOf('/') + 1));
    case Kind::Computer:
        return shellnames::computerName();
    case Kind::Trash:
        return shellnames::trashName();
    case Kind::Invalid:
        break;
    }
    return {};
}

ItemIdList ShellFolder::idList() const
{
    switch (m_kind) {
    case Kind::FileSystem:
        return ItemIdList::fromItems(components(m_path));
    case Kind::Computer:
        return ItemIdList::fromItems(
            {ItemIdList::virtualItem(QLatin1String(shellnames::ComputerClassId))});
    case Kind::Trash:
        return ItemIdList::fromItems(
            {ItemIdList::virtualItem(QLatin1String(shellnames::TrashClassId))});
    case Kind::Invalid:
        break;
    }
    return {};
}

ShellFolder ShellFolder::parent() const
{
    // Both virtual folders sit directly under the root.
    if (isVirtual())
        return root();
    if (m_kind != Kind::FileSystem || isRoot())
        return {};
    // Example: "/a/c" has its last slash at 2 and gives "/a"; "/a" has it at 0, qMax raises that
    // to 1 and gives "/".
    return fromPath(m_path.left(qMax(qsizetype(1), m_path.lastIndexOf('/'))));
}

ShellFolder ShellFolder::child(const QByteArray& name) const
{
    // Accepting only a single real component keeps the child directly inside this folder.
    if (m_kind != Kind::FileSystem || name.isEmpty() || name == "." || name == ".."
        || name.contains('/') || name.contains('\0'))
        return {};
    // At the root the slash is not doubled, so "/" and "x" give "/x".
    return fromPath(isRoot() ? '/' + name : m_path + '/' + name);
}

ShellFolder::Attributes ShellFolder::attributes() const
{
    switch (m_kind) {
    case Kind::Computer:
    case Kind::Trash:
        // Nothing can be pasted or created in either.
        return IsFolder;
    case Kind::Invalid:
        return {};
    case Kind::FileSystem:
        break;
    }
    Attributes result;
    if (isRoot())
        result |= IsRoot;
    // The mount is looked up before any stat, so a folder on a dead network server never blocks
    // this call.
    const MountTable mounts = MountTable::current();
    const MountEntry* mount = mounts.find(m_path);
    if (mount && MountTable::isNetworkType(mount->fsType))
        return result | IsFolder | CanCopyInto;
    struct stat st {};
    // A missing path or a file gets no IsFolder and no CanCopyInto, but the root keeps IsRoot.
    if (::stat(m_path.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return result;
    result |= IsFolder;
    // Creating entries needs both write and search permission on the directory.
    if (::access(m_path.constData(), W_OK | X_OK) == 0)
        result |= CanCopyInto;
    return result;
}

ItemIdList parseDisplayName(const QString& parsingName)
{
    return ShellFolder::fromParsingName(parsingName).idList();
}
