// Shortcut words: their text both ways, the Qt keys they stand for, and WrapText.

#include "base/wraptext.h"
#include "customize/shortcut.h"

#include "support/testmain.h"
#include <QtTest>

namespace {

// Names of the fixed keys. Each name pairs by position with the code at the same index of
// FixedCodes.
const QStringList FixedNames = {"BkSp", "Tab",  "Enter", "Esc",   "Space", "PgUp", "PgDn", "End",
                                "Home", "Left", "Up",    "Right", "Down",  "Ins",  "Del"};
const int FixedCodes[] = {0x08, 0x09, 0x0D, 0x1B, 0x20, 0x21, 0x22, 0x23,
                          0x24, 0x25, 0x26, 0x27, 0x28, 0x2D, 0x2E};

// Every combination of the three modifier bits.
QList<ShortcutWord> modifierSets()
{
    return {0,
            scShift,
            scCtrl,
            scAlt,
            scShift | scCtrl,
            scShift | scAlt,
            scCtrl | scAlt,
            scShift | scCtrl | scAlt};
}

// Builds the prefix in the order the writer uses, Shift then Ctrl then Alt, each followed by '+'.
QString modifierPrefix(ShortcutWord m)
{
    QString p;
    if (m & scShift)
        p += "Shift+";
    if (m & scCtrl)
        p += "Ctrl+";
    if (m & scAlt)
        p += "Alt+";
    return p;
}

} // namespace

class TestShortcut : public QObject {
    Q_OBJECT
private slots:
    void writesFixedNamesWithEveryModifierOrder();
    void writes_data();
    void writes();
    void reads_data();
    void reads();
    void everyNamedKeyReadsBack();
    void offeredTextsReadBackAndSortAsText();
    void keysOfWords_data();
    void keysOfWords();
    void everyKeyMapsBackToItsWord();
    void keyEventsAsQtReportsThem_data();
    void keyEventsAsQtReportsThem();
    void wrapText_data();
    void wrapText();
};

void TestShortcut::writesFixedNamesWithEveryModifierOrder()
{
    QStringList names = FixedNames;
    QList<int> codes(std::begin(FixedCodes), std::end(FixedCodes));
    // Adds the ten digits twice, the 26 letters from 0x41 and F1 to F24 from 0x70. Every name is
    // then checked under all eight modifier sets.
    for (int d = 0; d <= 9; ++d) {
        names << QString::number(d) << QString::number(d);
        codes << 0x30 + d << 0x60 + d; // top row and keypad digits share their names
    }
    for (int l = 0; l < 26; ++l) {
        names << QString(QChar('A' + l));
        codes << 0x41 + l;
    }
    for (int f = 1; f <= 24; ++f) {
        names << QStringLiteral("F%1").arg(f);
        codes << 0x6F + f;
    }
    for (int i = 0; i < names.size(); ++i)
        for (ShortcutWord m : modifierSets()) {
            const ShortcutWord word = ShortcutWord(m | codes[i]);
            QCOMPARE(ShortCutToText(word), modifierPrefix(m) + names[i]);
            // Read back in upper and lower case, and with the modifiers in reverse order.
            const ShortcutWord expected = ShortcutWord(
                m | (codes[i] >= 0x60 && codes[i] <= 0x69 ? codes[i] - 0x30 : codes[i]));
            // In this test a round trip changes the word only for keypad digits. For example, 0x65
            // writes as "5" and reads back as 0x35.
            QCOMPARE(TextToShortCut(ShortCutToText(word)), expected);
            QCOMPARE(TextToShortCut(ShortCutToText(word).toLower()), expected);
            QCOMPARE(TextToShortCut(ShortCutToText(word).toUpper()), expected);
            // Builds the modifiers in reverse order with mixed case and '^' for Ctrl, which the
            // reader accepts alongside the written form.
            QString reversed;
            if (m & scAlt)
                reversed += "alt+";
            if (m & scCtrl)
                reversed += "^";
            if (m & scShift)
                reversed += "SHIFT+";
            QCOMPARE(TextToShortCut(reversed + names[i]), expected);
        }
}

