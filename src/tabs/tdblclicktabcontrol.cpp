#include "tabs/tdblclicktabcontrol.h"

#include "base/plaintext.h"
#include "base/trace.h"
#include "shell/fsname.h"

#include <QApplication>
#include <QBoxLayout>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>

namespace {

const QString TabDragFormat = QStringLiteral("application/x-vorlafile-tab");

// A tab as wide as a very long path would push every other tab off the strip.
constexpr int MaxTabLength = 280;

} // namespace

// The Qt tab bar with the pointer, click and drag handling of the tab control.
class TabStrip : public QTabBar {
public:
    explicit TabStrip(TDblClickTabControl* control) : QTabBar(control), m_control(control) {}

protected:
    QSize tabSizeHint(int index) const override
    {
        QSize size = QTabBar::tabSizeHint(index);
        const bool vertical = shape() == QTabBar::RoundedWest || shape() == QTabBar::RoundedEast;
        if (vertical)
            size.setHeight(qMin(size.height(), MaxTabLength));
        else
            size.setWidth(qMin(size.width(), MaxTabLength));
        return size;
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        const QPoint point = event->position().toPoint();
        emit m_control->MouseDown(event->button(), point);
        if (event->button() == Qt::LeftButton && m_control->DragAutomatic()) {
            // Reorder mode: the press starts a drag of the tab, it does not select it.
            m_pressPoint = point;
            m_dragArmed = true;
            event->accept();
            return;
        }
        QTabBar::mousePressEvent(event);
        // The strip handles every button (right: the pop-up's target, middle: close),
        // so the press is not passed on to the frames around it.
        event->accept();
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (m_dragArmed) {
            if ((event->position().toPoint() - m_pressPoint).manhattanLength()
                >= QApplication::startDragDistance()) {
                m_dragArmed = false;
                m_control->beginTabDrag(m_pressPoint);
            }
            return;
        }
        QTabBar::mouseMoveEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        const bool armed = m_dragArmed;
        m_dragArmed = false;
        if (!armed)
            QTabBar::mouseReleaseEvent(event);
        const QPoint point = event->position().toPoint();
        emit m_control->MouseUp(event->button(), point);
        if (event->button() == Qt::LeftButton && rect().contains(point))
            m_control->Click();
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        QTabBar::mouseDoubleClickEvent(event);
        if (event->button() == Qt::LeftButton)
            m_control->DblClick();
    }

    void contextMenuEvent(QContextMenuEvent* event) override
    {
        if (QMenu* menu = m_control->PopupMenu())
            menu->popup(event->globalPos());
        event->accept();
    }

    void dragEnterEvent(QDragEnterEvent* event) override
    {
        const QMimeData* data = event->mimeData();
        if (m_control->IsOwnTabDrag(data)) {
            event->acceptProposedAction();
        } else if (data && data->hasUrls()) {
            // Taken so that moves keep coming; the moves themselves refuse the drop.
            event->accept();
        } else {
            event->ignore();
        }
    }

    void dragMoveEvent(QDragMoveEvent* event) override
    {
        const QPoint point = event->position().toPoint();
        const QMimeData* data = event->mimeData();
        if (m_control->IsOwnTabDrag(data)) {
            bool accept = false;
            emit m_control->TabDragOver(point, true, &accept);
            if (accept)
                event->acceptProposedAction();
            else
                event->ignore();
            return;
        }
        if (data && data->hasUrls())
            m_control->fileDragOver(point);
        // Files are never dropped here: a refused drop leaves the source's files as
        // they are, where an accepted move would let the source delete them.
        event->ignore();
    }

    void dragLeaveEvent(QDragLeaveEvent* event) override
    {
        m_control->fileDragEnded();
        event->accept();
    }

    void dropEvent(QDropEvent* event) override
    {
        m_control->fileDragEnded();
        if (!m_control->IsOwnTabDrag(event->mimeData())) {
            event->ignore();
            return;
        }
        emit m_control->TabDragDropped(event->position().toPoint());
        event->acceptProposedAction();
    }

private:
    TDblClickTabControl* m_control;
    QPoint m_pressPoint;
    bool m_dragArmed = false;
};

TDblClickTabControl::TDblClickTabControl(QWidget* parent)
    : QWidget(parent), m_bar(new TabStrip(this)), m_client(new QWidget(this)),
      m_layout(new QBoxLayout(QBoxLayout::TopToBottom, this)), m_fileDragRepeat(new QTimer(this))
{
    setObjectName(QStringLiteral("TabSet"));
    m_bar->setObjectName(QStringLiteral("TabSetBar"));
    m_client->setObjectName(QStringLiteral("TabSetClient"));
    m_bar->setFocusPolicy(Qt::NoFocus);
    m_bar->setUsesScrollButtons(true);
    m_bar->setElideMode(Qt::ElideMiddle);
    m_bar->setExpanding(false);
    m_bar->setAcceptDrops(true);
    m_bar->setMouseTracking(true); // hover feedback on the tabs
    QFont f = m_bar->font();
    f.setPointSize(8);
    m_bar->setFont(f);

    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_bar);
    m_layout->addWidget(m_client, 1);

    connect(m_bar, &QTabBar::currentChanged, this, [this](int index) {
        if (!m_syncing)
            userSelected(index);
    });

    // A drag that rests sends no more moves; the repeat stands in for them.
    m_fileDragRepeat->setInterval(DragRepeatInterval);
    connect(m_fileDragRepeat, &QTimer::timeout, this,
            [this] { emit FileDragOver(m_fileDragPoint); });
}

