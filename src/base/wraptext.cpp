/*
 * Breaks text into lines ending in CR LF, none longer than width code points, by searching each
 * line's window backward for its last space.
 */
#include "base/wraptext.h"

#include <QList>

QString WrapText(const QString& text, int width)
{
    // Positions count characters (code points), not UTF-16 units.
    const QList<uint> chars = text.toUcs4();
    if (width <= 0 || chars.size() < width)
        return text;
    auto piece = [&](qsizetype from, qsizetype count) {
        return QString::fromUcs4(reinterpret_cast<const char32_t*>(chars.constData() + from),
                                 count);
    };
    QString out;
    qsizetype start = 0;
    do {
        qsizetype space = -1;
        // Example with width 5 and "ab cd efgh": the space at 2 makes "ab " a line, then the space
        // at 5 makes "cd " a line, and "efgh", now shorter than 5, ends the text.
        for (qsizetype i = start + width - 1; i >= start; --i)
            if (chars[i] == ' ') {
                space = i;
                break;
            }
        if (space < 0 && chars.size() - start == width)
            break; // the rest fits on one line as it is
        const qsizetype end = space >= 0 ? space + 1 : start + width;
        out += piece(start, end - start);
        out += QLatin1String("\r\n");
        start = end;
    } while (chars.size() - start >= width);
    out += piece(start, chars.size() - start);
    return out;
}
