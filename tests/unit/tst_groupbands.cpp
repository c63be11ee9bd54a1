// The groups of a grouped pane: date and size bands, letters and texts.

#include "panes/groupbands.h"

#include "support/testmain.h"
#include <QtTest>
#include <ctime>

using namespace groupbands;

class TestGroupBands : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void dates_data();
    void dates();
    void sizes_data();
    void sizes();
    void letters_data();
    void letters();
    void groupsComeInAPersonsOrder();
};

namespace {

// Hour defaults to noon, so rows that give only a date fall in the middle of their day.
QDateTime at(int y, int m, int d, int h = 12, int min = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s));
}

} // namespace

void TestGroupBands::initTestCase()
{
    // Days of 23 or 25 hours would move the band edges the table expects.
    qputenv("TZ", "UTC");
    // tzset makes the C library read TZ again, because changing the environment on its own does
    // not change the zone already in use.
    tzset();
}

void TestGroupBands::dates_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<int>("firstDay");
    QTest::addColumn<int>("band");

    // A Wednesday afternoon, weeks beginning on Monday 14 December.
    const QDateTime wed = at(2026, 12, 16, 15, 0);
    // Each row defaults to now = wed and to weeks beginning on Monday, unless it passes other
    // values.
    auto row = [&](const char* name, QDateTime when, DateBand band, QDateTime now = {},
                   int first = Qt::Monday) {
        QTest::newRow(name) << (now.isValid() ? now : wed) << when << first << int(band);
    };
    row("now", wed, DateBand::Today);
    // Midnight today is Today, not Last24Hours: the current day wins over the 24-hour window.
    row("midnight today", at(2026, 12, 16, 0, 0), DateBand::Today);
    row("late yesterday", at(2026, 12, 15, 23, 59), DateBand::Last24Hours);
    // The 24-hour window includes its edge, and one second more (the next row) falls to Yesterday.
    row("exactly a day ago", at(2026, 12, 15, 15, 0), DateBand::Last24Hours);
    row("a day and a second ago", at(2026, 12, 15, 14, 59, 59), DateBand::Yesterday);
    row("midnight yesterday", at(2026, 12, 15, 0, 0), DateBand::Yesterday);
    // 00:00 on Monday 14 December is the first moment of the week that contains wed.
    row("Monday, start of week", at(2026, 12, 14, 0, 0), DateBand::EarlierThisWeek);
    row("Sunday before", at(2026, 12, 13, 23, 0), DateBand::LastWeek);
    row("Monday a week ago", at(2026, 12, 7, 0, 0), DateBand::LastWeek);
    // The 6th is before last week's Monday (the 7th), but it is still in December.
    row("Sunday two weeks ago", at(2026, 12, 6), DateBand::EarlierThisMonth);
    row("first of the month", at(2026, 12, 1, 0, 0), DateBand::EarlierThisMonth);
    row("last of last month", at(2026, 11, 30), DateBand::LastMonth);
    row("first of last month", at(2026, 11, 1, 0, 0), DateBand::LastMonth);
    row("October", at(2026, 10, 31), DateBand::EarlierThisYear);
    row("New Year", at(2026, 1, 1, 0, 0), DateBand::EarlierThisYear);
    row("last New Year's Eve", at(2025, 12, 31), DateBand::LastYear);
    row("last New Year", at(2025, 1, 1, 0, 0), DateBand::LastYear);
    row("two years back", at(2024, 12, 31, 23, 59), DateBand::Older);
    row("epoch", QDateTime::fromSecsSinceEpoch(0), DateBand::Older);
    row("a minute ahead", wed.addSecs(60), DateBand::Future);
    row("no date", QDateTime(), DateBand::Unknown);
    // With Sunday as the first day, the week began on Sunday 13 December, so that day counts as
    // this week and the 12th as last week.
    row("Sunday-first week", at(2026, 12, 13), DateBand::EarlierThisWeek, wed, Qt::Sunday);
    row("Sunday-first, Saturday", at(2026, 12, 12), DateBand::LastWeek, wed, Qt::Sunday);
    // Half past midnight on New Year's Day, a Friday: the week began last year.
    const QDateTime ny = at(2027, 1, 1, 0, 30);
    row("New Year: before midnight", at(2026, 12, 31, 23, 0), DateBand::Last24Hours, ny);
    row("New Year: early yesterday", at(2026, 12, 31, 0, 10), DateBand::Yesterday, ny);
    // Monday 28 December 2026 begins the week that contains Friday 1 January 2027, even though it
    // lies in the previous year.
    row("New Year: Monday", at(2026, 12, 28), DateBand::EarlierThisWeek, ny);
    row("New Year: week before", at(2026, 12, 21), DateBand::LastWeek, ny);
    // December is the previous calendar month, and LastMonth wins over LastYear.
    row("New Year: December", at(2026, 12, 1), DateBand::LastMonth, ny);
    // November 2026 is in last year but not in last month.
    row("New Year: November", at(2026, 11, 15), DateBand::LastYear, ny);
    row("New Year: 2025", at(2025, 6, 1), DateBand::Older, ny);
}

