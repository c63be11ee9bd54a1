// Keys pressed in a window run the commands of the list, and the hotkeys dialog edits
// the shortcuts. Keys go in through the window system's path (QTest on the QWindow),
// so they meet the focus widget and Qt's shortcut handling as a real key press does.

#include "base/wraptext.h"
#include "customize/actionshortcuts.h"
#include "customize/tactionlist.h"
#include "customize/tcustomizehotkeys.h"

#include "support/testmain.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A window with the command list bound to it, a text box and a list to focus.
struct CommandWindow {
    // Parent of the text box, the list and the shortcut binder made in the constructor, so
    // deleting the window deletes all three.
    QWidget window;
    QLineEdit* edit;
    QListWidget* list;
    // Each command's triggered signal appends its name to ran. A test can then read which commands
    // a key ran, and in what order.
    TActionList actions;
    // Names of the commands run, in order. Tests compare the whole list, so an extra or a repeated
    // run also fails.
    QStringList ran;

    CommandWindow()
    {
        auto* layout = new QVBoxLayout(&window);
        edit = new QLineEdit(&window);
        list = new QListWidget(&window);
        list->addItems({"a", "b"});
        layout->addWidget(edit);
        layout->addWidget(list);
        // Every action is connected before the binder is made, so any command a key reaches is
        // recorded. The lambda captures this and the action pointer.
        for (TAction* action : actions.actions())
            QObject::connect(action, &QAction::triggered, &window,
                             [this, action] { ran << action->name(); });
        // The binder is owned by the window through its parent pointer; the returned pointer is
        // not kept.
        new ActionShortcuts(&actions, &window);
        // Shown and activated so that keys sent to windowHandle reach it. Each test still waits
        // with qWaitForWindowActive before it sends a key.
        window.show();
        window.activateWindow();
    }
};

} // namespace

class TestCommands : public QObject {
    Q_OBJECT
private slots:
    void keysRunCommands_data();
    void keysRunCommands();
    void sharedShortcutRunsTheFirstCommand();
    void changedShortcutsTakeEffectAtOnce();
    void disabledCommandRunsNothing();
    void keypadDigitsAreNotTopRowDigits();
    void commandsComeBeforeOtherShortcutsOfTheWindow();
    void dialogListsSortedCaptions();
    void dialogShowsAndAssigns();
    void dialogOpensStayOnTopWhenAsked_data();
    void dialogOpensStayOnTopWhenAsked();
    void dialogAssignsOnlyWhatIsTyped_data();
    void dialogAssignsOnlyWhatIsTyped();
    void dialogIgnoresEscapeAndKeepsItsSize();
};

// Each row gives where focus sits, the key, its modifiers, and the exact list of commands the
// press must run. An empty list means nothing may run.
void TestCommands::keysRunCommands_data()
{
    QTest::addColumn<bool>("inTextBox");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QStringList>("ran");
    // The flags are kept as plain ints so a row can hold an or-ed set. keysRunCommands casts them
    // back to Qt::KeyboardModifiers.
    const int ctrl = Qt::ControlModifier, alt = Qt::AltModifier, shift = Qt::ShiftModifier,
              keypad = Qt::KeypadModifier;
    QTest::newRow("F1") << false << int(Qt::Key_F1) << 0 << QStringList{"CycleFocus"};
    // The keypad flag alone tells these two rows apart. Ctrl with the keypad plus runs
    // CycleFontSize, while the same key with Ctrl but no keypad flag runs nothing.
    QTest::newRow("Ctrl+keypad plus")
        << false << int(Qt::Key_Plus) << (ctrl | keypad) << QStringList{"CycleFontSize"};
    QTest::newRow("Ctrl+plus off the keypad")
        << false << int(Qt::Key_Plus) << ctrl << QStringList{};
    // Shift+Tab is sent as Key_Backtab with Shift still held, and it must still match
    // CycleSortOrder.
    QTest::newRow("Shift+Tab as X reports it")
        << false << int(Qt::Key_Backtab) << shift << QStringList{"CycleSortOrder"};
    QTest::newRow("Alt+Left") << false << int(Qt::Key_Left) << alt << QStringList{"HistoryBack"};
    QTest::newRow("Ctrl+Alt+P") << false << int(Qt::Key_P) << (ctrl | alt)
                                << QStringList{"PastePathToClipboard"};
    QTest::newRow("Shift+F1") << false << int(Qt::Key_F1) << shift << QStringList{"AlwaysOnTop"};
    QTest::newRow("Backspace in the list")
        << false << int(Qt::Key_Backspace) << 0 << QStringList{"UpDirBkSp"};
    // A text box keeps the keys it edits with; the others still run commands.
    QTest::newRow("Backspace in a text box")
        << true << int(Qt::Key_Backspace) << 0 << QStringList{};
    QTest::newRow("F5 in a text box")
        << true << int(Qt::Key_F5) << 0 << QStringList{"RefreshBrowser"};
    // A key that no command has must run nothing, not fall through to another command.
    QTest::newRow("a key without a command") << false << int(Qt::Key_F6) << 0 << QStringList{};
}

