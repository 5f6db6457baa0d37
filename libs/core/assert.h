#pragma once
// In-place invariant checks. A failed check hands the condition text, the
// source location and an optional printf-style message to the current
// assertion presenter, then raises a debugger trap at the failing site: under a
// debugger (or a test that catches SIGTRAP) execution continues with the next
// statement, otherwise the process ends. Fatal errors end in a trap that
// cannot be resumed.
#include <cstdarg>

namespace tvk {

class IAssertPresenter {
public:
    virtual void PresentAssert(const char* expression, const char* file, int line, const char* format,
                               va_list args) = 0;
    virtual void PresentFatalError(const char* expression, const char* file, int line, int skipFrames,
                                   const char* format, va_list args) = 0;
    virtual void ThrowAssert(const char* expression, const char* file, int line, const char* format,
                             va_list args) = 0;

protected:
    ~IAssertPresenter() = default;
};

// Writes to the standard error stream; current from process start until a
// presenter is installed, and again once it is removed.
class DefaultAssertPresenter final : public IAssertPresenter {
public:
    void PresentAssert(const char* expression, const char* file, int line, const char* format,
                       va_list args) override;
    void PresentFatalError(const char* expression, const char* file, int line, int skipFrames,
                           const char* format, va_list args) override;
    void ThrowAssert(const char* expression, const char* file, int line, const char* format,
                     va_list args) override;
};

extern DefaultAssertPresenter g_DefaultAssertPresenter;
// Plain pointer, valid before any constructor runs. Installed and removed only
// while no other thread can assert.
extern IAssertPresenter* g_CurrentAssertPresenter;

void LogAssert(const char* expression, const char* file, int line, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
void LogAssertAlways(const char* file, int line, const char* format, ...) __attribute__((format(printf, 3, 4)));
void LogFatalError(const char* expression, const char* file, int line, int skipFrames, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
void LogFatalError(const char* file, int line, int skipFrames, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
void ThrowAssert(const char* expression, const char* file, int line, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// Undefined-instruction trap; never returns.
[[noreturn]] inline void InlineFatalBreak() { __builtin_trap(); }
inline void AnalysisAssumeNoReturn() {}

// Debugger breakpoint at the failing site; resumable.
#if defined(__x86_64__) || defined(__i386__)
#define TVK_DEBUG_TRAP() __asm__ volatile("int3")
#else
#define TVK_DEBUG_TRAP() __builtin_debugtrap()
#endif

// Installs a presenter for its lifetime and puts the previous one back.
class ScopedAssertionPresenter {
public:
    explicit ScopedAssertionPresenter(IAssertPresenter& presenter);
    ~ScopedAssertionPresenter();
    ScopedAssertionPresenter(const ScopedAssertionPresenter&) = delete;
    ScopedAssertionPresenter& operator=(const ScopedAssertionPresenter&) = delete;

private:
    IAssertPresenter* m_previous;
};

}  // namespace tvk

// TVK_ASSERT(cond) / TVK_ASSERT_MSG(cond, fmt, ...): report and trap when cond is false.
#define TVK_ASSERT(cond)                                                  \
    do {                                                                  \
        if (__builtin_expect(!(cond), 0)) {                               \
            ::tvk::LogAssert(#cond, __FILE__, __LINE__, nullptr);         \
            TVK_DEBUG_TRAP();                                             \
        }                                                                 \
    } while (0)

#define TVK_ASSERT_MSG(cond, ...)                                         \
    do {                                                                  \
        if (__builtin_expect(!(cond), 0)) {                               \
            ::tvk::LogAssert(#cond, __FILE__, __LINE__, __VA_ARGS__);     \
            TVK_DEBUG_TRAP();                                             \
        }                                                                 \
    } while (0)

// The failing condition is the code path itself.
#define TVK_ASSERT_ALWAYS(...)                                            \
    do {                                                                  \
        ::tvk::LogAssertAlways(__FILE__, __LINE__, __VA_ARGS__);          \
        TVK_DEBUG_TRAP();                                                 \
    } while (0)

// Expression form for contract checks whose guarded access must then be
// skipped: `if (!TVK_VERIFY(i < n)) return 0;`
#define TVK_VERIFY(cond)                                                                                   \
    (__builtin_expect(!!(cond), 1)                                                                         \
         ? true                                                                                            \
         : (::tvk::LogAssert(#cond, __FILE__, __LINE__, nullptr), ({ TVK_DEBUG_TRAP(); }), false))
#define TVK_VERIFY_MSG(cond, ...)                                                                          \
    (__builtin_expect(!!(cond), 1)                                                                         \
         ? true                                                                                            \
         : (::tvk::LogAssert(#cond, __FILE__, __LINE__, __VA_ARGS__), ({ TVK_DEBUG_TRAP(); }), false))

// Unrecoverable: report through the presenter, then stop for good.
#define TVK_FATAL(...)                                                    \
    do {                                                                  \
        ::tvk::LogFatalError(__FILE__, __LINE__, 0, __VA_ARGS__);         \
        ::tvk::InlineFatalBreak();                                        \
    } while (0)

#define TVK_FATAL_IF(cond, ...)                                           \
    do {                                                                  \
        if (__builtin_expect(!!(cond), 0)) {                              \
            ::tvk::LogFatalError(#cond, __FILE__, __LINE__, 0, __VA_ARGS__); \
            ::tvk::InlineFatalBreak();                                    \
        }                                                                 \
    } while (0)
