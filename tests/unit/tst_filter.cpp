// The filter: masks matched against names (sets, ranges, letter case, Chinese names,
// names that are not UTF-8), invalid masks with the position they stop at, each pane's
// filter state, and the filter history with its file filters.dat.

#include "filter/filterhistory.h"
#include "filter/panefilter.h"
#include "filter/wildcardmask.h"
#include "shell/fsname.h"

#include "support/testmain.h"
#include <QtTest>
#include <thread>

namespace {

// The item gets the raw name bytes plus the display string from fsname::displayBytes, as a listing
// would build it.
FolderItem itemNamed(const QByteArray& name)
{
    FolderItem item;
    item.setName(name, fsname::displayBytes(name));
    return item;
}

// Each QChar's 16-bit code unit is written as two bytes in the chosen order, with no byte-order
// mark. A character beyond the BMP is already two surrogate QChars, so it comes out as two units.
// For example, 'a' becomes 61 00 in little-endian and 00 61 in big-endian.
QByteArray utf16(const QString& text, bool bigEndian)
{
    QByteArray out;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        out.append(char(bigEndian ? u >> 8 : u & 0xFF));
        out.append(char(bigEndian ? u & 0xFF : u >> 8));
    }
    return out;
}

// A filter text with this many runs of "*" of its own.
QString textWithStarRuns(int runs)
{
    // For example, textWithStarRuns(2) is "a*a*a": two runs, each cut off by a letter so they
    // cannot merge. Wrapping by the pane adds two more.
    QString text = QStringLiteral("a");
    for (int i = 0; i < runs; ++i)
        text += QStringLiteral("*a");
    return text;
}

// Bom is used as the first character of an item's content, not as a file mark.
const QChar Bom(0xFEFF);
const QChar Replacement(0xFFFD);

} // namespace

class TestFilter : public QObject {
    Q_OBJECT
private slots:
    void matching_data();
    void matching();
    void namesThatAreNotUtf8();
    void invalidMasks_data();
    void invalidMasks();
    void starRunLimit();
    void paneFilterStates();
    void invalidTextKeepsFilter();
    void panesFilterApart();
    void acceptFunctionIsSnapshot();
    void historyReads_data();
    void historyReads();
    void historyReproducerIsStable();
    void historyRoundTrip();
    void historyUnreadableFile();
    void historyOrderAndAdding();
    void historyNeedsSave();
};

