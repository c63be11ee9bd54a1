#include "panes/browserpane.h"

#include <QApplication>
#include <QPalette>

QColor colorFromNumber(int bbggrr)
{
    return QColor(bbggrr & 0xFF, (bbggrr >> 8) & 0xFF, (bbggrr >> 16) & 0xFF);
}

BrowserPane::BrowserPane(int tag, QWidget* parent) : QFrame(parent), m_tag(tag)
{
    setObjectName(QStringLiteral("Browser%1").arg(tag));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    QFont f = font();
    f.setPointSize(8);
    setFont(f);
    // Design colours until the first focus switch: pane 1 the window colour, pane 2 a grey.
    if (tag == 1)
        setWindowColor();
    else
        setColorNumber(15790320);
}

int BrowserPane::fontSize() const
{
    return font().pointSize();
}

void BrowserPane::setFontSize(int points)
{
    if (points <= 0)
        return;
    QFont f = font();
    f.setPointSize(points);
    setFont(f);
}

void BrowserPane::setColorNumber(int bbggrr)
{
    setBackground(colorFromNumber(bbggrr));
}

void BrowserPane::setWindowColor()
{
    setBackground(QApplication::palette().color(QPalette::Base));
}

QColor BrowserPane::backgroundColor() const
{
    return palette().color(QPalette::Window);
}

void BrowserPane::setBackground(const QColor& colour)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, colour);
    p.setColor(QPalette::Base, colour);
    setPalette(p);
}
