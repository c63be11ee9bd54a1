#include "panes/typeahead.h"

int BrowserIncrementalSearch(const QString& caption, const QString& typed, bool passedOver)
{
    if (passedOver)
        return -1;
    // QString's comparison without case folds each character (its simple case folding).
    return QStringView(caption).left(typed.size()).compare(typed, Qt::CaseInsensitive);
}

bool TypeAhead::type(const QString& key, qint64 nowMs)
{
    const bool fresh = m_text.isEmpty() || (m_resetMs > 0 && nowMs - m_lastKeyMs > m_resetMs);
    m_lastKeyMs = nowMs;
    m_text = fresh ? key : m_text + key;
    return fresh;
}
