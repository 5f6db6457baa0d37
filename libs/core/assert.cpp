/*
 * Carries failed checks from the macros to whichever presenter is current. The variadic functions
 * wrap their arguments in a va_list and forward them through g_CurrentAssertPresenter. They return
 * afterwards if the presenter does, as the trap is raised by the macros at the failing site.
 * ScopedAssertionPresenter swaps that pointer for a while, and the default presenter writes to
 * standard error.
 */
#include "core/assert.h"

#include <cstdio>

namespace tvk {

DefaultAssertPresenter g_DefaultAssertPresenter;
IAssertPresenter* g_CurrentAssertPresenter = &g_DefaultAssertPresenter;

// Prints the message first, if there is one, then the location. TVK_ASSERT passes a null format,
// so only a line such as "a.cpp(12): i < n" appears, and args is left unread.
void DefaultAssertPresenter::PresentAssert(const char* expression, const char* file, int line,
                                           const char* format, va_list args) {
    if (format != nullptr) {
        std::vfprintf(stderr, format, args);
        std::fputc('\n', stderr);
    }
    if (expression != nullptr) {
        std::fprintf(stderr, "%s(%d): %s\n", file, line, expression);
    } else {
        std::fprintf(stderr, "%s(%d)\n", file, line);
    }
}

// The heading has no line break, so a message follows it directly on the same line. This only
// reports; TVK_FATAL stops the process afterwards.
void DefaultAssertPresenter::PresentFatalError(const char* expression, const char* file, int line,
                                               int /*skipFrames*/, const char* format, va_list args) {
    std::fputs("** FATAL ERROR **", stderr);
    PresentAssert(expression, file, line, format, args);
}

void DefaultAssertPresenter::ThrowAssert(const char* expression, const char* file, int line,
                                         const char* format, va_list args) {
    // Through the table of virtual operations, so a subclass's report is used.
    static_cast<IAssertPresenter*>(this)->PresentAssert(expression, file, line, format, args);
}

// The presenter may consume args, so it is handed over once; a second reading would need va_copy.
void LogAssert(const char* expression, const char* file, int line, const char* format, ...) {
    va_list args;
    va_start(args, format);
    g_CurrentAssertPresenter->PresentAssert(expression, file, line, format, args);
    va_end(args);
}

// The null expression tells the presenter that there is no condition to show.
void LogAssertAlways(const char* file, int line, const char* format, ...) {
    va_list args;
    va_start(args, format);
    g_CurrentAssertPresenter->PresentAssert(nullptr, file, line, format, args);
    va_end(args);
}

void LogFatalError(const char* expression, const char* file, int line, int skipFrames, const char* format, ...) {
    va_list args;
    va_start(args, format);
    g_CurrentAssertPresenter->PresentFatalError(expression, file, line, skipFrames, format, args);
    va_end(args);
}

// Chosen over the overload above when the second argument is a line number and not a file name.
void LogFatalError(const char* file, int line, int skipFrames, const char* format, ...) {
    va_list args;
    va_start(args, format);
    g_CurrentAssertPresenter->PresentFatalError(nullptr, file, line, skipFrames, format, args);
    va_end(args);
}

// Nothing is thrown here; what happens is up to the presenter's own ThrowAssert.
void ThrowAssert(const char* expression, const char* file, int line, const char* format, ...) {
    va_list args;
    va_start(args, format);
    g_CurrentAssertPresenter->ThrowAssert(expression, file, line, format, args);
    va_end(args);
}

// The initialiser saves the old pointer before the body replaces it. Only the presenter's address
// is kept, so the presenter must outlive this object.
ScopedAssertionPresenter::ScopedAssertionPresenter(IAssertPresenter& presenter)
    : m_previous(g_CurrentAssertPresenter) {
    g_CurrentAssertPresenter = &presenter;
}

// Nested scopes must end in reverse order, as local variables do; otherwise an older scope's
// presenter would be put back too late.
ScopedAssertionPresenter::~ScopedAssertionPresenter() { g_CurrentAssertPresenter = m_previous; }

}  // namespace tvk
