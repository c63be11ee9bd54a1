// filters.dat: any file loads as items that hold no line break and are never empty,
// and what was loaded is saved and loaded again as the same items, the second save
// writing the same bytes as the first (a file never grows by being kept).

#include "filter/filterhistory.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);
    const QString path = fuzz::scratchFile(QStringLiteral("filters.dat"));
    fuzz::writeFile(path, input);
    FilterHistory first;
    first.load(path);
    for (const QString& item : first.items()) {
        FUZZ_CHECK(!item.isEmpty(), input.toHex());
        FUZZ_CHECK(!item.contains(QLatin1Char('\r')) && !item.contains(QLatin1Char('\n')),
                   input.toHex());
    }
    // The loaded items are in the order the box lists them.
    for (qsizetype i = 1; i < first.items().size(); ++i)
        FUZZ_CHECK(!FilterHistory::lessThan(first.items().at(i), first.items().at(i - 1)),
                   input.toHex());

    first.save(path);
    const QByteArray saved = fuzz::readFile(path);
    bool damaged = true;
    FUZZ_CHECK(filterhistory::parse(saved, &damaged) == first.items(), input.toHex());
    FUZZ_CHECK(!damaged, input.toHex()); // what the program writes always decodes

    FilterHistory second;
    second.load(path);
    FUZZ_CHECK(second.items() == first.items(), input.toHex());
    second.save(path);
    FUZZ_CHECK(fuzz::readFile(path) == saved, input.toHex());
    return 0;
}