void TestFilter::matching_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("match");
    const auto row = [](const char* tag, const QString& mask, const QString& name, bool match) {
        QTest::newRow(tag) << mask << name << match;
    };
    // Filters as the pane wraps them.
    row("txt in any case", QStringLiteral("*txt*"), QStringLiteral("notes.TXT"), true);
    row("txt folder", QStringLiteral("*txt*"), QStringLiteral("TxtFolder"), true);
    row("txt not in name", QStringLiteral("*txt*"), QStringLiteral("tx.t"), false);
    row("jp? jpg", QStringLiteral("*.jp?*"), QStringLiteral("a.jpg"), true);
    row("jp? JPEG", QStringLiteral("*.jp?*"), QStringLiteral("b.JPEG"), true);
    row("jp? in the middle", QStringLiteral("*.jp?*"), QStringLiteral("c.jpg.bak"), true);
    row("jp? png", QStringLiteral("*.jp?*"), QStringLiteral("d.png"), false);
    row("set ab upper", QStringLiteral("*[ab]*"), QStringLiteral("xBy"), true);
    row("set ab none", QStringLiteral("*[ab]*"), QStringLiteral("cdx"), false);
    row("contains abc", QStringLiteral("*abc*"), QStringLiteral("xABCy"), true);
    row("contains abc, short", QStringLiteral("*abc*"), QStringLiteral("ab"), false);
    // ';' and ',' are plain characters, not separators of a list of masks. This mask only matches
    // a name containing ".jpg;" followed somewhere by ".png".
    row("semicolon is a character", QStringLiteral("*.jpg;*.png*"), QStringLiteral("a.jpg"), false);
    row("semicolon in the name", QStringLiteral("*.jpg;*.png*"), QStringLiteral("a.jpg;b.png"),
        true);
    row("comma and space", QStringLiteral("*a, b*"), QStringLiteral("xa, by"), true);
    // Stars, question marks, the whole name.
    row("double star, empty", QStringLiteral("**"), QString(), true);
    row("star, empty", QStringLiteral("*"), QString(), true);
    row("question, empty", QStringLiteral("?"), QString(), false);
    row("whole name", QStringLiteral("abc"), QStringLiteral("abcd"), false);
    // "*a*b" needs a final b. "aaab" ends in b and has an a before it. "aaba" ends in a, so no
    // split of the stars can succeed.
    row("backtracking", QStringLiteral("*a*b"), QStringLiteral("aaab"), true);
    row("backtracking fails", QStringLiteral("*a*b"), QStringLiteral("aaba"), false);
    row("suffix after repeat", QStringLiteral("*ab"), QStringLiteral("aab"), true);
    // Each end of "a*a" needs its own a, so the single letter of "a" cannot serve both.
    row("both ends", QStringLiteral("a*a"), QStringLiteral("a"), false);
    row("both ends, two", QStringLiteral("a*a"), QStringLiteral("aa"), true);
    row("star then question", QStringLiteral("*?x"), QStringLiteral("x"), false);
    // ']', '!' and '-' outside a set are literal characters.
    row("brackets outside a set", QStringLiteral("*]!-*"), QStringLiteral("a]!-b"), true);
    // Letters a-z and A-Z are equal, and nothing else is folded.
    row("umlaut case", QStringLiteral("*ä*"), QStringLiteral("Ä"), false);
    row("Kelvin sign", QStringLiteral("*k*"), QStringLiteral("\u212A"), false);
    row("dotless i", QStringLiteral("*i*"), QStringLiteral("\u0131"), false);
    // Chinese and other characters beyond ASCII are one character each.
    row("question, Chinese", QStringLiteral("?"), QStringLiteral("中"), true);
    row("two questions, Chinese", QStringLiteral("??"), QStringLiteral("中"), false);
    // Both characters are two UTF-16 units, but '?' takes the whole character, not one unit.
    row("question, beyond the plane", QStringLiteral("?"), QStringLiteral("😀"), true);
    row("beyond the plane after a star", QStringLiteral("*😀x*"), QStringLiteral("a😀X"), true);
    // The two characters share a high surrogate, so matching must compare whole characters for
    // these to differ.
    row("same high surrogate, other character", QStringLiteral("*😀*"), QStringLiteral("a😁"), false);
    row("Chinese contained", QStringLiteral("*文*"), QStringLiteral("报告文件.doc"), true);
    row("Chinese not contained", QStringLiteral("*文*"), QStringLiteral("报告.doc"), false);
    // The ASCII parts of the mask still fold case beside Chinese text: ".txt" matches ".TXT".
    row("Chinese mask, ASCII name", QStringLiteral("*报告?.txt"), QStringLiteral("年度报告1.TXT"),
        true);
    row("set of Chinese", QStringLiteral("*[中文]*"), QStringLiteral("文档"), true);
    row("range of Chinese", QStringLiteral("[一-龥]"), QStringLiteral("中"), true);
    row("range of Chinese, ASCII", QStringLiteral("[一-龥]"), QStringLiteral("z"), false);
    row("set beyond the plane", QStringLiteral("[😀]"), QStringLiteral("😀"), true);
    // Sets, inverted sets and ranges.
    row("inverted set", QStringLiteral("[!a]"), QStringLiteral("b"), true);
    // Inverted sets fold case too, so [!a] rejects A.
    row("inverted set, other case", QStringLiteral("[!a]"), QStringLiteral("A"), false);
    row("inverted set, Chinese", QStringLiteral("[!a]"), QStringLiteral("中"), true);
    row("inverted set, two chars", QStringLiteral("[!a]"), QStringLiteral("bb"), false);
    row("range lower", QStringLiteral("[a-c]"), QStringLiteral("b"), true);
    row("range other case", QStringLiteral("[a-c]"), QStringLiteral("B"), true);
    row("range outside", QStringLiteral("[a-c]"), QStringLiteral("d"), false);
    // A letter matches a range when it, its upper form or its lower form lies between the ends by
    // code. "[[-_]" spans 0x5B to 0x5F, so '\\' (0x5C) matches, while 'a' and 'A' (0x61 and 0x41)
    // fall outside. "[`-{]" spans 0x60 to 0x7B, which holds 'a', so 'A' matches.
    row("range mixed ends", QStringLiteral("[A-c]"), QStringLiteral("b"), true);
    row("range by upper codes", QStringLiteral("[[-_]"), QStringLiteral("\\"), true);
    row("range by upper codes, letter", QStringLiteral("[[-_]"), QStringLiteral("a"), false);
    row("range over lower codes", QStringLiteral("[`-{]"), QStringLiteral("A"), true);
    // The end of one range also begins the next, so "c-e" is a second range and D matches.
    row("range, then a range on", QStringLiteral("[a-c-e]"), QStringLiteral("D"), true);
    // The backwards range z-a adds nothing, but the b after it is still in the set. So B matches
    // and z does not.
    row("backwards range adds nothing", QStringLiteral("[z-ab]"), QStringLiteral("z"), false);
    row("backwards range, then a letter", QStringLiteral("[z-ab]"), QStringLiteral("B"), true);
    row("dash before the end", QStringLiteral("[a-]"), QStringLiteral("-"), true);
    row("dash before the end, letter", QStringLiteral("[a-]"), QStringLiteral("b"), false);
    // Inside a set, '*', '?' and '[' are literal characters.
    row("star in a set", QStringLiteral("[*]"), QStringLiteral("*"), true);
    row("star in a set is no star", QStringLiteral("[*]"), QStringLiteral("ab"), false);
    row("question in a set", QStringLiteral("[?]"), QStringLiteral("x"), false);
    row("bracket in a set", QStringLiteral("[[]"), QStringLiteral("["), true);
}

