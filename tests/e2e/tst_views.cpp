// The views, sort and font size in the real executable: F2 cycles the views, Shift+Tab
// the sort direction, Ctrl and the keypad plus the font size; the folder's view and
// sort and the pane's font size come back after a restart.

#include "e2eharness.h"
#include "panes/viewstatestore.h"
#include "shell/shellfolder.h"

#include <QRegularExpression>
#include <QtTest>

using e2e::AppRun;

namespace {

bool closed(AppRun& app)
{
    return app.waitForExit() && app.exitStatus() == QProcess::NormalExit && app.exitCode() == 0;
}

// The view state pane 1 kept for the folder it shows at the start (the Computer folder).
std::optional<FolderViewState> computerState(const AppRun& app)
{
    ViewStateStore store;
    if (!store.load(app.dataFile(QStringLiteral("states1.dat"))))
        return std::nullopt;
    return store.find(ShellFolder::computer().idList().toBytes());
}

int fontSize1(const AppRun& app)
{
    const QRegularExpression value(QStringLiteral("fontsize1=\"(\\d+)\""));
    const auto match = value.match(QString::fromUtf8(app.readData(QStringLiteral("settings.xml"))));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

} // namespace

class TestViewsE2E : public QObject {
    Q_OBJECT
private slots:
    void keysCycleViewSortAndFontAcrossRestarts();
};

void TestViewsE2E::keysCycleViewSortAndFontAcrossRestarts()
{
    AppRun app;
    app.start();
    e2e::WindowId window = app.waitForWindow();
    QVERIFY2(window, app.output().constData());
    QTest::qWait(500); // the first listing
    app.sendKeys(window, QStringLiteral("F2"));         // list -> details
    app.sendKeys(window, QStringLiteral("shift+Tab"));  // ascending -> descending
    app.sendKeys(window, QStringLiteral("ctrl+KP_Add")); // 8 -> 9
    app.requestClose(window);
    QVERIFY(closed(app));
    auto state = computerState(app);
    QVERIFY(state);
    QCOMPARE(state->view, 3);
    QCOMPARE(state->sortDirection, 2);
    QCOMPARE(fontSize1(app), 9);

    // The next run shows the folder as it was left and goes on from there.
    app.start();
    window = app.waitForWindow();
    QVERIFY(window);
    QTest::qWait(500);
    for (int i = 0; i < 5; ++i) // thumbnails, tiles, filmstrip, large icons, small icons
        app.sendKeys(window, QStringLiteral("F2"));
    app.sendKeys(window, QStringLiteral("shift+Tab")); // descending -> ascending, never none
    app.sendKeys(window, QStringLiteral("ctrl+KP_Add"));
    app.requestClose(window);
    QVERIFY(closed(app));
    state = computerState(app);
    QVERIFY(state);
    QCOMPARE(state->view, 1);
    QCOMPARE(state->sortDirection, 1);
    QCOMPARE(fontSize1(app), 10);
}

QTEST_GUILESS_MAIN(TestViewsE2E)
#include "tst_views.moc"
