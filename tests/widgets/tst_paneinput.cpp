// The panes' pointer and keyboard handling in the main window, over real temporary
// folders: a press makes its pane active first, right and middle clicks on items,
// double clicks on empty space, Space, type-ahead, the drag cursor.

#include "folderfixture.h"

#include "app/tappmanager.h"
#include "app/tform1.h"
#include "panes/activepane.h"
#include "panes/browserpane.h"
#include "shell/folderroles.h"
#include "shell/foldersortmodel.h"
#include "tabs/tdblclicktabcontrol.h"

#include "support/testmain.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QSignalSpy>
#include <QtTest>

namespace {

bool browseAndWait(BrowserPane* pane, const QString& path)
{
    QSignalSpy finished(pane, &BrowserPane::EnumFinished);
    pane->BrowseTo(ShellFolder::fromParsingName(path));
    return finished.wait(5000) && pane->rootParsingName() == path;
}

// Scans column 0 of the proxy model row by row and returns the first item whose display text
// equals name exactly, with case counting. When no row matches, it returns an invalid index, and
// callers pass that on unchanged.
QModelIndex itemNamed(const BrowserPane* pane, const QString& name)
{
    for (int row = 0; row < pane->proxyModel()->rowCount(); ++row) {
        const QModelIndex index = pane->proxyModel()->index(row, 0);
        if (index.data().toString() == name)
            return index;
    }
    return {};
}

// Display texts of the pane's selectedItems, in the order that call gives them. Tests compare the
// result with a QStringList, and that comparison depends on order.
QStringList selectedNames(const BrowserPane* pane)
{
    QStringList names;
    for (const QModelIndex& index : pane->selectedItems())
        names << index.data().toString();
    return names;
}

// Clearing first means a selection left by earlier steps does not linger. Each name is then looked
// up with itemNamed and handed to selectItem with false.
void select(BrowserPane* pane, const QStringList& names)
{
    pane->selectionModel()->clearSelection();
    for (const QString& name : names)
        pane->selectItem(itemNamed(pane, name), false);
}

/// Where an item is drawn, once the view has laid it out.
QPoint centreOf(const BrowserPane* pane, const QString& name)
{
    // qWaitFor polls until the view gives the item a non-empty rectangle, for its default five
    // seconds at most. On timeout there is only a warning, and the centre of the empty rectangle
    // is returned, so the click that follows is what fails.
    const QAbstractItemView* view = pane->currentView();
    const QModelIndex item = itemNamed(pane, name);
    if (!QTest::qWaitFor([&] { return !view->visualRect(item).isEmpty(); }))
        qWarning("%s is not laid out", qPrintable(name));
    return view->visualRect(item).center();
}

} // namespace

// Each test slot runs between init and cleanup, so each one gets a fresh TForm1 and a fresh
// FolderFixture folder. Nothing carries over between tests except what the form writes to disk,
// and init removes that.
class TestPaneInput : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void cleanupTestCase();
    void pressActivatesThePaneFirst();
    void pressPointInContent_data();
    void pressPointInContent();
    void rightClickKeepsASelectionItIsIn_data();
    void rightClickKeepsASelectionItIsIn();
    void middleClick_data();
    void middleClick();
    void doubleClickOnEmptySpace_data();
    void doubleClickOnEmptySpace();
    void spaceSelects_data();
    void spaceSelects();
    void typeAhead_data();
    void typeAhead();
    void typeAheadStartsAfreshWhenTheFocusMoves();
    void dragCursor();

private:
    // Every pane and manager lookup goes through m_form, so these helpers are valid only between
    // init and cleanup.
    TAppManager* manager() const { return m_form->appManager(); }
    BrowserPane* pane(Pane which) const { return m_form->browser(which); }
    // The viewport, not the view, is where QTest sends mouse events, because item views take their
    // mouse input on the viewport widget.
    QWidget* viewport(Pane which) const { return pane(which)->currentView()->viewport(); }
    /// Pane 1 shows the fixture's folder with these entries (names ending in '/' are
    /// folders).
    bool showEntries(const QStringList& entries, Pane which = Pane::One);

    // Both objects are created in init and deleted in cleanup, and are null outside a test.
    TForm1* m_form = nullptr;
    FolderFixture* m_dir = nullptr;
};

void TestPaneInput::init()
{
    // Removes the data folder next to the executable before the form is built, so each form starts
    // without what the previous one left there.
    QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/data")).removeRecursively();
    m_dir = new FolderFixture;
    m_form = new TForm1;
    // Waits, up to QTRY_VERIFY's default timeout, until the form's first-time timer has stopped.
    // Only then is the window sized and shown.
    QTRY_VERIFY(!m_form->firstTimeTimer()->isActive());
    // A fixed size gives every run the same layout for the pixel points the tests click.
    m_form->resize(900, 600);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
}

