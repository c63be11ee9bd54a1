// The XML document model: the exact bytes it writes and the rules it reads by.

#include "stores/txmlnode.h"

#include "support/testmain.h"
#include <QtTest>

class TestXmlNode : public QObject {
    Q_OBJECT
private slots:
    void writesTheLayoutByteForByte();
    void escapesOnlyWhatWouldNotReadBack();
    void attributesKeepOrderAndDuplicates();
    void reads_data();
    void reads();
    void readsNothingFromFilesWithoutElements();
    void deepNestingIsBounded();
};

void TestXmlNode::writesTheLayoutByteForByte()
{
    // Element names come out in lower case and attribute names as given, with one space of indent
    // per level and CRLF line ends. False is written as False, Unassigned as an empty value, and a
    // childless element is self-closed.
    TXMLNode root("Settings");
    root.addChild("AlwaysOnTop")->addAttribute("value", false);
    TXMLNode* parent = root.addChild("parent");
    parent->addAttribute("a", 1);
    parent->addAttribute("b", -42);
    parent->addChild("grandchild")->addAttribute("c", Unassigned{});
    root.addChild("bare");
    QCOMPARE(root.documentText(), QByteArray("<settings>\r\n"
                                             " <alwaysontop value=\"False\" />\r\n"
                                             " <parent a=\"1\" b=\"-42\">\r\n"
                                             "  <grandchild c=\"\" />\r\n"
                                             " </parent>\r\n"
                                             " <bare />\r\n"
                                             "</settings>\r\n"));
}

void TestXmlNode::escapesOnlyWhatWouldNotReadBack()
{
    // The double quote, ampersand and angle brackets get entities, while tab, CR and LF get
    // character references so they do not read back as spaces. The single quote and non-ASCII text
    // are written as they are.
    const QString awkward = QStringLiteral("a \"q\" & <b>\tc\r\nd 我 'e'");
    TXMLNode root("r");
    root.addAttribute("v", awkward);
    const QByteArray text = root.documentText();
    QCOMPARE(text,
             QByteArray("<r v=\"a &quot;q&quot; &amp; &lt;b&gt;&#9;c&#13;&#10;d 我 'e'\" />\r\n"));
    QCOMPARE(TXMLNode::parse(text)->attributeValue("v"), awkward);

    // Bytes that are not UTF-8 (file names) go out and come back unchanged.
    const QString raw = QString::fromUtf8("x") + QChar(0xDCFF) + QChar(0xDC80);
    TXMLNode bytes("r");
    bytes.addAttribute("p", raw);
    QVERIFY(bytes.documentText().contains("p=\"x\xFF\x80\""));
    QCOMPARE(TXMLNode::parse(bytes.documentText())->attributeValue("p"), raw);
}

void TestXmlNode::attributesKeepOrderAndDuplicates()
{
    TXMLNode node("n");
    node.addAttribute("value", QStringLiteral("first"));
    node.addAttribute("value", QStringLiteral("second"));
    QCOMPARE(node.documentText(), QByteArray("<n value=\"first\" value=\"second\" />\r\n"));
    // Lookup is case-sensitive and returns the first of duplicate names. A missing name gives a
    // null string, and an out-of-range child index gives null.
    QCOMPARE(node.findAttribute("value"), 0);
    QCOMPARE(node.findAttribute("Value"), -1);
    QCOMPARE(node.attributeValue("value"), QStringLiteral("first"));
    QCOMPARE(node.attributeValue("missing"), QString());
    QCOMPARE(node.childAt(0), nullptr);
    QCOMPARE(node.childAt(-1), nullptr);
}

