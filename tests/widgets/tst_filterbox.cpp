// The filter box and its handlers on two real panes listing a temporary folder: Enter,
// the button, the drop-down list, the menu's commands, each pane with its own filter,
// invalid masks, and the box's colour; and in the main window, start-up and a switch
// of panes.

#include "app/tappmanager.h"
#include "app/tform1.h"
#include "base/usermessage.h"
#include "filter/filterbox.h"
#include "filter/tmaskinfo.h"
#include "panes/activepane.h"
#include "panes/browserpane.h"
#include "shell/foldermodel.h"

#include "support/testmain.h"
#include "widgets/widgethelpers.h"
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Base is the background of the box's edit field: the window colour when no filter is in force,
// and yellow (255, 255, 0) when one is.
QColor boxColour(const FilterBox* box)
{
    return box->lineEdit()->palette().color(QPalette::Base);
}

} // namespace

class TestFilterBox : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void enterFiltersAndRemembersOnce();
    void masksOfTheRules_data();
    void masksOfTheRules();
    void eachPaneListsByItsOwnFilter();
    void invalidMaskChangesNothingAndIsToldEachTime();
    void emptyBoxCancels_data();
    void emptyBoxCancels();
    void starListsEverythingAndIsRemembered();
    void choosingFromTheListLeavesTheHistory();
    void historyIsSortedWithoutCase();
    void popupOrderAndDeleteFilter();
    void clearFilterList();
    void enterReachesNoItem();
    void mainWindowStartsUnfilteredAndShowsEachPanesFilter();

private:
    // Panes are numbered 1 and 2, stored at indexes 0 and 1.
    BrowserPane* pane(int number) const { return m_panes[number - 1]; }
    QStringList listed(int number) const;
    bool waitListed(int number, int count) const;
    void enter(const QString& text);

    // The temporary folder is filled once in initTestCase, while panes, box and TMaskInfo are made
    // anew for each test.
    QTemporaryDir m_dir;
    ShellFolder m_folder;
    BrowserPane* m_panes[2] = {};
    ActivePane m_active;
    FilterBox* m_box = nullptr;
    // Messages meant for the user are collected here instead of shown, so tests can count them.
    MessageCatcher m_messages;
    std::unique_ptr<TMaskInfo> m_mask;
};