void TestPaneInput::cleanup()
{
    // The form goes before the fixture whose temporary folder its panes may still be showing.
    delete m_form;
    m_form = nullptr;
    delete m_dir;
    m_dir = nullptr;
}

void TestPaneInput::cleanupTestCase()
{
    // Once all tests are done, the data folder the last form wrote is removed as well.
    QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/data")).removeRecursively();
}

// A trailing '/' marks a folder, and chopped(1) strips it before the name reaches the fixture; for
// example "folder/" becomes addFolder("folder"). The result is true only when browsing reached the
// fixture's path and the pane lists exactly as many rows as entries were given.
bool TestPaneInput::showEntries(const QStringList& entries, Pane which)
{
    for (const QString& entry : entries) {
        if (entry.endsWith(QLatin1Char('/')))
            m_dir->addFolder(entry.chopped(1).toUtf8());
        else
            m_dir->addFile(entry.toUtf8());
    }
    return browseAndWait(pane(which), m_dir->path())
           && pane(which)->proxyModel()->rowCount() == entries.size();
}

void TestPaneInput::pressActivatesThePaneFirst()
{
    QVERIFY(showEntries({"a", "b"}, Pane::Two));
    int activeWhenSelected = 0;
    // The lambda records which pane was active at the moment the selection changed.
    // activeWhenSelected starts at 0, so if no selection change happens, the comparison with 2
    // fails.
    connect(pane(Pane::Two)->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [&] { activeWhenSelected = paneNumber(manager()->activePane().ActiveIndex()); });
    QTest::mouseClick(viewport(Pane::Two), Qt::LeftButton, {}, centreOf(pane(Pane::Two), "b"));
    QCOMPARE(selectedNames(pane(Pane::Two)), QStringList{"b"});
    // The pane was already the active one when it selected the pressed item.
    QCOMPARE(activeWhenSelected, 2);
    // The current tab of the tab set also shows the fixture folder once pane 2 has become active
    // by the press.
    QCOMPARE(m_form->tabSet()->FullPaths().at(m_form->tabSet()->TabIndex()), m_dir->path());
}

void TestPaneInput::pressPointInContent_data()
{
    QTest::addColumn<ViewMode>("view");
    QTest::addColumn<bool>("scrolled");
    QTest::newRow("list") << ViewMode::List << false;
    QTest::newRow("details") << ViewMode::Details << false;
    QTest::newRow("details scrolled to the end") << ViewMode::Details << true;
    QTest::newRow("large icons scrolled to the end") << ViewMode::LargeIcons << true;
}