void TestShortcut::writes_data()
{
    QTest::addColumn<int>("word");
    QTest::addColumn<QString>("text");
    // A word whose key has no name writes as empty, even when modifier bits are set.
    QTest::newRow("none") << 0 << "";
    QTest::newRow("modifiers alone") << int(scShift | scCtrl | scAlt) << "";
    QTest::newRow("Shift key has no name") << 0x10 << "";
    QTest::newRow("Ctrl with the Ctrl key") << int(scCtrl | 0x11) << "";
    QTest::newRow("code without a key") << 0xFF << "";
    // The decimal words split into bits, with Shift 0x2000, Ctrl 0x4000 and Alt 0x8000. For
    // example, 32835 is 0x8043, which is Alt with 'C'.
    QTest::newRow("CycleFocus") << 112 << "F1";
    QTest::newRow("CloseCurrentTab") << 32835 << "Alt+C";
    QTest::newRow("PastePathToClipboard") << 49232 << "Ctrl+Alt+P";
    QTest::newRow("AlwaysOnTop") << 8304 << "Shift+F1";
    QTest::newRow("CycleSortOrder") << 8201 << "Shift+Tab";
    QTest::newRow("HistoryBack") << 32805 << "Alt+Left";
    QTest::newRow("UpDirBkSp") << 8 << "BkSp";
    // 16491 is 0x406B: Ctrl with the key written as "Num +".
    QTest::newRow("CycleFontSize, keypad plus") << 16491 << "Ctrl+Num +";
    QTest::newRow("all three, in order")
        << int(scShift | scCtrl | scAlt | 0x70) << "Shift+Ctrl+Alt+F1";
    QTest::newRow("keypad five") << 0x65 << "5";
    QTest::newRow("keypad multiply") << 0x6A << "Num *";
    // 0xBD under Ctrl writes as "Ctrl+-", so a key name can be punctuation.
    QTest::newRow("minus beside zero") << int(scCtrl | 0xBD) << "Ctrl+-";
}

void TestShortcut::writes()
{
    QFETCH(int, word);
    QFETCH(QString, text);
    QCOMPARE(ShortCutToText(ShortcutWord(word)), text);
}

void TestShortcut::reads_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("word");
    // Reading ignores case and the order of the modifiers, but the key must come last.
    QTest::newRow("lower case") << "ctrl+alt+p" << 49232;
    QTest::newRow("Ctrl before Shift") << "Ctrl+Shift+F1" << 0x6070;
    QTest::newRow("Shift before Ctrl") << "Shift+Ctrl+F1" << 0x6070;
    QTest::newRow("caret is Ctrl") << "^P" << 0x4050;
    QTest::newRow("caret after Alt") << "Alt+^P" << 49232;
    QTest::newRow("repeated modifier") << "Ctrl+ctrl+A" << 0x4041;
    // A bare digit reads as the top-row code, not the keypad one.
    QTest::newRow("five is the top-row five") << "5" << 0x35;
    QTest::newRow("keypad plus") << "ctrl+NUM +" << 16491;
    QTest::newRow("bksp") << "bksp" << 8;
    QTest::newRow("empty") << "" << 0;
    // A modifier with no key yet, like a lone caret, reads as 0 rather than as a modifier-only
    // word.
    QTest::newRow("modifier still being typed") << "Alt+" << 0;
    QTest::newRow("caret alone") << "^" << 0;
    QTest::newRow("no such key") << "Ctrl+Bogus" << 0;
    QTest::newRow("F25") << "F25" << 0;
    // Stray spaces around the text are not trimmed; the whole string must match.
    QTest::newRow("leading space") << " F1" << 0;
    QTest::newRow("trailing space") << "F1 " << 0;
    QTest::newRow("modifier after the key") << "P+Ctrl" << 0;
    // A bare plus after the separator is not read as a key.
    QTest::newRow("plus sign alone") << "Ctrl++" << 0;
    QTest::newRow("modifier word as key") << "Shift" << 0;
}

void TestShortcut::reads()
{
    QFETCH(QString, text);
    QFETCH(int, word);
    QCOMPARE(int(TextToShortCut(text)), word);
}

void TestShortcut::everyNamedKeyReadsBack()
{
    QHash<QString, int> seen;
    // Walks every code from 1 to 255 and skips those without a name.
    for (int vk = 1; vk <= 255; ++vk) {
        const QString name = keyName(vk);
        if (name.isEmpty())
            continue;
        // A '+' may appear in a name only as its last character after a space, as in "Num +", so
        // it is never read as a separator.
        QVERIFY2(!name.contains('+') || name.endsWith(" +"), qPrintable(name));
        const bool keypadDigit = vk >= 0x60 && vk <= 0x69;
        // Names must be unique when case is ignored. Keypad digits are the exception, because they
        // share the top-row names.
        if (!keypadDigit) {
            QVERIFY2(!seen.contains(name.toLower()), qPrintable(name));
            seen.insert(name.toLower(), vk);
        }
        for (ShortcutWord m : modifierSets()) {
            const ShortcutWord word = ShortcutWord(m | vk);
            QCOMPARE(TextToShortCut(ShortCutToText(word)),
                     keypadDigit ? ShortcutWord(word - 0x30) : word);
        }
    }
    // The lower bound keeps the loop from passing when the name table is nearly empty.
    QVERIFY(seen.size() > 100);
}