void TestFilter::matching()
{
    QFETCH(QString, mask);
    QFETCH(QString, name);
    QFETCH(bool, match);
    // One compiled mask is checked three ways: on the QString, on its UTF-8 bytes, and through
    // PaneFilter::accepts on an item. All three must give the row's answer.
    const auto compiled = WildcardMask::compile(mask);
    QCOMPARE(compiled->matches(name), match);
    QCOMPARE(compiled->matchesUtf8(name.toUtf8()), match);
    QCOMPARE(PaneFilter::accepts(*compiled, itemNamed(name.toUtf8())), match);
}

void TestFilter::namesThatAreNotUtf8()
{
    // A stray byte is one character, shown as U+FFFD; a lone surrogate likewise.
    const QByteArray bytes("caf\xE9 \xFF\xFE.txt");
    const QString shown = fsname::displayBytes(bytes);
    QCOMPARE(shown, QStringLiteral("caf\uFFFD \uFFFD\uFFFD.txt"));
    for (const char* mask : {"caf? ??.txt", "*\xEF\xBF\xBD.txt", "*\xEF\xBF\xBD \xEF\xBF\xBD*"}) {
        const auto compiled = WildcardMask::compile(QString::fromUtf8(mask));
        QVERIFY2(compiled->matchesUtf8(bytes), mask);
        QVERIFY2(compiled->matches(shown), mask);
        QVERIFY2(compiled->matches(fsname::decode(bytes)), mask);
    }
    // There are four characters between "caf" and ".txt" (stray, space, stray, stray), so two '?'
    // are not enough. This shows that stray bytes are not grouped together.
    QVERIFY(!WildcardMask::compile(QStringLiteral("caf??.txt"))->matchesUtf8(bytes));
    // A truncated sequence and an overlong form are stray bytes too.
    QVERIFY(WildcardMask::compile(QStringLiteral("a??b"))
                ->matchesUtf8(QByteArray("a\xE4\xB8"
                                         "b")));
    QVERIFY(WildcardMask::compile(QStringLiteral("a??"))->matchesUtf8(QByteArray("a\xC0\xAF")));
    QVERIFY(WildcardMask::compile(QStringLiteral("a?"))->matchesUtf8(QByteArray("a\xE4\xB8\xAD")));
}