void TestPaneInput::pressPointInContent()
{
    QFETCH(ViewMode, view);
    QFETCH(bool, scrolled);
    QStringList names;
    // Names f00 to f79 are zero-padded to two digits, so sorting by name keeps numeric order and
    // row 79 is the last item.
    for (int i = 0; i < 80; ++i)
        names << QStringLiteral("f%1").arg(i, 2, 10, QLatin1Char('0'));
    QVERIFY(showEntries(names));
    BrowserPane* p = pane(Pane::One);
    p->setViewMode(view);
    QAbstractItemView* v = p->currentView();
    // A zero wait lets pending events, such as the view's layout, run before any rectangle is
    // measured.
    QTest::qWait(0);
    const QModelIndex first = p->proxyModel()->index(0, 0);
    const QRect firstAtTop = v->visualRect(first);
    const QModelIndex item = p->proxyModel()->index(scrolled ? 79 : 5, 0);
    v->scrollTo(item);
    const QRect rect = v->visualRect(item);
    QVERIFY(v->viewport()->rect().contains(rect.center()));
    if (scrolled)
        QVERIFY(v->visualRect(first) != firstAtTop);
    QTest::mousePress(v->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseRelease(v->viewport(), Qt::LeftButton, {}, rect.center());
    // The point in the content is where the item lies with nothing scrolled: the item's
    // place less where the first item is drawn then.
    const QPoint content = rect.center() - v->visualRect(first).topLeft() + firstAtTop.topLeft();
    QCOMPARE(manager()->GetLastMouseDown(), content);
}

void TestPaneInput::rightClickKeepsASelectionItIsIn_data()
{
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<QStringList>("selected");
    QTest::newRow("an item outside the selection") << "a" << QStringList{"a"};
    QTest::newRow("one of the three selected") << "c" << QStringList{"b", "c", "d"};
    QTest::newRow("the last of the three") << "d" << QStringList{"b", "c", "d"};
}

// b, c and d start selected. A right press on a replaces the selection with a alone, while a press
// on c or d keeps all three. The check is made after the press and again after the release, so
// neither step may change it.
void TestPaneInput::rightClickKeepsASelectionItIsIn()
{
    QFETCH(QString, clicked);
    QFETCH(QStringList, selected);
    QVERIFY(showEntries({"a", "b", "c", "d", "e"}));
    select(pane(Pane::One), {"b", "c", "d"});
    const QPoint at = centreOf(pane(Pane::One), clicked);
    QTest::mousePress(viewport(Pane::One), Qt::RightButton, {}, at);
    QCOMPARE(selectedNames(pane(Pane::One)), selected);
    QTest::mouseRelease(viewport(Pane::One), Qt::RightButton, {}, at);
    QCOMPARE(selectedNames(pane(Pane::One)), selected);
}

void TestPaneInput::middleClick_data()
{
    QTest::addColumn<QString>("clicked"); // empty: empty space
    QTest::addColumn<bool>("opens");
    QTest::newRow("a folder") << "folder" << true;
    QTest::newRow("a file") << "file.txt" << false;
    QTest::newRow("empty space") << "" << false;
}

void TestPaneInput::middleClick()
{
    QFETCH(QString, clicked);
    QFETCH(bool, opens);
    QVERIFY(showEntries({"folder/", "file.txt"}));
    // This file is added after the listing, so showEntries still sees two rows, and the new tab's
    // listing of folder has exactly one.
    m_dir->addFile("folder/inside");
    TDblClickTabControl* tabs = m_form->tabSet();
    const QStringList tabsBefore = tabs->FullPaths();
    select(pane(Pane::One), {"file.txt"});
    // For empty space, the point lies 5 pixels in from the viewport's bottom-right corner, where
    // neither of the two rows is laid out.
    const QPoint at = clicked.isEmpty() ? viewport(Pane::One)->rect().bottomRight() - QPoint(5, 5)
                                        : centreOf(pane(Pane::One), clicked);
    // On the other rows, the point must hit a real item, or the test would be clicking empty space
    // by mistake.
    QVERIFY(clicked.isEmpty() || pane(Pane::One)->itemAt(at).isValid());
    QTest::mousePress(viewport(Pane::One), Qt::MiddleButton, {}, at);
    // The middle button selects nothing.
    QCOMPARE(selectedNames(pane(Pane::One)), QStringList{"file.txt"});
    QTest::mouseRelease(viewport(Pane::One), Qt::MiddleButton, {}, at);
    // After the release, neither the middle-open flag nor ActivateNewTab stays set, whether or not
    // a tab opened.
    QVERIFY(!manager()->IsMiddleOpened());
    QVERIFY(!manager()->ActivateNewTab);
    if (!opens) {
        QCOMPARE(tabs->FullPaths(), tabsBefore);
        QCOMPARE(pane(Pane::One)->rootParsingName(), m_dir->path());
        QCOMPARE(selectedNames(pane(Pane::One)), QStringList{"file.txt"});
        return;
    }
    const QString folder = m_dir->itemPath("folder");
    // Exactly one tab is appended, holding the folder's path, and it becomes the current tab.
    QCOMPARE(tabs->FullPaths(), tabsBefore + QStringList{folder});
    QCOMPARE(tabs->TabIndex(), tabs->Count() - 1);
    QTRY_COMPARE(pane(Pane::One)->rootParsingName(), folder);
    QTRY_COMPARE(pane(Pane::One)->proxyModel()->rowCount(), 1);
    // The tab the pane came from still shows the folder it showed.
    QCOMPARE(tabs->FullPaths().at(tabs->Count() - 2), m_dir->path());
}

void TestPaneInput::doubleClickOnEmptySpace_data()
{
    QTest::addColumn<QString>("clicked"); // empty: empty space
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("goesUp");
    using M = Qt::KeyboardModifiers;
    // The first click on empty space clears the selection.
    QTest::newRow("nothing selected") << "" << M() << Qt::LeftButton << true;
    // With Ctrl held the clicks keep the selection.
    QTest::newRow("an item selected") << "" << M(Qt::ControlModifier) << Qt::LeftButton << false;
    // A right-button double click on empty space does not go up.
    QTest::newRow("right button") << "" << M() << Qt::RightButton << false;
    QTest::newRow("on a folder: opens it") << "inner" << M() << Qt::LeftButton << false;
}

// sub holds the single folder inner, which in turn holds one file. That one file gives inner
// something to list when it is opened.
void TestPaneInput::doubleClickOnEmptySpace()
{
    QFETCH(QString, clicked);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, goesUp);
    m_dir->addFolder("sub");
    m_dir->addFolder("sub/inner");
    m_dir->addFile("sub/inner/x");
    BrowserPane* p = pane(Pane::One);
    QVERIFY(browseAndWait(p, m_dir->itemPath("sub")));
    QCOMPARE(p->proxyModel()->rowCount(), 1);
    const QString start = p->rootParsingName();
    // For the empty-space rows, inner is selected first. Without Ctrl, the first click clears that
    // selection; with Ctrl, it stays.
    if (clicked.isEmpty())
        p->selectItem(p->proxyModel()->index(0, 0), true);
    const QPoint at = clicked.isEmpty() ? viewport(Pane::One)->rect().bottomRight() - QPoint(5, 5)
                                        : centreOf(p, "inner");
    // The spy is attached before the clicks, so the listing they start is counted by wait.
    QSignalSpy listed(p, &BrowserPane::EnumFinished);
    // As the window system delivers it: a click, then a press that is also a double click.
    QWidget* target = viewport(Pane::One);
    QTest::mouseClick(target, button, modifiers, at);
    QTest::mousePress(target, button, modifiers, at);
    QTest::mouseDClick(target, button, modifiers, at);
    QTest::mouseRelease(target, button, modifiers, at);
    if (goesUp) {
        // Going up from sub lands on the fixture's folder, its parent.
        QVERIFY(listed.wait(5000));
        QCOMPARE(p->rootParsingName(), m_dir->path());
        // Going up this way does not select the folder left.
        QCOMPARE(selectedNames(p), QStringList());
        return;
    }
    if (!clicked.isEmpty()) {
        QVERIFY(listed.wait(5000));
        QCOMPARE(p->rootParsingName(), m_dir->itemPath("sub/inner"));
        return;
    }
    // Nothing is being listed: the pane stays where it is.
    QCOMPARE(p->folderModel()->pendingFolder().parsingName(), start);
    QCOMPARE(p->rootParsingName(), start);
}

