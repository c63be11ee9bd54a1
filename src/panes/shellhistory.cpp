/*
 * Keeps a back and forward list of visited folders with a current position; Back and Forward move
 * only within the list.
 */
#include "panes/shellhistory.h"

void ShellHistory::Add(const QString& parsingName)
{
    if (parsingName.isEmpty())
        return;
    if (m_position >= 0 && m_entries.at(m_position) == parsingName)
        return;
    // At position 0 of A, B, C, adding D drops B and C, leaving A, D.
    m_entries.erase(m_entries.begin() + (m_position + 1), m_entries.end());
    m_entries.append(parsingName);
    if (m_entries.size() > Capacity)
        m_entries.removeFirst();
    m_position = int(m_entries.size()) - 1;
}

QString ShellHistory::Back()
{
    if (!CanGoBack())
        return QString();
    return m_entries.at(--m_position);
}

QString ShellHistory::Forward()
{
    if (!CanGoForward())
        return QString();
    return m_entries.at(++m_position);
}
