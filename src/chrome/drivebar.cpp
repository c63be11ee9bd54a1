/*
 * Shows one tool button per DrivePlace that the source function gives, and turns clicks into
 * placeChosen or, with the middle button, placeChosenInNewTab. Reading is lazy: the first show or
 * the first call to places, buttonCount or button runs refresh, and later each
 * MountWatcher::changed does. refresh remakes the buttons only when the place list differs, and
 * applyCaptions then sets texts and sizes from the side flag, which setSideLayout changes without
 * remaking buttons.
 */
#include "chrome/drivebar.h"

#include "base/plaintext.h"
#include "base/trace.h"
#include "chrome/buttonimages.h"
#include "shell/mountwatcher.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QToolButton>

DriveBar::DriveBar(MountWatcher* mounts, QWidget* parent, Source source)
    : QWidget(parent), m_source(std::move(source))
{
    setObjectName(QStringLiteral("Drives"));
    m_layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(1);
    // Nothing is read here; with a null watcher the list changes only through explicit refresh
    // calls.
    if (mounts)
        connect(mounts, &MountWatcher::changed, this, &DriveBar::refresh);
}

void DriveBar::ensureRead() const
{
    // The const_cast lets const getters trigger the first read; refresh sets m_read, so this
    // happens once.
    if (!m_read)
        const_cast<DriveBar*>(this)->refresh();
}

void DriveBar::showEvent(QShowEvent* event)
{
    // Reading before the base show lets the buttons exist in the bar's first frame.
    ensureRead();
    QWidget::showEvent(event);
}

void DriveBar::refresh()
{
    m_read = true;
    QList<DrivePlace> places = m_source();
    // An unchanged list with buttons keeps the existing buttons; an empty list has no buttons and
    // so goes through rebuild each time.
    if (places == m_places && !m_buttons.isEmpty())
        return;
    m_places = std::move(places);
    rebuild();
}

void DriveBar::rebuild()
{
    // Deleting the old buttons also takes them out of the layout.
    qDeleteAll(m_buttons);
    m_buttons.clear();
    for (const DrivePlace& place : std::as_const(m_places)) {
        auto* button = new QToolButton(this);
        button->setObjectName(QStringLiteral("DriveButton"));
        button->setIcon(buttonimages::themeIcon(place.iconName));
        button->setIconSize(QSize(16, 16));
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setToolTip(plaintext::toolTip(place.caption));
        button->setAccessibleName(place.caption);
        // The folder is copied into the lambda, so a click reports this place even after m_places
        // is replaced.
        const ShellFolder folder = place.folder;
        connect(button, &QToolButton::clicked, this, [this, folder] { emit placeChosen(folder); });
        // The filter catches middle-button releases for placeChosenInNewTab.
        button->installEventFilter(this);
        m_layout->addWidget(button);
        // Made while the bar is being shown: in its first frame, not on the next turn.
        if (isVisible())
            button->show();
        m_buttons.append(button);
    }
    applyCaptions();
    QStringList names;
    for (const DrivePlace& place : std::as_const(m_places))
        names << place.caption;
    trace::message(QStringLiteral("Drive bar: %1").arg(names.join(QStringLiteral(" | "))));
    emit buttonsChanged();
}

void DriveBar::setSideLayout(bool side)
{
    m_side = side;
    m_layout->setDirection(side ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    applyCaptions();
}

void DriveBar::applyCaptions()
{
    // m_buttons[i] belongs to m_places[i]: rebuild makes both in the same order.
    for (int i = 0; i < m_buttons.size(); ++i) {
        QToolButton* button = m_buttons[i];
        const DrivePlace& place = m_places[i];
        button->setText(plaintext::withoutMnemonic(m_side ? place.caption : place.shortCaption));
        // A column of buttons of one width, their pictures lined up on the left.
        button->setSizePolicy(m_side ? QSizePolicy::Preferred : QSizePolicy::Fixed,
                              QSizePolicy::Fixed);
        button->setFixedHeight(22);
        if (m_side)
            button->setMinimumWidth(0);
    }
    // The layout is recomputed and the bar resized to fit the new captions and direction.
    m_layout->invalidate();
    adjustSize();
}

bool DriveBar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton) {
        // Objects that are not this bar's buttons give -1 and pass on unchanged.
        const qsizetype index = m_buttons.indexOf(static_cast<QToolButton*>(watched));
        // Only a release inside the button counts, so moving off it cancels as with a normal
        // click; returning true keeps the button from handling the release.
        if (index >= 0
            && static_cast<QWidget*>(watched)->rect().contains(
                static_cast<QMouseEvent*>(event)->position().toPoint())) {
            emit placeChosenInNewTab(m_places[index].folder);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
