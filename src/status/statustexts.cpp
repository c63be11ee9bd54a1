/*
 * Builds the texts of the status bar. sizeForm picks a unit by binary thresholds, sizeNumber
 * formats the size in that unit with two decimals and the locale's decimal point, and sizeWithUnit
 * adds a lowercase unit name. The static text functions depend only on their arguments. The build
 * functions keep their results, and the counts behind them, in members for the bar to show.
 */
#include "status/statustexts.h"

#include "shell/fsname.h"

namespace {

constexpr qint64 Kb = 1024;
constexpr qint64 Mb = 1048576;
constexpr qint64 Gb = 1073741824;

// A size in its form: "1.50kb", "768b"; empty for the no-size form.
QString sizeWithUnit(qint64 bytes, const QLocale& locale)
{
    // Indexed by the SizeForm value, so the order follows the order of its enumerators; None never
    // reaches the index.
    static const char* const units[] = {"gb", "mb", "kb", "b"};
    const StatusTexts::SizeForm form = StatusTexts::sizeForm(bytes);
    if (form == StatusTexts::SizeForm::None)
        return {};
    return StatusTexts::sizeNumber(bytes, locale) + QLatin1String(units[int(form)]);
}

} // namespace

StatusTexts::SizeForm StatusTexts::sizeForm(qint64 bytes)
{
    // Lower bounds, each 1024 times the one below: 1023 bytes is Bytes and 1024 is Kb; zero or a
    // negative count gives None.
    if (bytes >= Gb)
        return SizeForm::Gb;
    if (bytes >= Mb)
        return SizeForm::Mb;
    if (bytes >= Kb)
        return SizeForm::Kb;
    if (bytes > 0)
        return SizeForm::Bytes;
    return SizeForm::None;
}

QString StatusTexts::sizeNumber(qint64 bytes, const QLocale& locale)
{
    qint64 unit = 1;
    switch (sizeForm(bytes)) {
    case SizeForm::Gb:
        unit = Gb;
        break;
    case SizeForm::Mb:
        unit = Mb;
        break;
    case SizeForm::Kb:
        unit = Kb;
        break;
    case SizeForm::Bytes:
        // Whole bytes, without decimals: 768 gives "768".
        return QString::number(bytes);
    case SizeForm::None:
        return {};
    }
    // Fixed point with two decimals, no digit grouping: 1048575 bytes are "1024.00" kb.
    QString number = QString::number(double(bytes) / double(unit), 'f', 2);
    // QString::number always writes '.', so the locale's decimal point goes in its place: 1536
    // bytes becomes "1.50", or "1,50" in a locale that uses a comma.
    number.replace(QLatin1Char('.'), locale.decimalPoint());
    return number;
}

QString StatusTexts::countText(int count, qint64 folderBytes, const QLocale& locale)
{
    const QString size = sizeWithUnit(folderBytes, locale);
    // With zero bytes, the count is shown without a size in parentheses.
    return size.isEmpty() ? QStringLiteral("%1 个对象").arg(count)
                          : QStringLiteral("%1 个对象 (%2)").arg(count).arg(size);
}

QString StatusTexts::groupText(int groups)
{
    // Starts with a space because it is appended to the count text.
    return QStringLiteral(" 在 %1 组").arg(groups);
}

QString StatusTexts::selectionText(int selected, qint64 selectedBytes, const QLocale& locale)
{
    if (selected == 0)
        return {};
    const QString size = sizeWithUnit(selectedBytes, locale);
    return size.isEmpty() ? QStringLiteral("    选定 %1 共 ").arg(selected)
                          : QStringLiteral("    选定 %1 (%2) 共 ").arg(selected).arg(size);
}

QString StatusTexts::freeSpaceText(const QString& drive, qint64 freeBytes, const QLocale& locale)
{
    // With no drive, the text is "ready" instead of a space figure.
    if (drive.isEmpty())
        return readyText();
    const QString size = sizeWithUnit(freeBytes, locale);
    // Zero or fewer free bytes gives the "full" wording.
    return size.isEmpty() ? QStringLiteral("%1 已满").arg(drive)
                          : QStringLiteral("%1 %2 可用").arg(drive, size);
}

bool StatusTexts::freeSpaceWarns(const QString& drive, qint64 freeBytes)
{
    // Warns below 1 MiB, zero and negative values included, but never without a drive.
    return !drive.isEmpty() && freeBytes < Mb;
}

QString StatusTexts::readyText()
{
    return QStringLiteral("就绪");
}

QString StatusTexts::pathText(const ShellFolder& folder)
{
    // A virtual folder shows its display name; others show their parsing name made readable.
    return folder.isVirtual() ? folder.displayName() : fsname::display(folder.parsingName());
}

qint64 StatusTexts::itemBytes(const FolderItem& item)
{
    // Folders add nothing, and a negative size counts as 0.
    return item.isFolder() ? 0 : qMax<qint64>(item.size, 0);
}

void StatusTexts::buildCountText(int count, qint64 folderBytes, int groups, const QLocale& locale)
{
    m_countText = countText(count, folderBytes, locale);
    // A negative group count leaves the text without a group part and keeps m_groupCount as it
    // was.
    if (groups >= 0) {
        m_groupCount = groups;
        m_countText += groupText(groups);
    }
}

void StatusTexts::buildSelectionText(int selected, qint64 selectedBytes, const QLocale& locale)
{
    m_selectedCount = selected;
    m_selectionText = selectionText(selected, selectedBytes, locale);
}

void StatusTexts::buildFreeSpaceText(const QString& drive, qint64 freeBytes, const QLocale& locale)
{
    m_freeSpaceText = freeSpaceText(drive, freeBytes, locale);
    // Derived from the same inputs as the text, so the two always agree.
    m_freeSpaceWarning = freeSpaceWarns(drive, freeBytes);
}
