// First start, restart and damaged state files, in the real executable on Xvfb.

#include "e2eharness.h"

#include "support/testmain.h"
#include <QtTest>

using e2e::AppRun;

namespace {

// settings.xml as a first start writes it.
const QByteArray FirstSettings =
    "<settings>\r\n"
    " <alwaysontop value=\"False\" />\r\n"
    " <closetotray value=\"False\" />\r\n"
    " <confirmdelete value=\"True\" />\r\n"
    " <oneinstance value=\"True\" />\r\n"
    " <showhiddenfiles value=\"True\" />\r\n"
    " <showlongpaths value=\"False\" />\r\n"
    " <showtaskbarbutton value=\"False\" />\r\n"
    " <startminimized value=\"False\" />\r\n"
    " <switchtabsondrag value=\"True\" />\r\n"
    " <dualpanes value=\"True\" />\r\n"
    " <lastactive value=\"\" />\r\n"
    " <screenpos left=\"175\" top=\"174\" width=\"600\" height=\"450\" splitter=\"287\" "
    "pathtoolbar=\"285\" filterbar=\"100\" layoutsbar=\"100\" favoritesbar=\"100\" />\r\n"
    " <fonts fontsize1=\"8\" fontsize2=\"8\" />\r\n"
    "</settings>\r\n";

// Expected prefs.xml after a first start; like FirstSettings it is compared byte for byte, so the
// CRLF endings, spacing and attribute order must match what the program writes.
const QByteArray FirstPrefs = "<preferences>\r\n"
                              " <inactivebrowsercolor value=\"15658734\" value2=\"\" />\r\n"
                              " <newtabdefaultfolder value=\"我的电脑\" "
                              "value2=\"::{20D04FE0-3AEA-1069-A2D8-08002B30309D}\" />\r\n"
                              " <defaultlayout value=\"\" value2=\"\" />\r\n"
                              " <tabalignment value=\"0\" value2=\"\" />\r\n"
                              "</preferences>\r\n";

// Starts the program, waits for its window, closes it and waits for the end.
void runOnce(AppRun& app)
{
    // A failed check here returns from runOnce only; the calling test goes on, and its own later
    // checks then report the failure.
    app.start();
    const e2e::WindowId window = app.waitForWindow();
    QVERIFY2(window, app.output().constData());
    app.requestClose(window);
    QVERIFY2(app.waitForExit(), "the program did not end after the close request");
    // A normal exit with code 0 shows the close request ended the program, not a crash or a
    // signal.
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.exitCode(), 0);
}

} // namespace

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void firstStartWritesDefaults();
    void restartKeepsChangedSettings();
    void damagedFilesKeepTheRest_data();
    void damagedFilesKeepTheRest();
    void failedSaveIsToldOnceAndOthersWritten();
    void runawayGeometryAndFontSizeAreBounded();
    void unreadableFilesAreKeptAndTold_data();
    void unreadableFilesAreKeptAndTold();
};

// The window's place and size come from the screenpos defaults in FirstSettings: left 175, top
// 174, 600 by 450.
void TestStartup::firstStartWritesDefaults()
{
    AppRun app;
    app.start();
    const e2e::WindowId window = app.waitForWindow();
    QVERIFY2(window, app.output().constData());
    QCOMPARE(app.geometry(window).topLeft(), QPoint(175, 174));
    QCOMPARE(app.geometry(window).size(), QSize(600, 450));
    // settings.xml already exists while the window is open, so a first start writes it before any
    // close.
    QVERIFY(QFileInfo(app.dataFile("settings.xml")).isFile());
    app.requestClose(window);
    QVERIFY(app.waitForExit());
    QCOMPARE(app.readData("settings.xml"), FirstSettings);
    QCOMPARE(app.readData("prefs.xml"), FirstPrefs);
}

