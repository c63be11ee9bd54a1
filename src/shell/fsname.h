#pragma once
// File names are bytes. A name that is not valid UTF-8 is carried in a QString with
// each stray byte stored as a lone surrogate U+DC80..U+DCFF, so that it goes back to
// exactly the same bytes wherever it is used (navigation, tabs, layouts, XML files).
// Shown to the user, such a character becomes the replacement character, and a
// control character (a newline, a tab, an escape) the symbol that stands for it
// (U+2400 + c, U+2421 for DEL), so that every name is drawn on one line and visibly
// different from a name without it.

#include <QByteArray>
#include <QString>

namespace fsname {

/// Decodes bytes as UTF-8, keeping every invalid byte as a lone surrogate.
QString decode(const QByteArray& bytes);

/// The exact bytes decode() was given.
QByteArray encode(const QString& text);

/// The text for display: lone surrogates become U+FFFD, control characters their
/// symbols. Every name shown to the user, and every path, goes through here.
QString display(const QString& text);

/// display(decode(bytes)), quicker for the plain ASCII names most folders hold.
QString displayBytes(const QByteArray& bytes);

} // namespace fsname
