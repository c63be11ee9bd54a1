// hotkeys.xml in the real executable: what the first close writes, how a hand-edited
// file is read, and that its keys run their commands when pressed in the window.
// The command pressed here is "置顶显示" (AlwaysOnTop): it flips a setting that the
// close writes to settings.xml, so its effect can be read from the files.

#include "e2eharness.h"

#include "support/hotkeysfixture.h"

#include "support/testmain.h"
#include <QtTest>

using e2e::AppRun;

namespace {

// The defaults with some entries changed.
QList<QPair<QString, QString>> withChanges(const QHash<QString, QString>& changes)
{
    QList<QPair<QString, QString>> entries = DefaultHotkeys;
    for (auto& entry : entries)
        entry.second = changes.value(entry.first, entry.second);
    return entries;
}

} // namespace

class TestHotkeysE2E : public QObject {
    Q_OBJECT
private slots:
    void firstCloseWritesTheAssignableCommands();
    void keysRunTheirCommands_data();
    void keysRunTheirCommands();
};

void TestHotkeysE2E::firstCloseWritesTheAssignableCommands()
{
    AppRun app;
    app.start();
    const e2e::WindowId window = app.waitForWindow();
    QVERIFY2(window, app.output().constData());
    QVERIFY(!QFileInfo::exists(app.dataFile("hotkeys.xml")));
    app.requestClose(window);
    QVERIFY(app.waitForExit());
    const QByteArray saved = app.readData("hotkeys.xml");
    QVERIFY(saved.startsWith("<hotkeys>\r\n <hotkey name=\"循环切换焦点\" hotkey=\"F1\" />\r\n"));
    QCOMPARE(saved, hotkeysFile(DefaultHotkeys));
}

void TestHotkeysE2E::keysRunTheirCommands_data()
{
    QTest::addColumn<QByteArray>("file"); // hotkeys.xml before the start; empty: none
    QTest::addColumn<QString>("keys");    // pressed in the window, xdotool's names
    QTest::addColumn<bool>("ranAlwaysOnTop");
    QTest::addColumn<QByteArray>("savedFile"); // hotkeys.xml after the close

    const QByteArray handEdited = "<hotkeys>\r\n"
                                  " <hotkey name=\"置顶显示\" hotkey=\"ctrl+alt+p\" />\r\n"
                                  " <hotkey name=\"复制路径\" hotkey=\"\" />\r\n"
                                  " <hotkey name=\"Stay on top\" hotkey=\"F7\" />\r\n"
                                  " <hotkey name=\"复制标签\" hotkey=\"Ctrl+D\" />\r\n"
                                  "</hotkeys>\r\n";
    const QByteArray handEditedSaved = hotkeysFile(
        withChanges({{"置顶显示", "Ctrl+Alt+P"}, {"复制路径", ""}, {"复制标签", "Ctrl+D"}}));
    QTest::newRow("hand-edited, lower-case ctrl+alt+p")
        << handEdited << "ctrl+alt+p" << true << handEditedSaved;
    QTest::newRow("hand-edited, the emptied default runs nothing")
        << QByteArray(handEdited).replace("ctrl+alt+p", "F6") << "ctrl+alt+p" << false
        << hotkeysFile(withChanges({{"置顶显示", "F6"}, {"复制路径", ""}, {"复制标签", "Ctrl+D"}}));

    const QByteArray keypad = "<hotkeys><hotkey name=\"置顶显示\" hotkey=\"Ctrl+Num +\"/>"
                              "<hotkey name=\"字体大小\" hotkey=\"\"/></hotkeys>";
    const QByteArray keypadSaved =
        hotkeysFile(withChanges({{"置顶显示", "Ctrl+Num +"}, {"字体大小", ""}}));
    QTest::newRow("Ctrl with the keypad's plus") << keypad << "ctrl+KP_Add" << true << keypadSaved;
    QTest::newRow("Ctrl with the plus off the keypad")
        << keypad << "ctrl+plus" << false << keypadSaved;
    // X reports Shift+1 as "!"; the key a person presses is still Shift with 1. (Ctrl
    // too, as the filter box, which has the focus at start, would type "!".)
    QTest::newRow("Shift with a digit")
        << QByteArray("<hotkeys><hotkey name=\"置顶显示\" hotkey=\"ctrl+shift+1\"/></hotkeys>")
        << "ctrl+shift+1" << true << hotkeysFile(withChanges({{"置顶显示", "Shift+Ctrl+1"}}));
    QTest::newRow("default Shift+F1, no file")
        << QByteArray() << "shift+F1" << true << hotkeysFile(DefaultHotkeys);
}

void TestHotkeysE2E::keysRunTheirCommands()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, keys);
    QFETCH(bool, ranAlwaysOnTop);
    QFETCH(QByteArray, savedFile);

    AppRun app;
    if (!file.isEmpty())
        app.writeData("hotkeys.xml", file);
    app.start(e2e::TraceOn);
    e2e::WindowId window = app.waitForWindow();
    QVERIFY2(window, app.output().constData());
    qsizetype pos = 0;
    VERIFY_TRACE(pos, app, QStringLiteral("TabSet state: "), 0); // the first tab is there
    const qsizetype from = pos;
    app.sendKeys(window, keys);
    if (ranAlwaysOnTop) {
        VERIFY_TRACE(pos, app, QStringLiteral("Topmost on"), from);
    } else {
        // A new tab, traced, shows that the keys before it were handled: they did nothing.
        app.sendKeys(window, QStringLiteral("alt+n"));
        VERIFY_TRACE(pos, app, QStringLiteral("TabSet->AddTab"), from);
        QVERIFY(!app.output().mid(from).contains("Topmost on"));
    }
    // Going on top may give the window a new identity on the server.
    window = app.waitForWindow();
    QVERIFY(window);
    app.requestClose(window);
    QVERIFY(app.waitForExit());
    const QByteArray settings = app.readData("settings.xml");
    QVERIFY2(settings.contains(ranAlwaysOnTop ? "<alwaysontop value=\"True\" />"
                                              : "<alwaysontop value=\"False\" />"),
             settings.constData());
    QCOMPARE(app.readData("hotkeys.xml"), savedFile);
}

VORLA_TEST_GUILESS_MAIN(TestHotkeysE2E)
#include "tst_hotkeys.moc"
