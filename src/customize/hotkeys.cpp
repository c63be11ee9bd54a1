/*
 * Reads and writes hotkeys.xml through TXMLNode. Loading matches each hotkey entry to commands by
 * caption and sets their shortcut; saving writes one entry per assignable command.
 */
#include "customize/hotkeys.h"

#include "base/trace.h"
#include "customize/tactionlist.h"
#include "stores/txmlnode.h"

std::optional<DamagedFile> LoadHotkeys(const QString& path, TActionList& actions)
{
    TraceScope scope("LoadHotkeys");
    std::optional<DamagedFile> damaged;
    const std::unique_ptr<TXMLNode> root =
        readStateDocument(path, QStringLiteral("hotkeys"), &damaged);
    // Without a root nothing was read, and damaged alone is the answer.
    if (!root)
        return damaged;
    for (int i = 0; i < root->childCount(); ++i) {
        const TXMLNode* entry = root->childAt(i);
        // Children with any other name are skipped.
        if (entry->name() != QLatin1String("hotkey"))
            continue;
        const QString name = entry->attributeValue(QStringLiteral("name"));
        const ShortcutWord shortCut =
            TextToShortCut(entry->attributeValue(QStringLiteral("hotkey")));
        // Every command with a matching caption is set, not just the first. A later entry with the
        // same name overrides an earlier one.
        for (TAction* action : actions.actions())
            if (action->caption() == name)
                action->setShortCut(shortCut);
    }
    return damaged;
}

void SaveHotkeys(const QString& path, const TActionList& actions)
{
    TraceScope scope("SaveHotkeys");
    TXMLNode root(QStringLiteral("hotkeys"));
    for (const TAction* action : actions.actions()) {
        // Commands that are not assignable are left out of the file.
        if (!action->isAssignable())
            continue;
        TXMLNode* entry = root.addChild(QStringLiteral("hotkey"));
        entry->addAttribute(QStringLiteral("name"), action->caption());
        entry->addAttribute(QStringLiteral("hotkey"), ShortCutToText(action->shortCut()));
    }
    root.saveDocument(path);
}
