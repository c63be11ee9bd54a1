// launcher.dat: any file gives the buttons it holds or, damaged, those before the
// damage; what was read is saved and read again as the same buttons, and the second
// save writes the same bytes.

#include "chrome/launcherstore.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);
    const QString path = fuzz::scratchFile(QStringLiteral("launcher.dat"));
    fuzz::writeFile(path, input);
    LauncherStore first;
    const bool whole = first.load(path);
    // Every button but an empty one came whole out of the file.
    FUZZ_CHECK(first.Buttons.size() <= input.size() / 4, input.toHex());
    for (const ItemIdList& button : first.Buttons)
        FUZZ_CHECK(button.isNull() || button.toBytes().size() <= input.size(), input.toHex());

    first.save(path);
    const QByteArray saved = fuzz::readFile(path);
    FUZZ_CHECK(saved == first.serialize());
    // A file that reads holds nothing else: what is saved is as long as what was read.
    // (Lengths of zero or less all read as a button without an item, which is written
    // with length 0; anything else is written exactly as it was read.) Of a damaged
    // one, the buttons before the damage are written as they were read.
    if (whole)
        FUZZ_CHECK(saved.size() == input.size(), input.toHex());
    else // (a file too short for its count is saved with one)
        FUZZ_CHECK(saved.size() <= qMax(input.size(), qsizetype(4)), input.toHex());

    LauncherStore second;
    FUZZ_CHECK(second.load(path), saved.toHex());
    FUZZ_CHECK(second.Buttons == first.Buttons, saved.toHex());
    second.save(path);
    FUZZ_CHECK(fuzz::readFile(path) == saved, saved.toHex());
    return 0;
}
