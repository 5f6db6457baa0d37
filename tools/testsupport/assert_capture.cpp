/*
 * Takes over the global presenter slot and the SIGTRAP action for its lifetime, and funnels all
 * three kinds of report through Record into one list. Both are process-wide and put back from
 * saved values, so nested captures must end in reverse order.
 */
#include "assert_capture.h"

#include <cstdio>

namespace tvk::test {

namespace {
// Returning resumes after the trap; under SIG_IGN, Linux would still kill the process at a
// breakpoint instruction.
void IgnoreTrap(int) {}
}  // namespace

AssertCapture::AssertCapture() : m_previous(g_CurrentAssertPresenter) {
    g_CurrentAssertPresenter = this;
    struct sigaction sa {};
    sa.sa_handler = IgnoreTrap;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTRAP, &sa, &m_oldTrap);
}

AssertCapture::~AssertCapture() {
    sigaction(SIGTRAP, &m_oldTrap, nullptr);
    g_CurrentAssertPresenter = m_previous;
}

void AssertCapture::Record(const char* expression, const char* file, int line, const char* format, va_list args,
                           bool fatal) {
    CapturedAssert a;
    // A std::string must not be built from null.
    a.expression = expression ? expression : "";
    a.file = file ? file : "";
    a.line = line;
    if (format != nullptr) {
        char buf[4096];
        // Longer messages are cut to 4095 characters plus the NUL.
        std::vsnprintf(buf, sizeof buf, format, args);
        a.message = buf;
    }
    a.fatal = fatal;
    m_asserts.push_back(std::move(a));
}

void AssertCapture::PresentAssert(const char* expression, const char* file, int line, const char* format,
                                  va_list args) {
    Record(expression, file, line, format, args, false);
}

void AssertCapture::PresentFatalError(const char* expression, const char* file, int line, int,
                                      const char* format, va_list args) {
    Record(expression, file, line, format, args, true);
}

// Returns normally after recording a non-fatal entry, just as PresentAssert does.
void AssertCapture::ThrowAssert(const char* expression, const char* file, int line, const char* format,
                                va_list args) {
    Record(expression, file, line, format, args, false);
}

}  // namespace tvk::test
