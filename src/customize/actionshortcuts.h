#pragma once
// Makes the shortcuts of the command list work in a window. A key pressed anywhere in
// the window runs the first command in list order whose shortcut it is, unless the
// focus widget wants the key for itself (Backspace in a text box), as Qt's shortcuts
// allow. Commands come before Qt's other shortcuts of the window (a menu's Alt+letter),
// two commands may share a word (the tab-bar copies of "复制标签" and "关闭标签" do
// after a load) without Qt refusing the key as ambiguous, and a numeric-keypad key is
// told from the main keys' key of the same sign.
//
// A key that Qt reports as its shifted sign (Shift+1 as "!") is read back to the key
// from the keyboard layout; where that cannot be done, a Qt shortcut per word remains.

#include "customize/shortcut.h"

#include <QHash>
#include <QObject>

class QShortcut;
class QWidget;
class TActionList;

class ActionShortcuts : public QObject {
    Q_OBJECT
public:
    /// Binds the list's shortcuts to window and follows every later change.
    ActionShortcuts(TActionList* actions, QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebind();

    TActionList* m_actions;
    QWidget* m_window;
    QHash<ShortcutWord, QShortcut*> m_bindings;
    ShortcutWord m_pending = 0; // claimed at the shortcut stage, run at the key press
    bool m_probing = false;
};
