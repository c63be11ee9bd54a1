// Names shown as plain text wherever a file or folder name appears: tabs (no mnemonic),
// tooltips (no markup), the path box's tree, the folder box of the preferences, the
// pane's message and message boxes.

#include "base/plaintext.h"
#include "customize/shellfolderbox.h"
#include "panes/browserpane.h"
#include "panes/pathbox.h"
#include "shell/shellfolder.h"
#include "tabs/tdblclicktabcontrol.h"

#include "support/testmain.h"
#include <QAccessible>
#include <QLabel>
#include <QTextDocument>
#include <QTreeWidget>
#include <QtTest>

namespace {

// What a tooltip shows: Qt reads a text that looks like markup as rich text.
QString shownToolTip(const QString& tip)
{
    QTextDocument doc;
    if (Qt::mightBeRichText(tip))
        doc.setHtml(tip);
    else
        doc.setPlainText(tip);
    return doc.toPlainText();
}

} // namespace

class TestPlainNames : public QObject {
    Q_OBJECT
private slots:
    void namesShowAsTheyAre_data();
    void namesShowAsTheyAre();
    void helpers_data();
    void helpers();
};

void TestPlainNames::namesShowAsTheyAre_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("ampersand") << QStringLiteral("R&D");
    QTest::newRow("two ampersands") << QStringLiteral("a&&b");
    QTest::newRow("heading tag") << QStringLiteral("<h1>BIG");
    QTest::newRow("bold markup") << QStringLiteral("<b>bold<b> & more");
    QTest::newRow("entity") << QStringLiteral("a &amp; b");
    QTest::newRow("double space") << QStringLiteral("two  spaces");
}

void TestPlainNames::namesShowAsTheyAre()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(name));
    const QString path = dir.filePath(name);
    const ShellFolder folder = ShellFolder::fromParsingName(path);
    QVERIFY(folder.isValid());

    // The tab: its caption takes no Alt key and reads as the name, its tooltip is the path.
    QWidget window;
    auto* tabs = new TDblClickTabControl(&window);
    tabs->AddTab(folder);
    window.show();
    QTabBar* bar = tabs->tabBar();
    QVERIFY(QKeySequence::mnemonic(bar->tabText(0)).isEmpty());
    QAccessibleInterface* strip = QAccessible::queryAccessibleInterface(bar);
    QVERIFY(strip && strip->childCount() >= 1);
    QCOMPARE(strip->child(0)->text(QAccessible::Name), name);
    QCOMPARE(shownToolTip(bar->tabToolTip(0)), path);

    // The path box's tree: the folder's line and its tooltip.
    PathBox box;
    box.SetPath(path);
    QCOMPARE(box.currentText(), name);
    box.showPopup();
    QTreeWidget* tree = box.dropDownTree();
    QVERIFY(tree && tree->currentItem());
    QCOMPARE(tree->currentItem()->text(0), name);
    QCOMPARE(shownToolTip(tree->currentItem()->toolTip(0)), path);
    box.hidePopup();

    // The folder box of the preferences dialog.
    ShellFolderBox folderBox;
    QVERIFY(folderBox.setPath(path));
    QCOMPARE(shownToolTip(folderBox.toolTip()), path);

    // A pane's message, which names the folder it could not list.
    BrowserPane pane(Pane::One);
    pane.showMessage(name);
    auto* label = pane.findChild<QLabel*>(QStringLiteral("PaneMessage"));
    QVERIFY(label);
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QCOMPARE(pane.message(), name);
}

void TestPlainNames::helpers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("mnemonicFree");
    QTest::newRow("plain") << "Documents"
                           << "Documents";
    QTest::newRow("ampersand") << "R&D"
                               << "R&&D";
    QTest::newRow("trailing ampersand") << "A&"
                                        << "A&&";
    QTest::newRow("markup") << "<i>x</i>"
                            << "<i>x</i>";
    QTest::newRow("empty") << ""
                           << "";
}

void TestPlainNames::helpers()
{
    QFETCH(QString, text);
    QFETCH(QString, mnemonicFree);
    QCOMPARE(plaintext::withoutMnemonic(text), mnemonicFree);
    QCOMPARE(shownToolTip(plaintext::toolTip(text)), text);
    QCOMPARE(plaintext::toolTip(text).isEmpty(), text.isEmpty());
}

VORLA_TEST_WIDGETS_MAIN(TestPlainNames)
#include "tst_plainnames.moc"
