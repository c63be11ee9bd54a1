#pragma once
// Reading text as Unicode code points without allocating, from UTF-16 code units or
// UTF-8 bytes. What does not decode reads as U+FFFD, one for each lone surrogate or
// stray byte (the UTF-8 reader can tell the caller so: see invalid()).

#include <QtGlobal>

namespace codepoints {

inline constexpr char32_t Replacement = 0xFFFD;

struct Utf16Reader {
    const char16_t* s;
    qsizetype n;
    /// The code point at index i (i < n); len becomes the code units it takes.
    char32_t at(qsizetype i, int& len) const
    {
        const char16_t u = s[i];
        len = 1;
        if (u < 0xD800 || u > 0xDFFF)
            return u;
        if (u <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            len = 2;
            return 0x10000 + ((char32_t(u) - 0xD800) << 10) + (s[i + 1] - 0xDC00);
        }
        return Replacement;
    }
};

/// Valid UTF-8 has no overlong forms, no surrogates and nothing past U+10FFFF; a
/// byte outside a valid sequence is one character of its own, as file names are shown.
struct Utf8Reader {
    const unsigned char* s;
    qsizetype n;
    /// Marks a code point that at() made up for a stray byte.
    static constexpr char32_t Invalid = 0xFFFFFFFF;

    /// The code point at index i (i < n), or Invalid for a stray byte; len becomes the
    /// bytes it takes.
    char32_t decode(qsizetype i, int& len) const
    {
        const unsigned char c = s[i];
        len = 1;
        if (c < 0x80)
            return c;
        int need;
        char32_t cp;
        if (c >= 0xC2 && c <= 0xDF) {
            need = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            need = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            need = 4;
            cp = c & 0x07;
        } else {
            return Invalid;
        }
        if (i + need > n)
            return Invalid;
        for (int k = 1; k < need; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                return Invalid;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        if ((need == 3 && cp < 0x800) || (need == 4 && (cp < 0x10000 || cp > 0x10FFFF))
            || (cp >= 0xD800 && cp <= 0xDFFF))
            return Invalid;
        len = need;
        return cp;
    }
    /// The code point at index i, U+FFFD for a stray byte.
    char32_t at(qsizetype i, int& len) const
    {
        const char32_t cp = decode(i, len);
        return cp == Invalid ? Replacement : cp;
    }
};

} // namespace codepoints
