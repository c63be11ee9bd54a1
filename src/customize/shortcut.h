#pragma once
// Shortcut words: a Windows virtual-key code in the low byte plus 0x2000 for Shift,
// 0x4000 for Ctrl and 0x8000 for Alt, 0 for none. hotkeys.xml and the hotkeys dialog
// keep them as text ("Shift+Ctrl+F1"); the keyboard delivers them as Qt keys.

#include <QKeyCombination>
#include <QList>
#include <QString>
#include <QStringList>

using ShortcutWord = quint16;

constexpr ShortcutWord scShift = 0x2000;
constexpr ShortcutWord scCtrl = 0x4000;
constexpr ShortcutWord scAlt = 0x8000;
constexpr ShortcutWord scNone = 0;

/// The name of a virtual-key code; empty for a code without a name.
QString keyName(int virtualKey);

/// "Shift+", "Ctrl+", "Alt+" (each when its bit is set) and the key's name. Empty for
/// 0 and for a key without a name.
QString ShortCutToText(ShortcutWord shortCut);

/// Reads leading "Shift+", "Ctrl+" or "^", "Alt+" in any order and letter case, then
/// the key name without regard to letter case; the first code from 8 upward whose name
/// matches wins ("5" is the top-row 5). 0 when the text names no key.
ShortcutWord TextToShortCut(const QString& text);

/// The key combinations a person presses for the word, the main one first; empty for
/// 0 and for keys Qt has no key for. Numeric-keypad keys carry Qt::KeypadModifier.
QList<QKeyCombination> shortCutKeys(ShortcutWord shortCut);

/// The word of a key combination as Qt reports it; 0 when the key has no code.
ShortcutWord keyToShortCut(QKeyCombination key);

/// The shortcut texts the hotkeys dialog offers, sorted as text.
QStringList offeredShortCutTexts();

/// The order the hotkeys dialog sorts shortcut texts in: by text, ignoring letter case.
bool shortCutTextLess(const QString& a, const QString& b);
