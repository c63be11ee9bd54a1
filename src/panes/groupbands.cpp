/*
 * Sorts file items into named groups by date, size, first character or free text. Each `*Group`
 * function returns a `GroupKey` of a rank and a caption, where a lower rank puts the group
 * earlier. `DateBandTable` works out the band boundaries once from a fixed "now", so many dates
 * can be banded without redoing the calendar arithmetic; `dateBand` builds a fresh table for each
 * call.
 */
#include "panes/groupbands.h"

#include <array>
#include <utility>

namespace groupbands {

namespace {

QDate startOfWeek(QDate day, Qt::DayOfWeek first)
{
    // Steps back 0–6 days to the most recent `first`; e.g. a Wednesday (3) with Monday (1) first
    // goes back (3-1+7)%7 = 2 days.
    return day.addDays(-((day.dayOfWeek() - int(first) + 7) % 7));
}

} // namespace

// An invalid `now` leaves the table invalid, and every band is then Unknown.
DateBandTable::DateBandTable(const QDateTime& now, Qt::DayOfWeek firstDayOfWeek)
    : m_valid(now.isValid()), m_now(now.isValid() ? now.toMSecsSinceEpoch() : 0)
{
    if (!m_valid)
        return;
    const QDate today = now.date();
    const QDate monthStart(today.year(), today.month(), 1);
    const QDate weekStart = startOfWeek(today, firstDayOfWeek);
    // Each band reaches from its start up to the start of the bands checked before it;
    // a band whose start lies after an earlier band's start stays empty.
    const QDateTime starts[9] = {
        today.startOfDay(),
        now.addSecs(-24 * 3600),
        today.addDays(-1).startOfDay(),
        weekStart.startOfDay(),
        weekStart.addDays(-7).startOfDay(),
        monthStart.startOfDay(),
        monthStart.addMonths(-1).startOfDay(),
        QDate(today.year(), 1, 1).startOfDay(),
        QDate(today.year() - 1, 1, 1).startOfDay(),
    };
    // The starts must stay in the order `band()` tests them: index i yields `DateBand(i)`. With
    // now at 10:00, the Last24Hours band takes yesterday 10:00 up to midnight, so Yesterday keeps
    // only yesterday 00:00–10:00.
    for (int i = 0; i < 9; ++i)
        m_starts[i] = starts[i].toMSecsSinceEpoch();
}

DateBand DateBandTable::band(const QDateTime& when) const
{
    // A moment kept in local time costs a time-zone conversion to read; callers
    // banding many dates pass them as UTC or as milliseconds.
    if (!when.isValid())
        return DateBand::Unknown;
    return band(when.toMSecsSinceEpoch());
}

DateBand DateBandTable::band(qint64 at) const
{
    if (!m_valid)
        return DateBand::Unknown;
    // Anything after the fixed "now" is Future, even a moment later today.
    if (at > m_now)
        return DateBand::Future;
    // The first start at or below `at` wins. A time before the start of last year falls through to
    // Older.
    for (int i = 0; i < 9; ++i)
        if (at >= m_starts[i])
            return DateBand(i);
    return DateBand::Older;
}

DateBand dateBand(const QDateTime& when, const QDateTime& now, Qt::DayOfWeek firstDayOfWeek)
{
    return DateBandTable(now, firstDayOfWeek).band(when);
}

QString caption(DateBand band)
{
    switch (band) {
    case DateBand::Today:
        return QStringLiteral("今天");
    case DateBand::Last24Hours:
        return QStringLiteral("Last 24 Hours");
    case DateBand::Yesterday:
        return QStringLiteral("昨天");
    case DateBand::EarlierThisWeek:
        return QStringLiteral("本周早些时候");
    case DateBand::LastWeek:
        return QStringLiteral("上周");
    case DateBand::EarlierThisMonth:
        return QStringLiteral("本月早些时候");
    case DateBand::LastMonth:
        return QStringLiteral("上个月");
    case DateBand::EarlierThisYear:
        return QStringLiteral("今年早些时候");
    case DateBand::LastYear:
        return QStringLiteral("去年");
    case DateBand::Older:
        return QStringLiteral("很久以前");
    case DateBand::Future:
        return QStringLiteral("将来");
    case DateBand::Unknown:
        return QStringLiteral("未知");
    }
    return {};
}

GroupKey dateGroup(const QDateTime& when, const QDateTime& now, Qt::DayOfWeek firstDayOfWeek)
{
    const DateBand band = dateBand(when, now, firstDayOfWeek);
    // Dates that lie ahead come first, above today.
    const int rank = band == DateBand::Future ? -1 : int(band);
    return {rank, caption(band)};
}

SizeBand sizeBand(qint64 bytes, bool isFolder)
{
    // For example, 20000 bytes is at least 16 KB (16384) but under 1 MB, so it is Small.
    constexpr qint64 KB = 1024, MB = 1024 * KB, GB = 1024 * MB;
    if (isFolder)
        return SizeBand::Folder;
    // Negative sizes count as Empty along with zero.
    if (bytes <= 0)
        return SizeBand::Empty;
    if (bytes < 16 * KB)
        return SizeBand::Tiny;
    if (bytes < MB)
        return SizeBand::Small;
    if (bytes < 128 * MB)
        return SizeBand::Medium;
    if (bytes < GB)
        return SizeBand::Large;
    return SizeBand::Huge;
}

QString caption(SizeBand band)
{
    switch (band) {
    case SizeBand::Folder:
        return QStringLiteral("文件夹");
    case SizeBand::Empty:
        return QStringLiteral("空 (0 KB)");
    case SizeBand::Tiny:
        return QStringLiteral("微小 (0 - 16 KB)");
    case SizeBand::Small:
        return QStringLiteral("小 (16 KB - 1 MB)");
    case SizeBand::Medium:
        return QStringLiteral("中 (1 - 128 MB)");
    case SizeBand::Large:
        return QStringLiteral("大 (128 MB - 1 GB)");
    case SizeBand::Huge:
        return QStringLiteral("特大 (> 1 GB)");
    }
    return {};
}

GroupKey sizeGroup(qint64 bytes, bool isFolder)
{
    const SizeBand band = sizeBand(bytes, isFolder);
    return {int(band), caption(band)};
}

char32_t firstCodePoint(const QString& name)
{
    if (name.isEmpty())
        return 0;
    // A surrogate pair gives its full code point. A lone high surrogate at the end is returned as
    // its own unit.
    return name.at(0).isHighSurrogate() && name.size() > 1
               ? QChar::surrogateToUcs4(name.at(0), name.at(1))
               : char32_t(name.at(0).unicode());
}

// The ranks put symbols and empty names (0) before digits (1), and digits before letters (2).
GroupKey letterGroup(const QString& name)
{
    if (name.isEmpty())
        return {0, QStringLiteral("#")};
    const char32_t first = firstCodePoint(name);
    if (QChar::isDigit(first))
        return {1, QStringLiteral("0 - 9")};
    if (!QChar::isLetter(first))
        return {0, QStringLiteral("#")};
    // Letters are grouped by their uppercase form, so "apple" and "Apple" share the group "A".
    return {2, QString::fromUcs4(&first, 1).toUpper()};
}

GroupKey textGroup(const QString& text)
{
    // Blank or whitespace-only text takes rank 1, after every non-blank value. Any other text is
    // its own caption, untrimmed.
    if (text.trimmed().isEmpty())
        return {1, QStringLiteral("未指定")};
    return {0, text};
}

} // namespace groupbands
