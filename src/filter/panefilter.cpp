/*
 * Turns a filter box text into a wildcard mask for one pane and hands the compiled mask to
 * listings. setFilter wraps the text and compiles it before changing any state; cancel goes
 * through setFilter with an empty text.
 */
#include "filter/panefilter.h"

QString PaneFilter::wrapped(const QString& text)
{
    if (text.isEmpty() || text == QLatin1String("*"))
        return {};
    QString mask = text;
    // Only missing ends get a star: "a*" becomes "*a*", while "*a" becomes "*a*" too.
    if (!mask.startsWith(QLatin1Char('*')))
        mask.prepend(QLatin1Char('*'));
    if (!mask.endsWith(QLatin1Char('*')))
        mask.append(QLatin1Char('*'));
    return mask;
}

PaneFilter::Change PaneFilter::setFilter(const QString& text)
{
    const QString mask = wrapped(text);
    if (mask.isEmpty()) {
        m_filterText = text;
        m_maskText.clear();
        m_mask.reset();
        return Change::Cleared;
    }
    if (mask == m_maskText) {
        m_filterText = text;
        return Change::Unchanged;
    }
    // Compiled before anything changes: an invalid text leaves the filter in force.
    std::shared_ptr<const WildcardMask> compiled = WildcardMask::compile(mask);
    m_filterText = text;
    m_maskText = mask;
    // A mask that matches everything keeps its text but is stored as null, so listings skip
    // filtering, while a repeated text still compares equal.
    m_mask = compiled->matchesEverything() ? nullptr : std::move(compiled);
    return Change::Applied;
}

bool PaneFilter::cancel()
{
    if (m_maskText.isEmpty())
        return false;
    setFilter(QString());
    return true;
}

AcceptItemFn PaneFilter::acceptFunction() const
{
    if (!m_mask)
        return {};
    // The lambda captures its own copy of the shared pointer, so a running listing keeps its mask
    // after setFilter replaces it.
    return [mask = m_mask](const FolderItem& item) { return accepts(*mask, item); };
}

bool PaneFilter::accepts(const WildcardMask& mask, const FolderItem& item)
{
    return mask.matchesUtf8(item.nameView());
}
