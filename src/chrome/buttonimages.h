#pragma once
// The pictures of the toolbar buttons. The window's image list has 23 images: a
// button's own image has an even number, the one after it is the same picture lit up,
// shown while the pointer is over the button; 20 is the path toolbar's label, 21 the
// terminal button's, 22 the tray's. Pictures come from the desktop's icon theme; where
// the theme has none, Qt's own built-in picture of the same meaning stands in.

#include <QIcon>
#include <QLabel>
#include <QString>
#include <QStyle>

/// A label item of a toolbar: a plain-text caption with an optional picture in front.
class CaptionLabel : public QLabel {
    Q_OBJECT
public:
    CaptionLabel(const QString& text, QWidget* parent);
    void setImage(const QIcon& image);
    const QIcon& image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon m_image;
};

namespace buttonimages {

inline constexpr int ImageCount = 23;

/// The theme's icon of that name, else the style's built-in picture.
QIcon themeIcon(const QString& name, QStyle::StandardPixmap fallback = QStyle::SP_FileIcon);

/// Image number (0 to 22) of the image list. The icon of an even number carries the
/// next, lit-up image as its active form, which a raised tool button shows under the
/// pointer.
QIcon tinyImage(int number);

/// The image number of a button of the window by its name (-1 for none):
/// upDirBitBtn 16, goBackBitBtn 2, goForwardBitBtn 0, spawnNewBitBtn 18, ViewBitBtn 6,
/// SaveLayoutsBitBtn 10, SaveFavoritesBitBtn 8, DeleteLayoutBitBtn 14,
/// DeleteFavoriteBitBtn 12, ApplyFilterBitBtn 4, DosPromptBitBtn 21.
int imageOf(const QString& buttonName);

/// Every button of the table found under window gets its image and loses its caption;
/// the label item PathToolbarCaption gets image 20.
void SetButtonImages(QWidget* window);

} // namespace buttonimages