void TestFilter::invalidMasks_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<int>("position");
    // Positions count characters from 1. An unclosed set reports one past the last character:
    // "*[abc*" has six characters, giving 7. A set that ends up empty reports its closing bracket
    // or the dash that cannot start it.
    QTest::newRow("set not closed") << QStringLiteral("*[abc*") << 7;
    QTest::newRow("bracket at the end") << QStringLiteral("[") << 2;
    QTest::newRow("inverted, not closed") << QStringLiteral("[!") << 3;
    QTest::newRow("empty set") << QStringLiteral("*[]*") << 3;
    QTest::newRow("empty inverted set") << QStringLiteral("*[!]*") << 4;
    QTest::newRow("dash first") << QStringLiteral("*[-a]*") << 3;
    QTest::newRow("dash first, inverted") << QStringLiteral("*[!-a]*") << 4;
    QTest::newRow("dash alone") << QStringLiteral("[-]") << 2;
    QTest::newRow("backwards range only") << QStringLiteral("*[z-a]*") << 6;
    QTest::newRow("dash at the end") << QStringLiteral("[a-") << 4;
    QTest::newRow("Chinese before") << QStringLiteral("中文[报") << 5;
    // The emoji counts as one character, not two UTF-16 units, so the ']' is at 3 rather than 4.
    QTest::newRow("beyond the plane before") << QStringLiteral("😀[]") << 3;
}

void TestFilter::invalidMasks()
{
    QFETCH(QString, mask);
    QFETCH(int, position);
    try {
        WildcardMask::compile(mask);
        QFAIL("compiled");
    } catch (const InvalidMaskError& e) {
        QCOMPARE(e.mask(), mask);
        QCOMPARE(e.position(), position);
        QCOMPARE(e.message(),
                 QStringLiteral("'%1' is an invalid mask at (%2)").arg(mask).arg(position));
    }
}

void TestFilter::starRunLimit()
{
    // Consecutive stars are one run; the two the filter adds count.
    QVERIFY(WildcardMask::compile(QString(100, QLatin1Char('*')))->matchesEverything());
    // Wrapping adds two runs to the text's own 28, making 30, and the mask still compiles.
    QVERIFY(WildcardMask::compile(PaneFilter::wrapped(textWithStarRuns(28))));
    // Here "a**b" counts as one run, and the 29 "*b" add 29 more, so 30 runs compile without any
    // wrapping.
    QVERIFY(WildcardMask::compile(QStringLiteral("a**b") + QStringLiteral("*b").repeated(29)));
    PaneFilter filter;
    // setFilter wraps the text itself before compiling it.
    QCOMPARE(filter.setFilter(textWithStarRuns(28)), PaneFilter::Change::Applied);
    // The error names the wrapped mask, not the text that was given.
    const QString tooMany = PaneFilter::wrapped(textWithStarRuns(29));
    try {
        filter.setFilter(textWithStarRuns(29));
        QFAIL("set");
    } catch (const InvalidMaskError& e) {
        QCOMPARE(e.mask(), tooMany);
        QCOMPARE(e.position(), int(tooMany.size())); // the 31st run is the added last star
    }
    // A rejected text leaves the previous filter in place.
    QCOMPARE(filter.filterText(), textWithStarRuns(28));
}

