// The settings and preferences stores against real files in a temporary folder.

#include "base/usermessage.h"
#include "customize/hotkeys.h"
#include "customize/tactionlist.h"
#include "stores/damagedfile.h"
#include "stores/tvorlaprefs.h"
#include "stores/tvorlasettings.h"
#include "support/fakewindow.h"
#include "support/hotkeysfixture.h"

#include "support/testfiles.h"
#include "support/testmain.h"
#include <QtTest>

namespace {

// Collects the messages the user would see.
class MessageCatcher : public UserMessages {
public:
    // Records each message instead of showing it, so the tests can count and compare them.
    void showUserMessage(const QString& text) override { messages << text; }
    QStringList messages;
};

} // namespace

// m_dir is created once with the test object, so every slot shares it, and a file one slot leaves
// is still there for the next.
class TestStores : public QObject {
    Q_OBJECT
private slots:
    // Runs before each slot and stops it if the temporary folder could not be made.
    void init() { QVERIFY(m_dir.isValid()); }
    void settingsFirstFileAndLookups();
    void settingsLoad_data();
    void settingsLoad();
    void settingsApplyOrder();
    void prefsFirstFileAndLookups();
    void prefsLoad();
    void keysNameTheStoredEntries();
    void damagedFileKeptAndDefaultsUsed_data();
    void damagedFileKeptAndDefaultsUsed();
    void keptCopiesAreNeverReplaced();

private:
    QTemporaryDir m_dir;
};

void TestStores::settingsFirstFileAndLookups()
{
    FakeWindow window;
    MessageCatcher catcher;
    TVorlaSettings settings(&window, &catcher);
    const QString path = m_dir.filePath("settings.xml");
    // With no file present, Init writes a default file with CR LF line ends and sets Count to 10.
    settings.Init(path);
    QCOMPARE(settings.Count, 10);
    const QByteArray first = readFile(path);
    QVERIFY(first.startsWith("<settings>\r\n <alwaysontop value=\"False\" />\r\n"));
    QVERIFY(
        first.endsWith(" <lastactive value=\"\" />\r\n"
                       " <screenpos left=\"175\" top=\"174\" width=\"600\" height=\"450\" "
                       "splitter=\"287\" pathtoolbar=\"285\" filterbar=\"100\" layoutsbar=\"100\" "
                       "favoritesbar=\"100\" />\r\n"
                       " <fonts fontsize1=\"8\" fontsize2=\"8\" />\r\n</settings>\r\n"));

    // Init leaves an existing file alone.
    writeFile(path, "<settings/>");
    settings.Init(path);
    QCOMPARE(readFile(path), QByteArray("<settings/>"));

    // GetValue and IndexOfSetting each show "invalid setting!" for an unknown key and answer false
    // or -1. SetValue stays silent. GetSetting and GetSettingAt answer an entry named "not found",
    // and index 10 is one past the last of ten rows.
    QCOMPARE(settings.GetValue("alwaysontop"), false);
    QCOMPARE(settings.GetValue("confirmDELETE"), true);
    QVERIFY(catcher.messages.isEmpty());
    QCOMPARE(settings.GetValue("NoSuchKey"), false);
    QCOMPARE(settings.IndexOfSetting("NoSuchKey"), -1);
    QCOMPARE(catcher.messages, QStringList({"invalid setting!", "invalid setting!"}));
    settings.SetValue("NoSuchKey", true); // silent
    QCOMPARE(catcher.messages.size(), 2);
    QCOMPARE(settings.GetSetting("NoSuchKey").Name, QStringLiteral("not found"));
    QCOMPARE(settings.GetSettingAt(10).Name, QStringLiteral("not found"));
    QCOMPARE(settings.GetSettingAt(9).Title, QStringLiteral("使用双窗口模式"));
    QCOMPARE(settings.GetValueAt(10), false);
    // ToggleShowLongPaths flips the value and returns the new one, starting from false.
    QCOMPARE(settings.ToggleShowLongPaths(), true);
    QCOMPARE(settings.ToggleShowLongPaths(), false);
}

