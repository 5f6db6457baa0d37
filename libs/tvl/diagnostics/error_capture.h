#pragma once
// An error record handed to a reader: Raise marks it raised and, when the
// record captures, keeps the formatted message and the call stack of the
// raising site so the caller can report what went wrong where. A record that
// does not capture only remembers that something was raised.
#include <cstdarg>
#include <string>
#include <vector>

namespace tvk {

class ErrorCapture {
public:
    explicit ErrorCapture(bool capture) : m_capture(capture) {}

    void Raise(const char* format, ...) __attribute__((format(printf, 2, 3)));
    bool IsRaised() const { return m_raised; }
    bool IsCapturing() const { return m_capture; }

    // Messages in raising order (empty when not capturing).
    const std::vector<std::string>& Messages() const { return m_messages; }
    // Each message followed by its call stack listing.
    const std::string& Text() const { return m_text; }

private:
    bool m_capture;
    bool m_raised = false;
    std::vector<std::string> m_messages;
    std::string m_text;
};

}  // namespace tvk
