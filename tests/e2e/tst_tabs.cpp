// The tab bar in the real executable: the first start's tab and the tab keys. What the
// strip shows is read from the trace log, where the tab bar writes its captions and
// current tab once per turn of the event loop that changed them.

#include "e2eharness.h"

#include <QtTest>

using e2e::AppRun;

namespace {

const QStringList TraceOn = {QStringLiteral("QT_LOGGING_RULES=vorlafile.trace=true")};

// The latest "current N [caption] ..." the tab bar wrote; empty before the first.
QString lastTabState(AppRun& app)
{
    const QString out = QString::fromUtf8(app.output());
    const QString marker = QStringLiteral("TabSet state: ");
    const qsizetype at = out.lastIndexOf(marker);
    if (at < 0)
        return {};
    const qsizetype end = out.indexOf(QLatin1Char('\n'), at);
    return out.mid(at + marker.size(), end < 0 ? -1 : end - at - marker.size()).trimmed();
}

// Waits until the tab bar shows the state; false (with the last state seen) on time-out.
bool waitForTabs(AppRun& app, const QString& expected, QString* seen, int timeoutMs = 5000)
{
    QDeadlineTimer deadline(timeoutMs);
    do {
        *seen = lastTabState(app);
        if (*seen == expected)
            return true;
        QTest::qWait(50);
    } while (!deadline.hasExpired());
    return false;
}

#define VERIFY_TABS(app, expected)                                                           \
    do {                                                                                     \
        QString seen;                                                                        \
        QVERIFY2(waitForTabs(app, expected, &seen),                                          \
                 qPrintable(QStringLiteral("tabs: %1, expected %2").arg(seen, expected)));    \
    } while (false)

QByteArray prefsWithDefaultFolder(const QByteArray& name, const QByteArray& path)
{
    return "<preferences>\r\n"
           " <inactivebrowsercolor value=\"15658734\" value2=\"\" />\r\n"
           " <newtabdefaultfolder value=\"" + name + "\" value2=\"" + path + "\" />\r\n"
           " <defaultlayout value=\"\" value2=\"\" />\r\n"
           " <tabalignment value=\"0\" value2=\"\" />\r\n"
           "</preferences>\r\n";
}

void closeAndWait(AppRun& app, e2e::WindowId window)
{
    app.requestClose(window);
    QVERIFY2(app.waitForExit(), "the program did not end after the close request");
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.exitCode(), 0);
}

} // namespace

class TestTabs : public QObject {
    Q_OBJECT
private slots:
    void firstStartShowsTheComputerFolder();
    void tabKeys_data();
    void tabKeys();
    void longPathsKeyAndRestart();
};

void TestTabs::firstStartShowsTheComputerFolder()
{
    AppRun app;
    app.start(TraceOn);
    const e2e::WindowId window = app.waitForWindow();
    QVERIFY2(window, app.output().constData());
    VERIFY_TABS(app, QStringLiteral("current 0 [我的电脑]"));
    QVERIFY(app.output().contains("TabSet->AddTab [::{20D04FE0-3AEA-1069-A2D8-08002B30309D}]"));
    closeAndWait(app, window);
}

void TestTabs::tabKeys_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("path");
    QTest::newRow("computer folder") << QByteArray("我的电脑")
                                     << QByteArray("::{20D04FE0-3AEA-1069-A2D8-08002B30309D}");
    QTest::newRow("folder that is gone") << QByteArray("gone") << QByteArray("/nonexistent/vorlafile/gone");
    QByteArray longPath;
    while (longPath.size() < 4096)
        longPath += "/" + QByteArray(250, 'y');
    longPath.truncate(4096);
    QTest::newRow("4096-byte path") << longPath.mid(longPath.lastIndexOf('/') + 1) << longPath;
}

void TestTabs::tabKeys()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, path);
    const QString tab = QLatin1Char('[') + QString::fromUtf8(name) + QLatin1Char(']');
    const auto state = [&](int current, int count) {
        QString s = QStringLiteral("current %1").arg(current);
        for (int i = 0; i < count; ++i)
            s += QLatin1Char(' ') + tab;
        return s;
    };

    AppRun app;
    app.writeData("prefs.xml", prefsWithDefaultFolder(name, path));
    app.start(TraceOn);
    const e2e::WindowId window = app.waitForWindow();
    QVERIFY2(window, app.output().constData());
    VERIFY_TABS(app, state(0, 1));

    app.sendKeys(window, QStringLiteral("alt+n")); // new tab, activated
    VERIFY_TABS(app, state(1, 2));
    app.sendKeys(window, QStringLiteral("F3")); // cycle past the last: the first
    VERIFY_TABS(app, state(0, 2));
    app.sendKeys(window, QStringLiteral("F4")); // duplicate: appended, current unchanged
    VERIFY_TABS(app, state(0, 3));
    app.sendKeys(window, QStringLiteral("F3"));
    VERIFY_TABS(app, state(1, 3));
    app.sendKeys(window, QStringLiteral("alt+c")); // close current: the last becomes current
    VERIFY_TABS(app, state(1, 2));
    app.sendKeys(window, QStringLiteral("alt+c"));
    VERIFY_TABS(app, state(0, 1));
    app.sendKeys(window, QStringLiteral("alt+c")); // the last tab stays
    QTest::qWait(300);
    VERIFY_TABS(app, state(0, 1));
    closeAndWait(app, window);
}

void TestTabs::longPathsKeyAndRestart()
{
    AppRun app;
    const QString folder = app.dir() + QStringLiteral("/文件夹");
    QVERIFY(QDir().mkpath(folder));
    app.writeData("prefs.xml", prefsWithDefaultFolder("文件夹", folder.toUtf8()));
    app.start(TraceOn);
    e2e::WindowId window = app.waitForWindow();
    QVERIFY2(window, app.output().constData());
    VERIFY_TABS(app, QStringLiteral("current 0 [文件夹]"));
    app.sendKeys(window, QStringLiteral("F9")); // long paths on: a file-system path shows whole
    VERIFY_TABS(app, QStringLiteral("current 0 [%1]").arg(folder));
    app.sendKeys(window, QStringLiteral("alt+n"));
    VERIFY_TABS(app, QStringLiteral("current 1 [%1] [%1]").arg(folder));
    closeAndWait(app, window);
    QVERIFY(app.readData("settings.xml").contains("<showlongpaths value=\"True\" />"));

    // The setting, applied at start-up, rebuilds the captions of the first tab.
    app.start(TraceOn);
    window = app.waitForWindow();
    QVERIFY(window);
    VERIFY_TABS(app, QStringLiteral("current 0 [%1]").arg(folder));
    app.sendKeys(window, QStringLiteral("F9"));
    VERIFY_TABS(app, QStringLiteral("current 0 [文件夹]"));
    closeAndWait(app, window);
}

QTEST_GUILESS_MAIN(TestTabs)
#include "tst_tabs.moc"
