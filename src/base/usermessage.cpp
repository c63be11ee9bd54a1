#include "base/usermessage.h"

#include "base/trace.h"

namespace {
UserMessageSink& sink()
{
    static UserMessageSink s;
    return s;
}
} // namespace

UserMessageSink setUserMessageSink(UserMessageSink next)
{
    UserMessageSink previous = std::move(sink());
    sink() = std::move(next);
    return previous;
}

void showUserMessage(const QString& text)
{
    trace::error(text);
    if (sink())
        sink()(text);
}
