#pragma once
// Plain messages to the user from code that shows no window of its own (the stores,
// the application manager). Whoever makes such an object hands it the place its
// messages go: the main window shows them in a message box, tests collect them.

#include <QString>

class UserMessages {
public:
    virtual ~UserMessages() = default;
    /// Shows text to the user (a plain message box in the running program).
    virtual void showUserMessage(const QString& text) = 0;
};

/// Writes text to the trace log as an error and shows it through messages; with no
/// messages (a store made without one) the trace log is all.
void tellUser(UserMessages* messages, const QString& text);
