#pragma once
// The system's exception type: a message with the call stack where it was
// made. It is never thrown (the program builds without exceptions); it is the
// record handed to crash handlers and signal-state callbacks.
#include <exception>
#include <string>

#include "hal/system/callstack/callstack.h"

namespace tvk::callstack {

class TvkException : public std::exception {
public:
    TvkException(const Callstack& callstack, const char* format, ...) __attribute__((format(printf, 3, 4)));
    TvkException(const Callstack& callstack, const char* file, int line, const char* format, ...)
        __attribute__((format(printf, 5, 6)));
    // Captures the current stack, leaving out this constructor.
    TvkException(const char* file, int line, const char* format, ...) __attribute__((format(printf, 4, 5)));
    ~TvkException() override;

    // The message alone when there are no frames; otherwise, built on the
    // first call, the message, a newline and the resolved listing.
    const char* what() const noexcept override;

    const std::string& GetMessage() const { return m_message; }
    const Callstack& GetCallstack() const { return m_callstack; }

private:
    friend class CrashHandler;
    friend class SignalState;
    // Empty, with room reserved for a signal report, so that the crash
    // handler can fill it without allocating.
    TvkException();
    void BuildErrorString(const char* file, int line, const char* format, va_list args);

    std::string m_message;
    mutable std::string m_fullText;
    Callstack m_callstack;
};

}  // namespace tvk::callstack