void TestPaneInput::spaceSelects_data()
{
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("selectedBefore");
    QTest::addColumn<bool>("selectedAfter");
    using M = Qt::KeyboardModifiers;
    QTest::newRow("Space on an unselected item") << M() << false << true;
    QTest::newRow("Space on a selected item") << M() << true << true;
    QTest::newRow("Ctrl+Space on a selected item") << M(Qt::ControlModifier) << true << false;
    QTest::newRow("Ctrl+Space on an unselected item") << M(Qt::ControlModifier) << false << true;
    // With Shift or Alt the key is the view's own: Ctrl+Shift+Space toggles once.
    QTest::newRow("Ctrl+Shift+Space on a selected item")
        << M(Qt::ControlModifier | Qt::ShiftModifier) << true << false;
    QTest::newRow("Ctrl+Alt+Space on an unselected item")
        << M(Qt::ControlModifier | Qt::AltModifier) << false << true;
}

void TestPaneInput::spaceSelects()
{
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, selectedBefore);
    QFETCH(bool, selectedAfter);
    QVERIFY(showEntries({"a", "b", "c"}));
    BrowserPane* p = pane(Pane::One);
    QItemSelectionModel* selection = p->selectionModel();
    // "a" stays selected throughout: Space acts on the focused item only.
    select(p, {"a"});
    const QModelIndex b = itemNamed(p, "b");
    // With Select|Rows, b becomes both current and selected. NoUpdate only moves the focus onto b
    // and leaves it unselected.
    selection->setCurrentIndex(b, selectedBefore
                                      ? QItemSelectionModel::Select | QItemSelectionModel::Rows
                                      : QItemSelectionModel::NoUpdate);
    // The key goes to the view itself, which is where keyboard focus handling lives.
    QTest::keyClick(p->currentView(), Qt::Key_Space, modifiers);
    QCOMPARE(selection->isRowSelected(b.row(), {}), selectedAfter);
    QVERIFY(selection->isRowSelected(itemNamed(p, "a").row(), {}));
    // The comparison uses siblingAtColumn(0) because in a details view the current index can sit
    // in another column of b's row.
    QCOMPARE(selection->currentIndex().siblingAtColumn(0), b);
}

