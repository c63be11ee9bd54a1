#pragma once
// The system's reasons for failures (errno), in the interface's language.

#include <QString>

/// The system's reason for an error number (errno), in the interface's language.
QString systemErrorText(int error);
