#pragma once
// A compiled wildcard mask: "*" runs, "?", sets with "!" and ranges, every other
// character itself with the letters a-z and A-Z taken as equal. The mask matches a
// name from its first to its last character; ";" and "," are ordinary characters.
// Masks and names are read as Unicode code points.
//
// A mask is immutable once compiled: the listing thread matches names against the
// snapshot it was handed while the user-interface thread compiles the next one, and
// matching allocates nothing.

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

/// A text that is not a valid mask. what() is "'<mask>' is an invalid mask at (<n>)",
/// n being the 1-based character position at which reading the mask stopped.
class InvalidMaskError : public std::runtime_error {
public:
    InvalidMaskError(const QString& mask, int position);
    QString mask() const { return m_mask; }
    int position() const { return m_position; }
    QString message() const { return QString::fromUtf8(what()); }

private:
    QString m_mask;
    int m_position;
};

class WildcardMask {
public:
    /// At most this many runs of "*" in one mask.
    static constexpr int MaxStarRuns = 30;

    /// Compiles text. Throws InvalidMaskError when it is not a valid mask: an empty
    /// set, a set without its closing "]", a "-" with no character before it in a set,
    /// more than MaxStarRuns runs of "*".
    static std::shared_ptr<const WildcardMask> compile(QStringView text);

    /// Whether the whole name matches. A lone surrogate is read as U+FFFD.
    bool matches(QStringView name) const;
    /// The same for a name given as UTF-8 bytes (a file name as the file system has
    /// it); every byte that is not part of valid UTF-8 is read as U+FFFD, as such
    /// a name is shown.
    bool matchesUtf8(QByteArrayView name) const;

    /// Whether every name matches (the mask is nothing but "*").
    bool matchesEverything() const
    {
        return m_tokens.size() == 1 && m_tokens[0].kind == Token::Star;
    }
    QString text() const { return m_text; }

private:
    struct Token {
        enum Kind : unsigned char { Star, Any, Literal, Set };
        Kind kind;
        // A Literal but U+FFFD (which also stands for what does not decode): the first
        // unit of either letter case in UTF-8 and in UTF-16 tells where it may begin.
        bool leads;
        unsigned char lead8[2];
        char16_t lead16[2];
        char32_t value; // Literal: the character with A-Z lowered; Set: index into m_sets
    };
    struct CharSet {
        quint64 ascii[2] = {0, 0};                       // members below 128, both letter cases
        std::vector<std::pair<char32_t, char32_t>> wide; // ranges of members from 128 on
        bool inverted = false;
        bool contains(char32_t c) const;
    };

    WildcardMask() = default;
    template <typename Reader> bool run(const Reader& reader) const;
    bool accepts(const Token& token, char32_t c) const;

    QString m_text;
    std::vector<Token> m_tokens;
    std::vector<CharSet> m_sets;
};
