// The about box: caption, size and place, the title taken from the main window when it
// opens, the credits, and the page each link and the logo open.

#include "chrome/taboutdialog.h"

#include "support/testmain.h"
#include <QDesktopServices>
#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QtTest>

// Registers itself as the desktop's handler for http and https in init, so a clicked link lands in
// m_opened through openUrl instead of opening a browser.
class TestAboutDialog : public QObject {
    Q_OBJECT
public slots:
    // Stands in for the desktop's browser.
    void openUrl(const QUrl& url) { m_opened << url.toString(); }

private slots:
    void init();
    void cleanup();
    void showsCaptionTitleAndCredits();
    void linksOpenTheirPages_data();
    void linksOpenTheirPages();

private:
    // A fresh main window for each test function; the dialog is made as its child, and its caption
    // and centre are what the dialog is checked against.
    std::unique_ptr<QMainWindow> m_window;
    // URLs handed to openUrl, in the order they came; init empties it, so each data row starts
    // with none.
    QStringList m_opened;
};

// Runs before every test function and every data row, so each row gets its own window and
// handlers.
void TestAboutDialog::init()
{
    m_opened.clear();
    m_window = std::make_unique<QMainWindow>();
    // A known caption and geometry give the centring and title checks a fixed reference; the
    // window is shown so its geometry is real.
    m_window->setWindowTitle(QStringLiteral("vorlaFile 2.0"));
    m_window->setGeometry(100, 100, 900, 700);
    m_window->show();
    // The handler is named by its slot's text, so openUrl must stay a public slot for
    // QDesktopServices to find it.
    for (const char* scheme : {"http", "https"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "openUrl");
}

void TestAboutDialog::cleanup()
{
    // Undoes init: the handlers go before the window they were set up alongside.
    for (const char* scheme : {"http", "https"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    m_window.reset();
}

void TestAboutDialog::showsCaptionTitleAndCredits()
{
    // The dialog is made before the caption changes, so a title read at construction would fail
    // the later comparison.
    TAboutDialog dialog(m_window.get());
    // The title is the main window's caption when the box opens, not when it was made.
    m_window->setWindowTitle(QStringLiteral("vorlaFile 2.0 <b>&"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("关于"));
    QCOMPARE(dialog.size(), QSize(480, 310));
    // The centres must match within 2 pixels across and 40 pixels down.
    QVERIFY(qAbs(dialog.geometry().center().x() - m_window->geometry().center().x()) <= 2);
    QVERIFY(qAbs(dialog.geometry().center().y() - m_window->geometry().center().y()) <= 40);

    auto* title = dialog.findChild<QLabel*>(QStringLiteral("TitleLabel"));
    QCOMPARE(title->text(), QStringLiteral("vorlaFile 2.0 <b>&"));
    QCOMPARE(title->textFormat(), Qt::PlainText);
    const QString credits = dialog.findChild<QLabel*>(QStringLiteral("CreditsLabel"))->text();
    QVERIFY2(credits.startsWith(QStringLiteral("测试用户:\n\n")), qPrintable(credits));
    const QString credits2 = dialog.findChild<QLabel*>(QStringLiteral("CreditsLabel2"))->text();
    QVERIFY2(credits2.startsWith(QStringLiteral("大力支持:\n\nQt 6")), qPrintable(credits2));
    QVERIFY(!dialog.findChild<QLabel*>(QStringLiteral("Disclaimer"))->text().isEmpty());

    // Each of the three link labels carries bold, underlined purple (#800080) rich text and a
    // pointing-hand cursor.
    for (const char* name : {"Label1", "Label2", "Label3"}) {
        auto* link = dialog.findChild<QLabel*>(QString::fromLatin1(name));
        QVERIFY(link->text().contains(QStringLiteral("font-weight:bold")));
        QVERIFY(link->text().contains(QStringLiteral("text-decoration:underline")));
        QVERIFY(link->text().contains(QStringLiteral("#800080")));
        QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
    }
}

// Three text links and the logo; the logo row has no caption, so the caption check is skipped for
// it, and it opens the same page as the first link.
void TestAboutDialog::linksOpenTheirPages_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("page");
    QTest::newRow("home") << "Label1"
                          << "官方网站" << AboutLinks::homePage();
    QTest::newRow("help") << "Label2"
                          << "在线帮助" << AboutLinks::helpPage();
    QTest::newRow("forum") << "Label3"
                           << "官方论坛" << AboutLinks::forumPage();
    QTest::newRow("logo") << "Logo" << QString() << AboutLinks::homePage();
}

void TestAboutDialog::linksOpenTheirPages()
{
    QFETCH(QString, label);
    QFETCH(QString, caption);
    QFETCH(QString, page);
    // A build whose AboutLinks give empty pages skips the row rather than expecting an empty URL.
    if (page.isEmpty())
        QSKIP("This build names no pages");

    TAboutDialog dialog(m_window.get());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* widget = dialog.findChild<QLabel*>(label);
    QVERIFY(widget);
    if (!caption.isEmpty())
        QVERIFY(widget->text().contains(caption));
    // A click on the link's text (the label is as wide as its text's start).
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(8, widget->height() / 2));
    // Exactly one URL, the row's page, must arrive; QTRY waits in case it is handed over after the
    // click returns.
    QTRY_COMPARE(m_opened, QStringList{page});
}

VORLA_TEST_WIDGETS_MAIN(TestAboutDialog)
#include "tst_aboutdialog.moc"
