#pragma once
// The groups a grouped pane sorts its items into: bands of dates and sizes a person
// would choose rather than one group per value, letters for names, and the shown text
// for every other column.

#include <QDateTime>
#include <QString>

/// One group: groups are shown in ascending rank, groups of equal rank in the order of
/// their captions.
struct GroupKey {
    int rank = 0;
    QString caption;

    friend bool operator==(const GroupKey&, const GroupKey&) = default;
};

namespace groupbands {

/// Bands of a date column, newest first. The second band ("Last 24 Hours") holds what
/// changed within a day before now but before today; "Yesterday" holds the rest of
/// yesterday.
enum class DateBand {
    Today,
    Last24Hours,
    Yesterday,
    EarlierThisWeek,
    LastWeek,
    EarlierThisMonth,
    LastMonth,
    EarlierThisYear,
    LastYear,
    Older,
    Future,
    Unknown,
};

/// The bands' edges as seen at one moment, worked out once: banding many dates then
/// costs a few comparisons each instead of time-zone conversions.
class DateBandTable {
public:
    explicit DateBandTable(const QDateTime& now, Qt::DayOfWeek firstDayOfWeek = Qt::Monday);
    DateBand band(const QDateTime& when) const;
    /// The band of a moment given as milliseconds since the epoch.
    DateBand band(qint64 msecsSinceEpoch) const;

private:
    bool m_valid = false;
    qint64 m_now = 0;
    qint64 m_starts[9] = {}; ///< ms since the epoch, Today .. LastYear
};

/// The band of when, seen at now (both local time); weeks begin on firstDayOfWeek.
DateBand dateBand(const QDateTime& when, const QDateTime& now,
                  Qt::DayOfWeek firstDayOfWeek = Qt::Monday);
QString caption(DateBand band);
GroupKey dateGroup(const QDateTime& when, const QDateTime& now,
                   Qt::DayOfWeek firstDayOfWeek = Qt::Monday);

/// Bands of a size column: empty (0), tiny (< 16 KB), small (< 1 MB), medium
/// (< 128 MB), large (< 1 GB), huge; folders, which have no size, apart.
enum class SizeBand { Folder, Empty, Tiny, Small, Medium, Large, Huge };

SizeBand sizeBand(qint64 bytes, bool isFolder);
QString caption(SizeBand band);
GroupKey sizeGroup(qint64 bytes, bool isFolder);

/// The first character of a name as a code point (a surrogate pair read whole); 0 for
/// an empty name. Names with the same first character are in the same letter group.
char32_t firstCodePoint(const QString& name);

/// Names grouped by their first letter, in upper case; names that begin with a digit
/// share one group, names that begin with another sign share another.
GroupKey letterGroup(const QString& name);

/// Any other column: one group per shown text; empty texts share one group.
GroupKey textGroup(const QString& text);

} // namespace groupbands
