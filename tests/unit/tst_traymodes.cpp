// The window modes: where the window is, whether it has a taskbar button, whether the
// icon is in the notification area and which tray menu items show, after each sequence
// of operations, on a desktop with a tray and on one without.

#include "chrome/traymodes.h"

#include "support/testmain.h"
#include <QtTest>

namespace {

// "place button icon menu-item", e.g. "shown -button +icon 最小化".
QString describe(const TrayModes::View& v)
{
    QString text = placeName(v.place);
    text += v.taskbarButton ? QStringLiteral(" +button") : QStringLiteral(" -button");
    text += v.icon ? QStringLiteral(" +icon") : QStringLiteral(" -icon");
    if (v.minimizeItem)
        text += QStringLiteral(" 最小化");
    if (v.restoreItem)
        text += QStringLiteral(" 还原");
    return text;
}

// Runs one step: "apply" is the settings' Apply with "ShowTaskBarButton", "show" and
// "hide" the two ways in and out of the tray, "gone" and "back" a tray that goes away
// and comes back, "release" the shut-down.
void step(TrayModes& modes, const QString& op, bool showTaskBarButton)
{
    if (op == u"apply")
        showTaskBarButton ? modes.ShowAppButton() : modes.HideAppButton();
    else if (op == u"show")
        modes.ShowFromTray(showTaskBarButton);
    else if (op == u"hide")
        modes.HideToTray();
    else if (op == u"gone")
        modes.setTrayAvailable(false);
    else if (op == u"back")
        modes.setTrayAvailable(true);
    else if (op == u"release")
        modes.ReleaseIcon();
    else
        QFAIL(qPrintable(QStringLiteral("unknown step ") + op));
}

} // namespace

class TestTrayModes : public QObject {
    Q_OBJECT
private slots:
    void transitions_data();
    void transitions();
    void leftClick_data();
    void leftClick();
};

void TestTrayModes::transitions_data()
{
    QTest::addColumn<bool>("tray");              // a notification area at the start
    QTest::addColumn<bool>("showTaskBarButton"); // the setting
    QTest::addColumn<QString>("steps");          // after Setup, separated by spaces
    QTest::addColumn<QString>("expected");

    // The start: Apply runs in the first-time timer, then the window shows or goes to the tray.
    QTest::newRow("after Setup") << true << false << ""
                                 << "not shown yet +button -icon 还原";
    QTest::newRow("start, button off") << true << false << "apply show"
                                       << "shown -button +icon 最小化";
    QTest::newRow("start, button on") << true << true << "apply show"
                                      << "shown +button -icon 最小化";
    QTest::newRow("start minimized, button off") << true << false << "apply hide"
                                                 << "in tray -button +icon 还原";
    QTest::newRow("start minimized, button on") << true << true << "apply hide"
                                                << "in tray -button +icon 还原";

    // Into the tray and back.
    QTest::newRow("hide, button on") << true << true << "apply show hide"
                                     << "in tray -button +icon 还原";
    QTest::newRow("hide and restore, button on: the icon goes")
        << true << true << "apply show hide show"
        << "shown +button -icon 最小化";
    QTest::newRow("hide and restore, button off: the icon stays")
        << true << false << "apply show hide show"
        << "shown -button +icon 最小化";
    QTest::newRow("hide twice") << true << false << "apply show hide hide"
                                << "in tray -button +icon 还原";
    QTest::newRow("show while shown changes nothing") << true << false << "apply show show"
                                                      << "shown -button +icon 最小化";

    // The settings dialog's OK switches between the two shown modes.
    QTest::newRow("button turned on while shown") << true << false << "apply show apply:on"
                                                  << "shown +button -icon 最小化";
    QTest::newRow("button turned off while shown") << true << true << "apply show apply:off"
                                                   << "shown -button +icon 最小化";

    QTest::newRow("shut-down takes the icon away") << true << false << "apply show release"
                                                   << "shown -button -icon 最小化";

    // No notification area: nothing hides the window out of reach.
    QTest::newRow("no tray, button off: the button stays") << false << false << "apply show"
                                                           << "shown +button +icon 最小化";
    QTest::newRow("no tray: hiding minimizes") << false << false << "apply show hide"
                                               << "minimized +button +icon 还原";
    QTest::newRow("no tray: start minimized minimizes") << false << true << "apply hide"
                                                        << "minimized +button -icon 还原";
    QTest::newRow("no tray: restoring a minimized window")
        << false << false << "apply show hide show"
        << "shown +button +icon 最小化";

    // A tray that comes and goes while the program runs.
    QTest::newRow("tray goes while the window is in it: the window comes back")
        << true << false << "apply show hide gone"
        << "shown +button +icon 最小化";
    QTest::newRow("tray goes while shown without button: the button comes")
        << true << false << "apply show gone"
        << "shown +button +icon 最小化";
    QTest::newRow("tray comes back: the button goes again")
        << true << false << "apply show gone back"
        << "shown -button +icon 最小化";
    QTest::newRow("tray appears after a start without one") << false << false << "apply show back"
                                                            << "shown -button +icon 最小化";
    QTest::newRow("tray appears, then hiding hides to it")
        << false << false << "apply show back hide"
        << "in tray -button +icon 还原";
    QTest::newRow("minimized without tray, then hidden once a tray is there")
        << false << false << "apply show hide back hide"
        << "in tray -button +icon 还原";
}

void TestTrayModes::transitions()
{
    QFETCH(bool, tray);
    QFETCH(bool, showTaskBarButton);
    QFETCH(QString, steps);
    QFETCH(QString, expected);

    TrayModes modes;
    modes.Setup();
    modes.setTrayAvailable(tray);
    for (const QString& word : steps.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // "apply:on" and "apply:off" change the setting first.
        const QString op = word.section(QLatin1Char(':'), 0, 0);
        if (word.endsWith(u":on"))
            showTaskBarButton = true;
        else if (word.endsWith(u":off"))
            showTaskBarButton = false;
        step(modes, op, showTaskBarButton);
    }
    QCOMPARE(describe(modes.view()), expected);
}

void TestTrayModes::leftClick_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<bool>("lastForeground");
    QTest::addColumn<bool>("hides");

    QTest::newRow("shown and in front: to the tray") << "apply show" << true << true;
    QTest::newRow("shown behind another window: forward") << "apply show" << false << false;
    QTest::newRow("in the tray: back") << "apply show hide" << false << false;
    // The sample can lag behind a hide: a window in the tray always comes back.
    QTest::newRow("in the tray, stale sample: back") << "apply show hide" << true << false;
}

void TestTrayModes::leftClick()
{
    QFETCH(QString, steps);
    QFETCH(bool, lastForeground);
    QFETCH(bool, hides);

    TrayModes modes;
    modes.Setup();
    modes.setTrayAvailable(true);
    for (const QString& op : steps.split(QLatin1Char(' ')))
        step(modes, op, false);
    QCOMPARE(modes.leftClick(lastForeground) == TrayModes::ClickAction::HideToTray, hides);
}

VORLA_TEST_GUILESS_MAIN(TestTrayModes)
#include "tst_traymodes.moc"
