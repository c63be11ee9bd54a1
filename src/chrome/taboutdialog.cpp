/*
 * Builds a fixed-size about dialog and fills its texts each time it is shown. The constructor
 * creates the layout once: a title box with three link labels, a clickable logo, a pair of credits
 * labels, a picture box and a disclaimer. showEvent calls FormShow, which takes the title from the
 * main window and writes the credits. The link labels and the logo, which is caught through
 * eventFilter, all end in openPage. openPage checks the address set at build time and hands it to
 * the desktop, showing a message box when it cannot.
 */
#include "chrome/taboutdialog.h"

#include "base/trace.h"
#include "base/wraptext.h"
#include "chrome/appicon.h"

#include <QDesktopServices>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QUrl>
#include <QVBoxLayout>

namespace AboutLinks {
// Each address is a string literal fixed at build time, so it can only change with a rebuild;
// openPage handles one that is empty or malformed.
QString homePage()
{
    return QStringLiteral(VORLAFILE_HOME_PAGE);
}
QString helpPage()
{
    return QStringLiteral(VORLAFILE_HELP_PAGE);
}
QString forumPage()
{
    return QStringLiteral(VORLAFILE_FORUM_PAGE);
}
} // namespace AboutLinks

namespace {

// Who the program owes: tested by its own automated tests, built on these libraries.
const QStringList Testers{QStringLiteral("自动测试"), QStringLiteral("(Qt Test、Xvfb)")};
// One name per line in the second credits column, shown in this order.
const QStringList Supporters{
    QStringLiteral("Qt 6 (Qt 项目)"),
    QStringLiteral("libcurl (curl 项目)"),
    QStringLiteral("OpenSSL"),
    QStringLiteral("GLib / GIO (GNOME)"),
    QStringLiteral("ICU (Unicode 联盟)"),
    QStringLiteral("Xlib (X.Org)"),
    QStringLiteral("Breeze 图标 (KDE)"),
};

const QString Disclaimer =
    QStringLiteral("本软件按“原样”提供，不附带任何担保；因使用本软件造成的损失，作者不承担责任。");

// A link label: bold, underlined, purple, with a hand cursor; the keyboard reaches it too.
QLabel* makeLink(const char* name, const QString& caption, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::RichText);
    // The href is only a placeholder that makes the text a link; the slots ignore the value that
    // linkActivated passes and take the real address from AboutLinks.
    label->setText(QStringLiteral("<a href=\"#\" style=\"color:#800080; font-weight:bold; "
                                  "text-decoration:underline\">%1</a>")
                       .arg(caption));
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // A strong focus policy lets Tab reach the link, so LinksAccessibleByKeyboard can then
    // activate it.
    label->setFocusPolicy(Qt::StrongFocus);
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

// Puts the heading, a blank line, and then one name per line; for example "A:" with {x, y} gives
// "A:\n\nx\ny".
QString creditList(const QString& heading, const QStringList& names)
{
    return heading + QStringLiteral("\n\n") + names.join(QLatin1Char('\n'));
}

} // namespace

