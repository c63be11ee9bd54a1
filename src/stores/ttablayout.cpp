/*
 * Stores named tab layouts and named favorite tabs in two XML files with the roots "layouts" and
 * "favorites". Reads load the whole document and pick the entries whose name attribute matches by
 * sameName. Writes and removals hold a StoreLock around one load, change and save. Replacing or
 * removing an entry rebuilds the document from its known elements and attributes, so anything else
 * in the file is lost then; adding a new name keeps the document as loaded.
 */
#include "stores/ttablayout.h"

#include "stores/txmlnode.h"

#include <QFileInfo>
#include <QLockFile>
#include <memory>

namespace {

// Both names go through foldAscii before they are compared, so every lookup, replacement and
// removal here matches by the same rule.
bool sameName(const QString& a, const QString& b)
{
    return foldAscii(a) == foldAscii(b);
}

// Held around one read-modify-write of a store's file. A copy that cannot get it in
// time (the other one hangs) goes on: a lost entry is better than a hung window.
class StoreLock {
public:
    explicit StoreLock(const QString& path) : m_lock(path + QStringLiteral(".lock"))
    {
        // A lock file older than 10 s may be taken over as left behind. tryLock's answer is not
        // checked, so after 3 s the caller goes on unlocked. QLockFile releases a held lock when
        // it is destroyed.
        m_lock.setStaleLockTime(10000);
        m_lock.tryLock(3000);
    }

private:
    QLockFile m_lock;
};

// The document when its root has this name, else nullptr.
std::unique_ptr<TXMLNode> loadRoot(const QString& path, const char* root)
{
    // Missing, unreadable and wrongly rooted files all give nullptr.
    std::unique_ptr<TXMLNode> doc = TXMLNode::loadDocument(path);
    if (!doc || doc->name() != QLatin1String(root))
        return nullptr;
    return doc;
}

QStringList listNames(const QString& path, const char* root, const char* entry)
{
    QStringList names;
    // A missing file gives an empty list without an attempt to load it. Each element named entry
    // adds its name attribute, duplicates included, in file order.
    if (!QFileInfo::exists(path))
        return names;
    const std::unique_ptr<TXMLNode> doc = loadRoot(path, root);
    if (!doc)
        return names;
    for (int i = 0; i < doc->childCount(); ++i)
        if (doc->childAt(i)->name() == QLatin1String(entry))
            names << doc->childAt(i)->attributeValue(QStringLiteral("name"));
    return names;
}

bool createEmpty(const QString& path, const char* root)
{
    TXMLNode(QString::fromLatin1(root)).saveDocument(path);
    // Success is judged by the file existing afterwards, not by anything saveDocument reports.
    return QFileInfo::exists(path);
}

void addTab(TXMLNode* parent, const char* element, const StoredTab& tab)
{
    TXMLNode* node = parent->addChild(QString::fromLatin1(element));
    node->addAttribute(QStringLiteral("shortname"), tab.shortName);
    node->addAttribute(QStringLiteral("longname"), tab.fullPath);
}

StoredTab tabOf(const TXMLNode* node)
{
    return {node->attributeValue(QStringLiteral("shortname")),
            node->attributeValue(QStringLiteral("longname"))};
}

// The layouts of doc other than those named name, rebuilt from their known parts.
std::unique_ptr<TXMLNode> withoutLayout(const TXMLNode& doc, const QString& name)
{
    // Every layout that matches name is left out, not just the first. Each copied layout keeps
    // only its name and the shortname and longname of its tab children; other elements are
    // dropped.
    auto kept = std::make_unique<TXMLNode>(QStringLiteral("layouts"));
    for (int i = 0; i < doc.childCount(); ++i) {
        const TXMLNode* layout = doc.childAt(i);
        const QString layoutName = layout->attributeValue(QStringLiteral("name"));
        if (layout->name() != QLatin1String("layout") || sameName(layoutName, name))
            continue;
        TXMLNode* copy = kept->addChild(QStringLiteral("layout"));
        copy->addAttribute(QStringLiteral("name"), layoutName);
        for (int t = 0; t < layout->childCount(); ++t)
            if (layout->childAt(t)->name() == QLatin1String("tab"))
                addTab(copy, "tab", tabOf(layout->childAt(t)));
    }
    return kept;
}

std::unique_ptr<TXMLNode> withoutFavorite(const TXMLNode& doc, const QString& name)
{
    auto kept = std::make_unique<TXMLNode>(QStringLiteral("favorites"));
    for (int i = 0; i < doc.childCount(); ++i) {
        const TXMLNode* favorite = doc.childAt(i);
        const QString favoriteName = favorite->attributeValue(QStringLiteral("name"));
        if (favorite->name() != QLatin1String("favorite") || sameName(favoriteName, name))
            continue;
        TXMLNode* copy = kept->addChild(QStringLiteral("favorite"));
        copy->addAttribute(QStringLiteral("name"), favoriteName);
        const StoredTab tab = tabOf(favorite);
        copy->addAttribute(QStringLiteral("shortname"), tab.shortName);
        copy->addAttribute(QStringLiteral("longname"), tab.fullPath);
    }
    return kept;
}

bool namedChild(const TXMLNode& doc, const QString& name)
{
    // Looks at the name attribute of every child, whatever its element, so any child bearing the
    // name makes a write a replacement.
    for (int i = 0; i < doc.childCount(); ++i)
        if (sameName(doc.childAt(i)->attributeValue(QStringLiteral("name")), name))
            return true;
    return false;
}

// The document a write starts from: the file's, or an empty one when there is no file.
std::unique_ptr<TXMLNode> startingDocument(const QString& path, const char* root)
{
    if (!QFileInfo::exists(path))
        return std::make_unique<TXMLNode>(QString::fromLatin1(root));
    // A file that exists but cannot be loaded gives nullptr. A write then refuses rather than
    // overwrite the file with a document holding only the new entry.
    return loadRoot(path, root);
}

} // namespace

