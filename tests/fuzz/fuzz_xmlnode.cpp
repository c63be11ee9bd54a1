// The XML reader of every state file: any bytes give a tree or nothing, and a tree
// written out reads back as the same tree.

#include "fuzzsupport.h"
#include "stores/txmlnode.h"

using Node = TXMLNode;

namespace {

bool sameTree(const Node& a, const Node& b)
{
    if (a.name() != b.name() || a.childCount() != b.childCount()
        || a.attributes().size() != b.attributes().size())
        return false;
    for (size_t i = 0; i < a.attributes().size(); ++i)
        if (a.attributes()[i].name != b.attributes()[i].name
            || a.attributes()[i].value != b.attributes()[i].value)
            return false;
    for (int i = 0; i < a.childCount(); ++i)
        if (!sameTree(*a.childAt(i), *b.childAt(i)))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto tree = Node::parse(fuzz::bytes(data, size));
    if (!tree)
        return 0;
    const QByteArray saved = tree->documentText();
    const auto again = Node::parse(saved);
    FUZZ_CHECK(again, saved);
    FUZZ_CHECK(sameTree(*tree, *again), saved + "\n---\n" + again->documentText());
    FUZZ_CHECK(again->documentText() == saved, saved);
    return 0;
}
