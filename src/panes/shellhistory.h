#pragma once
// The visited-folders history: every folder the path box showed, in visiting order,
// whichever pane was active then, with a current position for back and forward.

#include <QStringList>

class ShellHistory {
public:
    /// Entries kept; the oldest go first.
    static constexpr int Capacity = 1000;

    /// Records a folder the path box now shows. Nothing changes when it is the current
    /// entry (as after going back or forward to it); otherwise the entries after the
    /// current one are dropped and the folder becomes the last, current entry.
    void Add(const QString& parsingName);

    /// Moves one entry earlier or later and answers that entry's folder; an empty text
    /// when the position cannot move (at either end, or an empty history).
    QString Back();
    QString Forward();

    bool CanGoBack() const { return m_position > 0; }
    bool CanGoForward() const { return m_position >= 0 && m_position + 1 < m_entries.size(); }
    QStringList Entries() const { return m_entries; }
    int Position() const { return m_position; }

private:
    QStringList m_entries;
    int m_position = -1;
};
