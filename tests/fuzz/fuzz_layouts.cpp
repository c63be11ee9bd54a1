// layouts.xml: any file is listed and read without harm. Rewriting it (removing a
// layout no one has) keeps every layout with its tabs, in order; a second rewrite
// writes the same bytes; a layout written again reads back as it was written. A file
// that is not a layouts file is never written over.

#include "fuzzsupport.h"
#include "stores/ttablayout.h"
#include "stores/txmlnode.h"

#include <QSet>

namespace {

struct Contents {
    QStringList names;
    QList<std::optional<QList<StoredTab>>> tabs; // per name, as ReadLayout finds it
    bool operator==(const Contents&) const = default;
};

Contents read(const TTabLayout& store, const QString& path)
{
    Contents contents;
    contents.names = store.ListLayouts(path);
    for (const QString& name : std::as_const(contents.names))
        contents.tabs << store.ReadLayout(path, name);
    return contents;
}

// A name no layout of the file has, whatever the letter case.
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
    const QString path = fuzz::scratchFile(QStringLiteral("layouts.xml"));
    fuzz::writeFile(path, input);
    const TTabLayout store;
    const Contents first = read(store, path);
    const QString unused = unusedName(first.names);

    store.RemoveLayout(path, unused);
    const QByteArray saved = fuzz::readFile(path);
    if (first.names.isEmpty() && saved == input)
        return 0; // not a layouts file (or an empty one): left as it was
    FUZZ_CHECK(read(store, path) == first, input.toHex());
    store.RemoveLayout(path, unused);
    FUZZ_CHECK(fuzz::readFile(path) == saved, saved.toHex());

    // The first layout written again replaces every layout of its name, at the end.
    if (!first.names.isEmpty() && first.tabs.first()) {
        const QString name = first.names.first();
        const QList<StoredTab> tabs = *first.tabs.first();
        FUZZ_CHECK(!store.WriteLayout(path, name, tabs), saved.toHex());
        const QStringList names = store.ListLayouts(path);
        FUZZ_CHECK(!names.isEmpty() && names.last() == name, saved.toHex());
        FUZZ_CHECK(store.ReadLayout(path, name) == tabs, saved.toHex());
    }
    return 0;
}
