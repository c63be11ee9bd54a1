// Identifier lists in their binary form (launcher.dat, the view-state files): a list
// read from any bytes is one the program could have made, and its bytes are exactly
// the ones read.

#include "fuzzsupport.h"
#include "shell/itemidlist.h"

using IdList = ItemIdList;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);
    qsizetype consumed = -1;
    const auto list = IdList::fromBytes(input, &consumed);
    if (!list)
        return 0;
    FUZZ_CHECK(!list->isNull());
    FUZZ_CHECK(consumed >= 2 && consumed <= input.size());
    const QByteArray written = list->toBytes();
    FUZZ_CHECK(written == input.left(consumed), input.toHex());
    FUZZ_CHECK(IdList::fromItems(list->items()) == *list, input.toHex());
    // A file-system item is one path component; a virtual one is a marked class name alone.
    for (const QByteArray& item : list->items())
        FUZZ_CHECK(item.startsWith('\0') ? list->items().size() == 1
                                         : item != "." && item != ".." && !item.contains('/'),
                   input.toHex());
    qsizetype again = -1;
    FUZZ_CHECK(IdList::fromBytes(written, &again) == list && again == written.size());
    return 0;
}
