// The tab model without a strip: caption rule, what follows the active pane, the
// trace of each operation, the hover switch on a manual clock.

#include "base/trace.h"
#include "shell/shellfolder.h"
#include "tabs/tabmodel.h"

#include "support/testmain.h"
#include <QtTest>

namespace {

// A model that records what it asks of the world outside.
class RecordingModel : public TabModel {
public:
    QStringList pathBoxRequests;
    QStringList previousFolders;
    quint32 now = 1000;

    RecordingModel()
    {
        SetTickSource([this] { return now; });
    }

    void add(const QString& fullPath) { AddTab(ShellFolder::fromParsingName(fullPath)); }

protected:
    void pointPathBox(const QString& fullPath) override { pathBoxRequests << fullPath; }
    void previousFolderLeft(const QString& fullPath) override { previousFolders << fullPath; }
};

// Collects the trace log while alive.
class TraceCapture {
public:
    TraceCapture()
    {
        // The pointer is static because the handler is a plain function with no object to reach;
        // it is set before the handler goes in, so the first traced message already finds the
        // list.
        s_lines = &lines;
        // Only the trace category is switched on, so the handler below sees the model's trace
        // messages while this capture lives.
        QLoggingCategory::setFilterRules(QStringLiteral("vorlafile.trace=true"));
        // The handler that was in place is kept so that the destructor can put it back.
        m_previous = qInstallMessageHandler(handler);
    }
    ~TraceCapture()
    {
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules(QStringLiteral("vorlafile.trace=false"));
        s_lines = nullptr;
    }
    QStringList lines;

private:
    static void handler(QtMsgType, const QMessageLogContext& context, const QString& text)
    {
        // Messages from other categories are dropped here and are not handed on to the previous
        // handler.
        if (s_lines && qstrcmp(context.category, "vorlafile.trace") == 0)
            *s_lines << text;
    }
    // A single pointer is shared by every capture, so only one capture should be alive at a time.
    static inline QStringList* s_lines = nullptr;
    QtMessageHandler m_previous;
};

} // namespace

class TestTabModel : public QObject {
    Q_OBJECT
private slots:
    void captionRule_data();
    void captionRule();
    void longPathsRebuildOnlyOnChange();
    void changeCurrentTabFollowsThePane();
    void operationsTrace();
    void hoverSwitch_data();
    void hoverSwitch();
    void listAssignmentKeepsListsTogether();
};

void TestTabModel::captionRule_data()
{
    QTest::addColumn<QString>("fullPath");
    QTest::addColumn<bool>("showsFullPath");
    // In these rows the full path is shown for a drive letter followed by a colon, or for a
    // leading slash; the row "colon third" shows that a colon at any other place does not count.
    QTest::newRow("drive path") << "C:\\Data" << true;
    QTest::newRow("drive alone") << "C:" << true;
    QTest::newRow("file-system path") << "/home/user" << true;
    QTest::newRow("root") << "/" << true;
    QTest::newRow("computer folder") << "::{20D04FE0-3AEA-1069-A2D8-08002B30309D}" << false;
    QTest::newRow("network path") << "\\\\server\\share" << false;
    QTest::newRow("colon third") << "ab:cd" << false;
    QTest::newRow("no colon, relative") << "data" << false;
    QTest::newRow("empty") << "" << false;
}

void TestTabModel::captionRule()
{
    QFETCH(QString, fullPath);
    QFETCH(bool, showsFullPath);
    // With long paths off, the caption is the short name whatever the path is.
    QCOMPARE(tabCaption(QStringLiteral("short"), fullPath, false), QStringLiteral("short"));
    QCOMPARE(tabCaption(QStringLiteral("short"), fullPath, true),
             showsFullPath ? fullPath : QStringLiteral("short"));
}

