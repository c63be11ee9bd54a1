#include "shell/naturalcollator.h"

#include <unicode/ucol.h>
#include <vector>

namespace naturalcollator {

namespace {

// ICU collators are not safe to share between threads, and opening one costs far more
// than a key: one per thread, kept for the thread's life.
class Collator {
public:
    Collator()
    {
        UErrorCode status = U_ZERO_ERROR;
        m_collator = ucol_open("", &status);
        if (U_FAILURE(status)) {
            m_collator = nullptr;
            return;
        }
        ucol_setAttribute(m_collator, UCOL_NUMERIC_COLLATION, UCOL_ON, &status);
        // Case decides only between names that are otherwise equal.
        ucol_setAttribute(m_collator, UCOL_CASE_FIRST, UCOL_LOWER_FIRST, &status);
    }
    ~Collator()
    {
        if (m_collator)
            ucol_close(m_collator);
    }
    Collator(const Collator&) = delete;
    Collator& operator=(const Collator&) = delete;

    UCollator* get() const { return m_collator; }

private:
    UCollator* m_collator = nullptr;
};

UCollator* collator()
{
    thread_local Collator instance;
    return instance.get();
}

// Keys of names made of printable ASCII, written without the collator. Nearly every
// name in a folder is such a name, and the collator's way to its key (a QString, the
// iterator over collation elements, the levels written one after another) costs more
// than reading the entry. For these characters the root collation is simple: each one
// is a single collation element whose primary weight is a few bytes of its own, whose
// secondary weight is the common one and whose tertiary weight is the common one or,
// for capitals, one other byte; a run of digits is one number. The key is the primary
// weights, then the secondary and tertiary levels, where runs of common weights are
// written as counts. The weights of each character are taken from the collator itself,
// and a key made here is only used when the collator writes the same bytes for a set of
// probes: keys made either way are compared with each other.
class AsciiKeys {
public:
    AsciiKeys()
    {
        Collator owned;
        UCollator* c = owned.get();
        if (!c)
            return;
        uint8_t key[64];
        const auto keyOf = [&](const char* text, int length) {
            UChar chars[16];
            for (int i = 0; i < length; ++i)
                chars[i] = uchar(text[i]);
            return ucol_getSortKey(c, chars, length, key, int(sizeof key));
        };
        for (int ch = 0x20; ch < 0x7F; ++ch) {
            if (ch >= '0' && ch <= '9')
                continue;
            const char text = char(ch);
            const int n = keyOf(&text, 1);
            // Primary bytes, then 01 05 01 T 00.
            int p = 0;
            while (p < n && key[p] > LevelSeparator)
                ++p;
            if (p == 0 || p > 3 || n != p + 5 || key[p] != LevelSeparator
                || key[p + 1] != CommonByte || key[p + 2] != LevelSeparator
                || key[p + 3] <= LevelSeparator || key[p + 4] != 0)
                continue;
            Weights& w = m_weights[ch];
            w.primaryLength = quint8(p);
            memcpy(w.primary, key, size_t(p));
            w.tertiary = key[p + 3];
        }
        const int n = keyOf("0", 1);
        if (n < 2)
            return;
        m_numericLead = key[0];
        // Each probe stands for a rule of the key: numbers of every size class, the
        // counts of long runs of common weights before and after other ones.
        static const char* const probes[] = {
            "a",
            "Z",
            "aB",
            "Ab",
            "a1B",
            "file_0000001.txt",
            "IMG_20231201_123456.JPG",
            "0",
            "00",
            "73",
            "74",
            "10233",
            "10234",
            "1042489",
            "1042490",
            "12345678",
            "123456789",
            "1000000000",
            "10000000000000000000100",
            "v100000000000000000001",
            "a-b c.d~e!f^g`h",
            "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaB",
            "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAb",
            "x0y00z007w0000000000q"};
        m_ok = true;
        for (const char* probe : probes) {
            const int length = int(strlen(probe));
            std::vector<UChar> chars(probe, probe + length);
            std::vector<uint8_t> expected(size_t(2 * length + 64));
            const int needed =
                ucol_getSortKey(c, chars.data(), length, expected.data(), int(expected.size()));
            QByteArray ours;
            if (needed <= 0 || needed > int(expected.size()) || !append(probe, length, ours)
                || ours != QByteArrayView(expected.data(), needed - 1)) {
                m_ok = false;
                return;
            }
        }
    }

