// The interface is Chinese whatever the system's language: Qt's own dialogs, the type
// descriptions of the details view; dates and numbers still follow the user's locale,
// and the details view's columns are wide enough for them when first shown.

#include "app/qtchinese.h"
#include "folderfixture.h"
#include "panes/browserpane.h"
#include "shell/foldermodel.h"
#include "shell/folderroles.h"
#include "shell/foldersortmodel.h"
#include "shell/mimebyname.h"

#include "panes/paneviews.h"
#include "support/testmain.h"
#include <QColorDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>
#include <utime.h>

class TestChineseInterface : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void qtDialogsSpeakChinese();
    void typeDescriptions_data();
    void typeDescriptions();
    void columnsFitTheirTextsAtFirstShow();
};

void TestChineseInterface::initTestCase()
{
    // A desktop set to English: the program's texts are Chinese all the same.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QVERIFY(installQtChineseTexts(*qApp));
}

void TestChineseInterface::qtDialogsSpeakChinese()
{
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("vorlaFile 2"), QStringLiteral("x"),
                    QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
    QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("取消"));
    QColorDialog colours;
    QCOMPARE(colours.windowTitle(), QStringLiteral("选择颜色"));
}

void TestChineseInterface::typeDescriptions_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("description");
    QTest::newRow("folder") << "inode/directory"
                            << "文件夹";
    QTest::newRow("PNG image") << "image/png"
                               << "PNG 图像";
    QTest::newRow("plain text") << "text/plain"
                                << "纯文本文档";
}

void TestChineseInterface::typeDescriptions()
{
    QFETCH(QString, type);
    QFETCH(QString, description);
    QCOMPARE(mimebyname::description(mimebyname::typeByName(type)), description);
}

void TestChineseInterface::columnsFitTheirTextsAtFirstShow()
{
    FolderFixture dir;
    dir.addFolder("folder");
    dir.addFile("picture.png", "not really a picture");
    // A late day, late in the day, in a month with a long name where months have names.
    const QDateTime when(QDate(2028, 9, 28), QTime(23, 58, 58));
    for (const QByteArray name : {"folder", "picture.png"}) {
        utimbuf times{time_t(when.toSecsSinceEpoch()), time_t(when.toSecsSinceEpoch())};
        QCOMPARE(::utime((dir.pathBytes() + '/' + name).constData(), &times), 0);
    }

    BrowserPane pane(Pane::One);
    pane.resize(900, 400);
    pane.show();
    pane.BrowseTo(ShellFolder::fromParsingName(dir.path()));
    QTRY_COMPARE(pane.proxyModel()->rowCount(), 2);
    QVERIFY(pane.setViewMode(ViewMode::Details));
    QAbstractItemView* view = pane.currentView();
    QHeaderView* header = columnHeader(view);
    QVERIFY(header);

    const QModelIndex folder = pane.findItem(dir.itemPath("folder"));
    const QModelIndex picture = pane.findItem(dir.itemPath("picture.png"));
    // Dates follow the user's locale, the type is told in Chinese.
    const int modified = FolderColumn::Modified;
    QCOMPARE(picture.siblingAtColumn(modified).data().toString(),
             QLocale::system().toString(when, QLocale::ShortFormat));
    QCOMPARE(folder.siblingAtColumn(FolderColumn::Type).data().toString(),
             QStringLiteral("文件夹"));

    for (int column = 0; column < header->count(); ++column) {
        const int width = header->sectionSize(column);
        QVERIFY2(width >= header->sectionSizeHint(column),
                 qPrintable(QStringLiteral("caption of column %1").arg(column)));
        if (column == FolderColumn::Name)
            continue; // names are the items' own, as long as they come
        for (const QModelIndex& item : {folder, picture}) {
            const QModelIndex cell = item.siblingAtColumn(column);
            QStyleOptionViewItem option;
            option.initFrom(view);
            option.features |= QStyleOptionViewItem::HasDisplay;
            const int needed = view->itemDelegate()->sizeHint(option, cell).width();
            QVERIFY2(width >= needed,
                     qPrintable(QStringLiteral("column %1: \"%2\" needs %3, has %4")
                                    .arg(column)
                                    .arg(cell.data().toString())
                                    .arg(needed)
                                    .arg(width)));
        }
    }
}

VORLA_TEST_WIDGETS_MAIN(TestChineseInterface)
#include "tst_chineseinterface.moc"