// Each row builds a fresh window, so focus, text and shortcut changes from one row never reach the
// next.
void TestCommands::keysRunCommands()
{
    QFETCH(bool, inTextBox);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QStringList, ran);
    CommandWindow w;
    // Keys sent before the window is active would not reach its focus widget. If it never becomes
    // active, the row fails here.
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    // The static_cast gives both branches of the conditional the same type, QWidget*.
    QWidget* focus = inTextBox ? static_cast<QWidget*>(w.edit) : w.list;
    focus->setFocus();
    // setText leaves the cursor after the last letter. Backspace in the box therefore turns "abc"
    // into "ab".
    if (inTextBox)
        w.edit->setText("abc");
    QTest::keyClick(w.window.windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(w.ran, ran);
    // Only the Backspace row checks the text. "ab" shows the box took the key, and the empty ran
    // list shows no command did.
    if (inTextBox && key == Qt::Key_Backspace)
        QCOMPARE(w.edit->text(), QStringLiteral("ab"));
}

// Two commands get the same key. Only DuplicateTab runs, even though DuplicateTabFromTabBar was
// given the key first, so the order of assignment does not choose which one runs.
void TestCommands::sharedShortcutRunsTheFirstCommand()
{
    CommandWindow w;
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    w.list->setFocus();
    // As after reading "复制标签" with "Ctrl+D": both commands of the caption carry it.
    w.actions.find("DuplicateTabFromTabBar")->setShortCut(TextToShortCut("Ctrl+D"));
    w.actions.find("DuplicateTab")->setShortCut(TextToShortCut("Ctrl+D"));
    QTest::keyClick(w.window.windowHandle(), Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(w.ran, QStringList{"DuplicateTab"});
}

// A shortcut changed on an action is used by the very next key press; nothing rebinds the window
// in between.
void TestCommands::changedShortcutsTakeEffectAtOnce()
{
    CommandWindow w;
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    w.list->setFocus();
    w.actions.find("RefreshBrowser")->setShortCut(TextToShortCut("Shift+Ctrl+F12"));
    // F5 was RefreshBrowser's key before the change and must now run nothing. Only the
    // Shift+Ctrl+F12 press below adds a name.
    QTest::keyClick(w.window.windowHandle(), Qt::Key_F5);
    QTest::keyClick(w.window.windowHandle(), Qt::Key_F12, Qt::ShiftModifier | Qt::ControlModifier);
    // A removed shortcut frees its key.
    w.actions.find("CycleFocus")->setShortCut(0);
    QTest::keyClick(w.window.windowHandle(), Qt::Key_F1);
    // Exactly one name after three presses: the old key, the new key and the cleared F1 give a
    // single run.
    QCOMPARE(w.ran, QStringList{"RefreshBrowser"});
}

// The test expects F2 to be CycleView's key. Once the action is disabled, the press runs no
// command at all.
void TestCommands::disabledCommandRunsNothing()
{
    CommandWindow w;
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    w.list->setFocus();
    w.actions.find("CycleView")->setEnabled(false);
    QTest::keyClick(w.window.windowHandle(), Qt::Key_F2);
    QCOMPARE(w.ran, QStringList{});
}

void TestCommands::keypadDigitsAreNotTopRowDigits()
{
    CommandWindow w;
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    w.actions.find("CycleView")->setShortCut(0x65); // keypad 5
    w.list->setFocus();
    // With the list focused, the keypad-flagged 5 matches the shortcut that was set just above.
    QTest::keyClick(w.window.windowHandle(), Qt::Key_5, Qt::KeypadModifier);
    QCOMPARE(w.ran, QStringList{"CycleView"});
    // A text box keeps the digit it types.
    w.edit->setFocus();
    QTest::keyClick(w.window.windowHandle(), Qt::Key_5, Qt::KeypadModifier);
    // The digit lands in the box and ran stays as it was, so the keypad shortcut did not fire
    // while the box had focus.
    QCOMPARE(w.edit->text(), QStringLiteral("5"));
    QCOMPARE(w.ran, QStringList{"CycleView"});
    // The top-row 5 is another key.
    w.list->setFocus();
    QTest::keyClick(w.window.windowHandle(), Qt::Key_5);
    QCOMPARE(w.ran, QStringList{"CycleView"});
}

// A plain QShortcut on the same window competes with a command for Alt+F.
void TestCommands::commandsComeBeforeOtherShortcutsOfTheWindow()
{
    CommandWindow w;
    // A menu's Alt+F, as the menu bar's "文件(&F)" would bind it.
    auto* menuKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_F), &w.window);
    int menuOpened = 0;
    // Both signals are counted, so an ambiguous match between the command and the QShortcut would
    // also count as the menu opening.
    connect(menuKey, &QShortcut::activated, [&] { ++menuOpened; });
    connect(menuKey, &QShortcut::activatedAmbiguously, [&] { ++menuOpened; });
    // The QShortcut exists before the window becomes active, so it competes from the first key.
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    w.list->setFocus();
    // Three presses check that the command wins every time, not only on the first press.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(w.window.windowHandle(), Qt::Key_F, Qt::AltModifier);
    QCOMPARE(w.ran, QStringList({"CreateNewFolder", "CreateNewFolder", "CreateNewFolder"}));
    QCOMPARE(menuOpened, 0);
    // Once no command has the key, the menu gets it.
    w.actions.find("CreateNewFolder")->setShortCut(0);
    QTest::keyClick(w.window.windowHandle(), Qt::Key_F, Qt::AltModifier);
    // After CreateNewFolder loses the key, one press opens the menu exactly once.
    QCOMPARE(menuOpened, 1);
}