void TestStartup::restartKeepsChangedSettings()
{
    AppRun app;
    QByteArray changed = FirstSettings;
    // The tag's case and the value's spelling both change here; the saved file must show the
    // lowercase tag with "False", so both are read without regard to case and written in one form.
    changed.replace("<dualpanes value=\"True\" />", "<DualPanes value=\"false\" />");
    changed.replace("width=\"600\"", "width=\"700\"");
    changed.replace("fontsize2=\"8\"", "fontsize2=\"11\"");
    app.writeData("settings.xml", changed);
    runOnce(app);
    const QByteArray saved = app.readData("settings.xml");
    QVERIFY(saved.contains(" <dualpanes value=\"False\" />\r\n"));
    QVERIFY(saved.contains("width=\"700\""));
    QVERIFY(saved.contains("fontsize2=\"11\""));
    // The second run must write exactly the bytes the first one saved, so reading and writing
    // again changes nothing.
    runOnce(app); // a second run reads back what the first wrote
    QCOMPARE(app.readData("settings.xml"), saved);
}

void TestStartup::damagedFilesKeepTheRest_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QByteArray>("mustKeep");

    // The file ends before <startminimized, with no closing tags; confirmdelete is switched to
    // False first, so finding False proves it was read from the partial file and not taken from
    // the default True.
    QTest::newRow("truncated") << FirstSettings.left(FirstSettings.indexOf("<startminimized"))
                                      .replace("confirmdelete value=\"True\"",
                                               "confirmdelete value=\"False\"")
                               << QByteArray("<confirmdelete value=\"False\" />");
    // alwaysontop and width get values that cannot be parsed; the valid dualpanes value beside
    // them must still be kept.
    QByteArray badValues = FirstSettings;
    badValues.replace("<alwaysontop value=\"False\" />", "<alwaysontop value=\"yes\" />");
    badValues.replace("width=\"600\"", "width=\"wide\"");
    badValues.replace("<dualpanes value=\"True\" />", "<dualpanes value=\"False\" />");
    QTest::newRow("bad values") << badValues << QByteArray("<dualpanes value=\"False\" />");
    // Grows in 12-byte steps of tags that are never closed, to at least 10 MiB; dualpanes comes
    // first, so it must be taken before the parser stops.
    QByteArray nested = "<settings><dualpanes value=\"False\"/>";
    while (nested.size() < 10 * 1024 * 1024)
        nested += "<a><b x='1'>";
    QTest::newRow("10 MB of nested tags") << nested << QByteArray("<dualpanes value=\"False\" />");
}

void TestStartup::damagedFilesKeepTheRest()
{
    QFETCH(QByteArray, settings);
    QFETCH(QByteArray, mustKeep);
    AppRun app;
    app.writeData("settings.xml", settings);
    // Every row also gets a prefs.xml with an unclosed tag and 300 bytes of 0x01; runOnce still
    // needs exit code 0.
    app.writeData("prefs.xml",
                  "<preferences><tabalignment value=\"left\"/>" + QByteArray(300, '\x01'));
    runOnce(app);
    const QByteArray saved = app.readData("settings.xml");
    QVERIFY2(saved.contains(mustKeep), saved.constData());
    // The saved file is written whole from its root, not patched onto the damaged text.
    QVERIFY(saved.startsWith("<settings>\r\n"));
}

void TestStartup::failedSaveIsToldOnceAndOthersWritten()
{
    AppRun app;
    // A folder where prefs.xml should be: it can never be replaced by a file.
    QVERIFY(QDir().mkpath(app.dataFile("prefs.xml")));
    app.start();
    const e2e::WindowId window = app.waitForWindow();
    QVERIFY(window);
    app.requestClose(window);
    const e2e::WindowId message = app.waitForWindow("vorlaFile 2");
    QVERIFY2(message, "no message about the file that could not be written");
    app.requestClose(message);
    // The second save of the close meets the same failure and does not tell it again, so the
    // program ends by itself.
    QVERIFY(app.waitForExit());
    // The failure of prefs.xml does not stop settings.xml being written in full.
    QCOMPARE(app.readData("settings.xml"), FirstSettings);
}

