// The toolbars in the real program on an X server: shown with their captions, hidden
// and shown from the menu "工具栏(&T)", back in place after a restart; a layout typed in
// the layouts box, saved with its button and restored by choosing it.

#include "e2eharness.h"

#include "support/testmain.h"
#include <QDir>
#include <QFile>
#include <QRegularExpression>

using e2e::AppRun;
using e2e::TraceOn;

namespace {

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Makes entry the desktop's program for folders in the run's own data and settings
// folders (the data folder is returned, for XDG_DATA_HOME): a script that adds the
// folders it is given to the file opened, one a line.
QString useFolderOpener(const AppRun& app, const QString& opened, const QString& entry)
{
    const QString share = app.dir() + QStringLiteral("/share");
    QDir().mkpath(share + QStringLiteral("/applications"));
    QDir().mkpath(app.dir() + QStringLiteral("/config"));
    const QString script = app.dir() + QStringLiteral("/folderopener.sh");
    QFile s(script);
    if (s.open(QIODevice::WriteOnly))
        s.write("#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"" + opened.toUtf8() + "\"\n");
    s.close();
    s.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile d(share + QStringLiteral("/applications/") + entry);
    if (d.open(QIODevice::WriteOnly))
        d.write("[Desktop Entry]\nType=Application\nName=Folder opener\nExec=" + script.toUtf8()
                + " %f\nMimeType=inode/directory;\n");
    QFile m(app.dir() + QStringLiteral("/config/mimeapps.list"));
    if (m.open(QIODevice::WriteOnly))
        m.write("[Default Applications]\ninode/directory=" + entry.toUtf8() + "\n");
    return share;
}

// The window point of a box or button as the program traced it after showing.
QPoint placeOf(AppRun& app, const QString& name)
{
    const QRegularExpression line(QStringLiteral("Place %1 (\\d+) (\\d+)").arg(name));
    const QRegularExpressionMatch m = line.match(QString::fromUtf8(app.output()));
    return m.hasMatch() ? QPoint(m.captured(1).toInt(), m.captured(2).toInt()) : QPoint();
}

// The latest place the program traced for a widget.
QPoint lastPlaceOf(AppRun& app, const QString& name)
{
    const QRegularExpression line(QStringLiteral("Place %1 (\\d+) (\\d+)").arg(name));
    QPoint place;
    for (auto it = line.globalMatch(QString::fromUtf8(app.output())); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        place = QPoint(m.captured(1).toInt(), m.captured(2).toInt());
    }
    return place;
}

} // namespace

// Opens "工具栏(&T)" with its key and, once it shows, chooses the item with this key.
// The key is sent again while the menu does not show: the title button may still be
// finishing the menu it showed before.
#define CHOOSE_TOGGLE(pos, app, window, key)                                                       \
    do {                                                                                           \
        qsizetype open = -1;                                                                       \
        for (int attempt = 0; attempt < 5 && open < 0; ++attempt) {                                \
            (app).sendKeys(window, QStringLiteral("alt+t"));                                       \
            open = (app).waitForTrace(QStringLiteral("Toolbars menu open"), pos, 2000);            \
        }                                                                                          \
        QVERIFY2(open >= 0, "the menu 工具栏(&T) did not open");                                   \
        pos = open;                                                                                \
        (app).sendKeys(window, QStringLiteral(key));                                               \
    } while (false)

class TestToolbarsE2e : public QObject {
    Q_OBJECT
private slots:
    void mainPath();
    void sideBarsComeBack();
};

