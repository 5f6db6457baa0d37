#include "logger/log_and_abort.h"

#include <cstdarg>
#include <cstdlib>

#include "logger/logger.h"

namespace tvk {

fixedfunction::function<void(const char*), 64> g_logAndAbortHandler;

void LogAndAbort(const char* file, int line, const char* format, ...) {
    logger::LogString text;
    va_list args;
    va_start(args, format);
    text.sprintf_va_list(format, args);
    va_end(args);
    // Passed as an argument so a '%' in the text is not read as a format.
    logger::default_logger().Log(false, logger::LOGLEVEL_ERROR, file, line, "%s", text.c_str());
    if (g_logAndAbortHandler) g_logAndAbortHandler(text.c_str());
    std::abort();
}

}  // namespace tvk
