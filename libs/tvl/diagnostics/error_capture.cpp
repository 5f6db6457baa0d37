#include "tvl/diagnostics/error_capture.h"

#include <cstdio>

namespace tvk {

void ErrorCapture::Raise(const char* format, ...) {
    if (m_raisedType == 0) m_raisedType = 1;
    if (!m_capture) return;
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    m_messages.emplace_back(buffer);
    constexpr unsigned long kMaxFrames = 32;
    unsigned long frames[kMaxFrames];
    const unsigned long n = callstack::capture_stack_back_trace(1, kMaxFrames, frames);
    m_text += buffer;
    m_text += '\n';
    m_text += callstack::get_stack_back_trace("ErrorCapture", n, frames);
}

void ErrorCapture::Raise(ExceptionType type) {
    if (m_capture) m_callstack.Capture(1);
    m_raisedType = type;
}

void ErrorCapture::Raise(ExceptionType type, const char* format, ...) {
    if (m_capture) {
        char buffer[1024];
        va_list args;
        va_start(args, format);
        std::vsnprintf(buffer, sizeof(buffer), format, args);
        va_end(args);
        m_message += buffer;
        m_callstack.Capture(1);
    }
    m_raisedType = type;
}

void ErrorCapture::Reset() {
    m_raisedType = 0;
    m_message.clear();
    m_messages.clear();
    m_text.clear();
    m_callstack.Reset();
}

}  // namespace tvk
