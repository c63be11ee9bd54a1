/*
 * Keeps one QShortcut per distinct word on the window, plus an application-wide key filter for
 * keypad keys. Both paths end in TActionList::dispatchShortCut, which picks the command at the
 * moment the key is pressed. rebind runs at construction and again after each shortCutsChanged.
 */
#include "customize/tactionshortcuts.h"

#include "customize/tactionlist.h"

#include <QApplication>
#include <QKeyEvent>
#include <QShortcut>
#include <QWidget>

TActionShortcuts::TActionShortcuts(TActionList* actions, QWidget* window)
    : QObject(window), m_actions(actions), m_window(window)
{
    connect(actions, &TActionList::shortCutsChanged, this, &TActionShortcuts::rebind);
    rebind();
    // Filtering every object in the application catches keypad presses before the focus widget
    // handles them; the filter then keeps only the presses inside m_window.
    qApp->installEventFilter(this);
}

bool TActionShortcuts::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    auto* widget = qobject_cast<QWidget*>(watched);
    // Keys without the keypad flag pass through to the QShortcuts built in rebind.
    if (!(key->modifiers() & Qt::KeypadModifier) || !widget || widget->window() != m_window)
        return false;
    const TShortCut word = keyToShortCut(key->keyCombination());
    // A keypad key that no command carries is left alone.
    if (!m_actions->findShortCut(word))
        return false;
    // The focus widget keeps a key it wants (a digit typed into a text box), as it
    // does with Qt's own shortcuts.
    QKeyEvent probe(QEvent::ShortcutOverride, key->key(), key->modifiers(), key->text(),
                    key->isAutoRepeat(), ushort(key->count()));
    probe.ignore();
    QCoreApplication::sendEvent(widget, &probe);
    if (probe.isAccepted())
        return false;
    // Returning true consumes the key, so the focus widget does not also receive it.
    m_actions->dispatchShortCut(word);
    return true;
}

void TActionShortcuts::rebind()
{
    QSet<TShortCut> wanted;
    for (const TAction* action : m_actions->actions())
        if (action->shortCut() != 0 && !shortCutKeys(action->shortCut()).isEmpty())
            wanted.insert(action->shortCut());

    // Bindings whose word no command carries any more are deleted. Kept bindings need no update,
    // since their handler looks up the command by word on each press.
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
        QList<QKeySequence> keys;
        for (QKeyCombination key : shortCutKeys(word))
            if (!(key.keyboardModifiers() & Qt::KeypadModifier))
                keys << QKeySequence(key);
        if (keys.isEmpty())
            continue; // a keypad key: the event filter runs it
        auto* binding = new QShortcut(m_window);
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
