// Files on the clipboard: a selection goes into text/uri-list, x-special/gnome-copied-
// files, application/x-kde-cutselection and plain text, comes back from each, and what
// other file managers put there is read as the files and the cut or copy they meant.

#include "shell/fileclipboard.h"

#include "support/testmain.h"
#include <QMimeData>
#include <QtTest>

using Formats = QMap<QString, QByteArray>;

class TestFileClipboard : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void eachFormatAlone_data();
    void eachFormatAlone();
    void writtenForms();
    void otherFileManagers_data();
    void otherFileManagers();
};

void TestFileClipboard::roundTrip_data()
{
    QTest::addColumn<QList<QByteArray>>("paths");
    QTest::addColumn<bool>("cut");
    // Paths are held as bytes so names that are not UTF-8 pass through unchanged. These cover a
    // space, a percent sign, a hash and a question mark, which must be escaped in a URI, as well
    // as non-ASCII text, lone high bytes, a newline inside a name, and the root folder on its own.
    const QList<QByteArray> odd = {"/home/u/a b.txt",
                                   "/home/u/100% #1?.txt",
                                   "/home/u/报告.txt",
                                   "/home/u/caf\xe9",
                                   "/home/u/\xff\xfe/x",
                                   "/line\nbreak",
                                   "/"};
    QTest::newRow("one file, copied") << QList<QByteArray>{"/home/u/a.txt"} << false;
    QTest::newRow("one file, cut") << QList<QByteArray>{"/home/u/a.txt"} << true;
    QTest::newRow("odd names, copied") << odd << false;
    QTest::newRow("odd names, cut") << odd << true;
}

void TestFileClipboard::roundTrip()
{
    QFETCH(QList<QByteArray>, paths);
    QFETCH(bool, cut);
    // The unique_ptr takes ownership of the returned QMimeData. The selection is built from the
    // row's paths and cut flag.
    std::unique_ptr<QMimeData> data(fileclipboard::toMimeData({paths, cut}));

    // The result converts to false when the data holds no files, so it is checked before its
    // members are read.
    const auto back = fileclipboard::fromMimeData(data.get());

    QVERIFY(back);
    QCOMPARE(back->paths, paths);
    QCOMPARE(back->cut, cut);
    // On data written by toMimeData, hasFiles must agree with what fromMimeData found.
    QVERIFY(fileclipboard::hasFiles(data.get()));
}

void TestFileClipboard::eachFormatAlone_data()
{
    QTest::addColumn<QStringList>("kept"); // the formats left in the data
    QTest::addColumn<bool>("cut");
    QTest::addColumn<bool>("cutSurvives"); // whether the kept formats can say "cut"
    for (bool cut : {false, true}) {
        const char* verb = cut ? "cut" : "copied";
        // The uri list has no field for cut, so on its own it reads back as copied, even for a cut
        // selection. The cut mark, or the verb line at the head of the copied-files list, is what
        // carries it.
        QTest::addRow("uri list, %s", verb) << QStringList{"text/uri-list"} << cut << false;
        QTest::addRow("uri list and kde cut mark, %s", verb)
            << QStringList{"text/uri-list", "application/x-kde-cutselection"} << cut << true;
        QTest::addRow("gnome list, %s", verb)
            << QStringList{"x-special/gnome-copied-files"} << cut << true;
    }
}

void TestFileClipboard::eachFormatAlone()
{
    QFETCH(QStringList, kept);
    QFETCH(bool, cut);
    QFETCH(bool, cutSurvives);
    // Both paths hold bytes beyond ASCII, and the first holds a byte that is not UTF-8. This means
    // every format kept on its own must carry the raw bytes, not just text.
    const QList<QByteArray> paths = {"/home/u/caf\xe9 1.txt", "/home/u/文件夹"};
    std::unique_ptr<QMimeData> full(fileclipboard::toMimeData({paths, cut}));
    // This is a fresh QMimeData holding only the kept formats, copied byte for byte from the full
    // data. fromMimeData therefore cannot fall back on a format that was left out.
    QMimeData data;
    for (const QString& format : kept)
        data.setData(format, full->data(format));

    const auto back = fileclipboard::fromMimeData(&data);

    QVERIFY(back);
    QCOMPARE(back->paths, paths);
    QCOMPARE(back->cut, cut && cutSurvives);
}

void TestFileClipboard::writtenForms()
{
    // One cut selection of two paths: the first has a space and a non-ASCII letter, the second
    // ends in a byte that is not UTF-8.
    std::unique_ptr<QMimeData> data(fileclipboard::toMimeData({{"/a b/ü", "/x\xff"}, true}));

    QCOMPARE(data->data("text/uri-list"), QByteArray("file:///a%20b/%C3%BC\r\nfile:///x%FF\r\n"));
    // In this format the verb comes first, then the URIs, joined by bare LF with no line end after
    // the last.
    QCOMPARE(data->data("x-special/gnome-copied-files"),
             QByteArray("cut\nfile:///a%20b/%C3%BC\nfile:///x%FF"));
    QCOMPARE(data->data("application/x-kde-cutselection"), QByteArray("1"));
    // Plain text holds the raw paths, unescaped and joined by LF, with no final line end.
    QCOMPARE(data->data("text/plain"), QByteArray("/a b/ü\n/x\xff"));
}