void TestGroupBands::dates()
{
    QFETCH(QDateTime, now);
    QFETCH(QDateTime, when);
    QFETCH(int, firstDay);
    QFETCH(int, band);
    QCOMPARE(int(dateBand(when, now, Qt::DayOfWeek(firstDay))), band);
}

void TestGroupBands::sizes_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<int>("band");
    // Sizes use binary units: 1 KB is 1024 bytes.
    const qint64 KB = 1024, MB = KB * KB, GB = MB * KB;
    QTest::newRow("empty") << qint64(0) << false << int(SizeBand::Empty);
    QTest::newRow("one byte") << qint64(1) << false << int(SizeBand::Tiny);
    // The edges tested are: Tiny below 16 KB, Small below 1 MB, Medium below 128 MB, Large below 1
    // GB, and Huge from 1 GB upward.
    QTest::newRow("just under 16 KB") << 16 * KB - 1 << false << int(SizeBand::Tiny);
    QTest::newRow("16 KB") << 16 * KB << false << int(SizeBand::Small);
    QTest::newRow("just under 1 MB") << MB - 1 << false << int(SizeBand::Small);
    QTest::newRow("1 MB") << MB << false << int(SizeBand::Medium);
    QTest::newRow("just under 128 MB") << 128 * MB - 1 << false << int(SizeBand::Medium);
    QTest::newRow("128 MB") << 128 * MB << false << int(SizeBand::Large);
    QTest::newRow("just under 1 GB") << GB - 1 << false << int(SizeBand::Large);
    QTest::newRow("1 GB") << GB << false << int(SizeBand::Huge);
    QTest::newRow("5 TB") << 5000 * GB << false << int(SizeBand::Huge);
    // A folder falls in Folder whatever its byte count.
    QTest::newRow("folder") << qint64(4096) << true << int(SizeBand::Folder);
    // A negative, unknown size falls in Empty, together with zero.
    QTest::newRow("unknown size") << qint64(-1) << false << int(SizeBand::Empty);
}

void TestGroupBands::sizes()
{
    QFETCH(qint64, bytes);
    QFETCH(bool, folder);
    QFETCH(int, band);
    QCOMPARE(int(sizeBand(bytes, folder)), band);
}

void TestGroupBands::letters_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("group");
    // Lower-case initials are grouped under their upper-case letter.
    QTest::newRow("lower case") << "apple.txt"
                                << "A";
    QTest::newRow("upper case") << "Zebra"
                                << "Z";
    // An accented initial keeps its own group and is not folded into A.
    QTest::newRow("accented") << "ähnlich"
                              << "Ä";
    // Every digit shares the single "0 - 9" group.
    QTest::newRow("digit") << "2026 report"
                           << "0 - 9";
    QTest::newRow("hidden file") << ".bashrc"
                                 << "#";
    QTest::newRow("empty") << ""
                           << "#";
    QTest::newRow("Chinese") << "文件夹"
                             << "文";
    // A letter outside the 16-bit range is taken as the whole surrogate pair, not as half of it.
    QTest::newRow("letter beyond 16 bits") << "\U0001D49C bc"
                                           << "\U0001D49C";
    // An emoji is not a letter, so it falls under "#".
    QTest::newRow("emoji") << "\U0001F600 smile"
                           << "#";
    // A lone surrogate, such as one left by a stray byte in a name, falls under "#".
    QTest::newRow("stray byte of a name") << QString(QChar(0xDCE9)) + "x"
                                          << "#";
}

void TestGroupBands::letters()
{
    QFETCH(QString, name);
    QFETCH(QString, group);
    // Only the caption is compared here; the order of the groups is checked in
    // groupsComeInAPersonsOrder.
    QCOMPARE(letterGroup(name).caption, group);
}

void TestGroupBands::groupsComeInAPersonsOrder()
{
    const QDateTime now = at(2026, 12, 16);
    QCOMPARE(caption(DateBand::Last24Hours), QStringLiteral("Last 24 Hours"));
    QCOMPARE(int(DateBand::Last24Hours), 1); // the second band
    // A lower rank sorts first: future dates come before today, and today comes before a date 400
    // days back.
    QVERIFY(dateGroup(now.addDays(1), now).rank < dateGroup(now, now).rank);
    QVERIFY(dateGroup(now, now).rank < dateGroup(now.addDays(-400), now).rank);
    // An empty file ranks before 1 MB (1 << 20 bytes).
    QVERIFY(sizeGroup(0, false).rank < sizeGroup(1 << 20, false).rank);
    // The "#" group comes before digits, and digits come before letters.
    QVERIFY(letterGroup("#tag").rank < letterGroup("1st").rank);
    QVERIFY(letterGroup("1st").rank < letterGroup("alpha").rank);
    // A non-empty text becomes its own group with rank 0, and its caption is kept as given.
    QCOMPARE(textGroup("PNG 图像"), (GroupKey{0, "PNG 图像"}));
    // Text made only of spaces gets a fixed caption instead of an empty one.
    QCOMPARE(textGroup("  ").caption, QStringLiteral("未指定"));
    // Empty text ranks after any named text.
    QVERIFY(textGroup("PNG").rank < textGroup("").rank);
}

VORLA_TEST_GUILESS_MAIN(TestGroupBands)
#include "tst_groupbands.moc"
