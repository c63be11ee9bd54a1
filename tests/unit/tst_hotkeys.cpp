// The command table and hotkeys.xml: what a first save writes, how a hand-edited file
// reads, and files that cannot be used.

#include "customize/hotkeys.h"
#include "customize/tactionlist.h"
#include "stores/atomicfile.h"

#include "support/hotkeysfixture.h"

#include "support/testfiles.h"
#include "support/testmain.h"
#include <QtTest>

namespace {

// Maps each command's name to its current shortcut, so a whole table can be compared at once and a
// change to any command shows, not only to those a test names.
QHash<QString, ShortcutWord> shortCuts(const TActionList& actions)
{
    QHash<QString, ShortcutWord> map;
    for (const TAction* a : actions.actions())
        map.insert(a->name(), a->shortCut());
    return map;
}

} // namespace

class TestHotkeys : public QObject {
    Q_OBJECT
private slots:
    void tableShape();
    void menuTextShowsCaptionAndShortcut();
    void firstSaveWritesTheAssignableCommands();
    void handEditedFileReads();
    void unusableFilesChangeNothing_data();
    void unusableFilesChangeNothing();
    void saveReadsBack();
    void failedSaveLeavesTheOldFile();
};

// Checks the command table a fresh TActionList builds: how many commands there are, the first and
// last, unique names, categories, and that the assignable commands, taken in list order as caption
// and shortcut text, equal DefaultHotkeys.
void TestHotkeys::tableShape()
{
    TActionList actions;
    QCOMPARE(actions.count(), 39);
    QCOMPARE(actions.at(0)->name(), QStringLiteral("ChangeView"));
    QCOMPARE(actions.at(38)->name(), QStringLiteral("CycleSortOrder"));
    QSet<QString> names;
    QHash<QString, QStringList> byCaption;
    QList<QPair<QString, QString>> assignable;
    for (const TAction* a : actions.actions()) {
        names.insert(a->name());
        byCaption[a->caption()] << a->name();
        // A category is either empty or "vorlaCuts"; no other value is accepted.
        QVERIFY(a->category().isEmpty() || a->category() == "vorlaCuts");
        if (a->isAssignable())
            assignable.append({a->caption(), ShortCutToText(a->shortCut())});
    }
    QCOMPARE(names.size(), 39);
    QCOMPARE(assignable, DefaultHotkeys);
    // Only the tab bar's copies share a caption with an assignable command.
    QCOMPARE(byCaption.size(), 37);
    QCOMPARE(byCaption.value("复制标签"), QStringList({"DuplicateTab", "DuplicateTabFromTabBar"}));
    QCOMPARE(byCaption.value("关闭标签"), QStringList({"CloseCurrentTab", "CloseTabFromTabBar"}));
    QCOMPARE(actions.find("UpDirBkSp")->shortCut(), ShortcutWord(8));
    QCOMPARE(actions.find("CycleFontSize")->shortCut(), ShortcutWord(16491));
    QVERIFY(actions.find("ShowLongPaths")->isCheckable());
    QCOMPARE(actions.find("SaveLayout")->hint(), QStringLiteral("保存当前活动的标签为指定的群组."));
    QVERIFY(!actions.find("Nothing"));
}

void TestHotkeys::menuTextShowsCaptionAndShortcut()
{
    TActionList actions;
    TAction* sort = actions.find("CycleSortOrder");
    // The menu text is the caption, a tab, then the shortcut as text; the icon text is the caption
    // alone, and the tool tip is the hint.
    QCOMPARE(sort->text(), QStringLiteral("排序\tShift+Tab"));
    QCOMPARE(sort->iconText(), QStringLiteral("排序"));
    QCOMPARE(sort->toolTip(), QStringLiteral("循环切换当前位置的排序方式。"));
    QSignalSpy changed(&actions, &TActionList::shortCutsChanged);
    sort->setShortCut(TextToShortCut("Shift+Ctrl+F1"));
    QCOMPARE(sort->text(), QStringLiteral("排序\tShift+Ctrl+F1"));
    // A zero shortcut drops the tab and key, leaving the caption alone; both setShortCut calls
    // emit shortCutsChanged, so the spy counts 2.
    sort->setShortCut(0);
    QCOMPARE(sort->text(), QStringLiteral("排序"));
    QCOMPARE(changed.count(), 2);
}

