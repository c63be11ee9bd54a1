/*
 * Converts between shortcut words, their text and Qt key combinations through one KeyTable indexed
 * by key code 0 to 255. A word holds the key code in its low byte, with scShift, scCtrl and scAlt
 * as flags outside it. ShortCutToText and TextToShortCut turn words into texts such as
 * "Shift+Ctrl+F5" and back. shortCutKeys gives the Qt combinations a word should match, and
 * keyToShortCut maps a pressed combination back to a word, telling keypad keys from main keys by
 * KeypadModifier.
 */
#include "customize/shortcut.h"

#include <QHash>
#include <algorithm>
#include <array>

namespace {

// One named key: its virtual-key code, its name and the Qt key a person presses.
// Names beyond the fixed set (editing keys, digits, letters, F-keys) follow the usual
// names of the keys, each unique so that every name reads back to its own code;
// modifier keys alone have no name and therefore never make a shortcut.
struct KeyEntry {
    int vk;
    const char* name;
    Qt::Key key;
    bool keypad;
};

// Indexed by key code: any code never set has an empty name, Key_unknown and keypad false. plainVk
// and keypadVk map the other way, from Qt key to code; splitting them lets Key_Minus lead to 0xBD
// on the main keys and 0x6D on the keypad.
struct KeyTable {
    std::array<QString, 256> names;
    std::array<Qt::Key, 256> keys{};
    std::array<bool, 256> keypad{};
    QHash<int, int> plainVk;  // Qt key -> code, keys off the keypad
    QHash<int, int> keypadVk; // Qt key -> code, keys on the keypad

    KeyTable()
    {
        // Unset entries must read Key_unknown, which shortCutKeys treats as no key; zero-filled
        // entries would not.
        keys.fill(Qt::Key_unknown);
        const KeyEntry fixed[] = {
            {0x08, "BkSp", Qt::Key_Backspace, false},
            {0x09, "Tab", Qt::Key_Tab, false},
            {0x0C, "Clear", Qt::Key_Clear, false},
            {0x0D, "Enter", Qt::Key_Return, false},
            {0x13, "Pause", Qt::Key_Pause, false},
            {0x14, "Caps Lock", Qt::Key_CapsLock, false},
            {0x1B, "Esc", Qt::Key_Escape, false},
            {0x20, "Space", Qt::Key_Space, false},
            {0x21, "PgUp", Qt::Key_PageUp, false},
            {0x22, "PgDn", Qt::Key_PageDown, false},
            {0x23, "End", Qt::Key_End, false},
            {0x24, "Home", Qt::Key_Home, false},
            {0x25, "Left", Qt::Key_Left, false},
            {0x26, "Up", Qt::Key_Up, false},
            {0x27, "Right", Qt::Key_Right, false},
            {0x28, "Down", Qt::Key_Down, false},
            {0x29, "Select", Qt::Key_Select, false},
            {0x2A, "Print", Qt::Key_Printer, false},
            {0x2B, "Execute", Qt::Key_Execute, false},
            {0x2C, "Prnt Scrn", Qt::Key_Print, false},
            {0x2D, "Ins", Qt::Key_Insert, false},
            {0x2E, "Del", Qt::Key_Delete, false},
            {0x2F, "Help", Qt::Key_Help, false},
            {0x5D, "Menu", Qt::Key_Menu, false},
            {0x5F, "Sleep", Qt::Key_Sleep, false},
            {0x6A, "Num *", Qt::Key_Asterisk, true},
            {0x6B, "Num +", Qt::Key_Plus, true},
            {0x6D, "Num -", Qt::Key_Minus, true},
            {0x6E, "Num .", Qt::Key_Period, true},
            {0x6F, "Num /", Qt::Key_Slash, true},
            {0x90, "Num Lock", Qt::Key_NumLock, false},
            {0x91, "Scroll Lock", Qt::Key_ScrollLock, false},
            {0xA6, "Browser Back", Qt::Key_Back, false},
            {0xA7, "Browser Forward", Qt::Key_Forward, false},
            {0xA8, "Browser Refresh", Qt::Key_Refresh, false},
            {0xA9, "Browser Stop", Qt::Key_Stop, false},
            {0xAA, "Browser Search", Qt::Key_Search, false},
            {0xAB, "Browser Favorites", Qt::Key_Favorites, false},
            {0xAC, "Browser Home", Qt::Key_HomePage, false},
            {0xAD, "Volume Mute", Qt::Key_VolumeMute, false},
            {0xAE, "Volume Down", Qt::Key_VolumeDown, false},
            {0xAF, "Volume Up", Qt::Key_VolumeUp, false},
            {0xB0, "Next Track", Qt::Key_MediaNext, false},
            {0xB1, "Previous Track", Qt::Key_MediaPrevious, false},
            {0xB2, "Stop Media", Qt::Key_MediaStop, false},
            {0xB3, "Play/Pause Media", Qt::Key_MediaTogglePlayPause, false},
            {0xB4, "Start Mail", Qt::Key_LaunchMail, false},
            {0xB5, "Select Media", Qt::Key_LaunchMedia, false},
            {0xB6, "Start Application 1", Qt::Key_Launch0, false},
            {0xB7, "Start Application 2", Qt::Key_Launch1, false},
            {0xBA, ";", Qt::Key_Semicolon, false},
            {0xBB, "=", Qt::Key_Equal, false},
            {0xBC, ",", Qt::Key_Comma, false},
            {0xBD, "-", Qt::Key_Minus, false},
            {0xBE, ".", Qt::Key_Period, false},
            {0xBF, "/", Qt::Key_Slash, false},
            {0xC0, "`", Qt::Key_QuoteLeft, false},
            {0xDB, "[", Qt::Key_BracketLeft, false},
            {0xDC, "\\", Qt::Key_Backslash, false},
            {0xDD, "]", Qt::Key_BracketRight, false},
            {0xDE, "'", Qt::Key_Apostrophe, false},
            {0xE2, "<", Qt::Key_Less, false},
        };
        for (const KeyEntry& e : fixed)
            set(e.vk, QString::fromLatin1(e.name), e.key, e.keypad);
        for (int d = 0; d <= 9; ++d) {
            set(0x30 + d, QString::number(d), Qt::Key(Qt::Key_0 + d), false);
            set(0x60 + d, QString::number(d), Qt::Key(Qt::Key_0 + d), true);
        }
        for (int l = 0; l < 26; ++l)
            set(0x41 + l, QString(QChar(u'A' + l)), Qt::Key(Qt::Key_A + l), false);
        // F1 to F24 take codes 0x70 to 0x87.
        for (int f = 0; f < 24; ++f)
            set(0x70 + f, QStringLiteral("F%1").arg(f + 1), Qt::Key(Qt::Key_F1 + f), false);
    }

