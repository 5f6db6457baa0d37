#include "tvl/diagnostics/error_capture.h"

#include <cstdio>

#include "hal/system/callstack/callstack.h"

namespace tvk {

void ErrorCapture::Raise(const char* format, ...) {
    m_raised = true;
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

}  // namespace tvk