void TestTabModel::longPathsRebuildOnlyOnChange()
{
    RecordingModel m;
    m.add(QStringLiteral("/usr/share"));
    m.add(shellnames::computerPath());
    m.SetShowLongPaths(true);
    // The computer folder keeps its display name even with long paths on, as its row in the
    // caption rule shows.
    QCOMPARE(m.Tabs(), (QStringList{"/usr/share", "我的电脑"}));

    m.ActivateTab(0);
    m.RenameTab(); // the current tab shows its short name until captions are rebuilt
    QCOMPARE(m.Tabs(), (QStringList{"share", "我的电脑"}));
    // Asking for the value already set rebuilds nothing, so the renamed tab keeps its short name
    // until the forced call below.
    m.SetShowLongPaths(true); // same value: nothing rebuilt
    QCOMPARE(m.Tabs().at(0), QStringLiteral("share"));
    m.SetShowLongPathsForce(true); // rebuilt anyway
    QCOMPARE(m.Tabs().at(0), QStringLiteral("/usr/share"));
    m.SetShowLongPaths(false);
    QCOMPARE(m.Tabs(), (QStringList{"share", "我的电脑"}));
    QVERIFY(!m.ShowLongPaths());
}

void TestTabModel::changeCurrentTabFollowsThePane()
{
    RecordingModel m;
    // With no tab open, the call creates no tab.
    m.ChangeCurrentTab(ShellFolder::fromParsingName("/tmp")); // no tab: nothing
    QCOMPARE(m.Count(), 0);

    m.add(QStringLiteral("/usr"));
    // Two tabs share one path, so FindTabIndex must pick the first of them.
    m.add(QStringLiteral("/usr"));
    m.ActivateTab(1);
    // Moving to the path the tab already shows reports no left folder.
    m.ChangeCurrentTab(ShellFolder::fromParsingName("/usr")); // already there
    QVERIFY(m.previousFolders.isEmpty());

    // Only the current tab, index 1, takes the new full path, short path, caption and id list, and
    // the folder it left is reported once.
    m.ChangeCurrentTab(ShellFolder::fromParsingName("/usr/lib"));
    QCOMPARE(m.FullPaths(), (QStringList{"/usr", "/usr/lib"}));
    QCOMPARE(m.ShortPaths(), (QStringList{"usr", "lib"}));
    QCOMPARE(m.Tabs(), (QStringList{"usr", "lib"}));
    QCOMPARE(m.PIDLs().at(1), parseDisplayName("/usr/lib"));
    QCOMPARE(m.previousFolders, QStringList{"/usr"});
    QCOMPARE(m.FindTabIndex("/usr"), 0);  // the first of two
    QCOMPARE(m.FindTabIndex("/USR"), -1); // exact comparison

    // The test expects the full path to be stored as "Entire Network" rather than the string
    // passed in, and a null id list to stay null.
    m.ChangeCurrentTab(QStringLiteral("Network"), QStringLiteral("EntireNetwork"), ItemIdList());
    QCOMPARE(m.FullPaths().at(1), QStringLiteral("Entire Network"));
    QCOMPARE(m.Tabs().at(1), QStringLiteral("Network"));
    QVERIFY(m.PIDLs().at(1).isNull());
    QCOMPARE(m.previousFolders.last(), QStringLiteral("/usr/lib"));
}