void TestShortcut::offeredTextsReadBackAndSortAsText()
{
    // The offered texts are 129 distinct shortcuts. Each reads back to a nonzero word that writes
    // the same text.
    const QStringList texts = offeredShortCutTexts();
    QCOMPARE(texts.size(), 129);
    QCOMPARE(QSet<QString>(texts.begin(), texts.end()).size(), 129);
    for (const QString& text : texts) {
        const ShortcutWord word = TextToShortCut(text);
        QVERIFY2(word != 0, qPrintable(text));
        QCOMPARE(ShortCutToText(word), text);
    }
    // The list is in plain text order, so "Ctrl+F10" comes before "Ctrl+F2", and 'l' sorting
    // before 'A'-less texts puts "Ctrl+Alt+Z" ahead of "Ctrl+B".
    QVERIFY(texts.indexOf("Ctrl+F10") < texts.indexOf("Ctrl+F2"));
    QVERIFY(texts.indexOf("Ctrl+A") < texts.indexOf("Ctrl+Alt+A"));
    QVERIFY(texts.indexOf("Ctrl+Alt+Z") < texts.indexOf("Ctrl+B"));
    // 'C' sorts before 'F', so the Shift+Ctrl texts come before "Shift+F1".
    QVERIFY(texts.indexOf("Shift+Ctrl+F12") < texts.indexOf("Shift+F1"));
    QCOMPARE(texts.first(), QStringLiteral("Alt+A"));
    QCOMPARE(texts.last(), QStringLiteral("Tab"));
    QVERIFY(texts.contains("Esc") && texts.contains("Ins") && texts.contains("F12"));
}

void TestShortcut::keysOfWords_data()
{
    QTest::addColumn<int>("word");
    QTest::addColumn<QList<QKeyCombination>>("keys");
    using K = QKeyCombination;
    // Each word maps to the Qt key combinations that produce it. Keypad codes carry
    // Qt::KeypadModifier.
    QTest::newRow("F1") << 112 << QList<K>{K(Qt::Key_F1)};
    QTest::newRow("Ctrl+keypad plus")
        << 16491 << QList<K>{K(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Plus)};
    QTest::newRow("Ctrl+Alt+P") << 49232
                                << QList<K>{K(Qt::ControlModifier | Qt::AltModifier, Qt::Key_P)};
    QTest::newRow("Shift+Tab") << 8201 << QList<K>{K(Qt::ShiftModifier, Qt::Key_Tab)};
    QTest::newRow("Alt+Left") << 32805 << QList<K>{K(Qt::AltModifier, Qt::Key_Left)};
    QTest::newRow("BkSp") << 8 << QList<K>{K(Qt::Key_Backspace)};
    // Enter stands for both Return and the keypad Enter, so its list has two entries in this
    // order.
    QTest::newRow("Enter, both keys")
        << 0x0D << QList<K>{K(Qt::Key_Return), K(Qt::KeypadModifier, Qt::Key_Enter)};
    QTest::newRow("top-row 5") << 0x35 << QList<K>{K(Qt::Key_5)};
    QTest::newRow("keypad 5") << 0x65 << QList<K>{K(Qt::KeypadModifier, Qt::Key_5)};
    QTest::newRow("keypad minus") << 0x6D << QList<K>{K(Qt::KeypadModifier, Qt::Key_Minus)};
    QTest::newRow("minus") << 0xBD << QList<K>{K(Qt::Key_Minus)};
    // A word with no named key maps to no combinations.
    QTest::newRow("none") << 0 << QList<K>{};
    QTest::newRow("modifiers only") << int(scCtrl) << QList<K>{};
    QTest::newRow("Ctrl key") << 0x11 << QList<K>{};
}

void TestShortcut::keysOfWords()
{
    QFETCH(int, word);
    QFETCH(QList<QKeyCombination>, keys);
    QCOMPARE(shortCutKeys(ShortcutWord(word)), keys);
}

void TestShortcut::everyKeyMapsBackToItsWord()
{
    int mapped = 0;
    // Covers all 255 codes under all eight modifier sets. Keys exist exactly for the named codes,
    // and every key maps back to the same word.
    for (int vk = 1; vk <= 255; ++vk)
        for (ShortcutWord m : modifierSets()) {
            const ShortcutWord word = ShortcutWord(m | vk);
            const QList<QKeyCombination> keys = shortCutKeys(word);
            QCOMPARE(keys.isEmpty(), keyName(vk).isEmpty());
            for (QKeyCombination key : keys)
                QCOMPARE(keyToShortCut(key), word);
            mapped += !keys.isEmpty();
        }
    // 255 codes times 8 sets is 2040 pairs, and more than 800 of them must yield keys.
    QVERIFY(mapped > 800);
}

