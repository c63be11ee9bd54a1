#pragma once
// Type-ahead in a pane: the text typed so far, when it starts afresh, and whether an
// item's caption matches it.

#include <QString>

/// Compares one item with the typed text: 0 when the item matches, any other value
/// when it does not. An item that is the selected one (passedOver) never matches, so
/// that typing the same letters again moves on to the next item that begins with them.
/// Otherwise the caption matches when it begins with the typed text without regard to
/// case, by Unicode case folding character for character: "ÉTÉ" finds "été", "ΟΔΟΣ"
/// finds "οδος" (final sigma too) but not "οδός" (accents count), "ПРИВЕТ" finds
/// "привет"; "STRASSE" does not find "straße" (ß folds to itself, not to two
/// letters), "STRAẞE" does.
int BrowserIncrementalSearch(const QString& caption, const QString& typed, bool passedOver);

/// The typed text of a pane's type-ahead. Keys typed within the reset time of each
/// other make one text; a key after a longer pause starts a new one. A reset time of
/// 0 never starts afresh by time: only reset() does.
class TypeAhead {
public:
    explicit TypeAhead(int resetMs) : m_resetMs(resetMs) {}

    /// Adds the text of a key typed at nowMs (a steady clock in milliseconds); true
    /// when it starts a new text.
    bool type(const QString& key, qint64 nowMs);
    /// The text typed so far.
    QString text() const { return m_text; }
    /// The next key starts a new text.
    void reset() { m_text.clear(); }
    int resetMs() const { return m_resetMs; }

private:
    int m_resetMs;
    QString m_text;
    qint64 m_lastKeyMs = 0;
};
