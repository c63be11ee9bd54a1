#include "filter/filterhistory.h"

#include "stores/atomicfile.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

namespace filterhistory {

QByteArray serialize(const QStringList& items)
{
    QByteArray out("\xFF\xFE", 2);
    for (const QString& item : items) {
        const QString line = item + QStringLiteral("\r\n");
        for (QChar c : line) {
            const char16_t unit = c.unicode();
            out.append(char(unit & 0xFF));
            out.append(char(unit >> 8));
        }
    }
    return out;
}

QStringList parse(const QByteArray& bytes)
{
    QString text;
    if (bytes.startsWith("\xFF\xFE"))
        text = QStringDecoder(QStringDecoder::Utf16LE)(bytes.mid(2));
    else if (bytes.startsWith("\xFE\xFF"))
        text = QStringDecoder(QStringDecoder::Utf16BE)(bytes.mid(2));
    else if (bytes.startsWith("\xEF\xBB\xBF"))
        text = QString::fromUtf8(bytes.mid(3));
    else
        text = QString::fromUtf8(bytes);
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    return text.split(lineEnd, Qt::SkipEmptyParts);
}

void save(const QString& path, const QStringList& items)
{
    writeFileAtomically(path, serialize(items));
}

QStringList load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parse(file.readAll());
}

} // namespace filterhistory
