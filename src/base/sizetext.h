#pragma once
// Sizes of files and volumes as the panes show them, in the interface's language:
// "0 字节", "1 字节", "1023 字节", then one decimal in units of 1024 ("1.5 KB",
// "2.0 MB", ... "8.0 EB"). The number follows the locale (its decimal point and
// digit grouping); the unit does not, so no English "bytes" ever shows.

#include <QLocale>
#include <QString>

/// The text of a size in bytes; empty for a negative size (none known).
QString sizeText(qint64 bytes, const QLocale& locale = QLocale::system());
