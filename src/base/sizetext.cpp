#include "base/sizetext.h"

#include <iterator>

QString sizeText(qint64 bytes, const QLocale& locale)
{
    if (bytes < 0)
        return QString();
    if (bytes < 1024)
        return QStringLiteral("%1 字节").arg(locale.toString(bytes));
    static const char* const units[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
    int unit = 0;
    double value = double(bytes) / 1024.0;
    // 1023.96 KB would read "1024.0 KB": such a size moves up to the next unit.
    while (unit + 1 < int(std::size(units)) && value >= 1023.95) {
        value /= 1024.0;
        ++unit;
    }
    return QStringLiteral("%1 %2").arg(locale.toString(value, 'f', 1), QLatin1String(units[unit]));
}
