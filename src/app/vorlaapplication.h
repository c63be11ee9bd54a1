#pragma once
// The application object. An exception that escapes an event handler is shown to the
// user in a message box, and the program keeps running.

#include <QApplication>

inline constexpr char AppTitle[] = "vorlaFile 2";

class VorlaApplication : public QApplication {
public:
    VorlaApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

/// Shows text in a plain message box captioned with the application title.
void showPlainMessage(const QString& text);