TDblClickTabControl::~TDblClickTabControl()
{
    // The strip and the handlers' owner go with the base class, after this object's
    // own members; nothing they do then may reach back here.
    m_bar->disconnect(this);
    m_fileDragRepeat->stop();
}

QTabBar* TDblClickTabControl::tabBar() const
{
    return m_bar;
}

void TDblClickTabControl::SetTabPosition(TabSide side)
{
    static const QTabBar::Shape shapes[] = {QTabBar::RoundedNorth, QTabBar::RoundedSouth,
                                            QTabBar::RoundedWest, QTabBar::RoundedEast};
    static const QBoxLayout::Direction directions[] = {
        QBoxLayout::TopToBottom, QBoxLayout::BottomToTop, QBoxLayout::LeftToRight,
        QBoxLayout::RightToLeft};
    if (!tabSideFromNumber(int(side)))
        return;
    m_position = side;
    m_bar->setShape(shapes[int(side)]);
    m_layout->setDirection(directions[int(side)]);
}

int TDblClickTabControl::HitTest(const QPoint& point) const
{
    return m_bar->tabAt(point);
}

bool TDblClickTabControl::CloseTabAt(int x, int y)
{
    return CloseTabIndex(HitTest(QPoint(x, y)));
}

void TDblClickTabControl::SetTabClicked(int x, int y)
{
    TabClicked = HitTest(QPoint(x, y));
}

QByteArray TDblClickTabControl::tabDragToken() const
{
    // Names this bar in this process: a tab dragged from another window or another
    // copy of the program is not one of ours.
    return QByteArray::number(QCoreApplication::applicationPid()) + ':'
           + QByteArray::number(quintptr(this));
}

QMimeData* TDblClickTabControl::TabDragData() const
{
    auto* data = new QMimeData;
    data->setData(TabDragFormat, tabDragToken());
    return data;
}

bool TDblClickTabControl::IsOwnTabDrag(const QMimeData* data) const
{
    return data && data->hasFormat(TabDragFormat) && data->data(TabDragFormat) == tabDragToken();
}

void TDblClickTabControl::Click()
{
    emit Clicked();
}

void TDblClickTabControl::DblClick()
{
    emit DblClicked();
}

void TDblClickTabControl::Change()
{
    emit Changed();
}

void TDblClickTabControl::userSelected(int index)
{
    if (index == TabIndex())
        return;
    emit Changing();
    SetTabIndex(index);
    Change();
}

void TDblClickTabControl::beginTabDrag(const QPoint& pressPoint)
{
    bool allowed = false;
    emit TabDragStarting(pressPoint, &allowed);
    if (!allowed)
        return;
    auto* drag = new QDrag(m_bar);
    drag->setMimeData(TabDragData());
    drag->exec(Qt::MoveAction);
}

void TDblClickTabControl::fileDragOver(const QPoint& point)
{
    m_fileDragPoint = point;
    if (!m_fileDragRepeat->isActive())
        m_fileDragRepeat->start();
    emit FileDragOver(point);
}

void TDblClickTabControl::fileDragEnded()
{
    m_fileDragRepeat->stop();
    ResetDragSwitch();
}

// ---- the strip follows the model ------------------------------------------

void TDblClickTabControl::showCaption(int index)
{
    // Folder names are plain text: "R&D" takes no Alt key, "<h1>" makes no heading.
    m_bar->setTabText(index, plaintext::withoutMnemonic(fsname::display(Tabs().at(index))));
    m_bar->setTabToolTip(index, plaintext::toolTip(fsname::display(FullPaths().at(index))));
}

void TDblClickTabControl::traceStateLater()
{
    // One line per turn of the event loop, with what the strip shows once the
    // operations of that turn are done.
    if (m_stateTracePending || !lcTrace().isInfoEnabled())
        return;
    m_stateTracePending = true;
    QTimer::singleShot(0, this, [this] {
        m_stateTracePending = false;
        QString line = QStringLiteral("TabSet state: current %1").arg(m_bar->currentIndex());
        for (int i = 0; i < m_bar->count(); ++i)
            line += QStringLiteral(" [%1]").arg(fsname::display(Tabs().value(i)));
        trace::message(line);
    });
}

void TDblClickTabControl::syncCurrent()
{
    traceStateLater();
    // The strip always shows some tab while it has any; the model may briefly have
    // none current, between closing the current tab and activating another.
    if (TabIndex() < 0 || m_bar->currentIndex() == TabIndex())
        return;
    ++m_syncing;
    m_bar->setCurrentIndex(TabIndex());
    --m_syncing;
}

void TDblClickTabControl::tabInserted(int index)
{
    ++m_syncing;
    m_bar->insertTab(index, QString());
    showCaption(index);
    --m_syncing;
    syncCurrent();
}

void TDblClickTabControl::tabRemoved(int index)
{
    ++m_syncing;
    m_bar->removeTab(index);
    --m_syncing;
    syncCurrent();
}

void TDblClickTabControl::tabMoved(int from, int to)
{
    ++m_syncing;
    m_bar->moveTab(from, to);
    --m_syncing;
    syncCurrent();
}

void TDblClickTabControl::entryChanged(int index)
{
    showCaption(index);
    traceStateLater();
}

void TDblClickTabControl::tabsCleared()
{
    ++m_syncing;
    while (m_bar->count() > 0)
        m_bar->removeTab(m_bar->count() - 1);
    --m_syncing;
    traceStateLater();
}

void TDblClickTabControl::currentChanged()
{
    syncCurrent();
}

void TDblClickTabControl::pointPathBox(const QString& fullPath)
{
    emit PathRequested(fullPath);
}

void TDblClickTabControl::previousFolderLeft(const QString& fullPath)
{
    emit PreviousFolderLeft(fullPath);
}