// The dialog is built without a parent and never shown. FillList alone fills both the caption list
// and the shortcut box.
void TestCommands::dialogListsSortedCaptions()
{
    TActionList actions;
    TCustomizeHotkeys dialog(nullptr);
    dialog.FillList(&actions);
    QStringList lines;
    // Captions are read in the list's display order, which the comparison below fixes.
    for (int i = 0; i < dialog.EditHotKeysBox()->count(); ++i)
        lines << dialog.EditHotKeysBox()->item(i)->text();
    // Latin first, then by the captions' reading, as a Chinese desktop sorts them.
    QCOMPARE(lines,
             QStringList(
                 {"DOS 快速通道", "标签位置",     "复制标签",   "复制路径",   "关闭标签",
                  "后退",         "激活地址栏",   "激活过滤器", "检查更新",   "排序",
                  "前进",         "清空回收站",   "取消过滤",   "刷新",       "文件夹属性",
                  "显示完整路径", "向上",         "新建标签",   "新建文件夹", "循环切换标签",
                  "循环切换焦点", "循环切换视图", "置顶显示",   "字体大小",   "最小化到系统栏"}));
    // After filling, the first line is selected and the box shows F10 for it.
    QCOMPARE(dialog.EditHotKeysBox()->currentRow(), 0);
    QCOMPARE(dialog.EditHotKeysEditBox()->currentText(), QStringLiteral("F10"));
    // 129 offered texts, compared one by one with offeredShortCutTexts so that both their order
    // and their spelling must match.
    QCOMPARE(dialog.EditHotKeysEditBox()->count(), 129);
    QStringList offered;
    for (int i = 0; i < 129; ++i)
        offered << dialog.EditHotKeysEditBox()->itemText(i);
    QCOMPARE(offered, offeredShortCutTexts());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("热键"));
    QVERIFY(!(dialog.windowFlags() & Qt::WindowCloseButtonHint));
}

