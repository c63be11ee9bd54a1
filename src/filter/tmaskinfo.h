#pragma once
// The wildcard filter of each pane, and the handlers that connect the filter box, its
// button and the filter commands to it. Every operation acts on the pane that is
// active at the time of the call; each pane's listing asks that pane's own filter.

#include "filter/panefilter.h"
#include "panes/pane.h"

#include <QObject>
#include <QPointer>
#include <QString>

class ActivePane;
class BrowserPane;
class FilterBox;
class UserMessages;

class TMaskInfo : public QObject {
    Q_OBJECT
public:
    /// Hooks each pane's listing to its own filter; messages receives the invalid-mask
    /// message (nullptr: the trace log only).
    TMaskInfo(const ActivePane& active, BrowserPane* pane1, BrowserPane* pane2, FilterBox* box,
              UserMessages* messages);
    /// The panes' listings no longer ask the filters.
    ~TMaskInfo() override;

    /// Sets the filter of the active pane from a text of the filter box: an empty text
    /// or "*" lists everything, any other is wrapped in "*" ("abc" is "*abc*"). A new
    /// mask lists the pane again and turns the box yellow. A text that is not a valid
    /// mask is told to the user ("'*[abc*' is an invalid mask at (7)") and changes
    /// nothing; false then.
    bool SetFilter(const QString& text);
    /// Drops the active pane's mask, if it has one: the pane lists everything again and
    /// the box takes the window colour.
    void CancelFilter();
    /// Adds text to the filter box's history unless it is there already.
    void AddToHistory(const QString& text);
    /// Puts the active pane's filter text into the box, yellow when it is not empty.
    void ShowFilter();
    /// The active pane's mask in force ("*abc*"); empty when it lists everything.
    QString GetFilterMask() const;

    /// The filter of a pane.
    const PaneFilter& filter(Pane pane) const { return m_filters[index(pane)]; }

    // Handlers of the filter box, its button and the filter commands.
    /// Enter in the box: a text applies the filter and joins the history; an empty box
    /// cancels the filter in force.
    void FilterBoxKeyUp();
    /// An item chosen from the drop-down list applies it; the history stays as it is.
    void FilterBoxSelect();
    /// `ApplyFilterBitBtn`: as Enter.
    void ApplyFilterBitBtnClick();
    /// `ClearFilter`: cancels the filter and empties the edit field.
    void ClearFilterExecute();
    /// `ClearFilterList`: empties the history (remembered at shut-down), then as
    /// ClearFilter.
    void ClearFilterListExecute();
    /// "删除过滤条件": removes the item the box shows, if any, then as ClearFilter.
    void DeleteFilterClick();
    /// `FocusFilter`: the keyboard goes to the filter box.
    void FocusFilterExecute();

private:
    static int index(Pane pane) { return pane == Pane::Two ? 1 : 0; }
    Pane active() const;
    BrowserPane* pane(Pane which) const;
    void traceFilter(Pane which) const;

    const ActivePane& m_active;
    QPointer<BrowserPane> m_panes[2];
    FilterBox* m_box;
    UserMessages* m_messages;
    PaneFilter m_filters[2];
};
