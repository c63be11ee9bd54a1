/*
 * Both widgets paint their caption's glow before the base class paints, so the normal caption
 * lands on top of the halo. setGlow repaints only when the state really changes. The label starts
 * with the glow on, the radio button with it off.
 */
#include "customize/glowwidgets.h"

#include <QPainter>
#include <QStyleOptionButton>

namespace {

// The caption drawn several times in translucent yellow, shifted down and right,
// leaves a halo that the caption itself is then drawn over.
void paintGlow(QWidget* widget, const QRect& rect, int flags, const QString& text)
{
    QPainter painter(widget);
    painter.setFont(widget->font());
    QColor glow = QColor::fromRgb(GlowColor);
    glow.setAlpha(150);
    painter.setPen(glow);
    // Offsets run from -1 to 3 on each axis and are kept only when dx+dy is at least 1. So (-1,2)
    // and (3,3) are drawn while (0,0) and (-1,1) are not, and the halo leans down and right.
    for (int dx = -1; dx <= 3; ++dx)
        for (int dy = -1; dy <= 3; ++dy)
            if (dx + dy >= 1)
                painter.drawText(rect.translated(dx, dy), flags, text);
}

} // namespace

GlowRadioButton::GlowRadioButton(const QString& text, QWidget* parent) : QRadioButton(text, parent)
{}

void GlowRadioButton::setGlow(bool on)
{
    if (m_glow == on)
        return;
    m_glow = on;
    update();
}

void GlowRadioButton::paintEvent(QPaintEvent* event)
{
    if (m_glow) {
        QStyleOptionButton option;
        initStyleOption(&option);
        // The style's contents rectangle is the text area beside the indicator, so the halo lines
        // up with the caption QRadioButton draws.
        const QRect contents =
            style()->subElementRect(QStyle::SE_RadioButtonContents, &option, this);
        paintGlow(this, contents, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, text());
    }
    QRadioButton::paintEvent(event);
}

GlowLabel::GlowLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

void GlowLabel::setGlow(bool on)
{
    if (m_glow == on)
        return;
    m_glow = on;
    update();
}

void GlowLabel::paintEvent(QPaintEvent* event)
{
    if (m_glow) {
        // The margin is taken off inside contentsRect, the same area QLabel lays its text in.
        const QRect rect = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
        paintGlow(this, rect, int(alignment()), text());
    }
    QLabel::paintEvent(event);
}
