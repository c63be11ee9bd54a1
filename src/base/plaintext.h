#pragma once
// File and folder names are shown exactly as they are, never read as markup or as a
// mnemonic: a folder named "R&D" is not "RD" with an underlined D, and one named
// "<h1>BIG" is no heading. These turn a plain text into what each kind of place wants.

#include <QString>

namespace plaintext {

/// For a text that marks its mnemonic with '&' (buttons, tabs, menu entries, group
/// boxes): every '&' is doubled, so the text shows as it is and takes no Alt key.
QString withoutMnemonic(const QString& text);

/// For a tooltip, which Qt reads as rich text when it looks like markup: the text
/// escaped inside a paragraph that keeps its spaces, so it shows as it is. An empty
/// text stays empty (no tooltip).
QString toolTip(const QString& text);

} // namespace plaintext
