#include "customize/hotkeys.h"

#include "base/trace.h"
#include "customize/tactionlist.h"
#include "stores/txmlnode.h"

void LoadHotkeys(const QString& path, TActionList& actions)
{
    TraceScope scope("LoadHotkeys");
    const std::unique_ptr<TXMLNode> root = TXMLNode::loadDocument(path);
    if (!root) {
        trace::error(
            QStringLiteral("%1 could not be read; the shortcuts stay as they are").arg(path));
        return;
    }
    if (root->name() != QLatin1String("hotkeys")) {
        trace::error(
            QStringLiteral("%1 is not a hotkeys file (root \"%2\")").arg(path, root->name()));
        return;
    }
    for (int i = 0; i < root->childCount(); ++i) {
        const TXMLNode* entry = root->childAt(i);
        if (entry->name() != QLatin1String("hotkey"))
            continue;
        const QString name = entry->attributeValue(QStringLiteral("name"));
        const ShortcutWord shortCut =
            TextToShortCut(entry->attributeValue(QStringLiteral("hotkey")));
        for (TAction* action : actions.actions())
            if (action->caption() == name)
                action->setShortCut(shortCut);
    }
}

void SaveHotkeys(const QString& path, const TActionList& actions)
{
    TraceScope scope("SaveHotkeys");
    TXMLNode root(QStringLiteral("hotkeys"));
    for (const TAction* action : actions.actions()) {
        if (!action->isAssignable())
            continue;
        TXMLNode* entry = root.addChild(QStringLiteral("hotkey"));
        entry->addAttribute(QStringLiteral("name"), action->caption());
        entry->addAttribute(QStringLiteral("hotkey"), ShortCutToText(action->shortCut()));
    }
    root.saveDocument(path);
}
