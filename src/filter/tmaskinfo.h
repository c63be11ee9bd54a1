#pragma once
// The wildcard filter of each pane.

#include "panes/pane.h"

#include <QString>

class ActivePane;

class TMaskInfo {
public:
    /// The filter commands act on whichever pane active names at the time.
    explicit TMaskInfo(const ActivePane& active) : m_active(active) {}

    /// Sets the filter of the active pane; an empty text shows everything.
    void SetFilter(const QString& text);
    QString filterText(Pane pane) const { return m_text[pane == Pane::Two ? 1 : 0]; }

private:
    const ActivePane& m_active;
    QString m_text[2];
};