void TestStores::settingsLoad_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("expect"); // key=value pairs that must hold afterwards
    QTest::newRow("capitals in element names")
        << QByteArray("<Settings><AlwaysOnTop value=\"True\"/></Settings>")
        << "AlwaysOnTop=1 DualPanes=1";
    QTest::newRow("later element wins, number as boolean")
        << QByteArray("<settings><dualpanes value=\"0\"/><closetotray value=\"1\"/><dualpanes "
                      "value=\"TRUE\"/></settings>")
        << "DualPanes=1 CloseToTray=1";
    QTest::newRow("missing value attribute leaves the row")
        << QByteArray("<settings><confirmdelete Value=\"False\"/></settings>") << "ConfirmDelete=1";
    QTest::newRow("foreign root changes nothing") << QByteArray(
        "<preferences><alwaysontop value=\"True\"/><screenpos width=\"900\"/></preferences>")
                                                  << "AlwaysOnTop=0 Width=600";
    QTest::newRow("only width") << QByteArray("<settings><screenpos width=\"777\"/></settings>")
                                << "Width=777 Left=175 Height=450";
    QTest::newRow("bad values keep current, reading goes on")
        << QByteArray(
               "<settings><alwaysontop value=\"yes\"/><screenpos width=\"wide\" height=\"500\"/>"
               "<fonts fontsize1=\"x\" fontsize2=\"12\"/><closetotray value=\"True\"/>"
               "<lastactive value=\"Work\"/></settings>")
        << "AlwaysOnTop=0 Width=600 Height=500 FontSize1=8 FontSize2=12 CloseToTray=1 "
           "LastActive=Work";
    QTest::newRow("binary junk") << QByteArray("\x00\xff<\x01\x02 >>\"'", 11)
                                 << "DualPanes=1 Width=600";
    QTest::newRow("font sizes at the ends of the cycle")
        << QByteArray("<settings><fonts fontsize1=\"4\" fontsize2=\"17\"/></settings>")
        << "FontSize1=4 FontSize2=17";
    QTest::newRow("font sizes beyond the cycle read as the default")
        << QByteArray("<settings><fonts fontsize1=\"12\" fontsize2=\"12\"/>"
                      "<fonts fontsize1=\"3000\" fontsize2=\"3\"/></settings>")
        << "FontSize1=8 FontSize2=8";
    QTest::newRow("font sizes of none or less read as the default")
        << QByteArray("<settings><fonts fontsize1=\"12\" fontsize2=\"12\"/>"
                      "<fonts fontsize1=\"0\" fontsize2=\"-12\"/></settings>")
        << "FontSize1=8 FontSize2=8";
    QTest::newRow("a font size one past the cycle")
        << QByteArray("<settings><fonts fontsize1=\"18\" fontsize2=\"11\"/></settings>")
        << "FontSize1=8 FontSize2=11";
}

void TestStores::settingsLoad()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, expect);
    FakeWindow window;
    MessageCatcher catcher;
    TVorlaSettings settings(&window, &catcher);
    const QString path = m_dir.filePath("settings.xml");
    writeFile(path, file);
    // Init writes the defaults first, because the file is already there it leaves it, and Load
    // then lays the file over the defaults.
    settings.Init(path);
    settings.Load(path);
    QVERIFY(catcher.messages.isEmpty());
    const std::map<QString, WindowValue> windowKeys{{"Left", WindowValue::Left},
                                                    {"Width", WindowValue::Width},
                                                    {"Height", WindowValue::Height},
                                                    {"FontSize1", WindowValue::FontSize1},
                                                    {"FontSize2", WindowValue::FontSize2}};
    for (const QString& pair : expect.split(' ')) {
        // section splits at the first '=' only, so everything after it is the value.
        const QString key = pair.section('=', 0, 0), value = pair.section('=', 1);
        // LastActive is a field of the settings. Screen position and font sizes are read from what
        // the fake window received. Everything else is read as a boolean setting.
        if (key == "LastActive")
            QCOMPARE(settings.LastActive, value);
        else if (windowKeys.count(key))
            QCOMPARE(window.values[windowKeys.at(key)], value.toInt());
        else
            QCOMPARE(int(settings.GetValue(key)), value.toInt());
    }
}

