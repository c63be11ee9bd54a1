// The filter box and the status bar in the real executable: a filter typed with Enter,
// each pane's own filter on F1, an invalid mask told in a message box, Ctrl+Alt+F, the
// history back after a restart from filters.dat; the status texts of a folder, of a
// selection and of groups, a click on the path, and F10 starting a stand-in terminal
// that records the folder it runs in. What the program does is read from its trace log.

#include "e2eharness.h"

#include "support/testmain.h"
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using e2e::AppRun;
using e2e::TraceOn;
using e2e::WideSettings;

namespace {

// Sends the pane to a folder through the path box (F12).
void browse(AppRun& app, e2e::WindowId window, const QString& folder)
{
    app.sendKeys(window, QStringLiteral("F12"));
    app.typeText(window, folder);
    app.sendKeys(window, QStringLiteral("Return"));
}

QByteArray utf16le(const char* text)
{
    QByteArray out("\xFF\xFE", 2);
    for (const char* c = text; *c; ++c)
        out.append(*c).append('\0');
    return out;
}

} // namespace

class TestFilterStatusE2E : public QObject {
    Q_OBJECT
private slots:
    void filterBoxAndItsHistoryAcrossARestart();
    void statusBarPathAndTerminal();
};

void TestFilterStatusE2E::filterBoxAndItsHistoryAcrossARestart()
{
    QTemporaryDir folder;
    QDir dir(folder.path());
    for (const char* name : {"a.txt", "B.TXT", "notes.md"})
        QVERIFY(QFile(dir.filePath(QString::fromLatin1(name))).open(QIODevice::WriteOnly));
    QVERIFY(dir.mkdir(QStringLiteral("txtdir")));
    QVERIFY(dir.mkdir(QStringLiteral("other")));
    const QString listed = QStringLiteral("Browser1 listed [%1] %2 items").arg(folder.path());

    AppRun app;
    app.writeData(QStringLiteral("settings.xml"), WideSettings);
    app.start(TraceOn);
    e2e::WindowId window = app.waitForWindow();
    QVERIFY2(window, app.output().constData());
    qsizetype pos = 0;
    VERIFY_TRACE(pos, app, QStringLiteral("Filter1 [] mask [] box white"), pos);
    browse(app, window, folder.path());
    VERIFY_TRACE(pos, app, listed.arg(5), pos);

    // F11 puts the keyboard in the filter box; "txt" and Enter list the names holding
    // txt in any case, the folder among them; the box turns yellow; the history has it.
    app.sendKeys(window, QStringLiteral("F11"));
    app.typeText(window, QStringLiteral("txt"));
    app.sendKeys(window, QStringLiteral("Return"));
    VERIFY_TRACE(pos, app, QStringLiteral("Filter1 [txt] mask [*txt*] box yellow"), pos);
    VERIFY_TRACE(pos, app, QStringLiteral("Filter history [txt]"), pos);
    VERIFY_TRACE(pos, app, listed.arg(3), pos);

    // F1: pane 2's filter, empty and white; F1 again: pane 1's, yellow.
    app.sendKeys(window, QStringLiteral("F1"));
    VERIFY_TRACE(pos, app, QStringLiteral("Active pane 2"), pos);
    VERIFY_TRACE(pos, app, QStringLiteral("Filter2 [] mask [] box white"), pos);
    app.sendKeys(window, QStringLiteral("F1"));
    VERIFY_TRACE(pos, app, QStringLiteral("Filter1 [txt] mask [*txt*] box yellow"), pos);

    // "[abc": the message with the position where the mask stopped; the filter stays.
    app.sendKeys(window, QStringLiteral("F11"));
    app.typeText(window, QStringLiteral("[abc"));
    app.sendKeys(window, QStringLiteral("Return"));
    VERIFY_TRACE(pos, app, QStringLiteral("'*[abc*' is an invalid mask at (7)"), pos);
    const e2e::WindowId message = app.waitForWindow(QStringLiteral("vorlaFile 2"));
    QVERIFY2(message, "no message box");
    app.sendKeys(message, QStringLiteral("Return"));
    QTRY_VERIFY_WITH_TIMEOUT(!app.waitForWindow(QStringLiteral("vorlaFile 2"), 100), 5000);

    // Ctrl+Alt+F: no filter, everything listed, the box white.
    app.sendKeys(window, QStringLiteral("ctrl+alt+f"));
    VERIFY_TRACE(pos, app, QStringLiteral("Filter1 [] mask [] box white"), pos);
    VERIFY_TRACE(pos, app, listed.arg(5), pos);
    QVERIFY(!app.output().contains("Filter history [[abc]")); // not remembered

    app.requestClose(window);
    QVERIFY(closed(app));
    const QByteArray expected = utf16le("txt\r\n");
    QCOMPARE(app.readData(QStringLiteral("filters.dat")), expected);

    // After a restart the history is back from the file, and written again unchanged.
    const qsizetype second = app.output().size();
    app.start(TraceOn);
    window = app.waitForWindow();
    QVERIFY(window);
    VERIFY_TRACE(pos, app, QStringLiteral("Filter history [txt]"), second);
    app.requestClose(window);
    QVERIFY(closed(app));
    QCOMPARE(app.readData(QStringLiteral("filters.dat")), expected);
}