void TestPaneInput::typeAhead_data()
{
    QTest::addColumn<Pane>("which");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("found");

    const QStringList notes{"Notes", "Novel", "Other"};
    // With Notes selected, typing "no" passes over it and finds Novel, the next item that starts
    // with the text.
    QTest::newRow("the selected item is passed over") << Pane::One << notes << "Notes"
                                                      << "no"
                                                      << "Novel";
    QTest::newRow("pane 2 too") << Pane::Two << notes << "Notes"
                                << "no"
                                << "Novel";
    QTest::newRow("nothing selected") << Pane::One << notes << ""
                                      << "no"
                                      << "Notes";
    QTest::newRow("case") << Pane::One << notes << "Other"
                          << "NOV"
                          << "Novel";
    QTest::newRow("no match leaves the selection") << Pane::One << notes << "Other"
                                                   << "x"
                                                   << "Other";
    // From Other, "n" finds Notes. "nx" then matches nothing, so Notes stays selected and current.
    QTest::newRow("a letter that matches nothing stays on the last found")
        << Pane::One << notes << "Other"
        << "nx"
        << "Notes";
    QTest::newRow("Cyrillic capitals") << Pane::One << QStringList{"alpha", "привет.txt"} << ""
                                       << "ПРИ"
                                       << "привет.txt";
    QTest::newRow("Greek capitals") << Pane::One << QStringList{"alpha", "σοφία"} << "alpha"
                                    << "ΣΟΦΊ"
                                    << "σοφία";
    QTest::newRow("sharp s is no ss") << Pane::One << QStringList{"straße", "strasse"} << ""
                                      << "STRAß"
                                      << "straße";
    // Typing on, the item found stays while it matches.
    QTest::newRow("typing on from the item found")
        << Pane::One << QStringList{"nab", "nob", "nobody"} << "nab"
        << "nobo"
        << "nobody";
}

void TestPaneInput::typeAhead()
{
    QFETCH(Pane, which);
    QFETCH(QStringList, entries);
    QFETCH(QString, selected);
    QFETCH(QString, typed);
    QFETCH(QString, found);
    QVERIFY(showEntries(entries, which));
    BrowserPane* p = pane(which);
    // clear drops the current index as well as the selection, so "nothing selected" really starts
    // with no focused item.
    p->selectionModel()->clear();
    if (!selected.isEmpty())
        p->selectItem(itemNamed(p, selected), true);
    // One text whatever the pace of the keys: the text starts afresh only after a
    // pause, or when the focused item moves by other means.
    for (const QChar c : typed)
        p->IncrementalSearch(QString(c));
    QCOMPARE(selectedNames(p), QStringList{found});
    QCOMPARE(p->selectionModel()->currentIndex().siblingAtColumn(0), itemNamed(p, found));
}

void TestPaneInput::typeAheadStartsAfreshWhenTheFocusMoves()
{
    // Pane 2 never starts a new text after a pause; it does when the focused item
    // moves by other means, or the view loses the keyboard.
    QVERIFY(showEntries({"Notes", "Novel", "Other"}, Pane::Two));
    BrowserPane* p = pane(Pane::Two);
    // "n" with nothing focused finds Notes, the first match.
    p->IncrementalSearch(QStringLiteral("n"));
    QCOMPARE(selectedNames(p), QStringList{"Notes"});
    // Selecting Novel by other means moves the focused item, so the next letter starts a new text.
    // "o" alone then finds Other.
    p->selectItem(itemNamed(p, "Novel"), true);
    p->IncrementalSearch(QStringLiteral("o"));
    QCOMPARE(selectedNames(p), QStringList{"Other"});
    p->IncrementalSearch(QStringLiteral("n"));
    QCOMPARE(selectedNames(p), QStringList{"Other"}); // "on" matches nothing
    // A synthetic FocusOut is delivered straight to the view, standing for the view losing the
    // keyboard, and the text starts afresh after it.
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(p->currentView(), &out);
    p->IncrementalSearch(QStringLiteral("n"));
    QCOMPARE(selectedNames(p), QStringList{"Notes"});
}

void TestPaneInput::dragCursor()
{
    QVERIFY(showEntries({"a"}));
    // A text-only payload offering Qt::CopyAction is enough for the viewport to take the drag
    // enter.
    QMimeData data;
    data.setText(QStringLiteral("text"));
    QWidget* target = viewport(Pane::One);
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &enter);
    // The cursor is read from the viewport widget, which is where the pane sets it on entering.
    QCOMPARE(target->cursor().shape(), Qt::DragMoveCursor);
    // Qt hands a drag's leave and drop only to a widget its own drag entered, which no
    // test can start: the pane tells the end as it does then.
    emit pane(Pane::One)->OLEDragEnd();
    // After the end signal, the viewport's cursor is back to the arrow.
    QCOMPARE(target->cursor().shape(), Qt::ArrowCursor);
}

VORLA_TEST_WIDGETS_MAIN(TestPaneInput)
#include "tst_paneinput.moc"
