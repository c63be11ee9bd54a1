// The main window's ways in and out of the notification area, on a desktop that has a
// tray (stood in for) and on one that has none: the minimize and restore commands, the
// title bar's minimize, the tray menu's items, a tray that goes away, and "ShowTaskBarButton".

#include "app/tappmanager.h"
#include "app/tform1.h"
#include "chrome/ttrayicon.h"
#include "stores/tvorlasettings.h"

#include "support/testmain.h"
#include "widgets/widgethelpers.h"
#include <QAction>
#include <QMenu>
#include <QTimer>
#include <QtTest>

class TestTrayWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void minimizeCommandAndRestore();
    void titleBarMinimize_data();
    void titleBarMinimize();
    void trayGoingAwayBringsTheWindowBack();
    void taskbarButtonSetting();

private:
    TTrayIcon& tray() const { return m_form->appManager()->TrayIcon(); }
    // Starts with or without a tray and waits until the window shows.
    void start(bool withTray);

    std::unique_ptr<TForm1> m_form;
    bool m_tray = false;
};

void TestTrayWindow::init()
{
    QDir(dataFolder()).removeRecursively();
}

void TestTrayWindow::cleanup()
{
    m_form.reset();
}

void TestTrayWindow::start(bool withTray)
{
    m_tray = withTray;
    m_form = std::make_unique<TForm1>();
    tray().setAvailabilityCheck([this] { return m_tray; });
    QTRY_VERIFY(m_form->isVisible());
}

void TestTrayWindow::minimizeCommandAndRestore()
{
    start(true);
    QCOMPARE(m_form->trayMenu()->actions().size(), 3);
    QAction* minimize = m_form->findChild<QAction*>(QStringLiteral("TrayMinimize"));
    QAction* restore = m_form->findChild<QAction*>(QStringLiteral("TrayRestore"));
    QAction* close = m_form->findChild<QAction*>(QStringLiteral("TrayClose"));
    QVERIFY(minimize && restore && close);
    QCOMPARE(minimize->text(), QStringLiteral("最小化"));
    QCOMPARE(minimize->shortcut(), QKeySequence(QStringLiteral("Ctrl+M")));
    QCOMPARE(restore->text(), QStringLiteral("还原"));
    QCOMPARE(close->text(), QStringLiteral("退出"));
    QVERIFY(minimize->isVisible() && !restore->isVisible() && close->isVisible());

    minimize->trigger();
    QVERIFY(!m_form->isVisible());
    QVERIFY(tray().modes().IconAdded);
    QVERIFY(!minimize->isVisible() && restore->isVisible() && close->isVisible());
    // The timers go on while the window is in the tray.
    QVERIFY(m_form->foregroundTimerRunning());

    restore->trigger();
    QVERIFY(m_form->isVisible());
    QVERIFY(!m_form->isMinimized());
    QVERIFY(minimize->isVisible() && !restore->isVisible());
}

void TestTrayWindow::titleBarMinimize_data()
{
    QTest::addColumn<bool>("withTray");
    QTest::newRow("to the tray") << true;
    QTest::newRow("no tray: an ordinary minimize") << false;
}

void TestTrayWindow::titleBarMinimize()
{
    QFETCH(bool, withTray);
    start(withTray);
    m_form->setWindowState(Qt::WindowMinimized);
    if (withTray) {
        QTRY_VERIFY(!m_form->isVisible());
        QCOMPARE(tray().modes().place(), TrayModes::Place::InTray);
    } else {
        QTRY_COMPARE(tray().modes().place(), TrayModes::Place::Minimized);
        QVERIFY(m_form->isVisible());
        QVERIFY(tray().modes().view().taskbarButton);
    }
    m_form->RestoreFromTrayExecute();
    QVERIFY(m_form->isVisible());
    QVERIFY(!m_form->isMinimized());
    QCOMPARE(tray().modes().place(), TrayModes::Place::Shown);
}

void TestTrayWindow::trayGoingAwayBringsTheWindowBack()
{
    start(true);
    m_form->MinimizeToTrayExecute();
    QVERIFY(!m_form->isVisible());
    m_tray = false;
    QTRY_VERIFY_WITH_TIMEOUT(m_form->isVisible(), 5000); // the tray is looked at each second
    QVERIFY(tray().modes().view().taskbarButton);
}

void TestTrayWindow::taskbarButtonSetting()
{
    start(true);
    TVorlaSettings& settings = m_form->appManager()->VorlaSettings();
    // Off (the default): no button while the icon stands in for it.
    QVERIFY(!tray().modes().view().taskbarButton);
    QVERIFY(tray().modes().view().icon);
    settings.SetValue(SettingKey::ShowTaskBarButton, true);
    settings.Apply();
    QVERIFY(tray().modes().view().taskbarButton);
    QVERIFY(!tray().modes().view().icon);
    // The icon is there while the window is in the tray, and goes when it comes back.
    m_form->MinimizeToTrayExecute();
    QVERIFY(tray().modes().view().icon);
    m_form->RestoreFromTrayExecute();
    QVERIFY(!tray().modes().view().icon);
    QVERIFY(tray().modes().view().taskbarButton);
}

VORLA_TEST_WIDGETS_MAIN(TestTrayWindow)
#include "tst_traywindow.moc"