void TestFilterStatusE2E::statusBarPathAndTerminal()
{
    QTemporaryDir folder;
    QDir dir(folder.path());
    for (const char* name : {"a.txt", "b.txt"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(768, 'x'));
    }
    // The stand-in terminal writes the folder it was started in.
    QTemporaryDir tools;
    const QString record = tools.filePath(QStringLiteral("record"));
    const QString terminal = tools.filePath(QStringLiteral("terminal"));
    {
        QFile f(terminal);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\npwd -P > \"" + QFile::encodeName(record) + ".tmp\"\nmv \""
                + QFile::encodeName(record) + ".tmp\" \"" + QFile::encodeName(record) + "\"\n");
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    AppRun app;
    app.writeData(QStringLiteral("settings.xml"), WideSettings);
    app.start(TraceOn + QStringList{QStringLiteral("TERMINAL=") + terminal});
    const e2e::WindowId window = app.waitForWindow();
    QVERIFY2(window, app.output().constData());
    qsizetype pos = 0;
    VERIFY_TRACE(pos, app, QStringLiteral("] [我的电脑] ["), pos);
    browse(app, window, folder.path());
    const QString status = QStringLiteral("[%1] [%2]").arg(folder.path());
    VERIFY_TRACE(pos, app, status.arg(QStringLiteral("2 个对象 (1.50kb)")), pos);

    // A click on the empty space of pane 1 and Home select the first file.
    const QRect frame = app.geometry(window);
    app.click(window, QPoint(100, frame.height() * 3 / 4));
    app.sendKeys(window, QStringLiteral("Home"));
    VERIFY_TRACE(pos, app, status.arg(QStringLiteral("    选定 1 (768b) 共 2 个对象 (1.50kb)")),
                 pos);

    // Grouped by type from the pane menu: one group, told after the count.
    app.click(window, QPoint(100, frame.height() * 3 / 4), 3);
    VERIFY_TRACE(pos, app, QStringLiteral("Pane menu opened"), pos);
    for (const char* key : {"Down", "Down", "Down", "Right", "Down", "Down", "Down", "Return"})
        app.sendKeys(window, QString::fromLatin1(key));
    VERIFY_TRACE(pos, app, QStringLiteral("2 个对象 (1.50kb) 在 1 组] path label at"), pos);

    // A click on the path label puts the path on the clipboard.
    const QString output = QString::fromUtf8(app.output());
    const QRegularExpression at(QStringLiteral("path label at (\\d+),(\\d+) (\\d+)x(\\d+)"));
    QRegularExpressionMatch last;
    for (const QRegularExpressionMatch& m : at.globalMatch(output))
        last = m;
    QVERIFY(last.hasMatch());
    app.click(window, QPoint(last.captured(1).toInt() + 5,
                             last.captured(2).toInt() + last.captured(4).toInt() / 2));
    VERIFY_TRACE(pos, app, QStringLiteral("Path copied [%1]").arg(folder.path()), pos);
    QTRY_COMPARE(QGuiApplication::clipboard()->text(), folder.path());

    // F10 starts the terminal in the folder.
    app.sendKeys(window, QStringLiteral("F10"));
    VERIFY_TRACE(pos, app, QStringLiteral("Terminal started: %1").arg(terminal), pos);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 5000);
    QFile f(record);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QFile::encodeName(folder.path()) + '\n');

    app.requestClose(window);
    QVERIFY(closed(app));
}

VORLA_TEST_GUI_MAIN(TestFilterStatusE2E)
#include "tst_filterstatus.moc"
