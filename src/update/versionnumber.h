#pragma once
// Release versions as dotted numbers ("2.0", "2.10.1"), compared part by part.

#include <QString>
#include <optional>

/// Compares two versions: negative when a is older than b, 0 when they are the same
/// release ("2" and "2.0" are), positive when a is newer. Nothing when either is not a
/// dotted number (empty, "2.1beta", "v2").
std::optional<int> compareVersions(const QString& a, const QString& b);
