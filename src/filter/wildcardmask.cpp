#include "filter/wildcardmask.h"

#include "filter/codepoints.h"

#include <type_traits>

namespace {

using codepoints::Utf16Reader;
using codepoints::Utf8Reader;

constexpr char32_t foldLetter(char32_t c)
{
    return c >= 'A' && c <= 'Z' ? c + 32 : c;
}

constexpr char32_t upperLetter(char32_t c)
{
    return c >= 'a' && c <= 'z' ? c - 32 : c;
}

unsigned char firstUtf8Byte(char32_t c)
{
    return c < 0x80      ? c
           : c < 0x800   ? 0xC0 | (c >> 6)
           : c < 0x10000 ? 0xE0 | (c >> 12)
                         : 0xF0 | (c >> 18);
}

char16_t firstUtf16Unit(char32_t c)
{
    return c < 0x10000 ? char16_t(c) : char16_t(0xD800 + ((c - 0x10000) >> 10));
}

// The first index from i on whose unit may begin the literal: the units of its first
// character in either letter case. Units of ASCII and lead units never occur inside
// another character, so such an index always begins a character.
template <typename Reader, typename Unit>
qsizetype nextCandidate(const Reader& reader, qsizetype i, const Unit (&lead)[2])
{
    while (i < reader.n && reader.s[i] != lead[0] && reader.s[i] != lead[1])
        ++i;
    return i;
}

// The mask's text as code points, so that positions count characters.
std::u32string codePoints(QStringView text)
{
    std::u32string out;
    out.reserve(size_t(text.size()));
    const Utf16Reader reader{reinterpret_cast<const char16_t*>(text.utf16()), text.size()};
    for (qsizetype i = 0; i < text.size();) {
        int len;
        out.push_back(reader.at(i, len));
        i += len;
    }
    return out;
}

} // namespace

InvalidMaskError::InvalidMaskError(const QString& mask, int position)
    : std::runtime_error(
        QStringLiteral("'%1' is an invalid mask at (%2)").arg(mask).arg(position).toStdString()),
      m_mask(mask), m_position(position)
{}

bool WildcardMask::CharSet::contains(char32_t c) const
{
    bool in;
    if (c < 128) {
        in = (ascii[c >> 6] >> (c & 63)) & 1;
    } else {
        in = false;
        for (const auto& [first, last] : wide)
            if (c >= first && c <= last) {
                in = true;
                break;
            }
    }
    return in != inverted;
}