QStringList TTabLayout::ListLayouts(const QString& path) const
{
    return listNames(path, "layouts", "layout");
}

bool TTabLayout::CreateLayoutsFile(const QString& path) const
{
    return createEmpty(path, "layouts");
}

std::optional<QList<StoredTab>> TTabLayout::ReadLayout(const QString& path,
                                                       const QString& name) const
{
    // nullopt covers an empty name, a missing or bad file and no match. A matching layout with no
    // tabs gives an empty list instead, which callers can tell apart.
    if (name.isEmpty() || !QFileInfo::exists(path))
        return std::nullopt;
    const std::unique_ptr<TXMLNode> doc = loadRoot(path, "layouts");
    if (!doc)
        return std::nullopt;
    std::optional<QList<StoredTab>> found;
    for (int i = 0; i < doc->childCount(); ++i) {
        const TXMLNode* layout = doc->childAt(i);
        if (layout->name() != QLatin1String("layout")
            || !sameName(layout->attributeValue(QStringLiteral("name")), name))
            continue;
        // Several layouts of one name are restored in turn: the last one remains.
        found.emplace();
        for (int t = 0; t < layout->childCount(); ++t)
            if (layout->childAt(t)->name() == QLatin1String("tab"))
                found->append(tabOf(layout->childAt(t)));
    }
    return found;
}

// Returns true only when no child had this name, and false without saving when the file cannot be
// loaded. Example: saving over an existing "Work" drops it and appends the new "Work" at the end,
// so the replaced layout moves last and the answer is false.
bool TTabLayout::WriteLayout(const QString& path, const QString& name,
                             const QList<StoredTab>& tabs) const
{
    StoreLock lock(path);
    std::unique_ptr<TXMLNode> doc = startingDocument(path, "layouts");
    if (!doc)
        return false;
    // A replaced layout goes, and the new one comes, in the same write.
    const bool isNew = !namedChild(*doc, name);
    if (!isNew)
        doc = withoutLayout(*doc, name);
    TXMLNode* layout = doc->addChild(QStringLiteral("layout"));
    layout->addAttribute(QStringLiteral("name"), name);
    for (const StoredTab& tab : tabs)
        addTab(layout, "tab", tab);
    doc->saveDocument(path);
    return isNew;
}

void TTabLayout::RemoveLayout(const QString& path, const QString& name) const
{
    StoreLock lock(path);
    // Unlike a write, a missing or unreadable file is left as it is and nothing is saved. A name
    // that is not present still rewrites the file through withoutLayout.
    const std::unique_ptr<TXMLNode> doc = loadRoot(path, "layouts");
    if (doc)
        withoutLayout(*doc, name)->saveDocument(path);
}

QStringList TTabFavorites::ListFavorites(const QString& path) const
{
    return listNames(path, "favorites", "favorite");
}

bool TTabFavorites::CreateFavoritesFile(const QString& path) const
{
    return createEmpty(path, "favorites");
}

// Unlike ReadLayout, this collects every matching favorite: three entries of one name give three
// tabs, in file order. No match and a bad file both give an empty list.
QList<StoredTab> TTabFavorites::ReadFavorites(const QString& path, const QString& name) const
{
    QList<StoredTab> tabs;
    if (name.isEmpty() || !QFileInfo::exists(path))
        return tabs;
    const std::unique_ptr<TXMLNode> doc = loadRoot(path, "favorites");
    if (!doc)
        return tabs;
    for (int i = 0; i < doc->childCount(); ++i) {
        const TXMLNode* favorite = doc->childAt(i);
        if (favorite->name() == QLatin1String("favorite")
            && sameName(favorite->attributeValue(QStringLiteral("name")), name))
            tabs << tabOf(favorite);
    }
    return tabs;
}

// Same shape as WriteLayout: true for a new name, and a replaced favorite moves to the end.
// Returns false without saving when the file cannot be loaded.
bool TTabFavorites::WriteFavorite(const QString& path, const QString& name,
                                  const StoredTab& tab) const
{
    StoreLock lock(path);
    std::unique_ptr<TXMLNode> doc = startingDocument(path, "favorites");
    if (!doc)
        return false;
    const bool isNew = !namedChild(*doc, name);
    if (!isNew)
        doc = withoutFavorite(*doc, name);
    TXMLNode* favorite = doc->addChild(QStringLiteral("favorite"));
    favorite->addAttribute(QStringLiteral("name"), name);
    favorite->addAttribute(QStringLiteral("shortname"), tab.shortName);
    favorite->addAttribute(QStringLiteral("longname"), tab.fullPath);
    doc->saveDocument(path);
    return isNew;
}

void TTabFavorites::RemoveFavorite(const QString& path, const QString& name) const
{
    StoreLock lock(path);
    // As in RemoveLayout, nothing happens when the file cannot be loaded.
    const std::unique_ptr<TXMLNode> doc = loadRoot(path, "favorites");
    if (doc)
        withoutFavorite(*doc, name)->saveDocument(path);
}