    void set(int vk, const QString& name, Qt::Key key, bool onKeypad)
    {
        names[vk] = name;
        keys[vk] = key;
        keypad[vk] = onKeypad;
        (onKeypad ? keypadVk : plainVk).insert(int(key), vk);
    }
};

const KeyTable& table()
{
    // Built once, on first use.
    static const KeyTable t;
    return t;
}

// Takes prefix off the front of text when it is there in any letter case.
bool takeFront(QStringView& text, QLatin1StringView prefix)
{
    // Matching ignores letter case, so "ctrl+" is taken as "Ctrl+".
    if (!text.startsWith(prefix, Qt::CaseInsensitive))
        return false;
    text = text.mid(prefix.size());
    return true;
}

} // namespace

QString keyName(int virtualKey)
{
    // Codes outside 0 to 255 have no name, nor do codes never set. An empty name makes
    // ShortCutToText return an empty text.
    if (virtualKey < 0 || virtualKey > 255)
        return {};
    return table().names[virtualKey];
}

QString ShortCutToText(ShortcutWord shortCut)
{
    const QString name = keyName(shortCut & 0xFF);
    if (name.isEmpty())
        return {};
    QString text;
    // Modifiers are always written in the order Shift, Ctrl, Alt. For example, scShift|scCtrl with
    // code 0x74 gives "Shift+Ctrl+F5".
    if (shortCut & scShift)
        text += QLatin1String("Shift+");
    if (shortCut & scCtrl)
        text += QLatin1String("Ctrl+");
    if (shortCut & scAlt)
        text += QLatin1String("Alt+");
    return text + name;
}

ShortcutWord TextToShortCut(const QString& text)
{
    QStringView rest(text);
    ShortcutWord modifiers = 0;
    // Prefixes are taken in any order, and "^" is another spelling of "Ctrl+". "ctrl+^Shift+a"
    // yields scCtrl|scShift, and the rest "a" matches "A", code 0x41.
    for (;;) {
        if (takeFront(rest, QLatin1StringView("Shift+")))
            modifiers |= scShift;
        else if (takeFront(rest, QLatin1StringView("^"))
                 || takeFront(rest, QLatin1StringView("Ctrl+")))
            modifiers |= scCtrl;
        else if (takeFront(rest, QLatin1StringView("Alt+")))
            modifiers |= scAlt;
        else
            break;
    }
    // Modifiers with no key, or an empty text, give 0, the word for no shortcut.
    if (rest.isEmpty())
        return 0;
    const KeyTable& t = table();
    // The scan starts at 8, the lowest code with a name, and returns the first name equal to the
    // rest ignoring case. A rest that names no key gives 0, even with modifiers.
    for (int vk = 8; vk <= 255; ++vk)
        if (!t.names[vk].isEmpty() && rest.compare(t.names[vk], Qt::CaseInsensitive) == 0)
            return ShortcutWord(modifiers | vk);
    return 0;
}

