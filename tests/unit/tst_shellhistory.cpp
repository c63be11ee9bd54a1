// The visited-folders history: back and forward positions, and what a new visit drops.

#include "panes/shellhistory.h"

#include "support/testmain.h"
#include <QtTest>

// Each row drives one ShellHistory through a script of visits and moves, then checks what the
// moves answered, the entries kept and the final position.
class TestShellHistory : public QObject {
    Q_OBJECT
private slots:
    void steps_data();
    void steps();
    void boundedToCapacity();
};

void TestShellHistory::steps_data()
{
    // Each step: "+path" visits, "<" goes back, ">" forward; the answer of < and > is
    // checked against the expected moves ("" when the position does not move).
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("moves");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("position");

    // Visiting /a, /b and /c leaves the position at 2. Two backs answer /b and then /a, and one
    // forward answers /b again, ending at position 1.
    QTest::newRow("back and forward")
        << QStringList{"+/a", "+/b", "+/c", "<", "<", ">"} << QStringList{"/b", "/a", "/b"}
        << QStringList{"/a", "/b", "/c"} << 1;
    QTest::newRow("back at the first entry does nothing")
        << QStringList{"+/a", "<", "<"} << QStringList{"", ""} << QStringList{"/a"} << 0;
    QTest::newRow("forward after a fresh visit does nothing")
        << QStringList{"+/a", "+/b", ">"} << QStringList{""} << QStringList{"/a", "/b"} << 1;
    // After going back twice to /a, visiting /x drops /b and /c. The list becomes /a, /x, so the
    // forward that follows has nothing to answer.
    QTest::newRow("a visit after going back drops the later entries")
        << QStringList{"+/a", "+/b", "+/c", "<", "<", "+/x", ">"} << QStringList{"/b", "/a", ""}
        << QStringList{"/a", "/x"} << 1;
    // Back from /b lands on /a, and visiting /a again adds nothing because it is the current
    // entry. /b stays in the list, ahead of position 0.
    QTest::newRow("arriving at the entry gone back to adds nothing")
        << QStringList{"+/a", "+/b", "<", "+/a"} << QStringList{"/a"} << QStringList{"/a", "/b"}
        << 0;
    QTest::newRow("the same folder twice is one entry")
        << QStringList{"+/a", "+/a"} << QStringList{} << QStringList{"/a"} << 0;
    // With no entries the position is -1, and both moves answer empty.
    QTest::newRow("empty history")
        << QStringList{"<", ">"} << QStringList{"", ""} << QStringList{} << -1;
}

void TestShellHistory::steps()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, moves);
    QFETCH(QStringList, entries);
    QFETCH(int, position);

    ShellHistory history;
    QStringList answers;
    for (const QString& step : steps) {
        // A step starting with '+' is a visit to the rest of the string. Any other step is a move
        // whose answer is collected, so answers holds one item for each '<' or '>'.
        if (step.startsWith(QLatin1Char('+')))
            history.Add(step.mid(1));
        else
            answers << (step == QLatin1String("<") ? history.Back() : history.Forward());
    }
    QCOMPARE(answers, moves);
    QCOMPARE(history.Entries(), entries);
    QCOMPARE(history.Position(), position);
}

void TestShellHistory::boundedToCapacity()
{
    ShellHistory history;
    // Five visits beyond the capacity push out the five oldest, /f0 to /f4, so /f5 is first.
    for (int i = 0; i < ShellHistory::Capacity + 5; ++i)
        history.Add(QStringLiteral("/f%1").arg(i));
    QCOMPARE(history.Entries().size(), ShellHistory::Capacity);
    QCOMPARE(history.Entries().first(), QStringLiteral("/f5"));
    // The newest entry is /f(Capacity+4) at the last position, so one step back answers the entry
    // just before it.
    QCOMPARE(history.Back(), QStringLiteral("/f%1").arg(ShellHistory::Capacity + 3));
}

VORLA_TEST_GUILESS_MAIN(TestShellHistory)
#include "tst_shellhistory.moc"