void TestFilter::paneFilterStates()
{
    PaneFilter filter;
    // Empty text clears the filter, and the null accept function means list everything.
    QCOMPARE(filter.setFilter(QString()), PaneFilter::Change::Cleared);
    QVERIFY(!filter.isFiltering());
    QVERIFY(!filter.acceptFunction());

    QCOMPARE(filter.setFilter(QStringLiteral("txt")), PaneFilter::Change::Applied);
    // maskText is the wrapped mask that is compiled; filterText is the text as given.
    QCOMPARE(filter.maskText(), QStringLiteral("*txt*"));
    QCOMPARE(filter.filterText(), QStringLiteral("txt"));
    QVERIFY(filter.acceptFunction());
    const auto mask = filter.snapshot();
    // The same text, or its wrapped form, compiles to the same mask, so the result is Unchanged.
    // filterText still takes on the new form, while the snapshot stays the same object.
    QCOMPARE(filter.setFilter(QStringLiteral("txt")), PaneFilter::Change::Unchanged);
    QCOMPARE(filter.setFilter(QStringLiteral("*txt*")), PaneFilter::Change::Unchanged);
    QCOMPARE(filter.filterText(), QStringLiteral("*txt*"));
    QCOMPARE(filter.snapshot(), mask); // not compiled again

    // Wrapping adds only the stars that are missing: "*.txt" gains one at the end, and "**" is
    // left as it is.
    for (const char* text : {"*.txt", "a*", "**", "[ab]"}) {
        const QString wrapped = PaneFilter::wrapped(QString::fromLatin1(text));
        QVERIFY2(wrapped.startsWith(QLatin1Char('*')) && wrapped.endsWith(QLatin1Char('*')), text);
    }
    QCOMPARE(PaneFilter::wrapped(QStringLiteral("*.txt")), QStringLiteral("*.txt*"));
    QCOMPARE(PaneFilter::wrapped(QStringLiteral("a*")), QStringLiteral("*a*"));
    QCOMPARE(PaneFilter::wrapped(QStringLiteral("**")), QStringLiteral("**"));

    // "*" lists everything but stays the pane's text; cancelling then changes nothing.
    QCOMPARE(filter.setFilter(QStringLiteral("*")), PaneFilter::Change::Cleared);
    QVERIFY(!filter.isFiltering());
    QCOMPARE(filter.filterText(), QStringLiteral("*"));
    QVERIFY(!filter.cancel());
    QCOMPARE(filter.filterText(), QStringLiteral("*"));

    QCOMPARE(filter.setFilter(QStringLiteral("abc")), PaneFilter::Change::Applied);
    // cancel() returns true only when a filter was active, and it drops both the text and the
    // snapshot.
    QVERIFY(filter.cancel());
    QVERIFY(!filter.isFiltering());
    QVERIFY(filter.filterText().isEmpty());
    QVERIFY(!filter.snapshot());
}

void TestFilter::invalidTextKeepsFilter()
{
    PaneFilter filter;
    filter.setFilter(QStringLiteral("txt"));
    const auto mask = filter.snapshot();
    // The snapshot is compared against the same object, which proves that a failed set neither
    // recompiles the mask nor replaces it.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Every attempt is told, and nothing of the filter changes.
        QVERIFY_THROWS_EXCEPTION(InvalidMaskError, filter.setFilter(QStringLiteral("[abc")));
        QCOMPARE(filter.filterText(), QStringLiteral("txt"));
        QCOMPARE(filter.maskText(), QStringLiteral("*txt*"));
        QCOMPARE(filter.snapshot(), mask);
    }
    PaneFilter none;
    QVERIFY_THROWS_EXCEPTION(InvalidMaskError, none.setFilter(QStringLiteral("[abc")));
    QVERIFY(none.filterText().isEmpty());
    QVERIFY(!none.isFiltering());
}