void TestHotkeys::firstSaveWritesTheAssignableCommands()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("hotkeys.xml");
    TActionList actions;
    SaveHotkeys(path, actions);
    const QByteArray saved = readFile(path);
    QCOMPARE(saved, hotkeysFile(DefaultHotkeys));
    // Pins the layout of the file: CRLF line ends, a one-space indent, one self-closing element
    // per command with the caption as name and the key as text.
    QVERIFY(saved.startsWith("<hotkeys>\r\n <hotkey name=\"循环切换焦点\" hotkey=\"F1\" />\r\n"));
}

void TestHotkeys::handEditedFileReads()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("hotkeys.xml");
    // Each line tries one case: lower-case modifiers, an empty key, an unknown name, a caption
    // shared by two commands, the ^W form, an unknown key, no hotkey attribute, no name, another
    // element, a keypad key, and one caption given twice.
    writeFile(path, "<hotkeys>\r\n"
                    " <hotkey name=\"置顶显示\" hotkey=\"ctrl+alt+p\" />\r\n"
                    " <hotkey name=\"复制路径\" hotkey=\"\" />\r\n"
                    " <hotkey name=\"Duplicate tab\" hotkey=\"F6\" />\r\n"
                    " <hotkey name=\"复制标签\" hotkey=\"Ctrl+D\" />\r\n"
                    " <hotkey name=\"关闭标签\" hotkey=\"^W\" />\r\n"
                    " <hotkey name=\"刷新\" hotkey=\"Ctrl+Nothing\" />\r\n"
                    " <hotkey name=\"排序\" />\r\n"
                    " <hotkey hotkey=\"F7\" />\r\n"
                    " <other name=\"新建标签\" hotkey=\"F6\" />\r\n"
                    " <hotkey name=\"字体大小\" hotkey=\"Ctrl+Num -\" />\r\n"
                    " <hotkey name=\"向上\" hotkey=\"Alt+Up\" />\r\n"
                    " <hotkey name=\"后退\" hotkey=\"F7\" />\r\n"
                    " <hotkey name=\"后退\" hotkey=\"F6\" />\r\n"
                    "</hotkeys>\r\n");
    TActionList actions;
    // Taken before the load, so every command the file does not name must keep its default.
    QHash<QString, ShortcutWord> expected = shortCuts(actions);
    LoadHotkeys(path, actions);
    expected["AlwaysOnTop"] = 49232;
    expected["PastePathToClipboard"] = 0;
    // 0x4044 is what Ctrl+D reads as; a caption shared by two commands sets both of them.
    expected["DuplicateTab"] = expected["DuplicateTabFromTabBar"] = 0x4044;
    // The ^W form reads the same as Ctrl+W, and it is written back as Ctrl+W.
    expected["CloseCurrentTab"] = expected["CloseTabFromTabBar"] = 0x4057;
    expected["RefreshBrowser"] = 0; // names no key
    expected["CycleSortOrder"] = 0; // no hotkey attribute
    expected["CycleFontSize"] = 0x406D;
    expected["UpDirectory"] = 0x8026;
    expected["HistoryBack"] = 0x75; // the later entry wins
    QCOMPARE(shortCuts(actions), expected);

    // Written back, each caption appears once, in list order, unknown names gone.
    SaveHotkeys(path, actions);
    const QByteArray saved = readFile(path);
    // The tab bar's command shares this caption, yet the caption is written only once.
    QCOMPARE(saved.count("name=\"复制标签\""), 1);
    QVERIFY(saved.contains(" <hotkey name=\"复制标签\" hotkey=\"Ctrl+D\" />\r\n"));
    QVERIFY(saved.contains(" <hotkey name=\"关闭标签\" hotkey=\"Ctrl+W\" />\r\n"));
    QVERIFY(saved.contains(" <hotkey name=\"置顶显示\" hotkey=\"Ctrl+Alt+P\" />\r\n"));
    QVERIFY(saved.contains(" <hotkey name=\"复制路径\" hotkey=\"\" />\r\n"));
    QVERIFY(!saved.contains("Duplicate tab"));
    // The count follows the command table, not the file: unknown names, duplicates and elements
    // without a name add nothing.
    QCOMPARE(saved.count("<hotkey "), 25);
}

