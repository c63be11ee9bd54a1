#pragma once
// The wildcard filter of each pane.

#include <QString>

class TMaskInfo {
public:
    /// Sets the filter of the active pane; an empty text shows everything.
    void SetFilter(const QString& text);
    QString filterText(int pane) const { return m_text[pane == 2 ? 1 : 0]; }

private:
    QString m_text[2];
};

extern TMaskInfo* MaskInfo;