void TestStartup::runawayGeometryAndFontSizeAreBounded()
{
    AppRun app;
    QByteArray runaway = FirstSettings;
    // Position and size far outside any screen.
    runaway.replace("left=\"175\" top=\"174\" width=\"600\" height=\"450\"",
                    "left=\"-32000\" top=\"-32000\" width=\"100000\" height=\"100000\"");
    // A font size far above the default of 8.
    runaway.replace("fontsize1=\"8\"", "fontsize1=\"3000\"");
    app.writeData("settings.xml", runaway);
    app.start();
    const e2e::WindowId window = app.waitForWindow();
    QVERIFY2(window, app.output().constData());
    // Xvfb's screen is 1280 by 1024 and has no panels.
    const QRect frame = app.geometry(window);
    // The whole frame must lie on the screen; the message gives the frame as x,y widthxheight.
    QVERIFY2(QRect(0, 0, 1280, 1024).contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                     .arg(frame.x())
                                                                     .arg(frame.y())
                                                                     .arg(frame.width())
                                                                     .arg(frame.height())));
    app.requestClose(window);
    QVERIFY(app.waitForExit());
    const QByteArray saved = app.readData("settings.xml");
    // The oversized fontsize1 is saved as 8, the first-start value.
    QVERIFY2(saved.contains("<fonts fontsize1=\"8\" fontsize2=\"8\" />"), saved.constData());
    // Neither the values written in nor the 16-bit limit 32767 may reach the saved file.
    QVERIFY2(!saved.contains("100000") && !saved.contains("32767") && !saved.contains("-32000"),
             saved.constData());
}

void TestStartup::unreadableFilesAreKeptAndTold_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QByteArray>("content");

    // Filled from a fixed formula, so each run writes the same 4096 bytes.
    QByteArray junk(4096, '\0');
    for (int i = 0; i < junk.size(); ++i)
        junk[i] = char((i * 131 + 7) % 256);
    const QString settings = QStringLiteral("<settings>\r\n <alwaysontop value=\"True\" />\r\n"
                                            "</settings>\r\n");
    // A byte order mark followed by the string's UTF-16 code units, two bytes each.
    const QByteArray utf16 =
        QByteArray("\xFF\xFE")
        + QByteArray(reinterpret_cast<const char*>(settings.utf16()), settings.size() * 2);
    const QStringList all{"settings.xml", "prefs.xml", "hotkeys.xml"};
    QTest::newRow("junk in all three") << all << junk;
    QTest::newRow("settings.xml saved as UTF-16") << QStringList{"settings.xml"} << utf16;
    // Well-formed XML, but under another root element.
    QTest::newRow("settings.xml with another root")
        << QStringList{"settings.xml"}
        << QByteArray("<preferences><alwaysontop value=\"True\"/></preferences>");
}

void TestStartup::unreadableFilesAreKeptAndTold()
{
    QFETCH(QStringList, names);
    QFETCH(QByteArray, content);
    AppRun app;
    for (const QString& name : names)
        app.writeData(name, content);
    // Trace output is on so the names of the kept copies can be looked for in it.
    app.start(e2e::TraceOn);

    // One message, before the window, names every file and its kept copy; the window
    // comes once it is closed, so no second message waits.
    const e2e::WindowId message = app.waitForWindow("vorlaFile 2");
    QVERIFY2(message, app.output().constData());
    const QString day = QDate::currentDate().toString("yyyyMMdd");
    for (const QString& name : names) {
        // Each damaged file is kept as name.damaged- followed by the day as yyyyMMdd.
        const QString kept = app.dataFile(name + ".damaged-" + day);
        // The search starts from 0 for each name, so the names may appear in any order.
        qsizetype pos = 0;
        VERIFY_TRACE(pos, app, kept, 0);
        // The kept copy holds exactly the bytes that were written in.
        QCOMPARE(app.readData(name + ".damaged-" + day), content);
    }
    app.requestClose(message);

    // The main window shows only once the message is closed.
    const e2e::WindowId window = app.waitForWindow();
    QVERIFY2(window, app.output().constData());
    app.requestClose(window);
    QVERIFY(app.waitForExit());
    QCOMPARE(app.exitCode(), 0);
    // The defaults are saved beside the kept copies, which stay as they were.
    QCOMPARE(app.readData("settings.xml"), FirstSettings);
    // Saving the defaults leaves the kept copies untouched.
    for (const QString& name : names)
        QCOMPARE(app.readData(name + ".damaged-" + day), content);
}

VORLA_TEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
