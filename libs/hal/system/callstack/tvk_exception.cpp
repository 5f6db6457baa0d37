/*
 * Formats an error message when the object is built and adds the call stack's listing only when
 * someone reads it. The constructors taking a format pass their variable arguments to
 * BuildErrorString, which puts an optional file and line before the text. what() resolves the
 * frames on its first call and keeps the result in m_fullText, so later calls return the same
 * string.
 */
#include "hal/system/callstack/tvk_exception.h"

#include <cstdarg>
#include <cstdio>

#include "hal/system/callstack/callstack_resolved.h"

namespace tvk::callstack {

namespace {
std::string FormatText(const char* format, va_list args) {
    // A va_list can be read only once, so the measuring pass gets a copy and args stays fresh for
    // the writing pass.
    va_list copy;
    va_copy(copy, args);
    const int n = vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // Zero is an empty result and a negative value a formatting error; both give an empty string.
    if (n <= 0) {
        return std::string();
    }
    std::string text(static_cast<size_t>(n), '\0');
    vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}
}  // namespace

TvkException::TvkException() { m_message.reserve(256); }

TvkException::TvkException(const Callstack& callstack, const char* format, ...) : m_callstack(callstack) {
    va_list args;
    va_start(args, format);
    BuildErrorString(nullptr, 0, format, args);
    va_end(args);
}

TvkException::TvkException(const Callstack& callstack, const char* file, int line, const char* format, ...)
    : m_callstack(callstack) {
    va_list args;
    va_start(args, format);
    BuildErrorString(file, line, format, args);
    va_end(args);
}

__attribute__((noinline)) TvkException::TvkException(const char* file, int line, const char* format, ...) {
    m_callstack.Capture(1);  // leaves out this constructor
    va_list args;
    va_start(args, format);
    BuildErrorString(file, line, format, args);
    va_end(args);
}

TvkException::~TvkException() = default;

void TvkException::BuildErrorString(const char* file, int line, const char* format, va_list args) {
    m_message.clear();
    if (file != nullptr) {
        char head[512];
        // A head longer than 511 characters is cut here; the message appended after it has no such
        // limit.
        snprintf(head, sizeof head, "%s(%d): ", SanitiseFileName(file).c_str(), line);
        m_message = head;
    }
    m_message += FormatText(format, args);
}

const char* TvkException::what() const noexcept {
    if (m_callstack.GetFrameCount() == 0) {
        return m_message.c_str();
    }
    if (m_fullText.empty()) {
        const CallstackResolved resolved(m_callstack);
        m_fullText = m_message + "\n" + resolved.Get(nullptr);
    }
    return m_fullText.c_str();
}

}  // namespace tvk::callstack
