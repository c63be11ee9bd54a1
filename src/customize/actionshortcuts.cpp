/*
 * Runs the command list's shortcuts in one window by two paths. The first is one QShortcut per
 * shortcut word, rebuilt whenever the list's shortcuts change. The second is an application-wide
 * event filter that sees keys first: it claims a key at the ShortcutOverride stage by storing its
 * word in m_pending, and runs the command only when the matching KeyPress follows. Before
 * claiming, a probe override is sent to the focus widget, so that widget can keep keys it wants.
 */
#include "customize/actionshortcuts.h"

#include "customize/tactionlist.h"
#include "shell/keyboardlayout.h"

#include <QApplication>
#include <QKeyEvent>
#include <QShortcut>
#include <QWidget>
#include <utility>

ActionShortcuts::ActionShortcuts(TActionList* actions, QWidget* window)
    : QObject(window), m_actions(actions), m_window(window)
{
    connect(actions, &TActionList::shortCutsChanged, this, &ActionShortcuts::rebind);
    rebind();
    // Installed on the application, so the filter sees every object's events; eventFilter narrows
    // them to widgets of this window.
    qApp->installEventFilter(this);
}

bool ActionShortcuts::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // m_probing lets the filter's own probe event pass, since sending it re-enters this filter.
    if ((type != QEvent::ShortcutOverride && type != QEvent::KeyPress) || m_probing)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != m_window)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    ShortcutWord word = keyToShortCut(key->keyCombination());
    // Tried only when the combination maps to no word and Shift is down. For example, Shift+1
    // reported as "!" maps to nothing, so the layout's unshifted key 1 is tried with the same
    // modifiers.
    if (word == 0 && (key->modifiers() & Qt::ShiftModifier)) {
        const Qt::Key base = unshiftedKey(key->nativeScanCode(), key->nativeModifiers());
        if (base != Qt::Key_unknown)
            word = keyToShortCut(QKeyCombination(key->modifiers(), base));
    }

    if (type == QEvent::KeyPress) {
        // The pending word is taken and cleared on every key press, so a claim serves at most one
        // press.
        const ShortcutWord pending = std::exchange(m_pending, 0);
        if (pending == 0 || pending != word)
            return false;
        m_actions->dispatchShortCut(word);
        return true;
    }

    if (!m_actions->findShortCut(word))
        return false;
    // Ask the widget first, as Qt does before it runs a shortcut.
    QKeyEvent probe(QEvent::ShortcutOverride, key->key(), key->modifiers(), key->text(),
                    key->isAutoRepeat(), ushort(key->count()));
    probe.ignore();
    m_probing = true;
    QCoreApplication::sendEvent(widget, &probe);
    m_probing = false;
    if (probe.isAccepted())
        return false;
    // Claiming the key here keeps Qt's other shortcuts from it; the key press follows.
    key->accept();
    m_pending = word;
    return true;
}

void ActionShortcuts::rebind()
{
    // Only words that map to at least one Qt key combination are wanted.
    QSet<ShortcutWord> wanted;
    for (const TAction* action : m_actions->actions())
        if (action->shortCut() != 0 && !shortCutKeys(action->shortCut()).isEmpty())
            wanted.insert(action->shortCut());

    for (auto it = m_bindings.begin(); it != m_bindings.end();) {
        if (wanted.contains(it.key())) {
            ++it;
            continue;
        }
        // Bindings for words no longer wanted are deleted before any new ones are made.
        delete it.value();
        it = m_bindings.erase(it);
    }
    for (ShortcutWord word : std::as_const(wanted)) {
        if (m_bindings.contains(word))
            continue;
        // Qt matches keypad keys without their keypad flag on X11; those are left to
        // the event filter alone.
        QList<QKeySequence> keys;
        for (QKeyCombination key : shortCutKeys(word))
            if (!(key.keyboardModifiers() & Qt::KeypadModifier))
                keys << QKeySequence(key);
        if (keys.isEmpty())
            continue;
        auto* binding = new QShortcut(m_window);
        binding->setKeys(keys);
        binding->setContext(Qt::WindowShortcut);
        auto run = [this, word] { m_actions->dispatchShortCut(word); };
        // Connecting activatedAmbiguously as well means a key shared with another shortcut of the
        // window still runs the command.
        connect(binding, &QShortcut::activated, this, run);
        connect(binding, &QShortcut::activatedAmbiguously, this, run);
        m_bindings.insert(word, binding);
    }
}
