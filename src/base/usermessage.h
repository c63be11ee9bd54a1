#pragma once
// Plain messages to the user from code that has no widgets (the stores).
// The widgets layer installs a sink that shows a message box; tests install
// their own to see what the user would have been told.

#include <QString>
#include <functional>

using UserMessageSink = std::function<void(const QString& text)>;

/// Replaces the sink; returns the previous one so that it can be restored.
UserMessageSink setUserMessageSink(UserMessageSink sink);

/// Shows text to the user (a plain message box in the running program).
void showUserMessage(const QString& text);