void TestHotkeys::unusableFilesChangeNothing_data()
{
    QTest::addColumn<QByteArray>("content");
    // Each row is content the load cannot use; the "-" row writes no file at all.
    QTest::newRow("another root") << QByteArray(
        "<settings><hotkey name=\"刷新\" hotkey=\"F6\" /></settings>");
    QTest::newRow("no element") << QByteArray("just text, no markup");
    QTest::newRow("empty") << QByteArray();
    // Generated bytes, 13, 110, 207 and so on; 97 is odd, so every byte value occurs, including
    // zero.
    QByteArray junk(2048, '\0');
    for (int i = 0; i < junk.size(); ++i)
        junk[i] = char((i * 97 + 13) % 256);
    QTest::newRow("binary junk") << junk;
    QTest::newRow("missing") << QByteArray("-");
}

void TestHotkeys::unusableFilesChangeNothing()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath("hotkeys.xml");
    if (content != "-")
        writeFile(path, content);
    TActionList actions;
    const QHash<QString, ShortcutWord> before = shortCuts(actions);
    LoadHotkeys(path, actions);
    // Whatever went wrong, every shortcut must still be its default.
    QCOMPARE(shortCuts(actions), before);
}

void TestHotkeys::saveReadsBack()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("hotkeys.xml");
    TActionList changed;
    changed.find("CycleFocus")->setShortCut(TextToShortCut("Shift+Ctrl+Alt+F12"));
    changed.find("CheckForUpdate")->setShortCut(TextToShortCut("Ctrl+U"));
    changed.find("HistoryBack")->setShortCut(0);
    changed.find("CycleFontSize")->setShortCut(TextToShortCut("Alt+Num *"));
    SaveHotkeys(path, changed);
    TActionList loaded;
    LoadHotkeys(path, loaded);
    // Both lists are built in the same order, so the same index is the same command; only
    // assignable commands are written, so only they are compared.
    for (int i = 0; i < changed.count(); ++i)
        if (changed.at(i)->isAssignable())
            QVERIFY2(loaded.at(i)->shortCut() == changed.at(i)->shortCut(),
                     qPrintable(changed.at(i)->name()));
    // The tab bar's commands take the shortcut of the assignable command they share a
    // caption with, although they have none of their own at first.
    QCOMPARE(changed.find("DuplicateTabFromTabBar")->shortCut(), ShortcutWord(0));
    QCOMPARE(loaded.find("DuplicateTabFromTabBar")->shortCut(), ShortcutWord(115));
    QCOMPARE(loaded.find("CloseTabFromTabBar")->shortCut(), ShortcutWord(32835));
    // A second save of what was read writes the same bytes.
    const QByteArray first = readFile(path);
    SaveHotkeys(path, loaded);
    QCOMPARE(readFile(path), first);
}

void TestHotkeys::failedSaveLeavesTheOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("hotkeys.xml");
    // With a folder in the way, the save cannot put its file there.
    QVERIFY(QDir().mkpath(path)); // a folder where the file should be
    TActionList actions;
    // SaveHotkeys reports a failed save by throwing FileError rather than by a return value.
    QVERIFY_THROWS_EXCEPTION(FileError, SaveHotkeys(path, actions));
    // The folder is still there, so the failed save removed nothing it found.
    QVERIFY(QFileInfo(path).isDir());
}

VORLA_TEST_GUI_MAIN(TestHotkeys)
#include "tst_hotkeys.moc"
