#pragma once
// An error record handed to a reader: Raise marks it raised and, when the
// record captures, keeps the formatted message and the call stack of the
// raising site so the caller can report what went wrong where. A record that
// does not capture only remembers that something was raised.
//
// A raise may carry a type (non-zero; 0 means not raised) for callers that
// tell kinds of fault apart; the typed messages of one run are concatenated
// into one text, and the last raise's call stack is kept. Reset starts over.
#include <cstdarg>
#include <cstdint>
#include <string>
#include <vector>

#include "hal/system/callstack/callstack.h"

namespace tvk {

using ExceptionType = int32_t;

class ErrorCapture {
public:
    explicit ErrorCapture(bool capture) : m_capture(capture) {}

    void Raise(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void Raise(ExceptionType type);
    void Raise(ExceptionType type, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void Reset();

    bool IsRaised() const { return m_raisedType != 0; }
    bool IsCapturing() const { return m_capture; }
    ExceptionType GetRaisedType() const { return m_raisedType; }

    // Messages in raising order (empty when not capturing).
    const std::vector<std::string>& Messages() const { return m_messages; }
    // Each message followed by its call stack listing. The listing is made
    // when asked for: naming a stack's frames costs far more than capturing
    // them, and most raises (a bad record of outside data) are only counted.
    const std::string& Text() const;
    // The typed raises' messages, one after the other.
    const std::string& GetMessage() const { return m_message; }
    const callstack::Callstack& GetCallstack() const { return m_callstack; }

private:
    bool m_capture;
    ExceptionType m_raisedType = 0;
    std::vector<std::string> m_messages;
    // The raising sites of m_messages, one list of return addresses each.
    std::vector<std::vector<unsigned long>> m_stacks;
    // Text() so far, and how many messages it holds.
    mutable std::string m_text;
    mutable size_t m_textMessages = 0;
    std::string m_message;
    callstack::Callstack m_callstack;
};

}  // namespace tvk