void TestFileClipboard::otherFileManagers_data()
{
    QTest::addColumn<Formats>("formats");
    QTest::addColumn<QList<QByteArray>>("paths"); // empty: holds no files
    QTest::addColumn<bool>("cut");

    const QList<QByteArray> two = {"/home/u/a b.txt", "/home/u/报告"};
    // This is a CRLF uri list of the same two paths as two, with non-ASCII bytes percent-escaped.
    const QByteArray uris = "file:///home/u/a%20b.txt\r\nfile:///home/u/%E6%8A%A5%E5%91%8A\r\n";
    // When the copied-files list and the uri list are both present, the cut comes from the list's
    // verb line, since the uri list cannot say it.
    QTest::newRow("gnome files, cut")
        << Formats{{"x-special/gnome-copied-files",
                    "cut\nfile:///home/u/a%20b.txt\nfile:///home/u/%E6%8A%A5%E5%91%8A"},
                   {"text/uri-list", uris}}
        << two << true;
    QTest::newRow("gnome files, copied, trailing line end")
        << Formats{{"x-special/gnome-copied-files",
                    "copy\nfile:///home/u/a%20b.txt\nfile:///home/u/%E6%8A%A5%E5%91%8A\n"}}
        << two << false;
    // Here only text/plain;charset=utf-8 is present. A first line naming the clipboard kind marks
    // the text as a file list, followed by the verb and then the URIs.
    QTest::newRow("newer gnome files, text only, cut")
        << Formats{{"text/plain;charset=utf-8", "x-special/nautilus-clipboard\ncut\nfile:///home/u/"
                                                "a%20b.txt\nfile:///home/u/%E6%8A%A5%E5%91%8A\n"}}
        << two << true;
    QTest::newRow("dolphin, cut") << Formats{{"text/uri-list", uris},
                                             {"application/x-kde4-urilist", uris},
                                             {"application/x-kde-cutselection", "1"}}
                                  << two << true;
    QTest::newRow("dolphin, copied")
        << Formats{{"text/uri-list", uris}, {"application/x-kde4-urilist", uris}} << two << false;
    QTest::newRow("kde list alone")
        << Formats{{"application/x-kde4-urilist", uris}} << two << false;
    // The line ends are mixed: a CR comes before the first LF. The reader must drop it, or the
    // first path would end in a CR.
    QTest::newRow("thunar, copied")
        << Formats{{"x-special/gnome-copied-files",
                    "copy\nfile:///home/u/a%20b.txt\r\nfile:///home/u/%E6%8A%A5%E5%91%8A"}}
        << two << false;
    QTest::newRow("localhost and comments")
        << Formats{{"text/uri-list", "# "
                                     "dragged\r\nfile://localhost/home/u/a%20b.txt\r\nfile:/home/u/"
                                     "%E6%8A%A5%E5%91%8A"}}
        << two << false;
    // Non-file schemes are dropped, and the local entry among them is still kept.
    QTest::newRow("remote and local mixed")
        << Formats{{"text/uri-list",
                    "sftp://host/x\r\nfile:///home/u/a%20b.txt\r\nhttps://example.com/\r\n"}}
        << QList<QByteArray>{"/home/u/a b.txt"} << false;
    // A file URI whose host is neither empty nor localhost is not a local path. With nothing local
    // left, the data holds no files.
    QTest::newRow("remote only") << Formats{{"text/uri-list",
                                             "sftp://host/x\r\nfile://otherhost/y\r\n"}}
                                 << QList<QByteArray>() << false;
    QTest::newRow("plain text") << Formats{{"text/plain", "hello"}} << QList<QByteArray>() << false;
    // A path written as plain text, without the clipboard marker line, is not taken as a file.
    QTest::newRow("a path as text")
        << Formats{{"text/plain", "/home/u/a.txt"}} << QList<QByteArray>() << false;
    QTest::newRow("an image") << Formats{{"image/png", QByteArray("\x89PNG\r\n", 6)}}
                              << QList<QByteArray>() << false;
    // A verb other than cut or copy rejects the whole list, even though a file URI follows it.
    QTest::newRow("gnome list with a wrong verb")
        << Formats{{"x-special/gnome-copied-files", "move\nfile:///a"}} << QList<QByteArray>()
        << false;
}

void TestFileClipboard::otherFileManagers()
{
    QFETCH(Formats, formats);
    QFETCH(QList<QByteArray>, paths);
    QFETCH(bool, cut);
    QMimeData data;
    // QMap iterates in key order, so the formats are set sorted by name rather than in the order
    // the row lists them.
    for (auto it = formats.cbegin(); it != formats.cend(); ++it)
        data.setData(it.key(), it.value());

    const auto selection = fileclipboard::fromMimeData(&data);

    // hasFiles is checked on every row, including those with no files, and must match whether
    // fromMimeData found any.
    QCOMPARE(fileclipboard::hasFiles(&data), !paths.isEmpty());
    if (paths.isEmpty()) {
        QVERIFY(!selection);
        return;
    }
    QVERIFY(selection);
    QCOMPARE(selection->paths, paths);
    QCOMPARE(selection->cut, cut);
}

VORLA_TEST_GUILESS_MAIN(TestFileClipboard)
#include "tst_fileclipboard.moc"
