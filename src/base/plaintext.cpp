/*
 * Two escapes for plain names: each '&' is doubled for mnemonic texts, and tooltips are
 * HTML-escaped inside a paragraph that keeps its spaces.
 */
#include "base/plaintext.h"

namespace plaintext {

QString withoutMnemonic(const QString& text)
{
    QString out = text;
    return out.replace(QLatin1Char('&'), QLatin1String("&&"));
}

QString toolTip(const QString& text)
{
    if (text.isEmpty())
        return text;
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped()
           + QStringLiteral("</p>");
}

} // namespace plaintext