void TestStores::settingsApplyOrder()
{
    FakeWindow window;
    TVorlaSettings settings(&window);
    settings.Init(m_dir.filePath("settings.xml"));
    // The key "AlwaysOnTop" is in mixed case, as elsewhere. Apply pushes the values to the window
    // in a fixed order, and the fake window records that order.
    settings.SetValue("AlwaysOnTop", true);
    settings.Apply();
    QCOMPARE(window.applied,
             QStringList({"longpaths=0", "dualpanes=1", "taskbar=0", "hidden=1", "topmost=1"}));
}

void TestStores::prefsFirstFileAndLookups()
{
    FakeWindow window;
    MessageCatcher catcher;
    TVorlaPrefs prefs(&window, &catcher);
    const QString path = m_dir.filePath("prefs.xml");
    prefs.Init(path);
    // The default prefs file lists four entries, each with value and value2, with CR LF line ends.
    QCOMPARE(readFile(path),
             QByteArray("<preferences>\r\n"
                        " <inactivebrowsercolor value=\"15658734\" value2=\"\" />\r\n"
                        " <newtabdefaultfolder value=\"我的电脑\" "
                        "value2=\"::{20D04FE0-3AEA-1069-A2D8-08002B30309D}\" />\r\n"
                        " <defaultlayout value=\"\" value2=\"\" />\r\n"
                        " <tabalignment value=\"0\" value2=\"\" />\r\n"
                        "</preferences>\r\n"));
    // For an unknown key, GetValue, GetPref and SetValue stay silent. Only IndexOfPref shows the
    // message.
    QCOMPARE(prefText(prefs.GetValue("nosuchkey")), QString());
    QCOMPARE(prefs.GetPref("nosuchkey").Name, QStringLiteral("not found"));
    prefs.SetValue("nosuchkey", 5);
    QVERIFY(catcher.messages.isEmpty());
    QCOMPARE(prefs.IndexOfPref("nosuchkey"), -1);
    QCOMPARE(catcher.messages, QStringList({"invalid setting!"}));

    // Names match without regard to case. After the change, Apply sends only the colour to the
    // window.
    prefs.SetValue("INACTIVEBROWSERCOLOR", 14540253);
    prefs.Save(path);
    QVERIFY(readFile(path).contains("<inactivebrowsercolor value=\"14540253\" value2=\"\" />"));
    prefs.Apply();
    QCOMPARE(window.applied, QStringList({"colour=14540253"}));
}

void TestStores::prefsLoad()
{
    FakeWindow window;
    MessageCatcher catcher;
    TVorlaPrefs prefs(&window, &catcher);
    const QString path = m_dir.filePath("prefs.xml");
    prefs.Init(path);
    // The unknown element is skipped. "grey" does not convert, so the colour keeps its default.
    // TabAlignment has no value2, so Value2 stays empty and is saved as an empty attribute.
    writeFile(path, "<preferences><TabAlignment value=\"2\"/><fromthefuture value=\"x\"/>"
                    "<inactivebrowsercolor value=\"grey\"/></preferences>");
    prefs.Load(path);
    QVERIFY(catcher.messages.isEmpty());
    QCOMPARE(prefs.GetInt("TabAlignment"), 2);
    QVERIFY(std::holds_alternative<std::monostate>(prefs.GetPref("TabAlignment").Value2));
    // A colour that does not convert falls back to the default instead of stopping.
    QCOMPARE(prefs.GetInt("InactiveBrowserColor"), 15658734);
    prefs.Save(path);
    QVERIFY(readFile(path).contains(" <tabalignment value=\"2\" value2=\"\" />\r\n"));

    // A file whose root is "settings" is not read as prefs, so TabAlignment keeps 2.
    writeFile(path, "<settings><tabalignment value=\"3\"/></settings>");
    prefs.Load(path);
    QCOMPARE(prefs.GetInt("TabAlignment"), 2);
}

