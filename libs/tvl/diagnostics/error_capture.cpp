/*
 * Records raised errors along two paths: untyped raises append to a list of messages with matching
 * stacks, while typed ones build a single message and keep the latest stack. Both set the raised
 * type, even when nothing is captured.
 */
#include "tvl/diagnostics/error_capture.h"

#include <cstdio>

namespace tvk {

void ErrorCapture::Raise(const char* format, ...) {
    // Keeps a type set by an earlier typed raise.
    if (m_raisedType == 0) m_raisedType = 1;
    if (!m_capture) return;
    char buffer[1024];
    va_list args;
    va_start(args, format);
    // Text beyond 1023 characters is cut off.
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    m_messages.emplace_back(buffer);
    constexpr unsigned long kMaxFrames = 32;
    unsigned long frames[kMaxFrames];
    const unsigned long n = callstack::capture_stack_back_trace(1, kMaxFrames, frames);
    m_stacks.emplace_back(frames, frames + n);
}

const std::string& ErrorCapture::Text() const {
    // Resumes at the first message not yet rendered, so repeated calls list each stack once.
    for (; m_textMessages < m_messages.size(); ++m_textMessages) {
        const std::vector<unsigned long>& stack = m_stacks[m_textMessages];
        m_text += m_messages[m_textMessages];
        m_text += '\n';
        m_text += callstack::get_stack_back_trace("ErrorCapture", stack.size(), stack.data());
    }
    return m_text;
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
    m_stacks.clear();
    m_text.clear();
    // Must go back with the text, or later messages would be skipped as already rendered.
    m_textMessages = 0;
    m_callstack.Reset();
}

}  // namespace tvk
