/*
 * Sends traces to lcTrace: scope entries and exits at debug level, messages at info and errors at
 * warning, each without quotes.
 */
#include "base/trace.h"

// With QtFatalMsg as the threshold, debug, info and warning stay silent until logging rules enable
// the category.
Q_LOGGING_CATEGORY(lcTrace, "vorlafile.trace", QtFatalMsg)

TraceScope::TraceScope(const char* name) : m_name(name)
{
    qCDebug(lcTrace, "Enter %s", m_name);
}

TraceScope::TraceScope(const char* enterName, const char* exitName) : m_name(exitName)
{
    qCDebug(lcTrace, "Enter %s", enterName);
}

TraceScope::~TraceScope()
{
    qCDebug(lcTrace, "Exit %s", m_name);
}

namespace trace {

void clear()
{
    qCInfo(lcTrace, "---- trace log cleared ----");
}

void message(const QString& text)
{
    qCInfo(lcTrace).noquote() << text;
}

void error(const QString& text)
{
    qCWarning(lcTrace).noquote() << text;
}

} // namespace trace
