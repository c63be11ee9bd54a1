// states1.dat / states2.dat: any file loads or leaves the store empty, and what was
// loaded is saved and loaded again as the same records in the same order.

#include "fuzzsupport.h"
#include "panes/viewstatestore.h"

using Store = ViewStateStore;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzz::scratchFile(QStringLiteral("states1.dat"));
    fuzz::writeFile(path, fuzz::bytes(data, size));
    Store first;
    if (!first.load(path)) {
        FUZZ_CHECK(first.count() == 0);
        return 0;
    }
    const QByteArray saved = first.serialize();
    Store second;
    FUZZ_CHECK(second.deserialize(saved), saved.toHex());
    FUZZ_CHECK(second.count() == first.count());
    FUZZ_CHECK(second.serialize() == saved, saved.toHex());
    return 0;
}