void TestFilter::panesFilterApart()
{
    PaneFilter pane1, pane2;
    pane1.setFilter(QStringLiteral("abc"));
    // An AcceptItemFn is callable and is null when the pane lists everything.
    const AcceptItemFn list1 = pane1.acceptFunction();
    const AcceptItemFn list2 = pane2.acceptFunction();
    QVERIFY(list1);
    QVERIFY(!list2); // the other pane lists everything
    QVERIFY(!list1(itemNamed("readme")));
    QVERIFY(list1(itemNamed("xABCy")));
    QVERIFY(pane2.filterText().isEmpty());
    // A name is matched whole: ":" and "\" are characters of it.
    pane2.setFilter(QStringLiteral("a:b"));
    QVERIFY(pane2.acceptFunction()(itemNamed("a:b\\c")));
    QVERIFY(!pane2.acceptFunction()(itemNamed("c")));
}

void TestFilter::acceptFunctionIsSnapshot()
{
    PaneFilter filter;
    filter.setFilter(QStringLiteral(".txt"));
    const AcceptItemFn taken = filter.acceptFunction();
    // The listing thread keeps the mask it was given while the filter changes.
    std::atomic<int> accepted{0};
    // The loop alternates names, giving 10000 "a.txt" and 10000 "a.png". The main thread meanwhile
    // switches between "*.png*" and "*[ab]*", and the latter accepts both names. Only the taken
    // ".txt" mask yields exactly 10000.
    std::thread listing([&] {
        for (int i = 0; i < 20000; ++i)
            accepted += taken(itemNamed(i % 2 ? QByteArray("a.txt") : QByteArray("a.png")));
    });
    for (int i = 0; i < 200; ++i)
        filter.setFilter(i % 2 ? QStringLiteral(".png") : QStringLiteral("[ab]"));
    listing.join();
    QCOMPARE(accepted.load(), 10000);
}

void TestFilter::historyReads_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<bool>("damaged");
    // One item starts with U+FEFF as content, and one holds a character beyond the BMP, written as
    // a surrogate pair.
    const QStringList items{QStringLiteral("*.txt"), Bom + QStringLiteral("报告"),
                            QStringLiteral("😀*")};
    const QString text = items.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    QTest::newRow("utf-16 le") << QByteArray("\xFF\xFE") + utf16(text, false) << items << false;
    QTest::newRow("utf-16 be") << QByteArray("\xFE\xFF") + utf16(text, true) << items << false;
    QTest::newRow("utf-8") << QByteArray("\xEF\xBB\xBF") + text.toUtf8() << items << false;
    // Without a mark, bytes that decode as UTF-8 are read as UTF-8.
    QTest::newRow("8-bit") << text.toUtf8() << items << false;
    // Without a mark, valid UTF-8 sequences decode normally, and each stray byte becomes the
    // character with its own code, as the expected items show. This is not counted as damage.
    QTest::newRow("8-bit, not utf-8")
        << QByteArray("caf\xE9\n\xE6\x96\x87\xFF")
        << QStringList{QStringLiteral("café"), QStringLiteral("文ÿ")} << false;
    // After a UTF-8 mark, a byte that does not decode becomes U+FFFD and the file counts as
    // damaged.
    QTest::newRow("utf-8, not decoding") << QByteArray("\xEF\xBB\xBF"
                                                       "a\xE9z\r\n")
                                         << QStringList{QStringLiteral("a\uFFFDz")} << true;
    // CR, LF and CRLF each end an item, and the empty lines between them are dropped.
    QTest::newRow("line ends") << QByteArray("\xFF\xFE")
                                      + utf16(QStringLiteral("a\rb\nc\r\n\r\n\nd"), false)
                               << QStringList{QStringLiteral("a"), QStringLiteral("b"),
                                              QStringLiteral("c"), QStringLiteral("d")}
                               << false;
    QTest::newRow("only line ends")
        << QByteArray("\xFF\xFE\r\0\n\0\r\0", 8) << QStringList() << false;
    QTest::newRow("mark only") << QByteArray("\xFF\xFE") << QStringList() << false;
    QTest::newRow("empty") << QByteArray() << QStringList() << false;
    // A U+FFFD actually written in the file is read as content, not as damage.
    QTest::newRow("replacement character as written")
        << QByteArray("\xFF\xFE\xFD\xFF\r\0\n\0", 8) << QStringList{QString(Replacement)} << false;
    // A single byte left after the last full UTF-16 unit is dropped and marks the file as damaged.
    QTest::newRow("odd last byte")
        << QByteArray("\xFF\xFE*\0x", 5) << QStringList{QStringLiteral("*")} << true;
    // Damage stays where it is: a lone surrogate is one U+FFFD in its own item.
    QTest::newRow("lone low surrogate, le")
        << QByteArray("\xFF\xFE") + utf16(QStringLiteral("a\r\n"), false)
               + QByteArray("\x71\xDE", 2) + utf16(QStringLiteral("b\r\nc\r\n"), false)
        << QStringList{QStringLiteral("a"), QString(Replacement) + QStringLiteral("b"),
                       QStringLiteral("c")}
        << true;
    QTest::newRow("lone high surrogate, be")
        << QByteArray("\xFE\xFF\xD8\x3D", 4) + utf16(QStringLiteral("\r\nc"), true)
        << QStringList{QString(Replacement), QStringLiteral("c")} << true;
    // A high surrogate cut off by a line end is replaced, and the line end still ends the item.
    QTest::newRow("high surrogate before line end")
        << QByteArray("\xFF\xFE\x3D\xD8\r\0\n\0", 8) << QStringList{QString(Replacement)} << true;
}

