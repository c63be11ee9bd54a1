#include "shell/naturalcollator.h"

#include <unicode/ucol.h>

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

} // namespace

void appendSortKey(const QString& text, QByteArray& out)
{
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
