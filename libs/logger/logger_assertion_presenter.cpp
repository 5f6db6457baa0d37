/*
 * Turns a failed check or a fatal error into one log entry: condition, message or stock text, then
 * the call stack. Both report paths share the helpers that build the text and append the stack,
 * and differ in level. The fatal path also hands the message, without the stack text, to the crash
 * handler if one is set. Trapping is a separate call.
 */
#include "logger/logger_assertion_presenter.h"

#include "hal/system/callstack/callstack.h"
#include "hal/system/callstack/callstack_resolved.h"
#include "hal/system/callstack/crash_handler.h"
#include "hal/system/callstack/tvk_exception.h"

namespace tvk::logger {

namespace {
// The expression is appended, never used as a format, so "x % 2 == 0" with "%d%% done" and 50
// gives "x % 2 == 0 - 50% done". With a null format, args is not read.
void BuildText(LogString& text, const char* expression, const char* format, va_list args, const char* fallback) {
    if (expression != nullptr) {
        text.append(expression);
        text.append(" - ");
    }
    if (format != nullptr) {
        text.append_sprintf_va_list(format, args);
    } else {
        text.append(fallback);
    }
}

void AppendCallStack(LogString& text, const callstack::Callstack& stack) {
    text.append("\n");
    text.append(callstack::CallstackResolved(stack).Get(nullptr));
}
}  // namespace

void LoggerAssertionPresenter::PresentAssert(const char* expression, const char* file, int line,
                                             const char* format, va_list args) {
    LogString text;
    BuildText(text, expression, format, args, "Assertion failed!");
    callstack::Callstack stack;
    stack.Capture(1);
    AppendCallStack(text, stack);
    // The finished text goes in as an argument because percent signs in it would otherwise be
    // taken for conversions.
    m_logger.Log(false, LOGLEVEL_ERROR, file, line, "%s", text.c_str());
}

void LoggerAssertionPresenter::PresentFatalError(const char* expression, const char* file, int line,
                                                 int skipFrames, const char* format, va_list args) {
    LogString message;
    // This is the one reading of args; the log text and the exception both reuse the result, since
    // a va_list cannot be walked twice.
    BuildText(message, expression, format, args, "Fatal error occured!");
    // Logged whether or not a crash handler is installed, so a fatal error
    // never ends the process without a word.
    LogString text(message);
    callstack::Callstack stack;
    stack.Capture(skipFrames + 1);
    AppendCallStack(text, stack);
    m_logger.Log(false, LOGLEVEL_FATAL, file, line, "%s", text.c_str());

    callstack::CrashHandlerInterface* handler = callstack::CrashHandler::Get();
    if (handler == nullptr) return;
    callstack::Callstack crashStack;
    crashStack.Capture(skipFrames + 2);
    const callstack::TvkException exception(crashStack, file, line, "%s", message.c_str());
    handler->HandleProgramCrash(exception);
    // The caller's trap must end the process without a second crash report.
    callstack::CrashHandler::RemoveTopLevelExceptionHandler();
}

void LoggerAssertionPresenter::ThrowAssert(const char*, const char*, int, const char*, va_list) {
    InlineFatalBreak();
}

}  // namespace tvk::logger