void TestFilter::historyReads()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, items);
    QFETCH(bool, damaged);
    // found starts as the opposite of the expected value, so the check shows that parse sets it in
    // either case.
    bool found = !damaged;
    QCOMPARE(filterhistory::parse(bytes, &found), items);
    QCOMPARE(found, damaged);
}

void TestFilter::historyReproducerIsStable()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("filters.dat"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A big-endian mark followed by a lone low surrogate: damaged content that loads as one
    // U+FFFD.
    file.write(QByteArray("\xFE\xFF\xDE\x71", 4));
    file.close();
    FilterHistory history;
    // The trace category is switched on so the warning is actually emitted. ignoreMessage then
    // both hides it and fails the test if it never appears.
    QLoggingCategory::setFilterRules(QStringLiteral("vorlafile.trace.warning=true"));
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("filters\\.dat.*damaged")));
    history.load(path);
    QLoggingCategory::setFilterRules(QString());
    QCOMPARE(history.items(), QStringList{QString(Replacement)});
    // Saving writes little-endian UTF-16 with a mark and CRLF after each item. Because the damage
    // is already U+FFFD, reloading and saving again gives the same bytes.
    history.save(path);
    const QByteArray saved = QByteArray("\xFF\xFE\xFD\xFF\r\0\n\0", 8);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), saved);
    file.close();
    // Loading and saving again changes nothing.
    FilterHistory again;
    again.load(path);
    again.save(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), saved);
}

void TestFilter::historyRoundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("filters.dat"));
    FilterHistory history;
    for (const QString& text : {Bom + QStringLiteral("x"), QStringLiteral("*.[ch]"),
                                QStringLiteral("😀*"), QStringLiteral("a b")})
        QVERIFY(history.add(text) >= 0);
    history.save(path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QCOMPARE(bytes, filterhistory::serialize(history.items()));
    QVERIFY(bytes.startsWith(QByteArray("\xFF\xFE")));
    QVERIFY(bytes.endsWith(QByteArray("\r\0\n\0", 4)));
    FilterHistory loaded;
    loaded.load(path);
    QCOMPARE(loaded.items(), history.items()); // the leading U+FEFF of an item included
    QCOMPARE(filterhistory::serialize(loaded.items()), bytes);
}