    /// Appends the key of text when it is printable ASCII whose key is known here.
    bool append(const char* text, qsizetype length, QByteArray& out) const
    {
        if (length <= 0 || length > MaxLength)
            return false;
        // At most three primary bytes a character (a number takes fewer than its digits
        // plus two); each later level at most a byte and a bit a character.
        uint8_t buffer[MaxLength * 6 + 16];
        uint8_t tertiaries[MaxLength]; // one per collation element
        int size = 0, elements = 0;
        for (qsizetype i = 0; i < length;) {
            const uchar ch = uchar(text[i]);
            if (ch >= '0' && ch <= '9') {
                qsizetype end = i;
                while (end < length && unsigned(uchar(text[end]) - '0') < 10u)
                    ++end;
                const int added = appendNumber(text + i, int(end - i), buffer + size);
                if (added < 0)
                    return false;
                size += added & 0xFFFF;
                for (int k = added >> 16; k > 0; --k)
                    tertiaries[elements++] = CommonByte;
                i = end;
                continue;
            }
            if (ch >= 0x80 || !m_weights[ch].primaryLength)
                return false;
            const Weights& w = m_weights[ch];
            for (int k = 0; k < w.primaryLength; ++k)
                buffer[size++] = w.primary[k];
            tertiaries[elements++] = w.tertiary;
            ++i;
        }
        // Every secondary weight is the common one: their count.
        buffer[size++] = LevelSeparator;
        size = appendCommonRun(elements, 0, buffer, size);
        buffer[size++] = LevelSeparator;
        int run = 0;
        for (int e = 0; e < elements; ++e) {
            const uint8_t t = tertiaries[e];
            if (t == CommonByte) {
                ++run;
                continue;
            }
            size = appendCommonRun(run, t, buffer, size);
            run = 0;
            buffer[size++] = t;
        }
        size = appendCommonRun(run, 0, buffer, size);
        out.append(reinterpret_cast<const char*>(buffer), size);
        return true;
    }

    bool ok() const { return m_ok; }

private:
    static constexpr uint8_t LevelSeparator = 0x01;
    static constexpr uint8_t CommonByte = 0x05;
    static constexpr uint8_t CommonMiddle = 0x25;
    static constexpr uint8_t CommonHigh = 0x45;
    static constexpr int CommonMaxCount = 0x21;
    static constexpr int MaxLength = 255; // of a file name in bytes
    static constexpr int MaxDigits = 254; // the collator splits longer numbers

    struct Weights {
        uint8_t primary[3] = {};
        quint8 primaryLength = 0; // 0: not known here
        uint8_t tertiary = 0;
    };

    // A run of count common weights, followed by the weight next (0 at the level's end):
    // counted up from the low byte before a lower weight or the end, down from the high
    // byte before a higher one.
    static int appendCommonRun(int count, uint8_t next, uint8_t* buffer, int size)
    {
        if (count == 0)
            return size;
        --count;
        while (count >= CommonMaxCount) {
            buffer[size++] = CommonMiddle;
            count -= CommonMaxCount;
        }
        buffer[size++] = uint8_t(next < CommonByte ? CommonByte + count : CommonHigh - count);
        return size;
    }