// The main window becomes the dialog's Qt parent, which owns the dialog and every widget created
// here. The texts that depend on the main window are set in FormShow, not here.
TAboutDialog::TAboutDialog(QWidget* mainWindow) : QDialog(mainWindow), m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("AboutDialog"));
    setFixedSize(480, 310);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(4);

    auto* top = new QHBoxLayout;
    auto* titleBox = new QGroupBox(this);
    auto* titleLayout = new QVBoxLayout(titleBox);
    m_titleLabel = new QLabel(titleBox);
    m_titleLabel->setObjectName(QStringLiteral("TitleLabel"));
    m_titleLabel->setTextFormat(Qt::PlainText);
    QFont titleFont = m_titleLabel->font();
    titleFont.setBold(true);
    // The title is 1.3 times the label's normal point size, and the credits below use 0.85 times
    // the dialog's font.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    m_titleLabel->setFont(titleFont);
    titleLayout->addWidget(m_titleLabel);
    auto* links = new QHBoxLayout;
    QLabel* label1 = makeLink("Label1", QStringLiteral("官方网站"), titleBox);
    QLabel* label2 = makeLink("Label2", QStringLiteral("在线帮助"), titleBox);
    QLabel* label3 = makeLink("Label3", QStringLiteral("官方论坛"), titleBox);
    connect(label1, &QLabel::linkActivated, this, &TAboutDialog::Label1Click);
    connect(label2, &QLabel::linkActivated, this, &TAboutDialog::Label2Click);
    connect(label3, &QLabel::linkActivated, this, &TAboutDialog::Label3Click);
    links->addWidget(label1);
    links->addWidget(label2);
    links->addWidget(label3);
    links->addStretch();
    titleLayout->addLayout(links);
    top->addWidget(titleBox, 1);

    m_logo = new QLabel(this);
    m_logo->setObjectName(QStringLiteral("Logo"));
    m_logo->setPixmap(appIcon().pixmap(48, 48));
    m_logo->setCursor(Qt::PointingHandCursor);
    m_logo->setFrameShape(QFrame::StyledPanel);
    m_logo->setAlignment(Qt::AlignCenter);
    m_logo->setFixedSize(76, 76);
    // A QLabel has no click signal, so the dialog filters the logo's events to turn a release into
    // LogoClick.
    m_logo->installEventFilter(this);
    top->addWidget(m_logo);
    layout->addLayout(top);

    auto* middle = new QHBoxLayout;
    auto* credits = new QGroupBox(QStringLiteral("致谢"), this);
    auto* creditsLayout = new QHBoxLayout(credits);
    m_creditsLabel = new QLabel(credits);
    m_creditsLabel->setObjectName(QStringLiteral("CreditsLabel"));
    m_creditsLabel2 = new QLabel(credits);
    m_creditsLabel2->setObjectName(QStringLiteral("CreditsLabel2"));
    QFont creditsFont = font();
    creditsFont.setPointSizeF(creditsFont.pointSizeF() * 0.85);
    for (QLabel* label : {m_creditsLabel, m_creditsLabel2}) {
        label->setFont(creditsFont);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        creditsLayout->addWidget(label);
    }
    middle->addWidget(credits, 1);
    auto* pictureBox = new QGroupBox(QStringLiteral("双窗格"), this);
    auto* pictureLayout = new QVBoxLayout(pictureBox);
    auto* picture = new QLabel(pictureBox);
    picture->setPixmap(dualPanePicture(96, 72));
    picture->setAlignment(Qt::AlignCenter);
    pictureLayout->addWidget(picture);
    middle->addWidget(pictureBox);
    // The stretch factor 1 gives the middle row any spare height, while the title row and the
    // disclaimer keep their natural heights.
    layout->addLayout(middle, 1);

    auto* disclaimer = new QLabel(WrapText(Disclaimer, 120), this);
    disclaimer->setObjectName(QStringLiteral("Disclaimer"));
    disclaimer->setTextFormat(Qt::PlainText);
    disclaimer->setAlignment(Qt::AlignCenter);
    disclaimer->setWordWrap(true);
    layout->addWidget(disclaimer);
}

void TAboutDialog::showEvent(QShowEvent* event)
{
    // Run before the base class shows the dialog, so the texts are in place when it appears, and
    // refreshed on every show in case the main window's title has changed.
    FormShow();
    QDialog::showEvent(event);
}

void TAboutDialog::FormShow()
{
    setWindowTitle(QStringLiteral("关于"));
    // With no main window the title stays empty.
    m_titleLabel->setText(m_mainWindow ? m_mainWindow->windowTitle() : QString());
    m_creditsLabel->setText(creditList(QStringLiteral("测试用户:"), Testers));
    m_creditsLabel2->setText(creditList(QStringLiteral("大力支持:"), Supporters));
    trace::message(QStringLiteral("About box: %1").arg(m_titleLabel->text()));
}

// Only a left-button release on the logo is consumed; every other event, including right clicks
// and presses, goes on to QDialog's own handling.
bool TAboutDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_logo && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        LogoClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TAboutDialog::Label1Click()
{
    openPage(AboutLinks::homePage());
}

void TAboutDialog::Label2Click()
{
    openPage(AboutLinks::helpPage());
}

void TAboutDialog::Label3Click()
{
    openPage(AboutLinks::forumPage());
}

void TAboutDialog::LogoClick()
{
    openPage(AboutLinks::homePage());
}

// An empty address or one that StrictMode rejects shows an information box and opens nothing. When
// the desktop cannot open a valid address, a warning box names it.
void TAboutDialog::openPage(const QString& address)
{
    trace::message(QStringLiteral("Open page %1").arg(address));
    const QUrl url(address, QUrl::StrictMode);
    if (address.isEmpty() || !url.isValid()) {
        QMessageBox box(QMessageBox::Information, windowTitle(),
                        QStringLiteral("这个版本没有配置这个网页的地址。"), QMessageBox::Ok, this);
        box.exec();
        return;
    }
    if (!QDesktopServices::openUrl(url)) {
        QMessageBox box(QMessageBox::Warning, windowTitle(),
                        QStringLiteral("无法打开网页 %1：没有找到默认的浏览器。").arg(address),
                        QMessageBox::Ok, this);
        // Plain text format keeps the address from being read as markup in the warning box.
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }
}
