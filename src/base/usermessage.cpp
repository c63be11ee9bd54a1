/*
 * Logs each user message as a trace error before any display.
 */
#include "base/usermessage.h"

#include "base/trace.h"

void tellUser(UserMessages* messages, const QString& text)
{
    trace::error(text);
    if (messages)
        messages->showUserMessage(text);
}