void TestToolbarsE2e::mainPath()
{
    AppRun app;
    app.writeData("settings.xml", e2e::WideSettings);
    app.start(TraceOn);
    e2e::WindowId window = app.waitForWindow();
    QVERIFY2(window, app.output().constData());
    qsizetype pos = 0;
    // Every toolbar with its caption; the drive and launcher bars hidden at first.
    VERIFY_TRACE(pos, app,
                 QStringLiteral("Toolbars: [MainMenuToolbar \"Main Menu\" shown 4] "
                                "[FilterToolbar \"Filter Toolbar\" shown 4] "
                                "[PathToolbar \"Explorer Path Toolbar\" shown 4] "
                                "[ButtonsToolbar \"Buttons Toolbar\" shown 4] "
                                "[FavoritesToolbar \"Favorites Toolbar\" shown 4] "
                                "[LayoutsToolbar \"Layouts Toolbar\" shown 4] "
                                "[DrivesToolbar \"Drives Toolbar\" hidden 8] "
                                "[LauncherToolbar \"Launcher Toolbar\" hidden 8]"),
                 0);
    VERIFY_TRACE(pos, app, QStringLiteral("Place LayoutsList"), pos);
    VERIFY_TRACE(pos, app, QStringLiteral("Place SaveLayoutsBitBtn"), 0);

    // "工具栏(&T)", then "过滤栏(&I)": the filter toolbar hides; again: it shows.
    CHOOSE_TOGGLE(pos, app, window, "i");
    VERIFY_TRACE(pos, app, QStringLiteral("[FilterToolbar \"Filter Toolbar\" hidden"), pos);
    CHOOSE_TOGGLE(pos, app, window, "i");
    VERIFY_TRACE(pos, app, QStringLiteral("[FilterToolbar \"Filter Toolbar\" shown"), pos);
    // The drive bar shown stays shown after a restart.
    CHOOSE_TOGGLE(pos, app, window, "d");
    VERIFY_TRACE(pos, app, QStringLiteral("[DrivesToolbar \"Drives Toolbar\" shown"), pos);

    // "Work" typed into the layouts box and saved with the button.
    const QPoint box = placeOf(app, QStringLiteral("LayoutsList"));
    const QPoint save = placeOf(app, QStringLiteral("SaveLayoutsBitBtn"));
    app.click(window, box);
    app.typeText(window, QStringLiteral("Work"));
    app.click(window, save);
    VERIFY_TRACE(pos, app, QStringLiteral("Layout saved: Work"), pos);
    QVERIFY(app.readData("layouts.xml").contains("<layout name=\"Work\">"));
    VERIFY_TABS(app, QStringLiteral("current 0 [我的电脑]"));
    // Another tab, then Work chosen again (Enter in the box): the saved tabs are back.
    app.sendKeys(window, QStringLiteral("alt+n"));
    VERIFY_TABS(app, QStringLiteral("current 1 [我的电脑] [我的电脑]"));
    app.click(window, box);
    app.sendKeys(window, QStringLiteral("Return"));
    VERIFY_TRACE(pos, app, QStringLiteral("Layout restored: Work"), pos);
    VERIFY_TABS(app, QStringLiteral("current 0 [我的电脑]"));

    app.requestClose(window);
    QVERIFY(app.waitForExit());
    QVERIFY(app.readData("toolbars.ini").contains("[DrivesToolbar]\r\nRev=2000\r\nVisible=1"));

    // After a restart the drive bar shows and its item is checked.
    app.start(TraceOn);
    window = app.waitForWindow();
    QVERIFY2(window, app.output().constData());
    VERIFY_TRACE(pos, app, QStringLiteral("[DrivesToolbar \"Drives Toolbar\" shown 8]"), 0);
    app.requestClose(window);
    QVERIFY(app.waitForExit());
}