// Each case: a document, and the tree read from it in a compact form:
// name[attr=value,...](children...).
static QString describe(const TXMLNode* node)
{
    // Attributes keep their order, joined by commas in brackets, and children are described
    // recursively, joined by spaces in parentheses, so a whole tree compares as one string.
    QString s = node->name();
    if (!node->attributes().empty()) {
        QStringList a;
        for (const auto& f : node->attributes())
            a << f.name + QLatin1Char('=') + f.value;
        s += QLatin1Char('[') + a.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    if (node->childCount()) {
        QStringList c;
        for (int i = 0; i < node->childCount(); ++i)
            c << describe(node->childAt(i));
        s += QLatin1Char('(') + c.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return s;
}

void TestXmlNode::reads_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("tree");
    QTest::newRow("prolog skipped") << QByteArray(
        "junk <?xml version=\"1.0\"?><!-- c --><!DOCTYPE s [<!ELEMENT s ANY>]><S a='1'/>")
                                    << "s[a=1]";
    QTest::newRow("names folded, attribute names kept")
        << QByteArray("<Settings><AlwaysOnTop Value=\"True\"/></Settings>")
        << "settings(alwaysontop[Value=True])";
    QTest::newRow("text and comments between elements dropped")
        << QByteArray("<r>text<!-- x --><![CDATA[<no/>]]><?pi?><c/>more</r>") << "r(c)";
    // Each end tag closes the innermost open element whatever its name: </x> closes b, </y> closes
    // a and </r> closes r. Anything after the first root is ignored.
    QTest::newRow("end tags close whatever is open")
        << QByteArray("<r><a><b></x><c/></y></r><after/>") << "r(a(b c))";
    QTest::newRow("unclosed elements keep what they read")
        << QByteArray("<r><a x=\"1\"><b/>") << "r(a[x=1](b))";
    // The five named entities and decimal or hex references are decoded. An unknown entity, &#0;,
    // a surrogate reference and a bare ampersand stay as written.
    QTest::newRow("entities and references") << QByteArray(
        "<r v=\"A&amp;B &lt;&gt;&apos;&quot; &#65;&#x42; &unknown; &#0; &#xD800; &\"/>")
                                             << "r[v=A&B <>'\" AB &unknown; &#0; &#xD800; &]";
    QTest::newRow("tab, CR and LF become spaces")
        << QByteArray("<r v=\"a\tb\r\nc\"/>") << "r[v=a b  c]";
    QTest::newRow("single quotes, duplicates")
        << QByteArray("<r v='say \"hi\"' v='2'/>") << "r[v=say \"hi\",v=2]";
    QTest::newRow("utf-8 with and without declaration")
        << QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?><r v=\"我的电脑\"/>")
        << "r[v=我的电脑]";
    // A bare =, a name without a value and a stray quote are skipped, while an unquoted value such
    // as d=2 is taken.
    QTest::newRow("malformed attributes read past")
        << QByteArray("<r = a b=\"1\" c d=2 \" ><x/></r>") << "r[b=1,d=2](x)";
}

void TestXmlNode::reads()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, tree);
    const auto root = TXMLNode::parse(text);
    QVERIFY(root);
    QCOMPARE(describe(root.get()), tree);
}

void TestXmlNode::readsNothingFromFilesWithoutElements()
{
    // With no element at all, parse returns null rather than an empty root, and loading a missing
    // file also gives null.
    QCOMPARE(TXMLNode::parse("<?xml version=\"1.0\"?><!-- only a comment -->"), nullptr);
    QCOMPARE(TXMLNode::parse(""), nullptr);
    QCOMPARE(TXMLNode::parse("</stray>"), nullptr);
    QCOMPARE(TXMLNode::loadDocument("/nonexistent/settings.xml"), nullptr);
}

void TestXmlNode::deepNestingIsBounded()
{
    QByteArray text = "<r><keep/>";
    for (int i = 0; i < 200000; ++i)
        text += "<a>";
    text += "<deep/>";
    for (int i = 0; i < 200000; ++i)
        text += "</a>";
    text += "<after/></r>";
    const auto root = TXMLNode::parse(text);
    QVERIFY(root);
    // The three children are keep, the outer a and after. Whatever depth reading stops at, the end
    // tags must bring it back to r so that after lands there.
    QCOMPARE(root->childCount(), 3);
    QCOMPARE(root->childAt(2)->name(), QStringLiteral("after"));
}

VORLA_TEST_GUILESS_MAIN(TestXmlNode)
#include "tst_xmlnode.moc"