// Selection is made with real clicks in the shown dialog, so the box and the description follow
// the current line as they would for a user.
void TestCommands::dialogShowsAndAssigns()
{
    TActionList actions;
    TCustomizeHotkeys dialog(nullptr);
    dialog.FillList(&actions);
    QListWidget* list = dialog.EditHotKeysBox();
    QComboBox* box = dialog.EditHotKeysEditBox();
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    // Clicks at the centre of the one item whose text matches exactly. The QCOMPARE inside the
    // lambda checks that the caption is unique.
    const auto select = [&](const QString& caption) {
        const QList<QListWidgetItem*> items = list->findItems(caption, Qt::MatchExactly);
        QCOMPARE(items.size(), 1);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(items[0]).center());
    };

    select("排序");
    QCOMPARE(box->currentText(), QStringLiteral("Shift+Tab"));
    QCOMPARE(dialog.DescriptionLabel()->text(), QStringLiteral("循环切换当前位置的排序方式。"));

    // Showing a shortcut that has no text of its own must not change it.
    select("字体大小");
    QCOMPARE(box->currentText(), QStringLiteral("Ctrl+Num +"));
    // The stored value is still 16491 after the box shows Ctrl+Num +, so filling the box did not
    // write anything back.
    QCOMPARE(actions.find("CycleFontSize")->shortCut(), ShortcutWord(16491));

    // Typing: an incomplete text leaves the command without a shortcut until it is whole.
    select("复制标签");
    // selectAll makes the typed keys replace the shown text instead of adding to it.
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), "Alt+");
    QCOMPARE(actions.find("DuplicateTab")->shortCut(), ShortcutWord(0));
    QTest::keyClicks(box->lineEdit(), "X");
    QCOMPARE(actions.find("DuplicateTab")->shortCut(), ShortcutWord(scAlt | 'X'));
    // Every command of the caption follows, of any category.
    QCOMPARE(actions.find("DuplicateTabFromTabBar")->shortCut(), ShortcutWord(scAlt | 'X'));
    // The action's own text gains the shortcut after a tab, so menus built from it show the new
    // key.
    QCOMPARE(actions.find("DuplicateTab")->text(), QStringLiteral("复制标签\tAlt+X"));

    // Choosing an offered text; the same shortcut as another command is accepted.
    select("刷新");
    // Picking an offered text by index, with no typing, assigns it as soon as the current index
    // changes.
    box->setCurrentIndex(box->findText("Alt+X"));
    QCOMPARE(actions.find("RefreshBrowser")->shortCut(), ShortcutWord(scAlt | 'X'));
    QCOMPARE(actions.find("DuplicateTab")->shortCut(), ShortcutWord(scAlt | 'X'));
    QCOMPARE(box->count(), 129); // typed texts do not join the list

    // OK is found by its object name. Clicking it hides the dialog and leaves the assignments in
    // place, so OK rolls nothing back.
    QTest::mouseClick(dialog.findChild<QPushButton*>("HotkeysOkButton"), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(actions.find("RefreshBrowser")->shortCut(), ShortcutWord(scAlt | 'X'));
}

// The command list is built fresh for each row; only the onTop argument passed to Open changes.
void TestCommands::dialogOpensStayOnTopWhenAsked_data()
{
    QTest::addColumn<bool>("onTop");
    QTest::newRow("AlwaysOnTop on") << true;
    QTest::newRow("AlwaysOnTop off") << false;
}

// Open runs the dialog modally and returns only once it closes, so the check has to be queued
// before the call.
void TestCommands::dialogOpensStayOnTopWhenAsked()
{
    QFETCH(bool, onTop);
    QWidget owner;
    owner.show();
    TActionList actions;
    bool seen = false;
    bool stayedOnTop = false;
    // A zero timer runs inside the dialog's modal loop once that loop starts. It reads the flags
    // and clicks OK, which ends the loop and lets Open return.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TCustomizeHotkeys*>(QApplication::activeModalWidget());
        // If no hotkeys dialog is the active modal widget, nothing is recorded; seen stays false
        // and the check below fails.
        if (!dialog)
            return;
        seen = true;
        stayedOnTop = dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        dialog->findChild<QPushButton*>("HotkeysOkButton")->click();
    });
    // The window flags are read while the dialog is open, because the dialog is gone once Open
    // returns.
    TCustomizeHotkeys::Open(&owner, &actions, onTop);
    QVERIFY(seen);
    QCOMPARE(stayedOnTop, onTop);
    QVERIFY(!owner.findChild<TCustomizeHotkeys*>()); // destroyed when it closed
}

