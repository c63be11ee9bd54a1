// .trashinfo records, which anyone who can write to a trash folder can plant: a
// record read as valid names an absolute path that C calls see whole.

#include "fuzzsupport.h"
#include "shell/trashfolder.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the trash: the home trash, one at the root, one on a volume.
    static const QByteArray tops[] = {QByteArray(), QByteArrayLiteral("/"),
                                      QByteArrayLiteral("/media/usb")};
    const QByteArray top = tops[data[0] % 3];
    const QByteArray text = fuzz::bytes(data + 1, size - 1);
    const TrashInfo info = parseTrashInfo(text, top);
    if (!info.valid)
        return 0;
    FUZZ_CHECK(info.originalPath.startsWith('/'), text);
    FUZZ_CHECK(!info.originalPath.contains('\0'), text);
    if (!top.isEmpty() && top != "/" && !text.contains("Path=/") && !text.contains("Path=%2F")
        && !text.contains("Path=%2f"))
        FUZZ_CHECK(info.originalPath.startsWith(top + '/'), text);
    return 0;
}
