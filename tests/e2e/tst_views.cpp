// The views, sort and font size in the real executable: F2 cycles the views, Shift+Tab
// the sort direction, Ctrl and the keypad plus the font size; the folder's view and
// sort and the pane's font size come back after a restart. A folder grouped by type
// from the pane menu and shown in details comes back so after a restart.

#include "e2eharness.h"
#include "panes/viewstatestore.h"
#include "shell/shellfolder.h"

#include "support/testmain.h"
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using e2e::AppRun;
using e2e::TraceOn;
using e2e::WideSettings;

namespace {

// The view state pane 1 kept for the folder it shows at the start (the Computer folder).
std::optional<FolderViewState> computerState(const AppRun& app)
{
    ViewStateStore store;
    if (!store.load(app.dataFile(QStringLiteral("states1.dat"))))
        return std::nullopt;
    return store.find(ShellFolder::computer().idList().toBytes());
}

std::optional<FolderViewState> folderState(const AppRun& app, const QString& path)
{
    ViewStateStore store;
    if (!store.load(app.dataFile(QStringLiteral("states1.dat"))))
        return std::nullopt;
    return store.find(ShellFolder::fromParsingName(path).idList().toBytes());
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
    void groupedDetailsComesBackAfterARestart();
};

void TestViewsE2E::keysCycleViewSortAndFontAcrossRestarts()
{
    AppRun app;
    app.start(TraceOn);
    e2e::WindowId window = app.waitForWindow();
    QVERIFY2(window, app.output().constData());
    qsizetype pos = 0;
    VERIFY_TRACE(pos, app, QStringLiteral("Browser1 listed ["), 0); // the first listing
    app.sendKeys(window, QStringLiteral("F2"));                     // list -> details
    app.sendKeys(window, QStringLiteral("shift+Tab"));              // ascending -> descending
    app.sendKeys(window, QStringLiteral("ctrl+KP_Add"));            // 8 -> 9
    app.requestClose(window);
    QVERIFY(closed(app));
    auto state = computerState(app);
    QVERIFY(state);
    QCOMPARE(int(state->view), 3);
    QCOMPARE(state->sortDirection, SortDirection::Descending);
    QCOMPARE(fontSize1(app), 9);

    // The next run shows the folder as it was left and goes on from there.
    const qsizetype secondRun = app.output().size();
    app.start(TraceOn);
    window = app.waitForWindow();
    QVERIFY(window);
    VERIFY_TRACE(pos, app, QStringLiteral("Browser1 listed ["), secondRun);
    for (int i = 0; i < 5; ++i) // thumbnails, tiles, filmstrip, large icons, small icons
        app.sendKeys(window, QStringLiteral("F2"));
    app.sendKeys(window, QStringLiteral("shift+Tab")); // descending -> ascending, never none
    app.sendKeys(window, QStringLiteral("ctrl+KP_Add"));
    app.requestClose(window);
    QVERIFY(closed(app));
    state = computerState(app);
    QVERIFY(state);
    QCOMPARE(int(state->view), 1);
    QCOMPARE(state->sortDirection, SortDirection::Ascending);
    QCOMPARE(fontSize1(app), 10);
}

void TestViewsE2E::groupedDetailsComesBackAfterARestart()
{
    QTemporaryDir folder;
    QDir(folder.path()).mkdir(QStringLiteral("sub"));
    for (const char* name : {"a.png", "b.png", "c.txt"}) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    const QString listed =
        QStringLiteral("Browser1 listed [%1] 4 items, view %2").arg(folder.path());

    AppRun app;
    app.writeData(QStringLiteral("settings.xml"), WideSettings);
    app.start(TraceOn);
    e2e::WindowId window = app.waitForWindow();
    QVERIFY2(window, app.output().constData());
    qsizetype pos = 0;
    VERIFY_TRACE(pos, app, QStringLiteral("Browser1 listed ["), 0); // the first listing
    app.sendKeys(window, QStringLiteral("F12"));
    app.typeText(window, folder.path());
    app.sendKeys(window, QStringLiteral("Return"));
    VERIFY_TRACE(pos, app, listed.arg(2), pos);
    // The pane menu, on the empty space of pane 1: 按组排列, then its fourth column, 类型.
    const QRect frame = app.geometry(window);
    app.click(window, QPoint(100, frame.height() * 3 / 4), 3);
    QVERIFY2(app.waitForMenu(), "the pane menu did not open");
    // The menu takes the keys in order, opening the submenu on Right before the next.
    app.sendKeys(window, QStringLiteral("Down Down Down Right Down Down Down Return"));
    VERIFY_TRACE(pos, app, QStringLiteral("Browser1 shows GroupedListView, 3 groups"), pos);
    // Every view F2 comes to shows the three groups (folder, PNG image, text), ending
    // in details.
    for (const char* view :
         {"GroupedDetailsView", "ThumbnailsView", "TilesView", "FilmstripView", "LargeIconsView",
          "SmallIconsView", "GroupedListView", "GroupedDetailsView"}) {
        app.sendKeys(window, QStringLiteral("F2"));
        VERIFY_TRACE(pos, app,
                     QStringLiteral("Browser1 shows %1, 3 groups").arg(QLatin1String(view)), pos);
    }
    app.requestClose(window);
    QVERIFY(closed(app));
    auto state = folderState(app, folder.path());
    QVERIFY(state);
    QCOMPARE(int(state->view), 3);
    QVERIFY(state->grouped);
    QCOMPARE(state->groupingColumn, 3);

    // The next run shows the folder grouped in details when the pane comes back to it;
    // at the end the pane stores what it shows, which is that again.
    const qsizetype secondRun = app.output().size();
    app.start(TraceOn);
    window = app.waitForWindow();
    QVERIFY(window);
    VERIFY_TRACE(pos, app, QStringLiteral("Browser1 listed ["), secondRun);
    app.sendKeys(window, QStringLiteral("F12"));
    app.typeText(window, folder.path());
    app.sendKeys(window, QStringLiteral("Return"));
    VERIFY_TRACE(pos, app, listed.arg(3), secondRun);
    VERIFY_TRACE(pos, app, QStringLiteral("Browser1 shows GroupedDetailsView"), secondRun);
    app.requestClose(window);
    QVERIFY(closed(app));
    state = folderState(app, folder.path());
    QVERIFY(state);
    QCOMPARE(int(state->view), 3);
    QVERIFY(state->grouped);
    QCOMPARE(state->groupingColumn, 3);
}

VORLA_TEST_GUILESS_MAIN(TestViewsE2E)
#include "tst_views.moc"