void TestStores::keysNameTheStoredEntries()
{
    // The typed keys reach the entries of their names, whose lower case is the file's.
    const QStringList settingNames{"AlwaysOnTop",       "CloseToTray",     "ConfirmDelete",
                                   "OneInstance",       "ShowHiddenFiles", "ShowLongPaths",
                                   "ShowTaskBarButton", "StartMinimized",  "SwitchTabsOnDrag",
                                   "DualPanes"};
    TVorlaSettings settings;
    settings.Init(m_dir.filePath("settings.xml"));
    QCOMPARE(settings.Count, settingNames.size());
    for (int row = 0; row < settings.Count; ++row) {
        // The row number cast to the key enum names the entry of that row. Flipping a value
        // through the key and reading it back by row shows both reach the same entry.
        const auto key = SettingKey(row);
        QCOMPARE(TVorlaSettings::keyName(key), settingNames[row]);
        QCOMPARE(settings.GetSettingAt(row).Name, settingNames[row]);
        settings.SetValue(key, !settings.GetValueAt(row));
        QCOMPARE(settings.GetValue(key), settings.GetValueAt(row));
    }
    const QStringList prefNames{"InactiveBrowserColor", "NewTabDefaultFolder", "DefaultLayout",
                                "TabAlignment"};
    TVorlaPrefs prefs;
    prefs.Init(m_dir.filePath("prefs.xml"));
    QCOMPARE(prefs.Count, prefNames.size());
    for (int entry = 0; entry < prefs.Count; ++entry) {
        const auto key = PrefKey(entry);
        QCOMPARE(TVorlaPrefs::keyName(key), prefNames[entry]);
        // Each pref takes a string even where the default is a number, and saves it as written, so
        // tabalignment holds "v3".
        prefs.SetValue(key, QStringLiteral("v%1").arg(entry));
        QCOMPARE(prefs.Prefs[size_t(entry)].Value, PrefValue(QStringLiteral("v%1").arg(entry)));
    }
    prefs.Save(m_dir.filePath("prefs.xml"));
    QVERIFY(readFile(m_dir.filePath("prefs.xml"))
                .contains("<tabalignment value=\"v3\" value2=\"\" />"));
}

namespace {

// Loads a state file with its reader and answers what a save would then write.
struct StateFileRun {
    // damaged is set when Load reports a damaged file. saved holds the bytes a save would write
    // afterwards.
    std::optional<DamagedFile> damaged;
    QByteArray saved;
};

// The reader is chosen by file name, and any other name is read as hotkeys. Hotkeys are saved to a
// side file that is read back and removed, which keeps the file under test untouched.
StateFileRun loadStateFile(const QString& path)
{
    StateFileRun run;
    const QString name = QFileInfo(path).fileName();
    if (name == QLatin1String("settings.xml")) {
        FakeWindow window;
        TVorlaSettings settings(&window);
        settings.Init(path);
        run.damaged = settings.Load(path);
        run.saved = settings.documentText();
    } else if (name == QLatin1String("prefs.xml")) {
        TVorlaPrefs prefs;
        prefs.Init(path);
        run.damaged = prefs.Load(path);
        run.saved = prefs.documentText();
    } else {
        TActionList actions;
        run.damaged = LoadHotkeys(path, actions);
        const QString copy = path + QStringLiteral(".saved");
        SaveHotkeys(copy, actions);
        run.saved = readFile(copy);
        QFile::remove(copy);
    }
    return run;
}

// Loading from a fresh temporary folder gives what the program writes when there was no file at
// all.
QByteArray defaultsOf(const QString& name)
{
    QTemporaryDir dir;
    return loadStateFile(dir.filePath(name)).saved;
}

} // namespace

