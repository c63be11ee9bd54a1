/*
 * Supplies toolbar button pictures by image number and attaches them to a window's buttons and its
 * path caption label. Numbers below 20 come from the Images table by number / 2, and an odd number
 * reuses the picture of the even number just below it; 20 is the table's last entry, while 21 and
 * 22 are answered by name. tinyImage wraps each picture below 20 in LitIconEngine, which lightens
 * the base pixmap on demand and keeps a few results. SetButtonImages looks each button's object
 * name up in ButtonImages and swaps its text for the picture, and CaptionLabel paints its picture
 * into a widened left margin.
 */
#include "chrome/buttonimages.h"

#include "chrome/appicon.h"

#include <QAbstractButton>
#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

namespace {
// Left gap of a caption label, used both before its picture and between picture and text: the left
// margin is 4 without a picture and 2 * 4 + 16 = 24 with one.
constexpr int CaptionMargin = 4;
constexpr int ImageSize = 16;
} // namespace

CaptionLabel::CaptionLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    // Plain text, so a caption's characters are never read as rich text; the margins are those of
    // a label without a picture until setImage gives one.
    setTextFormat(Qt::PlainText);
    setContentsMargins(CaptionMargin, 0, 2, 0);
}

void CaptionLabel::setImage(const QIcon& image)
{
    m_image = image;
    // The picture stands in the left margin, before the text.
    setContentsMargins(image.isNull() ? CaptionMargin : 2 * CaptionMargin + ImageSize, 0, 2, 0);
    // A new picture only changes margins and the painting, so a repaint is asked for here.
    update();
}

void CaptionLabel::paintEvent(QPaintEvent* event)
{
    // The base label draws the text inside the margins first; the picture is then painted into the
    // left margin, centred in height: a label 22 high puts it at y = 3.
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

// Lightens a copy: SourceAtop paints only where the pixmap already has coverage, so transparent
// pixels stay transparent and the outline is kept, while white at alpha 70 of 255 brightens the
// rest.
QPixmap litUp(const QPixmap& pixmap)
{
    QPixmap lit = pixmap;
    QPainter p(&lit);
    p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    p.fillRect(lit.rect(), QColor(255, 255, 255, 70));
    return lit;
}

// A picture with its lit-up form, each drawn at a size only when a button first shows
// it there: making them all at start-up would draw every picture at every size first.
class LitIconEngine : public QIconEngine {
public:
    /// litOnly: the lit-up form in every mode; else the picture, lit up when active.
    LitIconEngine(const QIcon& base, bool litOnly) : m_base(base), m_litOnly(litOnly) {}

    // The result is lit when the engine is lit-only or the mode is Active, and then the base is
    // taken from Normal mode. Other modes of a non-lit-only engine, such as Disabled, return the
    // base picture of that mode unchanged.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        const bool lit = m_litOnly || mode == QIcon::Active;
        const QIcon::Mode from = mode == QIcon::Active || m_litOnly ? QIcon::Normal : mode;
        const QPixmap base = m_base.pixmap(size, from, state);
        if (!lit || base.isNull())
            return base;
        // The base pixmap's cache key identifies that picture at that size and mode, so asking
        // again returns the same lit copy without painting it anew.
        const quint64 key = quint64(base.cacheKey());
        for (const auto& [cached, pixmap] : std::as_const(m_lit))
            if (cached == key)
                return pixmap;
        const QPixmap made = litUp(base);
        // Clearing every entry once eight are held bounds memory; later requests simply paint
        // again.
        if (m_lit.size() >= 8) // a few sizes and modes are ever shown
            m_lit.clear();
        m_lit.append({key, made});
        return made;
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        // The pixmap is asked for in device pixels: a 16×16 rect at ratio 2 asks for 32×32, which
        // is then marked ratio 2 so it fills the 16×16 logical rect at full detail. A painter
        // without a device uses ratio 1.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        QPixmap picture = pixmap(rect.size() * ratio, mode, state);
        picture.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect, picture);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        // Sizes and the null test are the base icon's, since lightening changes no size.
        return m_base.actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return m_base.availableSizes(mode, state);
    }
    // A clone copies the base and the flag only; its cache starts empty.
    QIconEngine* clone() const override { return new LitIconEngine(m_base, m_litOnly); }
    QString key() const override { return QStringLiteral("LitIconEngine"); }
    bool isNull() override { return m_base.isNull(); }

private:
    QIcon m_base;
    bool m_litOnly;
    QList<std::pair<quint64, QPixmap>> m_lit; // by the cache key of the picture lit up
};

// Numbers 21 and 22 are answered by name before the table; any other number is read from Images at
// number / 2, e.g. 16 gives index 8, "go-up", and 20 gives index 10, the last entry.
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
    // The theme is asked first; a null result takes the current style's standard picture.
    QIcon icon = QIcon::fromTheme(name);
    if (icon.isNull())
        icon = QApplication::style()->standardIcon(fallback);
    return icon;
}

QIcon tinyImage(int number)
{
    // Numbers outside 0 to 22 give a null icon.
    if (number < 0 || number >= ImageCount)
        return QIcon();
    // 20, 21 and 22 have no lit form and come back as the plain picture.
    if (number >= 20)
        return ownImage(number);
    // Clearing the low bit maps an odd number onto the even one below: 7 & ~1 = 6, so 6 and 7 both
    // draw "view-list-icons". A null picture is handed back unwrapped so the caller still sees
    // null.
    const QIcon icon = ownImage(number & ~1);
    if (icon.isNull())
        return icon;
    // An even number carries its lit-up form as the active mode; an odd one is that
    // lit-up form on its own.
    return QIcon(new LitIconEngine(icon, number % 2 == 1));
}

int imageOf(const QString& buttonName)
{
    // Linear search with an exact, case-sensitive match on the object name; a name not in the
    // table gives -1.
    for (const ButtonImage& entry : ButtonImages)
        if (buttonName == QLatin1String(entry.button))
            return entry.image;
    return -1;
}

void SetButtonImages(QWidget* window)
{
    // findChildren searches all descendants, not only direct children; a button whose name has no
    // entry keeps its text and icon.
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        const int image = imageOf(button->objectName());
        if (image < 0)
            continue;
        button->setText(QString());
        button->setIcon(tinyImage(image));
    }
    // The caption is found by object name; a window without one is left as it is.
    if (auto* caption = window->findChild<CaptionLabel*>(QStringLiteral("PathToolbarCaption")))
        caption->setImage(tinyImage(20));
}

} // namespace buttonimages