void TestTabModel::operationsTrace()
{
    RecordingModel m;
    // The capture starts after the model is built, so only the operations below are in the trace.
    TraceCapture trace;
    m.AddTab(QStringLiteral("A"), QStringLiteral("/a"), parseDisplayName("/a"));
    m.AddTab(QStringLiteral("B"), QStringLiteral("/b"), parseDisplayName("/b"));
    m.ActivateTab(5);
    m.ChangeCurrentTab(QStringLiteral("A"), QStringLiteral("/a"), parseDisplayName("/a"));
    m.ChangeCurrentTab(QStringLiteral("C"), QStringLiteral("/c"), parseDisplayName("/c"));
    m.AddTab(QStringLiteral("D"), QStringLiteral("/d"), parseDisplayName("/d"));
    // Tab 0 is closed, and the trace expects a replacement to be activated as tab #1.
    m.CloseTabIndex(0);
    const QStringList expected = {
        "Enter AddTab",
        "TabSet->AddTab [/a]",
        "Exit AddTab",
        "Enter AddTab",
        "TabSet->AddTab [/b]",
        "Exit AddTab",
        "Enter Tabs.ActivateTab",
        "Activate tab #5",
        "Exit Tabs.ActivateTab",
        "tab already points to this path or is -1, exiting.",
        "changing to /c..",
        "Enter AddTab",
        "TabSet->AddTab [/d]",
        "Exit AddTab",
        "Enter Tabs.CloseTabIndex [0]",
        "activate new tab since active one was closed..",
        "Enter Tabs.ActivateTab",
        "Activate tab #1",
        "Exit Tabs.ActivateTab",
        "Exit Tabs.CloseTabIndex",
    };
    QCOMPARE(trace.lines, expected);
    // Of all these steps, only the first AddTab and the last one asked the path box to point
    // anywhere.
    QCOMPARE(m.pathBoxRequests, (QStringList{"/a", "/d"}));
}

void TestTabModel::hoverSwitch_data()
{
    QTest::addColumn<quint32>("start");
    QTest::addColumn<quint32>("rest");
    QTest::addColumn<bool>("switches");
    QTest::newRow("250 ms is not enough") << 1000u << 250u << false;
    QTest::newRow("251 ms switches") << 1000u << 251u << true;
    // 0xFFFFFF80 is 128 ticks before the count wraps, so adding 100 gives 0xFFFFFFE4 with no wrap,
    // and the rest of 100 is too short.
    QTest::newRow("short rest before the count wraps") << 0xFFFFFF80u << 100u << false;
    // Adding 300 wraps to 172; unsigned subtraction 172 - 0xFFFFFF80 still gives 300, which is
    // over 250, so the switch happens.
    QTest::newRow("long rest across the wrap") << 0xFFFFFF80u << 300u << true;
}

void TestTabModel::hoverSwitch()
{
    QFETCH(quint32, start);
    QFETCH(quint32, rest);
    QFETCH(bool, switches);
    RecordingModel m;
    for (const char* p : {"/a", "/b", "/c"})
        m.add(QString::fromLatin1(p));
    m.ActivateTab(0);
    m.now = start;
    // The first hover only starts timing on tab 2 and remembers that tab.
    m.DragSwitchOver(2);
    QCOMPARE(m.DragSwitchTab, 2);
    // quint32 addition wraps modulo 2^32, just as the tick count does.
    m.now = start + rest;
    m.DragSwitchOver(2);
    QCOMPARE(m.TabIndex(), switches ? 2 : 0);
    // After a switch the remembered tab is reset to -1; without a switch, tab 2 stays remembered
    // for the next hover.
    QCOMPARE(m.DragSwitchTab, switches ? -1 : 2);
    if (switches) {
        // Resting on the tab that is now current never activates it again.
        m.pathBoxRequests.clear();
        m.now += 10000;
        m.DragSwitchOver(2);
        m.DragSwitchOver(2);
        QVERIFY(m.pathBoxRequests.isEmpty());
    }
}

void TestTabModel::listAssignmentKeepsListsTogether()
{
    RecordingModel m;
    m.add(QStringLiteral("/a"));
    m.add(QStringLiteral("/b"));
    // A list whose length differs from the tab count is ignored, so the lists stay the same
    // length; a list of the right length replaces the old one.
    m.SetFullPaths({QStringLiteral("/only one")});
    QCOMPARE(m.FullPaths(), (QStringList{"/a", "/b"}));
    m.SetShortPaths({QStringLiteral("x"), QStringLiteral("y")});
    QCOMPARE(m.ShortPaths(), (QStringList{"x", "y"}));
}

VORLA_TEST_GUILESS_MAIN(TestTabModel)
#include "tst_tabmodel.moc"