// There are seven items: five empty files and two folders. Four of them hold "txt" in some case:
// a.txt, B.TXT, 中文.Txt and txtdir.
void TestFilterBox::initTestCase()
{
    // Names containing "txt" in any case, a folder among them, and some that don't.
    QDir dir(m_dir.path());
    for (const char* name : {"a.txt", "B.TXT", "notes.md", "中文.Txt", "picture.png"}) {
        // Opening for writing creates each file empty.
        QFile f(dir.filePath(QString::fromUtf8(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QVERIFY(dir.mkdir(QStringLiteral("txtdir")));
    QVERIFY(dir.mkdir(QStringLiteral("other")));
    m_folder = ShellFolder::fromParsingName(m_dir.path());
}

// Pane 1 is made active before TMaskInfo is wired to the panes and the box, so the box starts on
// pane 1's filter. Both panes must list all seven items before a test starts.
void TestFilterBox::init()
{
    for (int i = 0; i < 2; ++i) {
        m_panes[i] = new BrowserPane(Pane(i + 1));
        m_panes[i]->BrowseTo(m_folder);
    }
    m_box = new FilterBox;
    m_active.setActiveIndex(Pane::One);
    m_mask = std::make_unique<TMaskInfo>(m_active, m_panes[0], m_panes[1], m_box, &m_messages);
    m_messages.messages.clear();
    QVERIFY(waitListed(1, 7));
    QVERIFY(waitListed(2, 7));
}

// TMaskInfo refers to the box and the panes, so it goes first; the panes have no parent and are
// deleted by hand.
void TestFilterBox::cleanup()
{
    m_mask.reset();
    delete m_box;
    for (BrowserPane*& p : m_panes) {
        delete p;
        p = nullptr;
    }
}

void TestFilterBox::cleanupTestCase()
{
    // This removes the data folder beside the executable, so no saved state is left behind after
    // the run.
    QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/data")).removeRecursively();
}

// Names are sorted so comparisons do not depend on listing order. QStringList sorts by code point,
// so "B.TXT" comes before "a.txt" and the Chinese name comes last.
QStringList TestFilterBox::listed(int number) const
{
    const FolderModel* model = pane(number)->folderModel();
    QStringList names;
    for (int row = 0; row < model->itemCount(); ++row)
        names << QString::fromUtf8(model->item(row).nameView().toByteArray());
    names.sort();
    return names;
}

// Waits up to 5 seconds for the pane's model to show m_folder, finish listing and hold exactly
// count items; otherwise it returns false.
bool TestFilterBox::waitListed(int number, int count) const
{
    const FolderModel* model = pane(number)->folderModel();
    return QTest::qWaitFor(
        [&] {
            return model->folder() == m_folder && !model->isListing()
                   && model->itemCount() == count;
        },
        5000);
}

void TestFilterBox::enter(const QString& text)
{
    m_box->setEditText(text);
    QTest::keyClick(m_box, Qt::Key_Return);
}

void TestFilterBox::enterFiltersAndRemembersOnce()
{
    // The box is white before any filter is applied.
    QCOMPARE(boxColour(m_box), windowColour());
    enter(QStringLiteral("txt"));
    QVERIFY(waitListed(1, 4));
    QCOMPARE(listed(1), (QStringList{"B.TXT", "a.txt", "txtdir", "中文.Txt"}));
    QCOMPARE(boxColour(m_box), QColor(255, 255, 0));
    QCOMPARE(m_box->history().items(), QStringList{"txt"});
    QCOMPARE(m_box->count(), 1);
    QCOMPARE(m_box->currentText(), QStringLiteral("txt"));
    // The typed text is wrapped in stars to form the mask, so "txt" becomes "*txt*".
    QCOMPARE(m_mask->GetFilterMask(), QStringLiteral("*txt*"));

    // Again: the same mask is in force, nothing is listed anew, nothing is added.
    QSignalSpy relisted(pane(1)->folderModel(), &FolderModel::rootRebuilt);
    enter(QStringLiteral("txt"));
    QTest::qWait(50);
    QCOMPARE(relisted.count(), 0);
    QCOMPARE(m_box->count(), 1);

    // The button does what Enter does.
    m_box->setEditText(QStringLiteral("md"));
    m_mask->ApplyFilterBitBtnClick();
    // "md" matches only notes.md.
    QVERIFY(waitListed(1, 1));
    // The history is kept sorted, not in the order entered, so "md" comes before "txt".
    QCOMPARE(m_box->history().items(), (QStringList{"md", "txt"}));
    QVERIFY(m_messages.messages.isEmpty());
}

void TestFilterBox::masksOfTheRules_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("extension with ?") << "*.t?t" << QStringList{"B.TXT", "a.txt", "中文.Txt"};
    // Matching ignores case, so [ab] also takes B.TXT.
    QTest::newRow("set of letters") << "[ab]." << QStringList{"B.TXT", "a.txt"};
    // For the same reason, B is inside a-z, so only the name whose character before the dot is
    // outside a-z remains.
    QTest::newRow("inverted set") << "[!a-z]." << QStringList{"中文.Txt"};
    QTest::newRow("chinese") << "中" << QStringList{"中文.Txt"};
    // The whole text is one mask with ";" as an ordinary character, so no name matches.
    QTest::newRow("one mask, ; is a character") << "*.md;*.png" << QStringList{};
    QTest::newRow("folder by its name") << "oth" << QStringList{"other"};
}

void TestFilterBox::masksOfTheRules()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, names);
    enter(filter);
    QVERIFY(waitListed(1, int(names.size())));
    QCOMPARE(listed(1), names);
}

void TestFilterBox::eachPaneListsByItsOwnFilter()
{
    enter(QStringLiteral("txt"));
    QVERIFY(waitListed(1, 4));
    // Pane 2 becomes active: the box shows its filter, empty and white.
    m_active.setActiveIndex(Pane::Two);
    // ShowFilter loads the active pane's filter into the box; pane 2 has none, so the box is empty
    // and white.
    m_mask->ShowFilter();
    QCOMPARE(m_box->currentText(), QString());
    QCOMPARE(boxColour(m_box), windowColour());
    // Each pane listed anew keeps to its own filter, whichever is active.
    pane(1)->Refresh();
    pane(2)->Refresh();
    QVERIFY(waitListed(2, 7));
    QVERIFY(waitListed(1, 4));
    // Enter applies to the active pane only: pane 2 shows picture.png while pane 1 keeps its four
    // names.
    enter(QStringLiteral("png"));
    QVERIFY(waitListed(2, 1));
    QVERIFY(waitListed(1, 4));
    // Back to pane 1: its text and yellow.
    m_active.setActiveIndex(Pane::One);
    m_mask->ShowFilter();
    QCOMPARE(m_box->currentText(), QStringLiteral("txt"));
    QCOMPARE(boxColour(m_box), QColor(255, 255, 0));
    QCOMPARE(m_mask->filter(Pane::Two).maskText(), QStringLiteral("*png*"));
}

void TestFilterBox::invalidMaskChangesNothingAndIsToldEachTime()
{
    enter(QStringLiteral("txt"));
    QVERIFY(waitListed(1, 4));
    QSignalSpy relisted(pane(1)->folderModel(), &FolderModel::rootRebuilt);
    // The invalid mask is reported each time it is entered, so the message count is 1, then 2.
    for (int time = 1; time <= 2; ++time) {
        enter(QStringLiteral("[abc"));
        QCOMPARE(m_messages.messages.size(), time);
        QCOMPARE(m_messages.messages.last(), QStringLiteral("'*[abc*' is an invalid mask at (7)"));
    }
    // The filter in force, its text, the colour and the history all stay as they were before the
    // invalid mask.
    QCOMPARE(m_mask->GetFilterMask(), QStringLiteral("*txt*"));
    QCOMPARE(m_mask->filter(Pane::One).filterText(), QStringLiteral("txt"));
    QCOMPARE(boxColour(m_box), QColor(255, 255, 0));
    QCOMPARE(m_box->history().items(), QStringList{"txt"}); // not remembered
    QTest::qWait(50);
    QCOMPARE(relisted.count(), 0);
    QCOMPARE(listed(1).size(), 4);

    // From white, an invalid mask leaves it white.
    m_mask->ClearFilterExecute();
    QVERIFY(waitListed(1, 7));
    // 29 runs of "*" of its own and the two the wrapping adds: one too many.
    enter(QStringLiteral("a") + QStringLiteral("*a").repeated(29));
    // The over-long mask is refused with a third message. Since no filter was in force, the box
    // stays white and the mask empty.
    QCOMPARE(m_messages.messages.size(), 3);
    QCOMPARE(boxColour(m_box), windowColour());
    QCOMPARE(m_mask->GetFilterMask(), QString());
}

void TestFilterBox::emptyBoxCancels_data()
{
    QTest::addColumn<bool>("button");
    QTest::newRow("Enter") << false;
    QTest::newRow("button") << true;
}

void TestFilterBox::emptyBoxCancels()
{
    QFETCH(bool, button);
    enter(QStringLiteral("txt"));
    QVERIFY(waitListed(1, 4));
    m_box->setEditText(QString());
    // Both the button and Enter on an empty box cancel the filter, while "txt" stays in the
    // history.
    if (button)
        m_mask->ApplyFilterBitBtnClick();
    else
        QTest::keyClick(m_box, Qt::Key_Enter); // the keypad's Enter counts too
    QVERIFY(waitListed(1, 7));
    QCOMPARE(boxColour(m_box), windowColour());
    QCOMPARE(m_mask->GetFilterMask(), QString());
    QCOMPARE(m_box->history().items(), QStringList{"txt"});
}

void TestFilterBox::starListsEverythingAndIsRemembered()
{
    // "*" is remembered and stored as the filter text, but it gives an empty mask, so all seven
    // items stay listed.
    enter(QStringLiteral("*"));
    QCOMPARE(m_box->history().items(), QStringList{"*"});
    QCOMPARE(m_mask->GetFilterMask(), QString());
    QCOMPARE(m_mask->filter(Pane::One).filterText(), QStringLiteral("*"));
    QCOMPARE(boxColour(m_box), windowColour()); // unchanged until the pane is shown again
    QCOMPARE(listed(1).size(), 7);
    // The yellow colour appears only once ShowFilter redraws the box.
    m_mask->ShowFilter();
    QCOMPARE(boxColour(m_box), QColor(255, 255, 0));
    // No mask to cancel: ClearFilter only empties the edit field.
    m_mask->ClearFilterExecute();
    QCOMPARE(m_box->currentText(), QString());
    QCOMPARE(m_mask->filter(Pane::One).filterText(), QStringLiteral("*"));
}

void TestFilterBox::choosingFromTheListLeavesTheHistory()
{
    for (const char* text : {"md", "txt"})
        m_box->addToHistory(QString::fromLatin1(text));
    // Index 1 is "txt", because the history is sorted. Emitting activated stands in for choosing
    // it from the list, which filters without adding anything.
    m_box->setCurrentIndex(1);
    emit m_box->activated(1);
    QVERIFY(waitListed(1, 4));
    QCOMPARE(m_box->history().items(), (QStringList{"md", "txt"}));
    QCOMPARE(boxColour(m_box), QColor(255, 255, 0));
}

void TestFilterBox::historyIsSortedWithoutCase()
{
    // Sorting ignores case while duplicates are removed only on an exact match: the second "b"
    // goes, but "B" and "b" both stay, and "*" sorts before letters.
    for (const char* text : {"b", "C", "a", "B", "b", "*.txt"})
        m_box->addToHistory(QString::fromLatin1(text));
    const QStringList expected{"*.txt", "a", "B", "b", "C"};
    QCOMPARE(m_box->history().items(), expected);
    QStringList shown;
    for (int i = 0; i < m_box->count(); ++i)
        shown << m_box->itemText(i);
    QCOMPARE(shown, expected);
    // With no completer, typing into the box is never completed from the history.
    QVERIFY(m_box->completer() == nullptr);
}

void TestFilterBox::popupOrderAndDeleteFilter()
{
    QAction clear(QStringLiteral("取消过滤"));
    clear.setObjectName(QStringLiteral("ClearFilter"));
    QAction clearList(QStringLiteral("清空过滤列表"));
    clearList.setObjectName(QStringLiteral("ClearFilterList"));
    // The box places its own DeleteFilter entry between the two commands it is given.
    m_box->setPopupCommands(&clear, &clearList);
    QStringList order;
    for (QAction* item : m_box->popup()->actions())
        order << item->objectName();
    QCOMPARE(order, (QStringList{"ClearFilter", "DeleteFilter", "ClearFilterList"}));
    QCOMPARE(m_box->popup()->actions().at(1)->text(), QStringLiteral("删除过滤条件"));

    for (const char* text : {"md", "txt"})
        m_box->addToHistory(QString::fromLatin1(text));
    enter(QStringLiteral("txt"));
    QVERIFY(waitListed(1, 4));
    // Delete removes the shown text "txt" from the history and cancels the filter.
    m_box->popup()->actions().at(1)->trigger(); // the item shown goes, the filter too
    QVERIFY(waitListed(1, 7));
    QCOMPARE(m_box->history().items(), QStringList{"md"});
    QCOMPARE(m_box->currentText(), QString());
    QCOMPARE(boxColour(m_box), windowColour());
    // A text that is no item: nothing is removed, the filter is cleared all the same.
    enter(QStringLiteral("png"));
    QVERIFY(waitListed(1, 1));
    m_box->setEditText(QStringLiteral("zzz"));
    // "zzz" is not in the history, so nothing is removed, and the png filter is still cancelled.
    m_mask->DeleteFilterClick();
    QVERIFY(waitListed(1, 7));
    QCOMPARE(m_box->history().items(), (QStringList{"md", "png"}));
}

void TestFilterBox::clearFilterList()
{
    enter(QStringLiteral("txt"));
    QVERIFY(waitListed(1, 4));
    m_mask->ClearFilterListExecute();
    QVERIFY(waitListed(1, 7));
    QCOMPARE(m_box->count(), 0);
    // The emptied history is marked as needing to be saved.
    QVERIFY(m_box->history().needsSave()); // written empty at shut-down
    QCOMPARE(m_box->currentText(), QString());
    QCOMPARE(boxColour(m_box), windowColour());
}

void TestFilterBox::enterReachesNoItem()
{
    // The combo box itself never inserts the typed text.
    m_box->setEditText(QStringLiteral("[x"));
    QTest::keyClick(m_box, Qt::Key_Return);
    // The invalid "[x" adds no item to the box and brings exactly one message.
    QCOMPARE(m_box->count(), 0);
    QCOMPARE(m_messages.messages.size(), 1);
    // The release of the Enter that closed the message box is not the box's own.
    QTest::keyRelease(m_box, Qt::Key_Return);
    QCOMPARE(m_messages.messages.size(), 1);
}

void TestFilterBox::mainWindowStartsUnfilteredAndShowsEachPanesFilter()
{
    // Removing the saved data makes the main window start as on a first run.
    QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/data")).removeRecursively();
    MessageCatcher messages;
    TForm1 form(&messages);
    // The checks wait until the first-time timer has stopped.
    QTRY_VERIFY(!form.firstTimeTimer()->isActive());
    TAppManager* manager = form.appManager();
    TMaskInfo& mask = manager->MaskInfo();
    QCOMPARE(manager->activePane().ActiveIndex(), Pane::One);
    for (Pane p : {Pane::One, Pane::Two}) {
        QCOMPARE(mask.filter(p).filterText(), QString());
        QCOMPARE(mask.filter(p).maskText(), QString());
    }
    FilterBox* box = form.filterBox();
    QCOMPARE(box->objectName(), QStringLiteral("FilterBox"));
    // Click focus means Tab never moves into the box; FocusFilterExecute gives it focus
    // explicitly.
    QCOMPARE(box->focusPolicy(), Qt::ClickFocus);
    QVERIFY(form.findChild<QAbstractButton*>(QStringLiteral("ApplyFilterBitBtn")));

    box->setEditText(QStringLiteral("abc"));
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(mask.GetFilterMask(), QStringLiteral("*abc*"));
    // CycleFocus shows pane 2's filter, empty and white; again, pane 1's in yellow.
    manager->FocusBrowser(Pane::Two, false, false);
    QCOMPARE(box->currentText(), QString());
    QCOMPARE(boxColour(box), windowColour());
    manager->FocusBrowser(Pane::One, false, false);
    QCOMPARE(box->currentText(), QStringLiteral("abc"));
    QCOMPARE(boxColour(box), QColor(255, 255, 0));
    // Ctrl+Alt+F and F11 through the commands.
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.ClearFilterExecute();
    QCOMPARE(mask.GetFilterMask(), QString());
    QCOMPARE(boxColour(box), windowColour());
    form.FocusFilterExecute();
    QTRY_VERIFY(box->hasFocus());
    // No message was raised anywhere in the main-window sequence.
    QVERIFY(messages.messages.isEmpty());
}

VORLA_TEST_WIDGETS_MAIN(TestFilterBox)
#include "tst_filterbox.moc"
