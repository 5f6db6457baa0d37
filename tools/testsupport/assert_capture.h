#pragma once
// Test helper: records every assertion and fatal error reported while it lives
// instead of showing them, and lets the failing site's debugger trap fall
// through (as it does under a debugger), so a test can check that a contract
// check fired and that the guarded access was skipped.
#include <csignal>
#include <string>
#include <vector>

#include "core/assert.h"

namespace tvk::test {

struct CapturedAssert {
    std::string expression;  // empty for the "always" forms
    std::string file;
    int line = 0;
    std::string message;     // formatted message, empty when there was none
    bool fatal = false;
};

class AssertCapture final : public IAssertPresenter {
public:
    AssertCapture();
    ~AssertCapture();

    const std::vector<CapturedAssert>& Asserts() const { return m_asserts; }
    size_t Count() const { return m_asserts.size(); }
    // Message of the last report ("" when none).
    std::string LastMessage() const { return m_asserts.empty() ? std::string() : m_asserts.back().message; }
    void Clear() { m_asserts.clear(); }

    void PresentAssert(const char* expression, const char* file, int line, const char* format,
                       va_list args) override;
    void PresentFatalError(const char* expression, const char* file, int line, int skipFrames,
                           const char* format, va_list args) override;
    void ThrowAssert(const char* expression, const char* file, int line, const char* format,
                     va_list args) override;

private:
    void Record(const char* expression, const char* file, int line, const char* format, va_list args,
                bool fatal);

    std::vector<CapturedAssert> m_asserts;
    IAssertPresenter* m_previous;
    struct sigaction m_oldTrap {};
};

}  // namespace tvk::test