void TestFilter::historyUnreadableFile()
{
    QTemporaryDir dir;
    FilterHistory history;
    history.load(dir.filePath(QStringLiteral("missing.dat")));
    QVERIFY(history.items().isEmpty());
    QVERIFY(!history.needsSave());

    // A folder where the file should be cannot be read: an empty history, and the trace says why.
    const QString path = dir.filePath(QStringLiteral("filters.dat"));
    // A folder made under the file's name, so opening it as a file fails.
    QVERIFY(QDir().mkpath(path));
    QLoggingCategory::setFilterRules(QStringLiteral("vorlafile.trace.warning=true"));
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("filters\\.dat.*not read")));
    // "old" is added first, so the empty result shows that load replaces the items even when
    // reading fails.
    history.add(QStringLiteral("old"));
    history.load(path);
    QLoggingCategory::setFilterRules(QString());
    QVERIFY(history.items().isEmpty());
}

void TestFilter::historyOrderAndAdding()
{
    FilterHistory history;
    // Items are kept sorted ignoring case. b goes to 0, A goes before it, C after both at 2, and a
    // between A and b at 1.
    QCOMPARE(history.add(QStringLiteral("b")), 0);
    QCOMPARE(history.add(QStringLiteral("A")), 0);
    QCOMPARE(history.add(QStringLiteral("C")), 2);
    QCOMPARE(history.add(QStringLiteral("a")), 1); // equal but for case: kept, after "A"
    QCOMPARE(history.add(QStringLiteral("*.txt")), 0);
    QCOMPARE(history.items(), (QStringList{"*.txt", "A", "a", "b", "C"}));
    // Exact comparison: an equal text adds nothing; neither does an empty one or one
    // holding a line break, which the file could not keep as one item.
    QCOMPARE(history.add(QStringLiteral("a")), -1);
    QCOMPARE(history.add(QString()), -1);
    QCOMPARE(history.add(QStringLiteral("x\ny")), -1);
    QCOMPARE(history.add(QStringLiteral("x\r")), -1);
    QCOMPARE(history.items().size(), 5);

    // The order does not depend on the order of adding, nor on the file's order.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("filters.dat"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file is unsorted and mixes CRLF, LF and CR line ends, yet it loads in the same order as
    // the history built above.
    file.write("b\r\nC\na\r*.txt\r\nA\r\n");
    file.close();
    FilterHistory loaded;
    loaded.load(path);
    QCOMPARE(loaded.items(), history.items());
}

void TestFilter::historyNeedsSave()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("filters.dat"));
    // The free function writes the file directly, with no FilterHistory involved.
    filterhistory::save(path, {QStringLiteral("old*"), QStringLiteral("older*")});

    FilterHistory untouched;
    QVERIFY(!untouched.needsSave());
    untouched.clear(); // nothing to empty
    QVERIFY(!untouched.needsSave());

    FilterHistory history;
    history.load(path);
    // Loading a file that has items sets needsSave; loading a missing or empty file does not.
    QVERIFY(history.needsSave());
    // With two items, index 2 is out of range and nothing is removed.
    QVERIFY(!history.removeAt(2));
    QVERIFY(history.removeAt(0));
    QCOMPARE(history.items(), QStringList{QStringLiteral("older*")});
    history.clear();
    // Emptied in this run: written empty, so the old history does not come back.
    QVERIFY(history.items().isEmpty());
    QVERIFY(history.needsSave());
    history.save(path);
    FilterHistory next;
    next.load(path);
    QVERIFY(next.items().isEmpty());
    QVERIFY(!next.needsSave());

    FilterHistory lastRemoved;
    lastRemoved.add(QStringLiteral("x"));
    QVERIFY(lastRemoved.removeAt(0));
    // Removing the only item added in this run still leaves a change to save.
    QVERIFY(lastRemoved.needsSave());
}

VORLA_TEST_GUILESS_MAIN(TestFilter)
#include "tst_filter.moc"
