// prefs.xml: any file loads without harm, and the loaded preferences are saved and
// loaded again unchanged; an integer preference always gives a number.

#include "fuzzsupport.h"
#include "stores/tvorlaprefs.h"

using Prefs = TVorlaPrefs;

namespace {

QByteArray loadedText(const QString& path, Prefs& prefs)
{
    prefs.Init(path); // the file exists: only the defaults are set
    prefs.Load(path);
    return prefs.documentText();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzz::scratchFile(QStringLiteral("prefs.xml"));
    fuzz::writeFile(path, fuzz::bytes(data, size));
    Prefs first;
    const QByteArray saved = loadedText(path, first);
    fuzz::writeFile(path, saved);
    Prefs second;
    FUZZ_CHECK(loadedText(path, second) == saved, saved);
    fuzz::removeKeptCopies(path);
    // Hand-edited numbers fall back to their defaults instead of stopping the program.
    second.GetInt(QStringLiteral("TabAlignment"));
    second.GetInt(QStringLiteral("InactiveBrowserColor"));
    return 0;
}
