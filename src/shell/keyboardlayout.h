#pragma once
// The keyboard layout of the window system, where key events alone do not tell.

#include <QtGlobal>
#include <qnamespace.h>

/// The key a person pressed with Shift, when the key event names the shifted sign
/// (Shift+1 arrives as "!"): the key's first level in the current keyboard group, from
/// the event's native scan code and modifiers. Key_unknown where the window system
/// cannot tell (not X11) or the key has no plain sign.
Qt::Key unshiftedKey(quint32 nativeScanCode, quint32 nativeModifiers);