    // Writes the primary weights of a run of digits by its value; returns the bytes
    // written, with the number of collation elements in the upper half, or -1.
    int appendNumber(const char* digits, int length, uint8_t* out) const
    {
        if (length > MaxDigits)
            return -1;
        while (length > 1 && digits[0] == '0') {
            ++digits;
            --length;
        }
        const auto digit = [&](int i) { return int(digits[i] - '0'); };
        int n = 0;
        if (length <= 7) {
            int value = 0;
            for (int i = 0; i < length; ++i)
                value = value * 10 + digit(i);
            if (value < 74) {
                out[n++] = m_numericLead;
                out[n++] = uint8_t(2 + value);
                return (1 << 16) | n;
            }
            value -= 74;
            if (value < 40 * 254) {
                out[n++] = m_numericLead;
                out[n++] = uint8_t(76 + value / 254);
                out[n++] = uint8_t(2 + value % 254);
                return (1 << 16) | n;
            }
            value -= 40 * 254;
            if (value < 16 * 254 * 254) {
                out[n++] = m_numericLead;
                out[n++] = uint8_t(116 + value / (254 * 254));
                out[n++] = uint8_t(2 + value / 254 % 254);
                out[n++] = uint8_t(2 + value % 254);
                return (1 << 16) | n;
            }
        }
        // Larger numbers: the count of digit pairs, then the pairs, three to an element
        // (the first holds the count and two), trailing pairs of zeros left out and the
        // last pair one lower.
        const int pairs = (length + 1) / 2;
        int elements = 1;
        out[n++] = m_numericLead;
        out[n++] = uint8_t(128 + pairs);
        while (digit(length - 1) == 0 && digit(length - 2) == 0)
            length -= 2;
        int i = 0, pair;
        if (length & 1) {
            pair = digit(0);
            i = 1;
        } else {
            pair = digit(0) * 10 + digit(1);
            i = 2;
        }
        pair = 11 + 2 * pair;
        int room = 2; // bytes left in this element
        for (; i < length; i += 2) {
            if (room == 0) {
                out[n++] = m_numericLead;
                ++elements;
                room = 3;
            }
            out[n++] = uint8_t(pair);
            --room;
            pair = 11 + 2 * (digit(i) * 10 + digit(i + 1));
        }
        if (room == 0) {
            out[n++] = m_numericLead;
            ++elements;
        }
        out[n++] = uint8_t(pair - 1);
        return (elements << 16) | n;
    }

    Weights m_weights[128];
    uint8_t m_numericLead = 0;
    bool m_ok = false;
};

const AsciiKeys& asciiKeys()
{
    static const AsciiKeys keys;
    return keys;
}

} // namespace

bool appendAsciiSortKey(QByteArrayView text, QByteArray& out)
{
    const AsciiKeys& keys = asciiKeys();
    return keys.ok() && keys.append(text.data(), text.size(), out);
}

void appendSortKey(const QString& text, QByteArray& out)
{
    if (text.size() <= 255) {
        char ascii[255];
        qsizetype n = 0;
        for (const QChar ch : text) {
            if (ch.unicode() >= 0x80)
                break;
            ascii[n++] = char(ch.unicode());
        }
        if (n == text.size() && appendAsciiSortKey(QByteArrayView(ascii, n), out))
            return;
    }
    UCollator* c = collator();
    const qsizetype start = out.size();
    if (!c) {
        out += text.toLower().toUtf8();
        return;
    }
    const auto* chars = reinterpret_cast<const UChar*>(text.utf16());
    const int length = int(text.size());
    // Most keys fit in a small buffer; ICU tells the size of the rest.
    qsizetype room = 2 * length + 16;
    out.resize(start + room);
    int needed = ucol_getSortKey(c, chars, length, reinterpret_cast<uint8_t*>(out.data() + start),
                                 int(room));
    if (needed > room) {
        out.resize(start + needed);
        needed = ucol_getSortKey(c, chars, length, reinterpret_cast<uint8_t*>(out.data() + start),
                                 needed);
    }
    // The key ends in a NUL byte, which memcmp of keys does not need.
    out.resize(start + qMax(0, needed - 1));
}

QByteArray sortKey(const QString& text)
{
    QByteArray key;
    appendSortKey(text, key);
    return key;
}

int compare(const QString& a, const QString& b)
{
    UCollator* c = collator();
    if (!c)
        return a.compare(b, Qt::CaseInsensitive);
    const UCollationResult r =
        ucol_strcoll(c, reinterpret_cast<const UChar*>(a.utf16()), int(a.size()),
                     reinterpret_cast<const UChar*>(b.utf16()), int(b.size()));
    return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

} // namespace naturalcollator
