#include "chrome/buttonimages.h"

#include "chrome/appicon.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPainter>
#include <QPixmap>

namespace {
constexpr int CaptionMargin = 4;
constexpr int ImageSize = 16;
} // namespace

CaptionLabel::CaptionLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setContentsMargins(CaptionMargin, 0, 2, 0);
}

void CaptionLabel::setImage(const QIcon& image)
{
    m_image = image;
    // The picture stands in the left margin, before the text.
    setContentsMargins(image.isNull() ? CaptionMargin : 2 * CaptionMargin + ImageSize, 0, 2, 0);
    update();
}

void CaptionLabel::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (m_image.isNull())
        return;
    QPainter p(this);
    m_image.paint(&p, QRect(CaptionMargin, (height() - ImageSize) / 2, ImageSize, ImageSize));
}

namespace buttonimages {

namespace {

struct Image {
    const char* themeName;
    QStyle::StandardPixmap fallback;
};

// The pictures of the even numbers (and 21), by number / 2.
constexpr Image Images[] = {
    {"go-next", QStyle::SP_ArrowForward},                   // 0
    {"go-previous", QStyle::SP_ArrowBack},                  // 2
    {"view-filter", QStyle::SP_DialogApplyButton},          // 4
    {"view-list-icons", QStyle::SP_FileDialogDetailedView}, // 6
    {"bookmark-new", QStyle::SP_DialogSaveButton},          // 8
    {"document-save", QStyle::SP_DialogSaveButton},         // 10
    {"edit-delete", QStyle::SP_TrashIcon},                  // 12
    {"edit-delete", QStyle::SP_TrashIcon},                  // 14
    {"go-up", QStyle::SP_ArrowUp},                          // 16
    {"tab-new", QStyle::SP_FileDialogNewFolder},            // 18
    {"folder", QStyle::SP_DirIcon},                         // 20
};

struct ButtonImage {
    const char* button;
    int image;
};

constexpr ButtonImage ButtonImages[] = {
    {"upDirBitBtn", 16},        {"goBackBitBtn", 2},        {"goForwardBitBtn", 0},
    {"spawnNewBitBtn", 18},     {"ViewBitBtn", 6},          {"SaveLayoutsBitBtn", 10},
    {"SaveFavoritesBitBtn", 8}, {"DeleteLayoutBitBtn", 14}, {"DeleteFavoriteBitBtn", 12},
    {"ApplyFilterBitBtn", 4},   {"DosPromptBitBtn", 21},
};

QPixmap litUp(const QPixmap& pixmap)
{
    QPixmap lit = pixmap;
    QPainter p(&lit);
    p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    p.fillRect(lit.rect(), QColor(255, 255, 255, 70));
    return lit;
}

// The icon with its lit-up form as the active mode, at the sizes toolbars use.
QIcon withHighlight(const QIcon& icon)
{
    QIcon both;
    for (int size : {16, 22, 24, 32}) {
        const QPixmap normal = icon.pixmap(size, size);
        if (normal.isNull())
            continue;
        both.addPixmap(normal, QIcon::Normal);
        both.addPixmap(litUp(normal), QIcon::Active);
        both.addPixmap(icon.pixmap(size, size, QIcon::Disabled), QIcon::Disabled);
    }
    return both.isNull() ? icon : both;
}

QIcon ownImage(int number)
{
    if (number == 21)
        return themeIcon(QStringLiteral("utilities-terminal"), QStyle::SP_ComputerIcon);
    if (number == 22)
        return appIcon();
    const Image& image = Images[number / 2];
    return themeIcon(QString::fromLatin1(image.themeName), image.fallback);
}

} // namespace

QIcon themeIcon(const QString& name, QStyle::StandardPixmap fallback)
{
    QIcon icon = QIcon::fromTheme(name);
    if (icon.isNull())
        icon = QApplication::style()->standardIcon(fallback);
    return icon;
}

QIcon tinyImage(int number)
{
    if (number < 0 || number >= ImageCount)
        return QIcon();
    if (number >= 20)
        return ownImage(number);
    const QIcon icon = ownImage(number & ~1);
    if (number % 2 == 0)
        return withHighlight(icon);
    // The lit-up image on its own.
    QIcon lit;
    for (int size : {16, 22, 24, 32})
        if (const QPixmap pixmap = icon.pixmap(size, size); !pixmap.isNull())
            lit.addPixmap(litUp(pixmap));
    return lit;
}

int imageOf(const QString& buttonName)
{
    for (const ButtonImage& entry : ButtonImages)
        if (buttonName == QLatin1String(entry.button))
            return entry.image;
    return -1;
}

void SetButtonImages(QWidget* window)
{
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        const int image = imageOf(button->objectName());
        if (image < 0)
            continue;
        button->setText(QString());
        button->setIcon(tinyImage(image));
    }
    if (auto* caption = window->findChild<CaptionLabel*>(QStringLiteral("PathToolbarCaption")))
        caption->setImage(tinyImage(20));
}

} // namespace buttonimages
