#pragma once
// Assertion presenter that writes reports, with the call stack, through a
// logger, and hands fatal errors to the crash handler when one is installed.
#include "core/assert.h"
#include "logger/logger.h"

namespace tvk::logger {

class LoggerAssertionPresenter final : public IAssertPresenter {
public:
    explicit LoggerAssertionPresenter(Logger& logger) : m_logger(logger) {}

    // Logs "<expression> - <message>" at ERROR, then a newline and the call stack.
    void PresentAssert(const char* expression, const char* file, int line, const char* format,
                       va_list args) override;
    // Always logs the text at FATAL ERROR; with a crash handler installed, also
    // reports the crash and removes the top-level signal handler so the trap
    // that follows ends the process without a second report.
    void PresentFatalError(const char* expression, const char* file, int line, int skipFrames,
                           const char* format, va_list args) override;
    // Undefined-instruction trap.
    void ThrowAssert(const char* expression, const char* file, int line, const char* format,
                     va_list args) override;

private:
    Logger& m_logger;
};

}  // namespace tvk::logger
