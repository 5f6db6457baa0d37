/*
 * Tests the default presenter's stderr text, how nested scopes hand the current presenter back,
 * and that execution goes on after a reported failure but not after a fatal error. The presenter
 * tests call the default object through two variadic helpers. The macro tests, apart from the
 * fatal one, put an AssertCapture in its place to record each report.
 */
#include "core/assert.h"

#include <gtest/gtest.h>

#include "assert_capture.h"

namespace {

// PresentAssert takes a va_list, so this variadic wrapper builds one. The capture starts before
// the call, or the text would go to the real stderr.
std::string PresentThroughDefault(const char* expression, const char* file, int line, const char* format, ...) {
    va_list args;
    va_start(args, format);
    testing::internal::CaptureStderr();
    tvk::g_DefaultAssertPresenter.PresentAssert(expression, file, line, format, args);
    va_end(args);
    return testing::internal::GetCapturedStderr();
}

std::string FatalThroughDefault(const char* expression, const char* file, int line, const char* format, ...) {
    va_list args;
    va_start(args, format);
    testing::internal::CaptureStderr();
    tvk::g_DefaultAssertPresenter.PresentFatalError(expression, file, line, 0, format, args);
    va_end(args);
    return testing::internal::GetCapturedStderr();
}

TEST(DefaultAssertPresenter, WritesLocationAndExpression) {
    EXPECT_EQ(PresentThroughDefault("x > 0", "a.cpp", 7, nullptr), "a.cpp(7): x > 0\n");
}

TEST(DefaultAssertPresenter, AlwaysFormWritesMessageThenLocation) {
    EXPECT_EQ(PresentThroughDefault(nullptr, "b.cpp", 12, "value %d", 42), "value 42\nb.cpp(12)\n");
}

TEST(DefaultAssertPresenter, FatalErrorIsPrefixedWithoutNewline) {
    EXPECT_EQ(FatalThroughDefault(nullptr, "c.cpp", 3, "out of %s", "memory"), "** FATAL ERROR **out of memory\nc.cpp(3)\n");
}

TEST(DefaultAssertPresenter, IsCurrentAtStart) {
    EXPECT_EQ(tvk::g_CurrentAssertPresenter, &tvk::g_DefaultAssertPresenter);
}

TEST(ScopedAssertionPresenter, RestoresPreviousWhenScopesNest) {
    tvk::IAssertPresenter* before = tvk::g_CurrentAssertPresenter;
    {
        tvk::test::AssertCapture outer;
        EXPECT_EQ(tvk::g_CurrentAssertPresenter, &outer);
        {
            tvk::test::AssertCapture inner;
            // Puts outer back on top of inner. At the closing brace scoped is destroyed before
            // inner, so the restores run in reverse order and end at outer again.
            tvk::ScopedAssertionPresenter scoped(outer);
            EXPECT_EQ(tvk::g_CurrentAssertPresenter, &outer);
        }
        EXPECT_EQ(tvk::g_CurrentAssertPresenter, &outer);
    }
    EXPECT_EQ(tvk::g_CurrentAssertPresenter, before);
}

int GuardedRead(const int* data, int n, int i) {
    // With i = 3 and n = 3 the check fails; once the presenter returns, -1 stands in for the read
    // past the end.
    if (!TVK_VERIFY_MSG(i < n, "Index of %d outside range 0 to %d", i, n - 1)) return -1;
    return data[i];
}

TEST(AssertMacros, FailedCheckReportsAndSkipsTheAccess) {
    tvk::test::AssertCapture capture;
    const int data[3] = {1, 2, 3};
    EXPECT_EQ(GuardedRead(data, 3, 2), 3);
    EXPECT_EQ(capture.Count(), 0u);
    EXPECT_EQ(GuardedRead(data, 3, 3), -1);
    // ASSERT_EQ ends the test here, since the next lines index a report that must exist.
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Asserts()[0].expression, "i < n");
    EXPECT_EQ(capture.LastMessage(), "Index of 3 outside range 0 to 2");
}

TEST(AssertMacros, StatementFormsResumeAfterTrap) {
    tvk::test::AssertCapture capture;
    int after = 0;
    TVK_ASSERT(after == 1);
    after = 1;
    TVK_ASSERT_ALWAYS("reached %s", "here");
    EXPECT_EQ(after, 1);
    ASSERT_EQ(capture.Count(), 2u);
    EXPECT_EQ(capture.Asserts()[0].expression, "after == 1");
    EXPECT_EQ(capture.Asserts()[1].expression, "");
    EXPECT_EQ(capture.Asserts()[1].message, "reached here");
}

TEST(AssertMacros, FatalErrorStopsTheProcess) {
    // The statement runs in a child process whose stderr is matched as a regular expression, hence
    // the escaped asterisks.
    EXPECT_DEATH(TVK_FATAL("cannot continue %d", 1), "\\*\\* FATAL ERROR \\*\\*cannot continue 1");
}

}  // namespace
