#pragma once
// Breaking a description into lines for a dialog.

#include <QString>

/// Breaks text into lines at spaces. A text shorter than width characters comes back
/// unchanged. Otherwise, while the rest is at least width characters long, the rest up
/// to and including its last space at or before character width becomes a line ending
/// in CR LF; the remainder ends the text. A rest with no space among its first width
/// characters is broken after its width-th character (when it is longer than that), so
/// no line is ever longer than width.
QString WrapText(const QString& text, int width);
