/*
 * Converts file-name bytes to text and back without loss, and makes text fit to show. decode()
 * copies each run of valid UTF-8 as it is and turns each other byte b into the lone surrogate
 * U+DC00+b. encode() finds those surrogates and writes their bytes back between UTF-8 runs.
 * display() replaces what cannot be drawn on one line.
 */
#include "shell/fsname.h"

#include <QTextDocument>

namespace fsname {

namespace {

// A byte b that starts no valid sequence is 0x80 or more, so it lands in U+DC80..U+DCFF, the range
// encode() looks for; 0xFF becomes U+DCFF.
constexpr char16_t EscapeBase = 0xDC00;

// Length of the valid UTF-8 sequence starting at s[i], or 0 when it is not valid.
int validSequenceLength(const unsigned char* s, qsizetype i, qsizetype n)
{
    const unsigned char c = s[i];
    if (c < 0x80)
        return 1;
    int len;
    char32_t cp;
    // Lead bytes C0 and C1 are left out, since any two-byte form they start is overlong.
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the name counts as invalid, so each of its bytes is escaped
    // alone.
    if (i + len > n)
        return 0;
    for (int k = 1; k < len; ++k) {
        if ((s[i + k] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are not valid.
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))
        || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

} // namespace

QString decode(const QByteArray& bytes)
{
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    QString out;
    out.reserve(n);
    qsizetype i = 0;
    while (i < n) {
        // Copy the longest valid run at once; most names are nothing else.
        qsizetype j = i;
        int len;
        while (j < n && (len = validSequenceLength(s, j, n)) > 0)
            j += len;
        if (j > i)
            out += QString::fromUtf8(bytes.constData() + i, j - i);
        // Example: "a\xFFb" gives "a", then U+DCFF for the byte the run stopped at, then "b" on
        // the next pass.
        if (j < n) {
            out += QChar(char16_t(EscapeBase + s[j]));
            ++j;
        }
        i = j;
    }
    return out;
}

QByteArray encode(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text.at(i).unicode();
        // A low surrogate right after a high one is half of a real character, not an escaped byte,
        // and goes out through toUtf8 with its pair.
        const bool escaped = u >= 0xDC80 && u <= 0xDCFF
                             && !(i > 0 && QChar::isHighSurrogate(text.at(i - 1).unicode()));
        if (escaped) {
            out += QStringView(text).mid(start, i - start).toUtf8();
            out += char(u - EscapeBase);
            start = i + 1;
        }
    }
    out += QStringView(text).mid(start).toUtf8();
    return out;
}

QString displayBytes(const QByteArray& bytes)
{
    for (const char c : bytes)
        if (uchar(c) >= 0x80 || uchar(c) < 0x20 || c == 0x7F)
            return display(decode(bytes));
    // Every byte is printable ASCII here, which decode and display would both leave as it is.
    return QString::fromLatin1(bytes);
}

QString display(const QString& text)
{
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        // A valid pair is skipped whole, so only lone surrogates reach the replacement below.
        if (c.isHighSurrogate() && i + 1 < out.size() && out.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate())
            out[i] = QChar::ReplacementCharacter;
        else if (c.unicode() < 0x20)
            out[i] = QChar(char16_t(0x2400 + c.unicode())); // the control pictures
        else if (c.unicode() == 0x7F)
            out[i] = QChar(char16_t(0x2421));
        else if (c.unicode() == 0x85 || c.unicode() == 0x2028 || c.unicode() == 0x2029)
            out[i] = QChar(char16_t(0x2424)); // the other line breaks: the newline symbol
    }
    return out;
}

} // namespace fsname
