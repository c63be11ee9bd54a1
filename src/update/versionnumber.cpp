#include "update/versionnumber.h"

#include <QRegularExpression>
#include <QVersionNumber>

namespace {

std::optional<QVersionNumber> parse(const QString& text)
{
    // Nine digits a part at most, so that every part fits an int.
    static const QRegularExpression dotted(QStringLiteral("^[0-9]{1,9}(\\.[0-9]{1,9})*$"));
    const QString trimmed = text.trimmed();
    if (!dotted.match(trimmed).hasMatch())
        return std::nullopt;
    return QVersionNumber::fromString(trimmed).normalized();
}

} // namespace

std::optional<int> compareVersions(const QString& a, const QString& b)
{
    const auto left = parse(a);
    const auto right = parse(b);
    if (!left || !right)
        return std::nullopt;
    return QVersionNumber::compare(*left, *right);
}
