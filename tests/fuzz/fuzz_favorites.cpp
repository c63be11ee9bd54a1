// favorites.xml: any file is listed and read without harm. Rewriting it (removing a
// favorite no one has) keeps every favorite, in order; a second rewrite writes the
// same bytes; a favorite written again reads back as it was written. A file that is
// not a favorites file is never written over.

#include "fuzzsupport.h"
#include "stores/ttablayout.h"
#include "stores/txmlnode.h"

#include <QSet>

namespace {

struct Contents {
    QStringList names;
    QList<QList<StoredTab>> tabs; // per name, every favorite of it
    bool operator==(const Contents&) const = default;
};

Contents read(const TTabFavorites& store, const QString& path)
{
    Contents contents;
    contents.names = store.ListFavorites(path);
    for (const QString& name : std::as_const(contents.names))
        contents.tabs << store.ReadFavorites(path, name);
    return contents;
}

QString unusedName(const QStringList& names)
{
    QSet<QString> folded;
    for (const QString& name : names)
        folded << foldAscii(name);
    QString candidate = QStringLiteral("\x01unused");
    while (folded.contains(foldAscii(candidate)))
        candidate += QLatin1Char('x');
    return candidate;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);
    const QString path = fuzz::scratchFile(QStringLiteral("favorites.xml"));
    fuzz::writeFile(path, input);
    const TTabFavorites store;
    const Contents first = read(store, path);
    const QString unused = unusedName(first.names);

    store.RemoveFavorite(path, unused);
    const QByteArray saved = fuzz::readFile(path);
    if (first.names.isEmpty() && saved == input)
        return 0; // not a favorites file (or an empty one): left as it was
    FUZZ_CHECK(read(store, path) == first, input.toHex());
    store.RemoveFavorite(path, unused);
    FUZZ_CHECK(fuzz::readFile(path) == saved, saved.toHex());

    // The last favorite written again replaces every favorite of its name, at the end.
    if (!first.names.isEmpty() && !first.tabs.last().isEmpty()) {
        const QString name = first.names.last();
        const StoredTab tab = first.tabs.last().last();
        FUZZ_CHECK(!store.WriteFavorite(path, name, tab), saved.toHex());
        const QStringList names = store.ListFavorites(path);
        FUZZ_CHECK(!names.isEmpty() && names.last() == name, saved.toHex());
        FUZZ_CHECK(store.ReadFavorites(path, name) == QList<StoredTab>{tab}, saved.toHex());
    }
    return 0;
}
