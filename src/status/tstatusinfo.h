#pragma once
// The status texts of the active pane: free space, path, objects and selection.

class QStatusBar;

class TStatusInfo {
public:
    explicit TStatusInfo(QStatusBar* bar) : m_bar(bar) {}

    /// Rebuilds the status texts (only the selection's when selectionOnly).
    void Refresh(bool selectionOnly, int paneIndex) {}

private:
    QStatusBar* m_bar;
};