// Each row gives the keys typed into the box, the text the box must show afterwards, and the
// shortcut DuplicateTab must hold.
void TestCommands::dialogAssignsOnlyWhatIsTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("shortCut");
    // The box keeps the text exactly as typed. No row is completed to an offered text or
    // recapitalised, even when it is the start of one.
    QTest::newRow("a modifier alone") << "Alt+"
                                      << "Alt+" << 0;
    QTest::newRow("a prefix of offered texts") << "Shift+F"
                                               << "Shift+F" << int(scShift | 'F');
    // Lower-case "ctrl+a" parses as Ctrl with the letter A, not as the start of Ctrl+Alt+.
    QTest::newRow("the start of Ctrl+Alt+") << "ctrl+a"
                                            << "ctrl+a" << int(scCtrl | 'A');
    QTest::newRow("a whole offered text") << "Ctrl+F1"
                                          << "Ctrl+F1" << int(scCtrl | 0x70);
    // A key with no offered text still parses and is assigned.
    QTest::newRow("a key not offered") << "F"
                                       << "F" << int('F');
}

// The line is chosen with setCurrentItem rather than a click. The typing then goes into the
// focused line edit, replacing the selected text.
void TestCommands::dialogAssignsOnlyWhatIsTyped()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, shortCut);
    TActionList actions;
    TCustomizeHotkeys dialog(nullptr);
    dialog.FillList(&actions);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QListWidget* list = dialog.EditHotKeysBox();
    // value(0) gives a null item if the caption is missing.
    list->setCurrentItem(list->findItems(QStringLiteral("复制标签"), Qt::MatchExactly).value(0));
    QComboBox* box = dialog.EditHotKeysEditBox();
    box->lineEdit()->setFocus();
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), typed);
    QCOMPARE(box->currentText(), shown);
    QCOMPARE(actions.find("DuplicateTab")->shortCut(), ShortcutWord(shortCut));
    // Return must not complete the text or change the shortcut: the value after it equals the
    // value before it.
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    QCOMPARE(actions.find("DuplicateTab")->shortCut(), ShortcutWord(shortCut));
}

// The size is taken once at the start, and every line is then clicked in turn.
void TestCommands::dialogIgnoresEscapeAndKeepsItsSize()
{
    TActionList actions;
    TCustomizeHotkeys dialog(nullptr);
    dialog.FillList(&actions);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QListWidget* list = dialog.EditHotKeysBox();
    // Every line shows whole: nothing to scroll to.
    QCOMPARE(list->verticalScrollBar()->maximum(), 0);
    QCOMPARE(list->horizontalScrollBar()->maximum(), 0);
    // Each item's rectangle must lie wholly inside the viewport, so no line is clipped.
    for (int i = 0; i < list->count(); ++i)
        QVERIFY(list->viewport()->rect().contains(list->visualItemRect(list->item(i))));

    // One size whichever line is chosen, whatever the length of its hint.
    const QSize size = dialog.size();
    for (int i = 0; i < list->count(); ++i) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(i)).center());
        QCOMPARE(list->currentRow(), i);
        // Layout requests are handled as queued events, so they are processed before the size is
        // compared.
        QApplication::processEvents();
        QCOMPARE(dialog.size(), size);
    }

    // There is no cancel: Escape, in the list or in the box, leaves it open.
    QTest::keyClick(list, Qt::Key_Escape);
    QTest::keyClick(dialog.EditHotKeysEditBox()->lineEdit(), Qt::Key_Escape);
    // Any close caused by either Escape press is given the chance to run before visibility is
    // checked.
    QApplication::processEvents();
    QVERIFY(dialog.isVisible());
}

VORLA_TEST_WIDGETS_MAIN(TestCommands)
#include "tst_commands.moc"