QList<QKeyCombination> shortCutKeys(ShortcutWord shortCut)
{
    const int vk = shortCut & 0xFF;
    const KeyTable& t = table();
    // Word 0 and codes with no Qt key give an empty list, and rebind then skips the word.
    if (vk == 0 || t.keys[vk] == Qt::Key_unknown)
        return {};
    Qt::KeyboardModifiers modifiers;
    if (shortCut & scShift)
        modifiers |= Qt::ShiftModifier;
    if (shortCut & scCtrl)
        modifiers |= Qt::ControlModifier;
    if (shortCut & scAlt)
        modifiers |= Qt::AltModifier;
    // A keypad code matches only with KeypadModifier, so "Num +" and the main keys' "=" or plus
    // stay distinct.
    if (t.keypad[vk])
        return {QKeyCombination(modifiers | Qt::KeypadModifier, t.keys[vk])};
    QList<QKeyCombination> keys{QKeyCombination(modifiers, t.keys[vk])};
    // The keypad's Enter is Qt's Enter, not Return; the system treats both as Enter.
    if (vk == 0x0D)
        keys << QKeyCombination(modifiers | Qt::KeypadModifier, Qt::Key_Enter);
    return keys;
}

ShortcutWord keyToShortCut(QKeyCombination key)
{
    const KeyTable& t = table();
    const Qt::KeyboardModifiers modifiers = key.keyboardModifiers();
    int k = int(key.key());
    // Shift+Tab arrives as Backtab.
    if (k == Qt::Key_Backtab)
        k = Qt::Key_Tab;
    int vk = 0;
    // With KeypadModifier the keypad map is tried first and the main-key map after it. Keypad 5
    // gives 0x65, while Key_Left with the flag has no keypad entry and falls back to 0x25.
    if (modifiers & Qt::KeypadModifier) {
        if (k == Qt::Key_Enter)
            vk = 0x0D;
        else
            vk = t.keypadVk.value(k, t.plainVk.value(k, 0));
    } else {
        // Enter without the keypad flag also maps to 0x0D.
        vk = t.plainVk.value(k, k == Qt::Key_Enter ? 0x0D : 0);
    }
    // Keys absent from the table, modifier keys pressed alone among them, give 0.
    if (vk == 0)
        return 0;
    ShortcutWord word = ShortcutWord(vk);
    if (modifiers & Qt::ShiftModifier)
        word |= scShift;
    if (modifiers & Qt::ControlModifier)
        word |= scCtrl;
    if (modifiers & Qt::AltModifier)
        word |= scAlt;
    return word;
}

bool shortCutTextLess(const QString& a, const QString& b)
{
    // Compares ignoring case, so "alt+a" and "Alt+A" sort together.
    return a.compare(b, Qt::CaseInsensitive) < 0;
}

QStringList offeredShortCutTexts()
{
    QStringList texts;
    // Alt+, Ctrl+ and Ctrl+Alt+ with each letter make 78 texts; F1 to F12 plain and with Ctrl+,
    // Shift+Ctrl+ and Shift+ make 48; Esc, Ins and Tab make 3, for 129 in all.
    for (const char* prefix : {"Alt+", "Ctrl+", "Ctrl+Alt+"})
        for (char c = 'A'; c <= 'Z'; ++c)
            texts << QLatin1String(prefix) + QLatin1Char(c);
    for (const char* prefix : {"Ctrl+", "Shift+Ctrl+", "Shift+", ""})
        for (int f = 1; f <= 12; ++f)
            texts << QLatin1String(prefix) + QStringLiteral("F%1").arg(f);
    texts << QStringLiteral("Esc") << QStringLiteral("Ins") << QStringLiteral("Tab");
    // Sorted as text, not by key. "F1" comes before "F10", "F11" and "F12", which come before
    // "F2". "Ctrl+A" comes before all the "Ctrl+Alt+" texts, which come before "Ctrl+B".
    std::sort(texts.begin(), texts.end(), shortCutTextLess);
    return texts;
}
