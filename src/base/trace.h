#pragma once
// The developer trace log: scopes around operations, plain messages and errors.
// It goes to the logging category "vorlafile.trace", which is silent unless enabled,
// for example with QT_LOGGING_RULES="vorlafile.trace=true".

#include <QLoggingCategory>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcTrace)

/// Enters a named scope on construction and leaves it on destruction.
class TraceScope {
public:
    explicit TraceScope(const char* name);
    /// A scope entered under one name (one that carries arguments) and left under another.
    TraceScope(const char* enterName, const char* exitName);
    ~TraceScope();
    TraceScope(const TraceScope&) = delete;
    TraceScope& operator=(const TraceScope&) = delete;

private:
    const char* m_name;
};

namespace trace {
void clear();
void message(const QString& text);
void error(const QString& text);
} // namespace trace
