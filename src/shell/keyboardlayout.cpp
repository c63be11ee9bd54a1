#include "shell/keyboardlayout.h"

#include <QChar>
#include <QGuiApplication>

#include <X11/XKBlib.h>

Qt::Key unshiftedKey(quint32 nativeScanCode, quint32 nativeModifiers)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->display() || nativeScanCode == 0 || nativeScanCode > 255)
        return Qt::Key_unknown;
    // The keyboard group sits in bits 13 and 14 of the X key state.
    const int group = int(nativeModifiers >> 13) & 3;
    const KeySym sym = XkbKeycodeToKeysym(x11->display(), KeyCode(nativeScanCode), group, 0);
    if (sym < 0x21 || sym > 0x7E)
        return Qt::Key_unknown;
    // Qt names the printable ASCII keys by their upper-case code.
    return Qt::Key(QChar(char16_t(sym)).toUpper().unicode());
}
