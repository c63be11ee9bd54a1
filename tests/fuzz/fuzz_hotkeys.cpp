// hotkeys.xml: any file loads without harm, and the shortcuts a load gives the
// assignable commands are saved and loaded again unchanged, in the same bytes.

#include "customize/hotkeys.h"
#include "customize/tactionlist.h"
#include "fuzzsupport.h"

#include <QList>

using Actions = TActionList;

namespace {

QList<ShortcutWord> assignedShortCuts(const Actions& actions)
{
    QList<ShortcutWord> words;
    for (const auto* action : actions.actions())
        if (action->isAssignable())
            words << action->shortCut();
    return words;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initialize(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzz::scratchFile(QStringLiteral("hotkeys.xml"));
    const QString copy = fuzz::scratchFile(QStringLiteral("hotkeys2.xml"));
    fuzz::writeFile(path, fuzz::bytes(data, size));

    Actions first;
    LoadHotkeys(path, first);
    fuzz::removeKeptCopies(path);
    SaveHotkeys(copy, first);
    const QByteArray saved = fuzz::readFile(copy);

    Actions second;
    LoadHotkeys(copy, second);
    FUZZ_CHECK(assignedShortCuts(second) == assignedShortCuts(first), saved);
    SaveHotkeys(copy, second);
    FUZZ_CHECK(fuzz::readFile(copy) == saved, saved);
    return 0;
}
