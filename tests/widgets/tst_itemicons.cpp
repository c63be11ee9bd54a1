// One icon choice for every view: the icon theme's colour artwork at every size (Breeze
// draws its small sizes as outlines), rows of one height in the list and small-icons
// views, and links with the link emblem and marked as links in their attributes. An
// icon looked up only when first drawn draws what the lookup gives.

#include "chrome/deferredicon.h"
#include "folderfixture.h"
#include "panes/browserpane.h"
#include "panes/itemgridview.h"
#include "shell/foldermodel.h"
#include "shell/folderroles.h"
#include "shell/foldersortmodel.h"
#include "shell/itemicon.h"

#include "support/testmain.h"
#include <QToolButton>
#include <QtTest>
#include <unistd.h>

namespace {

// The share of pixels an icon covers: colour artwork is filled, outlines are thin lines.
double coverage(const QPixmap& pixmap)
{
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    int covered = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            covered += qAlpha(image.pixel(x, y)) > 128;
    return image.isNull() ? 0.0 : double(covered) / (image.width() * image.height());
}

} // namespace

class TestItemIcons : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void colourArtworkAtEverySize_data();
    void colourArtworkAtEverySize();
    void listAndSmallIconRowsAreAlike();
    void linksCarryTheEmblemAndTheMark();
    void deferredIconLooksUpOnFirstDraw();
};

void TestItemIcons::initTestCase()
{
    // The icon themes the program finds on a desktop without a theme of its own.
    QIcon::setThemeSearchPaths({QStringLiteral("/usr/share/icons")});
    QIcon::setThemeName(QStringLiteral("hicolor"));
    QIcon::setFallbackThemeName(QStringLiteral("breeze"));
    QVERIFY2(!QIcon::fromTheme(QStringLiteral("text-x-generic")).isNull(),
             "the Breeze icon theme is missing (scripts/install-deps.sh installs it)");
}

void TestItemIcons::colourArtworkAtEverySize_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("edge");
    // Each size a view draws: small icons, list and details, tiles and large icons,
    // thumbnails and grid without a picture, the filmstrip's preview.
    for (const char* name : {"folder", "text-x-generic", "image-png", "drive-harddisk"})
        for (const int edge : {16, 22, 48, 64, 128})
            QTest::addRow("%s at %d", name, edge) << QString::fromLatin1(name) << edge;
}

void TestItemIcons::colourArtworkAtEverySize()
{
    QFETCH(QString, name);
    QFETCH(int, edge);
    const QIcon icon = itemicon::itemIcon(QIcon::fromTheme(name));
    const QPixmap pixmap = icon.pixmap(QSize(edge, edge), 1.0);
    QCOMPARE(pixmap.size(), QSize(edge, edge));
    // Breeze's outlines cover well under a quarter of their square; its colour icons
    // well over a third.
    QVERIFY2(
        coverage(pixmap) > 0.35,
        qPrintable(QStringLiteral("%1 at %2 covers %3").arg(name).arg(edge).arg(coverage(pixmap))));
}

void TestItemIcons::listAndSmallIconRowsAreAlike()
{
    FolderFixture dir;
    for (const char* name : {"a.txt", "b.png", "c"})
        dir.addFile(name);
    BrowserPane pane(Pane::One);
    pane.resize(600, 300);
    pane.show();
    pane.BrowseTo(ShellFolder::fromParsingName(dir.path()));
    QTRY_COMPARE(pane.proxyModel()->rowCount(), 3);
    const QModelIndex first = pane.proxyModel()->index(0, 0);

    QVERIFY(pane.setViewMode(ViewMode::List));
    auto* list = qobject_cast<ItemGridView*>(pane.currentView());
    QVERIFY(list);
    QTRY_VERIFY(list->visualRect(first).height() > 0);
    const int listRow = list->visualRect(first).height();

    QVERIFY(pane.setViewMode(ViewMode::SmallIcons));
    auto* grid = qobject_cast<ItemGridView*>(pane.currentView());
    QVERIFY(grid);
    QCOMPARE(grid->cellSize().height(), listRow);
}

void TestItemIcons::linksCarryTheEmblemAndTheMark()
{
    FolderFixture dir;
    dir.addFile("notes.txt");
    dir.addFolder("folder");
    QVERIFY(::symlink("notes.txt", (dir.pathBytes() + "/link.txt").constData()) == 0);
    QVERIFY(::symlink("folder", (dir.pathBytes() + "/folderlink").constData()) == 0);
    FolderModel model;
    model.browse(ShellFolder::fromParsingName(dir.path()));
    QTRY_COMPARE(model.rowCount(), 4);
    auto row = [&](const char* name) { return model.index(model.rowOfName(name), 0); };
    auto icon = [](const QModelIndex& index) {
        return index.data(Qt::DecorationRole).value<QIcon>().pixmap(QSize(32, 32), 1.0).toImage();
    };
    auto attributes = [](const QModelIndex& index) {
        return index.siblingAtColumn(FolderColumn::Attributes).data().toString();
    };

    // The same type's icon, with the emblem over it.
    QVERIFY(icon(row("link.txt")) != icon(row("notes.txt")));
    QVERIFY(icon(row("folderlink")) != icon(row("folder")));
    QCOMPARE(row("link.txt").siblingAtColumn(FolderColumn::Type).data(),
             row("notes.txt").siblingAtColumn(FolderColumn::Type).data());
    // Marked as links, with the permissions of what they lead to.
    QCOMPARE(attributes(row("link.txt")).at(0), QLatin1Char('l'));
    QCOMPARE(attributes(row("link.txt")).mid(1), attributes(row("notes.txt")).mid(1));
    QCOMPARE(attributes(row("folderlink")).at(0), QLatin1Char('l'));
    QCOMPARE(attributes(row("notes.txt")).at(0), QLatin1Char('-'));
    QCOMPARE(attributes(row("folder")).at(0), QLatin1Char('d'));
}

void TestItemIcons::deferredIconLooksUpOnFirstDraw()
{
    int lookups = 0;
    const QIcon icon = deferredIcon([&lookups] {
        ++lookups;
        return QIcon::fromTheme(QStringLiteral("folder"));
    });
    // Handing it to a button, and the button asking whether it has one, looks up nothing.
    QToolButton button;
    button.setIcon(icon);
    QVERIFY(!button.icon().isNull());
    QCOMPARE(lookups, 0);

    // The first picture looks it up, once, and is the theme's picture.
    const QImage drawn = icon.pixmap(QSize(22, 22)).toImage();
    QCOMPARE(lookups, 1);
    QCOMPARE(drawn, QIcon::fromTheme(QStringLiteral("folder")).pixmap(QSize(22, 22)).toImage());
    QCOMPARE(icon.availableSizes(), QIcon::fromTheme(QStringLiteral("folder")).availableSizes());
    QCOMPARE(lookups, 1);
    // A copy that parts from it (adding a picture of its own) keeps the looked-up one.
    QIcon copy = icon;
    copy.addPixmap(QPixmap(8, 8));
    QCOMPARE(copy.pixmap(QSize(22, 22)).toImage(), drawn);
    QCOMPARE(lookups, 1);
}

VORLA_TEST_WIDGETS_MAIN(TestItemIcons)
#include "tst_itemicons.moc"