void TestStores::damagedFileKeptAndDefaultsUsed_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");

    QByteArray junk(2048, '\0');
    // A fixed formula fills the 2048 bytes, so every run reads the same junk.
    for (int i = 0; i < junk.size(); ++i)
        junk[i] = char((i * 131 + 7) % 256);
    const struct {
        const char* name;
        const char* root;
        const char* otherRoot;
    } files[] = {{"settings.xml", "settings", "preferences"},
                 {"prefs.xml", "preferences", "hotkeys"},
                 {"hotkeys.xml", "hotkeys", "settings"}};
    for (const auto& f : files) {
        // What an editor writes when it saves the file as UTF-16, byte-order mark first.
        const QString text =
            QStringLiteral("<%1>\r\n <x value=\"True\" />\r\n</%1>\r\n").arg(QLatin1String(f.root));
        // The text's raw UTF-16 units follow the mark. size() × 2 is their length in bytes.
        const QByteArray utf16 =
            QByteArray("\xFF\xFE")
            + QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        QTest::addRow("%s: junk bytes", f.name) << f.name << junk;
        QTest::addRow("%s: UTF-16", f.name) << f.name << utf16;
        QTest::addRow("%s: another file's root", f.name)
            << f.name << QByteArray("<") + f.otherRoot + "><x value=\"1\"/></" + f.otherRoot + ">";
        QTest::addRow("%s: empty", f.name) << f.name << QByteArray();
    }
}

void TestStores::damagedFileKeptAndDefaultsUsed()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    writeFile(path, content);

    // The date is taken before the load and compared again after it, so a run that crosses
    // midnight still passes.
    const QDate before = QDate::currentDate();
    const StateFileRun run = loadStateFile(path);
    QVERIFY(run.damaged.has_value());
    QCOMPARE(run.damaged->path, path);
    // Kept beside it under its name and the day's date, byte for byte.
    const QString kept = run.damaged->keptAs;
    QVERIFY2(kept == path + ".damaged-" + before.toString("yyyyMMdd")
                 || kept == path + ".damaged-" + QDate::currentDate().toString("yyyyMMdd"),
             qPrintable(kept));
    QCOMPARE(readFile(kept), content);
    // The damaged file is moved away, not copied, so the next save starts afresh.
    QVERIFY(!QFileInfo::exists(path));
    // The user is told which file it was and where it went.
    QVERIFY(run.damaged->message().contains(path));
    QVERIFY(run.damaged->message().contains(kept));
    // The program goes on with the defaults.
    QCOMPARE(run.saved, defaultsOf(name));

    // A file that reads well is no damaged file, nor is a missing one.
    writeFile(path, defaultsOf(name));
    QVERIFY(!loadStateFile(path).damaged.has_value());
    QVERIFY(QFileInfo::exists(path));
    QFile::remove(path);
    QVERIFY(!loadStateFile(path).damaged.has_value());
}

void TestStores::keptCopiesAreNeverReplaced()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.xml");
    const QDate day(2026, 12, 13);
    // With the date fixed, the first copy takes the plain dated name and later ones take -2 and
    // -3, so no earlier copy is overwritten.
    for (const QByteArray content : {"first", "second", "third"}) {
        writeFile(path, content);
        keepDamagedFile(path, day);
    }
    QCOMPARE(readFile(path + ".damaged-20261213"), QByteArray("first"));
    QCOMPARE(readFile(path + ".damaged-20261213-2"), QByteArray("second"));
    QCOMPARE(readFile(path + ".damaged-20261213-3"), QByteArray("third"));

    // A folder where the file should be is left to the save, which tells its own failure.
    QVERIFY(QDir(dir.path()).mkdir("prefs.xml"));
    // A folder at the file's path is not reported as damaged, and it is left where it is.
    QVERIFY(!loadStateFile(dir.filePath("prefs.xml")).damaged.has_value());
    QVERIFY(QFileInfo(dir.filePath("prefs.xml")).isDir());
}

VORLA_TEST_GUI_MAIN(TestStores)
#include "tst_stores.moc"
