#pragma once
// File names are bytes. A name that is not valid UTF-8 is carried in a QString with
// each stray byte stored as a lone surrogate U+DC80..U+DCFF, so that it goes back to
// exactly the same bytes wherever it is used (navigation, tabs, layouts, XML files).
// Shown to the user, such a character becomes the replacement character.

#include <QByteArray>
#include <QString>

namespace fsname {

/// Decodes bytes as UTF-8, keeping every invalid byte as a lone surrogate.
QString decode(const QByteArray& bytes);

/// The exact bytes decode() was given.
QByteArray encode(const QString& text);

/// The text for display: lone surrogates become U+FFFD.
QString display(const QString& text);

/// display(decode(bytes)), quicker for the plain ASCII names most folders hold.
QString displayBytes(const QByteArray& bytes);

} // namespace fsname
