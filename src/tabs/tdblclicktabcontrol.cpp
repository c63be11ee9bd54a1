#include "tabs/tdblclicktabcontrol.h"

#include <QBoxLayout>

TDblClickTabControl::TDblClickTabControl(QWidget* parent)
    : QWidget(parent), m_bar(new QTabBar(this)), m_client(new QWidget(this)),
      m_layout(new QBoxLayout(QBoxLayout::TopToBottom, this))
{
    setObjectName(QStringLiteral("TabSet"));
    m_bar->setObjectName(QStringLiteral("TabSetBar"));
    m_client->setObjectName(QStringLiteral("TabSetClient"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_bar);
    m_layout->addWidget(m_client, 1);
}

void TDblClickTabControl::SetTabPosition(int position)
{
    static const QTabBar::Shape shapes[] = {QTabBar::RoundedNorth, QTabBar::RoundedSouth,
                                            QTabBar::RoundedWest, QTabBar::RoundedEast};
    static const QBoxLayout::Direction directions[] = {
        QBoxLayout::TopToBottom, QBoxLayout::BottomToTop, QBoxLayout::LeftToRight,
        QBoxLayout::RightToLeft};
    if (position < 0 || position > 3)
        return;
    m_position = position;
    m_bar->setShape(shapes[position]);
    m_layout->setDirection(directions[position]);
}