void TestShortcut::keyEventsAsQtReportsThem_data()
{
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<int>("word");
    // Qt reports Shift+Tab as Key_Backtab, which still maps to 8201, Shift with Tab.
    QTest::newRow("Shift+Tab arrives as Backtab")
        << QKeyCombination(Qt::ShiftModifier, Qt::Key_Backtab) << 8201;
    QTest::newRow("keypad Enter") << QKeyCombination(Qt::KeypadModifier, Qt::Key_Enter) << 0x0D;
    // Without NumLock, keypad keys arrive as navigation keys and map to those codes. Keypad 5
    // arrives as Key_Clear and maps to 0x0C.
    QTest::newRow("keypad Home without NumLock")
        << QKeyCombination(Qt::KeypadModifier, Qt::Key_Home) << 0x24;
    QTest::newRow("keypad 5 without NumLock")
        << QKeyCombination(Qt::KeypadModifier, Qt::Key_Clear) << 0x0C;
    QTest::newRow("Ctrl+keypad plus")
        << QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Plus) << 16491;
    // Ctrl with a plus from off the keypad has no word.
    QTest::newRow("plus off the keypad") << QKeyCombination(Qt::ControlModifier, Qt::Key_Plus) << 0;
    // The Meta modifier is dropped, which leaves plain F1, 112.
    QTest::newRow("Meta is no modifier of a word")
        << QKeyCombination(Qt::MetaModifier, Qt::Key_F1) << 112;
    // A modifier key pressed on its own maps to no word.
    QTest::newRow("a modifier key") << QKeyCombination(Qt::ControlModifier, Qt::Key_Control) << 0;
}

void TestShortcut::keyEventsAsQtReportsThem()
{
    QFETCH(QKeyCombination, key);
    QFETCH(int, word);
    QCOMPARE(int(keyToShortCut(key)), word);
}

void TestShortcut::wrapText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("wrapped");
    // Each row gives the text, a width in characters and the expected output, with "\r\n" at each
    // break.
    QTest::newRow("shorter than width") << "abc def" << 10 << "abc def";
    QTest::newRow("empty") << "" << 40 << "";
    // The break goes after the last space within the first width characters, and that space stays
    // at the end of the line. Here "aaaa bbbb " fills exactly 10.
    QTest::newRow("one break, trailing space kept") << "aaaa bbbb cc" << 10 << "aaaa bbbb \r\ncc";
    QTest::newRow("exactly width, with a space") << "aaaa bbbbb" << 10 << "aaaa \r\nbbbbb";
    QTest::newRow("space at the width-th character")
        << "aaaaaaaaa bbb" << 10 << "aaaaaaaaa \r\nbbb";
    // Wrapping stops once the rest is shorter than the width. A rest of exactly the width breaks
    // again, as "cc ddd" at width 6 shows.
    QTest::newRow("rest shorter than width stops") << "aa bb cc dd" << 6 << "aa bb \r\ncc dd";
    QTest::newRow("rest exactly width breaks again")
        << "aa bb cc ddd" << 6 << "aa bb \r\ncc \r\nddd";
    // A space only at the start gives a one-space line, and the rest is then cut hard every 10
    // characters.
    QTest::newRow("leading space") << " aaaaaaaaaaa" << 10 << " \r\naaaaaaaaaa\r\na";
    // With no space the text is cut at the width, and a piece of exactly the width is not broken.
    QTest::newRow("no space: hard break at width")
        << "abcdefghijklmnopqrstuvw" << 10 << "abcdefghij\r\nklmnopqrst\r\nuvw";
    QTest::newRow("no space, exactly width") << "abcdefghij" << 10 << "abcdefghij";
    QTest::newRow("no space, then words") << "abcdefghijkl mn op" << 10 << "abcdefghij\r\nkl mn op";
    // Fifteen characters under a width of 40 stay on one line.
    QTest::newRow("Chinese hint under 40")
        << "切换是否在标签上显示完整路径。" << 40 << "切换是否在标签上显示完整路径。";
    // Characters are code points: a character outside the BMP counts once.
    QTest::newRow("astral characters count once")
        << QString::fromUtf8("😀😀😀 😀😀") << 5 << QString::fromUtf8("😀😀😀 \r\n😀😀");
    // The text is 131 characters long and the only space is the 61st, so it breaks after that
    // space with width 120.
    QTest::newRow("about box width") << QString(60, 'x') + " " + QString(70, 'y') << 120
                                     << QString(60, 'x') + " \r\n" + QString(70, 'y');
}

void TestShortcut::wrapText()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QString, wrapped);
    QCOMPARE(WrapText(text, width), wrapped);
}

VORLA_TEST_GUILESS_MAIN(TestShortcut)
#include "tst_shortcut.moc"