std::shared_ptr<const WildcardMask> WildcardMask::compile(QStringView text)
{
    std::shared_ptr<WildcardMask> mask(new WildcardMask);
    mask->m_text = text.toString();
    const std::u32string cps = codePoints(text);
    const size_t n = cps.size();
    // Positions in errors are 1-based; the end of the text is one past its last character.
    const auto fail = [&](size_t index) { throw InvalidMaskError(mask->m_text, int(index) + 1); };

    int starRuns = 0;
    for (size_t i = 0; i < n; ++i) {
        const char32_t c = cps[i];
        if (c == '*') {
            if (mask->m_tokens.empty() || mask->m_tokens.back().kind != Token::Star) {
                if (++starRuns > MaxStarRuns)
                    fail(i);
                mask->m_tokens.push_back({Token::Star, false, {}, {}, 0});
            }
        } else if (c == '?') {
            mask->m_tokens.push_back({Token::Any, false, {}, {}, 0});
        } else if (c == '[') {
            CharSet set;
            bool empty = true;
            const auto add = [&](char32_t first, char32_t last) {
                if (first > last)
                    return;
                empty = false;
                for (char32_t k = first; k <= last && k < 128; ++k)
                    set.ascii[k >> 6] |= quint64(1) << (k & 63);
                if (last >= 128)
                    set.wide.emplace_back(std::max<char32_t>(first, 128), last);
            };
            ++i;
            if (i < n && cps[i] == '!') {
                set.inverted = true;
                ++i;
            }
            bool hasPrevious = false;
            char32_t previous = 0;
            for (;; ++i) {
                if (i >= n)
                    fail(n); // no closing "]"
                const char32_t m = cps[i];
                if (m == ']')
                    break;
                // A "-" between two characters joins them into a range, by character code
                // after upper-casing both; one just before the "]" stands for itself.
                if (m == '-') {
                    if (!hasPrevious)
                        fail(i);
                    if (i + 1 < n && cps[i + 1] != ']') {
                        const char32_t last = upperLetter(cps[++i]);
                        add(previous, last);
                        previous = last;
                        continue;
                    }
                } else if (i + 2 < n && cps[i + 1] == '-' && cps[i + 2] != ']') {
                    const char32_t last = upperLetter(cps[i + 2]);
                    add(upperLetter(m), last);
                    previous = last;
                    hasPrevious = true;
                    i += 2;
                    continue;
                }
                previous = upperLetter(m);
                hasPrevious = true;
                add(m, m);
            }
            if (empty)
                fail(i);
            // A-Z and a-z are equal: a set holding either case of a letter holds both.
            for (char32_t k = 'A'; k <= 'Z'; ++k) {
                const quint64 upper = quint64(1) << (k & 63), lower = quint64(1) << ((k + 32) & 63);
                if ((set.ascii[1] & upper) || (set.ascii[1] & lower))
                    set.ascii[1] |= upper | lower;
            }
            mask->m_tokens.push_back({Token::Set, false, {}, {}, char32_t(mask->m_sets.size())});
            mask->m_sets.push_back(std::move(set));
        } else {
            const char32_t lower = foldLetter(c), upper = upperLetter(lower);
            mask->m_tokens.push_back({Token::Literal,
                                      lower != codepoints::Replacement,
                                      {firstUtf8Byte(lower), firstUtf8Byte(upper)},
                                      {firstUtf16Unit(lower), firstUtf16Unit(upper)},
                                      lower});
        }
    }
    return mask;
}

inline bool WildcardMask::accepts(const Token& token, char32_t c) const
{
    switch (token.kind) {
    case Token::Literal:
        return foldLetter(c) == token.value;
    case Token::Any:
        return true;
    case Token::Set:
        return m_sets[token.value].contains(c);
    case Token::Star:
        break;
    }
    return false;
}

// Tokens are matched one character each; on a mismatch the last "*" takes one more
// character and matching goes on after it. Only the last "*" is ever retried: what
// an earlier one took can stay as it is, since the later "*" absorbs any surplus.
template <typename Reader> bool WildcardMask::run(const Reader& reader) const
{
    const Token* tokens = m_tokens.data();
    const qsizetype count = qsizetype(m_tokens.size());
    const qsizetype n = reader.n;
    qsizetype p = 0, s = 0;
    qsizetype starP = -1, starS = 0;
    int len;
    // What follows a "*" can only begin where its first literal does: skip to there.
    const auto skip = [&](qsizetype from) {
        const Token& next = tokens[starP];
        if (!next.leads)
            return from;
        if constexpr (std::is_same_v<Reader, Utf8Reader>)
            return nextCandidate(reader, from, next.lead8);
        else
            return nextCandidate(reader, from, next.lead16);
    };
    while (s < n) {
        if (p < count) {
            const Token& token = tokens[p];
            if (token.kind == Token::Star) {
                if (++p == count)
                    return true; // a trailing "*" takes the rest
                starP = p;
                s = starS = skip(s);
                continue;
            }
            if (accepts(token, reader.at(s, len))) {
                ++p;
                s += len;
                continue;
            }
        }
        if (starP < 0)
            return false;
        reader.at(starS, len);
        s = starS = skip(starS + len);
        p = starP;
    }
    while (p < count && tokens[p].kind == Token::Star)
        ++p;
    return p == count;
}

bool WildcardMask::matches(QStringView name) const
{
    return run(Utf16Reader{reinterpret_cast<const char16_t*>(name.utf16()), name.size()});
}

bool WildcardMask::matchesUtf8(QByteArrayView name) const
{
    return run(Utf8Reader{reinterpret_cast<const unsigned char*>(name.data()), name.size()});
}
