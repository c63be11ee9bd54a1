#pragma once
// The interface is Chinese whatever the system's language: Qt's own texts (the buttons
// of message boxes, the colour picker, the context menus of text boxes) come from Qt's
// Chinese translations, which the project's install script brings in (Debian's Qt 6
// translations package). Dates and numbers keep following the user's locale.

class QCoreApplication;

/// Loads Qt's simplified Chinese texts and installs them into app; the translator
/// lives as long as app. Returns false, and changes nothing, when they are not there.
bool installQtChineseTexts(QCoreApplication& app);