void TestToolbarsE2e::sideBarsComeBack()
{
    AppRun app;
    app.writeData("settings.xml", e2e::WideSettings);
    // Two launcher buttons: /usr and the root; the launcher on the left dock, the
    // drive bar on the right one.
    const QByteArray launcher("\x02\0\0\0"
                              "\x07\0\0\0\x05\0usr\0\0"
                              "\x02\0\0\0\0\0",
                              21);
    app.writeData("launcher.dat", launcher);
    QByteArray ini;
    for (const char* bar : {"LauncherToolbar", "DrivesToolbar"})
        ini += QByteArray("[") + bar + "]\r\nRev=2000\r\nVisible=1\r\nDockedTo="
               + (bar[0] == 'L' ? "SideDock" : "RightDock")
               + "\r\nLastDock=\r\nDockRow=0\r\nDockPos=0\r\nFloatLeft=0\r\nFloatTop=0\r\n\r\n";
    app.writeData("toolbars.ini", ini);
    const QString opened = app.dir() + QStringLiteral("/opened");
    const QString share = useFolderOpener(app, opened, QStringLiteral("folderopener.desktop"));
    app.start(TraceOn + QStringList{QStringLiteral("XDG_DATA_HOME=") + share});
    e2e::WindowId window = app.waitForWindow();
    QVERIFY2(window, app.output().constData());
    qsizetype pos = 0;
    VERIFY_TRACE(pos, app, QStringLiteral("Launcher: usr | /"), 0);
    VERIFY_TRACE(pos, app, QStringLiteral("Dock changed: LauncherToolbar side"), 0);
    VERIFY_TRACE(pos, app, QStringLiteral("Dock changed: DrivesToolbar side"), 0);
    VERIFY_TRACE(pos, app,
                 QStringLiteral("[DrivesToolbar \"Drives Toolbar\" shown 2] "
                                "[LauncherToolbar \"Launcher Toolbar\" shown 1]"),
                 0);
    VERIFY_TRACE(pos, app, QStringLiteral("Drive bar: 文件系统根目录 (/) | 主文件夹"), 0);

    // The desktop's program for folders is another one (a script of the test's own):
    // a click on the launcher's first button hands it /usr, one on the drive bar's
    // first, the root. The window's tabs stay as they were.
    VERIFY_TRACE(pos, app, QStringLiteral("Place DriveButton"), 0);
    VERIFY_TRACE(pos, app, QStringLiteral("Place LaunchButton"), 0);
    const QPoint launch = lastPlaceOf(app, QStringLiteral("LaunchButton"));
    QVERIFY(!launch.isNull());
    app.click(window, launch);
    VERIFY_TRACE(pos, app, QStringLiteral("Open with folderopener.desktop: /usr"), 0);
    QTRY_COMPARE(readFile(opened), QByteArray("/usr\n"));
    app.click(window, lastPlaceOf(app, QStringLiteral("DriveButton")));
    VERIFY_TRACE(pos, app, QStringLiteral("Open with folderopener.desktop: /"), pos);
    QTRY_COMPARE(readFile(opened), QByteArray("/usr\n/\n"));
    VERIFY_TABS(app, QStringLiteral("current 0 [我的电脑]"));

    app.requestClose(window);
    QVERIFY(app.waitForExit());
    QCOMPARE(app.readData("launcher.dat"), launcher);
    const QByteArray saved = app.readData("toolbars.ini");
    QVERIFY(saved.contains("[DrivesToolbar]\r\nRev=2000\r\nVisible=1\r\nDockedTo=RightDock"));
    QVERIFY(saved.contains("[LauncherToolbar]\r\nRev=2000\r\nVisible=1\r\nDockedTo=SideDock"));

    // This program is the desktop's program for folders: the place opens in a new tab.
    useFolderOpener(app, opened, QStringLiteral("vorlafile.desktop"));
    const qsizetype from = app.output().size();
    app.start(TraceOn + QStringList{QStringLiteral("XDG_DATA_HOME=") + share});
    window = app.waitForWindow();
    QVERIFY2(window, app.output().constData());
    VERIFY_TRACE(pos, app, QStringLiteral("Place LaunchButton"), from);
    app.click(window, lastPlaceOf(app, QStringLiteral("LaunchButton")));
    VERIFY_TRACE(pos, app, QStringLiteral("New tab: /usr"), pos);
    VERIFY_TABS(app, QStringLiteral("current 1 [我的电脑] [usr]"));
    QCOMPARE(readFile(opened), QByteArray("/usr\n/\n"));
    app.requestClose(window);
    QVERIFY(app.waitForExit());
}

VORLA_TEST_GUILESS_MAIN(TestToolbarsE2e)
#include "tst_toolbars.moc"
