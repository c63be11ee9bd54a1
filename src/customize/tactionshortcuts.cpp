#include "customize/tactionshortcuts.h"

#include "customize/tactionlist.h"

#include <QShortcut>
#include <QWidget>

TActionShortcuts::TActionShortcuts(TActionList* actions, QWidget* window)
    : QObject(window), m_actions(actions), m_window(window)
{
    connect(actions, &TActionList::shortCutsChanged, this, &TActionShortcuts::rebind);
    rebind();
}

void TActionShortcuts::rebind()
{
    QSet<TShortCut> wanted;
    for (const TAction* action : m_actions->actions())
        if (action->shortCut() != 0 && !shortCutKeys(action->shortCut()).isEmpty())
            wanted.insert(action->shortCut());

    for (auto it = m_bindings.begin(); it != m_bindings.end();) {
        if (wanted.contains(it.key())) {
            ++it;
            continue;
        }
        delete it.value();
        it = m_bindings.erase(it);
    }
    for (TShortCut word : std::as_const(wanted)) {
        if (m_bindings.contains(word))
            continue;
        auto* binding = new QShortcut(m_window);
        QList<QKeySequence> keys;
        for (QKeyCombination key : shortCutKeys(word))
            keys << QKeySequence(key);
        binding->setKeys(keys);
        binding->setContext(Qt::WindowShortcut);
        auto run = [this, word] { m_actions->dispatchShortCut(word); };
        connect(binding, &QShortcut::activated, this, run);
        // A key that some other part of the window also binds (a menu's mnemonic)
        // still runs the command.
        connect(binding, &QShortcut::activatedAmbiguously, this, run);
        m_bindings.insert(word, binding);
    }
}
