// The shortcut texts of hotkeys.xml and the hotkeys dialog: any text names one word
// or none, the word's own text names it again, and the keys Qt reports for it map
// back to it.

#include "customize/shortcut.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initialize(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(fuzz::bytes(data, size));
    const ShortcutWord word = TextToShortCut(text);
    if (word == scNone)
        return 0;
    const QString shown = ShortCutToText(word);
    FUZZ_CHECK(!shown.isEmpty(), text.toUtf8());
    FUZZ_CHECK(TextToShortCut(shown) == word, (text + QLatin1String(" -> ") + shown).toUtf8());
    FUZZ_CHECK(ShortCutToText(TextToShortCut(shown)) == shown, shown.toUtf8());
    for (const QKeyCombination key : shortCutKeys(word))
        FUZZ_CHECK(
            keyToShortCut(key) == word,
            (shown + QLatin1String(" key ") + QString::number(key.toCombined(), 16)).toUtf8());
    return 0;
}
