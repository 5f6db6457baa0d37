#pragma once
// Last-resort exit: logs a message as an error through the default logger,
// hands it to the installed handler (the client's error reporter) and aborts.
#include "tvl/fixed_function.h"

namespace tvk {

// Empty at start; called with the formatted text just before the abort.
extern fixedfunction::function<void(const char*), 64> g_logAndAbortHandler;

[[noreturn]] void LogAndAbort(const char* file, int line, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

}  // namespace tvk
