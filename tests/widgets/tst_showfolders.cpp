// Folders other programs ask for, as the main window opens them: new tabs of the active
// pane, the last one shown with its items selected and scrolled into view, requests
// made before the program got going, and one message for what cannot be opened.

#include "app/tappmanager.h"
#include "app/tform1.h"
#include "base/usermessage.h"
#include "panes/activepane.h"
#include "panes/browserpane.h"
#include "shell/foldermodel.h"
#include "shell/folderrequests.h"
#include "shell/folderroles.h"
#include "tabs/tdblclicktabcontrol.h"

#include "support/testmain.h"
#include "widgets/widgethelpers.h"
#include <QAbstractItemView>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QString uriOf(const QString& path)
{
    return folderrequests::uriFromPath(QFile::encodeName(path));
}

QStringList selectedUtf8Names(const BrowserPane* pane)
{
    QStringList names;
    for (const QModelIndex& index : pane->selectedItems())
        names << QString::fromUtf8(index.data(FolderRole::NameBytes).toByteArray());
    return names;
}

} // namespace

class TestShowFolders : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void foldersOpenInNewTabsOfTheActivePane();
    void itemsAreSelectedAndScrolledIntoView();
    void askedBeforeStartingWaitsForTheStart();
    void whatCannotBeOpenedIsToldOnce();

private:
    BrowserPane* activePane() const
    {
        return m_form->browser(m_form->appManager()->activePane().ActiveIndex());
    }
    void startWindow();

    QTemporaryDir m_dir;
    MessageCatcher m_messages;
    TForm1* m_form = nullptr;
};

void TestShowFolders::initTestCase()
{
    QVERIFY(QDir(m_dir.path()).mkpath("one"));
    QVERIFY(QDir(m_dir.path()).mkpath("two"));
    QVERIFY(QDir(m_dir.path()).mkpath("many"));
    for (int i = 0; i < 400; ++i) {
        QFile f(m_dir.filePath(QStringLiteral("many/f%1.txt").arg(i, 3, 10, QLatin1Char('0'))));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
}

void TestShowFolders::init()
{
    // Each window starts on a fresh data folder beside the test executable.
    QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/data")).removeRecursively();
    m_messages.messages.clear();
}

void TestShowFolders::startWindow()
{
    m_form = new TForm1(&m_messages);
    m_form->resize(800, 500);
    QTRY_VERIFY(!m_form->firstTimeTimer()->isActive());
}

void TestShowFolders::cleanup()
{
    delete m_form;
    m_form = nullptr;
}

void TestShowFolders::cleanupTestCase()
{
    QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/data")).removeRecursively();
}

void TestShowFolders::foldersOpenInNewTabsOfTheActivePane()
{
    startWindow();
    TDblClickTabControl* tabs = m_form->tabSet();
    // The second pane is the active one: the folders go there.
    m_form->appManager()->FocusBrowser(2, true, false);
    const int before = tabs->Count();
    const QString one = m_dir.filePath("one"), two = m_dir.filePath("two");
    m_form->ShowFolders(folderrequests::foldersToOpen({uriOf(one), uriOf(two)}));
    QCOMPARE(tabs->Count(), before + 2);
    QCOMPARE(tabs->FullPaths().mid(before), QStringList({one, two}));
    QCOMPARE(tabs->TabIndex(), before + 1);
    QCOMPARE(paneNumber(m_form->appManager()->activePane().ActiveIndex()), 2);
    QTRY_COMPARE(m_form->browser(Pane::Two)->rootParsingName(), two);
    QVERIFY(m_form->browser(Pane::One)->rootParsingName() != two);
    QVERIFY(m_messages.messages.isEmpty());
}

void TestShowFolders::itemsAreSelectedAndScrolledIntoView()
{
    startWindow();
    const QString many = m_dir.filePath("many");
    m_form->ShowFolders(folderrequests::foldersOfItems(
        {uriOf(many + "/f399.txt"), uriOf(many + "/f200.txt"), uriOf(many + "/missing.txt")}));
    BrowserPane* pane = activePane();
    QTRY_COMPARE(pane->rootParsingName(), many);
    QTRY_COMPARE(selectedUtf8Names(pane), QStringList({"f200.txt", "f399.txt"}));
    // The first of them in the pane's order is the current item, and it shows.
    const QModelIndex current = pane->selectionModel()->currentIndex();
    QCOMPARE(QString::fromUtf8(current.data(FolderRole::NameBytes).toByteArray()),
             QStringLiteral("f200.txt"));
    QAbstractItemView* view = pane->currentView();
    QVERIFY(view->viewport()->rect().intersects(view->visualRect(current)));

    // Again with the item alone at the end of the listing, in the folder already shown.
    m_form->ShowFolders(folderrequests::foldersOfItems({uriOf(many + "/f399.txt")}));
    QTRY_COMPARE(selectedUtf8Names(pane), QStringList({"f399.txt"}));
    QTRY_VERIFY(view->viewport()->rect().intersects(
        view->visualRect(pane->selectionModel()->currentIndex())));
}

void TestShowFolders::askedBeforeStartingWaitsForTheStart()
{
    m_form = new TForm1(&m_messages);
    const QString one = m_dir.filePath("one");
    m_form->ShowFolders(folderrequests::foldersToOpen({uriOf(one)}));
    QTRY_VERIFY(!m_form->firstTimeTimer()->isActive());
    // The start's own tab comes first, then the folder asked for, shown.
    QTRY_COMPARE(m_form->tabSet()->FullPaths().last(), one);
    QCOMPARE(m_form->tabSet()->TabIndex(), m_form->tabSet()->Count() - 1);
    QVERIFY(m_form->tabSet()->Count() >= 2);
    QTRY_COMPARE(activePane()->rootParsingName(), one);
}

void TestShowFolders::whatCannotBeOpenedIsToldOnce()
{
    startWindow();
    const int before = m_form->tabSet()->Count();
    m_form->ShowFolders(folderrequests::foldersToOpen(
        {uriOf(m_dir.filePath("nothing here")), QStringLiteral("sftp://host/x")}));
    QCOMPARE(m_form->tabSet()->Count(), before);
    QCOMPARE(m_messages.messages.size(), 1);
    QVERIFY2(m_messages.messages.first().contains(m_dir.filePath("nothing here")),
             qPrintable(m_messages.messages.first()));
    QVERIFY(m_messages.messages.first().contains(QStringLiteral("sftp://host/x")));
}

VORLA_TEST_WIDGETS_MAIN(TestShowFolders)
#include "tst_showfolders.moc"
