#pragma once
// Makes the shortcuts of the command list work in a window: one key binding per
// distinct shortcut word, which runs the first command in list order that carries it.
// Two commands may share a word (the tab-bar copies of "复制标签" and "关闭标签" do
// after a load); the first one runs, instead of Qt refusing an ambiguous key.
//
// Keys of the numeric keypad are matched here rather than by Qt's shortcuts: on X11
// Qt drops the keypad flag when it matches a key to its shortcuts, so Ctrl with the
// keypad's plus and Ctrl with the plus of the main keys could not be told apart.

#include "customize/shortcut.h"

#include <QHash>
#include <QObject>

class QShortcut;
class QWidget;
class TActionList;

class TActionShortcuts : public QObject {
    Q_OBJECT
public:
    /// Binds the list's shortcuts to window and follows every later change.
    TActionShortcuts(TActionList* actions, QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebind();

    TActionList* m_actions;
    QWidget* m_window;
    QHash<TShortCut, QShortcut*> m_bindings;
};
