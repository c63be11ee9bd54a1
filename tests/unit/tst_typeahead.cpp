// Type-ahead in a pane: which captions the typed text finds, and when the typed text
// starts afresh.

#include "panes/typeahead.h"

#include "support/testmain.h"
#include <QtTest>

// Checks which captions a typed text matches, and when TypeAhead starts a new text based on the
// time between keys.
class TestTypeAhead : public QObject {
    Q_OBJECT
private slots:
    void compare_data();
    void compare();
    void typedText_data();
    void typedText();
};

// Matching is a case-insensitive prefix test, one character at a time, with accents kept distinct.
// A caption passed over never matches, and an empty typed text matches anything.
void TestTypeAhead::compare_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("passedOver");
    QTest::addColumn<bool>("matches");

    QTest::newRow("prefix") << "Novel"
                            << "no" << false << true;
    QTest::newRow("whole caption") << "Novel"
                                   << "NOVEL" << false << true;
    QTest::newRow("typed longer than caption") << "No"
                                               << "nov" << false << false;
    QTest::newRow("inside, not at the start") << "Renovate"
                                              << "no" << false << false;
    QTest::newRow("the selected item is passed over") << "Notes"
                                                      << "no" << true << false;
    QTest::newRow("nothing typed") << "Notes"
                                   << "" << false << true;
    QTest::newRow("accented Latin") << "été.txt"
                                    << "ÉTÉ" << false << true;
    QTest::newRow("accents count") << "ete.txt"
                                   << "été" << false << false;
    QTest::newRow("Greek capitals") << "οδος"
                                    << "ΟΔΟΣ" << false << true;
    // Final sigma ς matches σ, so "ΟΔΟς" still matches "οδος".
    QTest::newRow("Greek final sigma") << "οδος"
                                       << "ΟΔΟς" << false << true;
    QTest::newRow("Greek accents count") << "οδός"
                                         << "ΟΔΟΣ" << false << false;
    QTest::newRow("Cyrillic") << "Привет мир"
                              << "ПРИВЕТ" << false << true;
    QTest::newRow("Cyrillic yo") << "ёлка"
                                 << "ЁЛ" << false << true;
    // Case folding character for character: ß is one letter, never "ss".
    QTest::newRow("sharp s is not ss") << "straße"
                                       << "STRASSE" << false << false;
    // Capital ẞ folds to ß, so the same spelling matches while "SS" does not.
    QTest::newRow("capital sharp s") << "straße"
                                     << "STRAẞE" << false << true;
    QTest::newRow("Chinese") << "新建文件夹"
                             << "新建" << false << true;
    // These letters are surrogate pairs in QString, so case must be folded on whole code points,
    // not on single UTF-16 units.
    QTest::newRow("outside the basic plane") << "𐐨𐐯 notes"
                                             << "𐐀𐐇" << false << true;
}

void TestTypeAhead::compare()
{
    QFETCH(QString, caption);
    QFETCH(QString, typed);
    QFETCH(bool, passedOver);
    QFETCH(bool, matches);
    // Only a zero return counts as a match; other return values are not told apart.
    QCOMPARE(BrowserIncrementalSearch(caption, typed, passedOver) == 0, matches);
}

// Times are in milliseconds, and the gap since the previous key is compared with resetMs. In the
// second row, 1901 − 1400 = 501 starts afresh, while a gap of exactly 500 still adds. A resetMs of
// 0 never starts afresh by time.
void TestTypeAhead::typedText_data()
{
    QTest::addColumn<int>("resetMs");
    // Keys and the times they are typed at, and the text after each, "+" where a new
    // text started.
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QList<qint64>>("times");
    QTest::addColumn<QStringList>("texts");

    QTest::newRow("quick keys make one text")
        << 500 << QStringList{"n", "o", "v"} << QList<qint64>{1000, 1200, 1600}
        << QStringList{"+n", "no", "nov"};
    QTest::newRow("a pause starts afresh")
        << 500 << QStringList{"n", "o", "x"} << QList<qint64>{1000, 1400, 1901}
        << QStringList{"+n", "no", "+x"};
    QTest::newRow("exactly the reset time still adds")
        << 500 << QStringList{"a", "b"} << QList<qint64>{0, 500} << QStringList{"+a", "ab"};
    QTest::newRow("no reset time: never afresh by time")
        << 0 << QStringList{"n", "o", "v"} << QList<qint64>{0, 60000, 3600000}
        << QStringList{"+n", "no", "nov"};
}

void TestTypeAhead::typedText()
{
    QFETCH(int, resetMs);
    QFETCH(QStringList, keys);
    QFETCH(QList<qint64>, times);
    QFETCH(QStringList, texts);
    TypeAhead typeAhead(resetMs);
    QStringList got;
    for (int i = 0; i < keys.size(); ++i) {
        // type returns true when this key began a new text. That is shown as the "+" prefix.
        const bool fresh = typeAhead.type(keys[i], times[i]);
        got << (fresh ? QStringLiteral("+") : QString()) + typeAhead.text();
    }
    QCOMPARE(got, texts);
    // After reset the next key starts afresh even though only 1 ms has passed, well inside the
    // reset time.
    typeAhead.reset();
    QVERIFY(typeAhead.type(QStringLiteral("z"), times.back() + 1));
    QCOMPARE(typeAhead.text(), QStringLiteral("z"));
}

VORLA_TEST_GUILESS_MAIN(TestTypeAhead)
#include "tst_typeahead.moc"
