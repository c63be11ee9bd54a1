#include "filter/filterbox.h"

#include "stores/colornumber.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

namespace {

bool isEnter(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

} // namespace

FilterBox::FilterBox(QWidget* parent) : QComboBox(parent)
{
    setObjectName(QStringLiteral("FilterBox"));
    setProperty("Tag", 100);
    setEditable(true);
    // The history adds items itself, in their sorted place; the box never completes.
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    setDuplicatesEnabled(true);
    setFocusPolicy(Qt::ClickFocus); // no tab stop
    // The edit field's own menu would hide the box's.
    lineEdit()->setContextMenuPolicy(Qt::NoContextMenu);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (m_popup)
            m_popup->popup(mapToGlobal(pos));
    });
    setAccessibleName(QStringLiteral("过滤"));
}

void FilterBox::loadHistory(const QString& path)
{
    const QString text = currentText();
    m_history.load(path);
    clear();
    addItems(m_history.items());
    setCurrentIndex(-1);
    setEditText(text);
}

bool FilterBox::addToHistory(const QString& text)
{
    const int index = m_history.add(text);
    if (index < 0)
        return false;
    // Into an empty list the combo box would make the new item current and show it;
    // the edit field keeps what it shows.
    const QString shown = currentText();
    insertItem(index, text);
    if (currentText() != shown)
        setEditText(shown);
    return true;
}

bool FilterBox::removeHistoryItem(int index)
{
    if (!m_history.removeAt(index))
        return false;
    const QString shown = currentText();
    removeItem(index);
    setEditText(shown);
    return true;
}

void FilterBox::clearHistory()
{
    const QString shown = currentText();
    m_history.clear();
    clear();
    setEditText(shown);
}

int FilterBox::currentItem() const
{
    const QString shown = currentText();
    const int chosen = currentIndex();
    if (chosen >= 0 && itemText(chosen) == shown)
        return chosen;
    return m_history.items().indexOf(shown);
}

QColor FilterBox::yellow()
{
    return colorFromNumber(65535);
}

void FilterBox::setFiltered(bool filtered)
{
    m_yellow = filtered;
    const QColor colour = filtered ? yellow() : QApplication::palette().color(QPalette::Base);
    for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(lineEdit())}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Base, colour);
        w->setPalette(p);
    }
}

void FilterBox::setPopupCommands(QAction* clearFilter, QAction* clearFilterList)
{
    delete m_popup;
    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("FilterPopup"));
    m_popup->addAction(clearFilter);
    QAction* remove = m_popup->addAction(QStringLiteral("删除过滤条件"));
    remove->setObjectName(QStringLiteral("DeleteFilter"));
    connect(remove, &QAction::triggered, this, &FilterBox::DeleteFilterChosen);
    m_popup->addAction(clearFilterList);
}

void FilterBox::keyPressEvent(QKeyEvent* event)
{
    // Enter never reaches the combo box as a character: nothing is inserted and
    // nothing beeps; the release applies the filter.
    if (isEnter(event)) {
        m_enterDown = true;
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void FilterBox::keyReleaseEvent(QKeyEvent* event)
{
    if (isEnter(event) && !event->isAutoRepeat()) {
        event->accept();
        if (m_enterDown) {
            m_enterDown = false;
            emit EnterReleased();
        }
        return;
    }
    QComboBox::keyReleaseEvent(event);
}
