/*
 * Connects the filter box to the two panes' filters. It keeps one PaneFilter per pane, applies box
 * input to the active pane's filter and refreshes that pane. Enter, a chosen history item, the
 * context-menu delete and the commands all end in SetFilter or CancelFilter. SetFilter reports an
 * invalid mask to the user and leaves the old filter in force. A text is added to the history only
 * after its mask was accepted. ShowFilter puts the active pane's own text and colour back into the
 * box.
 */
#include "filter/tmaskinfo.h"

#include "base/trace.h"
#include "base/usermessage.h"
#include "filter/filterbox.h"
#include "panes/activepane.h"
#include "panes/browserpane.h"
#include "shell/foldermodel.h"

#include <QLineEdit>

TMaskInfo::TMaskInfo(const ActivePane& active, BrowserPane* pane1, BrowserPane* pane2,
                     FilterBox* box, UserMessages* messages)
    : m_active(active), m_panes{pane1, pane2}, m_box(box), m_messages(messages)
{
    for (Pane which : {Pane::One, Pane::Two}) {
        // Each pane's listing takes its own filter's mask when it starts, whichever pane
        // is active then.
        const PaneFilter* filter = &m_filters[index(which)];
        // The hook captures the address of a filter inside this object, so it holds only while
        // this object lives; the destructor removes the hooks for that reason.
        pane(which)->folderModel()->setAcceptHook([filter] { return filter->acceptFunction(); });
    }
    connect(m_box, &FilterBox::EnterReleased, this, &TMaskInfo::FilterBoxKeyUp);
    connect(m_box, &QComboBox::activated, this, &TMaskInfo::FilterBoxSelect);
    connect(m_box, &FilterBox::DeleteFilterChosen, this, &TMaskInfo::DeleteFilterClick);
}

TMaskInfo::~TMaskInfo()
{
    // Null pane pointers are skipped.
    for (BrowserPane* p : m_panes)
        if (p)
            p->folderModel()->setAcceptHook({});
}

BrowserPane* TMaskInfo::pane(Pane which) const
{
    return m_panes[index(which)];
}

Pane TMaskInfo::active() const
{
    return m_active.ActiveIndex();
}

void TMaskInfo::traceFilter(Pane which) const
{
    const PaneFilter& f = filter(which);
    trace::message(
        QStringLiteral("Filter%1 [%2] mask [%3] box %4")
            .arg(paneNumber(which))
            .arg(f.filterText(), f.maskText(),
                 m_box->isYellow() ? QStringLiteral("yellow") : QStringLiteral("white")));
}

bool TMaskInfo::SetFilter(const QString& text)
{
    const Pane which = active();
    PaneFilter& f = m_filters[index(which)];
    // Taken before setFilter, because after a Cleared change isFiltering is already false.
    const bool wasFiltering = f.isFiltering();
    PaneFilter::Change change;
    try {
        change = f.setFilter(text);
    } catch (const InvalidMaskError& e) {
        // The filter in force stays, with its texts and the box's colour; the same text
        // entered again is told again.
        tellUser(m_messages, e.message());
        return false;
    }
    switch (change) {
    case PaneFilter::Change::Unchanged:
        break;
    case PaneFilter::Change::Cleared:
        // A pane that had no mask lists everything already.
        if (wasFiltering)
            pane(which)->Refresh();
        break;
    case PaneFilter::Change::Applied:
        pane(which)->Refresh();
        m_box->setFiltered(true);
        break;
    }
    traceFilter(which);
    return true;
}

void TMaskInfo::CancelFilter()
{
    const Pane which = active();
    // cancel returns false when no mask is in force, e.g. after "*"; nothing is refreshed or
    // recoloured then.
    if (!m_filters[index(which)].cancel())
        return;
    pane(which)->Refresh();
    m_box->setFiltered(false);
    traceFilter(which);
}

void TMaskInfo::AddToHistory(const QString& text)
{
    if (!m_box->addToHistory(text))
        return;
    trace::message(QStringLiteral("Filter history [%1]")
                       .arg(m_box->history().items().join(QStringLiteral("] ["))));
}

void TMaskInfo::ShowFilter()
{
    const QString text = filter(active()).filterText();
    m_box->setEditText(text);
    // Yellow follows the text, not the mask: a pane whose text is "*" shows yellow even though it
    // lists everything.
    m_box->setFiltered(!text.isEmpty());
    traceFilter(active());
}

QString TMaskInfo::GetFilterMask() const
{
    return filter(active()).maskText();
}

void TMaskInfo::FilterBoxKeyUp()
{
    const QString text = m_box->currentText();
    // An empty text cancels only when a mask is in force, so Enter in an empty box with no filter
    // does nothing.
    if (!text.isEmpty()) {
        // An invalid mask is not remembered.
        if (SetFilter(text))
            AddToHistory(text);
    } else if (!GetFilterMask().isEmpty()) {
        CancelFilter();
    }
}

void TMaskInfo::FilterBoxSelect()
{
    // A chosen item is applied but not added, since it came from the history already.
    SetFilter(m_box->currentText());
}

void TMaskInfo::ApplyFilterBitBtnClick()
{
    const QString text = m_box->currentText();
    // An empty box always goes to CancelFilter, which itself does nothing when no mask is in
    // force.
    if (text.isEmpty()) {
        CancelFilter();
        return;
    }
    if (SetFilter(text))
        AddToHistory(text);
}

void TMaskInfo::ClearFilterExecute()
{
    CancelFilter();
    m_box->setEditText(QString());
}

void TMaskInfo::ClearFilterListExecute()
{
    m_box->clearHistory();
    trace::message(QStringLiteral("Filter history emptied"));
    // After the list is emptied, the filter is also cancelled and the edit field cleared.
    ClearFilterExecute();
}

void TMaskInfo::DeleteFilterClick()
{
    // currentItem is -1 when the text matches no item; removeHistoryItem then refuses, and only
    // the filter is cleared.
    const int item = m_box->currentItem();
    if (m_box->removeHistoryItem(item))
        trace::message(QStringLiteral("Filter history [%1]")
                           .arg(m_box->history().items().join(QStringLiteral("] ["))));
    ClearFilterExecute();
}

void TMaskInfo::FocusFilterExecute()
{
    m_box->setFocus(Qt::ShortcutFocusReason);
    // Selecting all lets the next typed text replace the current filter text.
    m_box->lineEdit()->selectAll();
}
