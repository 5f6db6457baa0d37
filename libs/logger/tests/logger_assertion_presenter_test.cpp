/*
 * Checks what the assertion presenter writes and what it hands on, by calling it directly and
 * through the assertion macros. Tests that survive the call read the lines back from a capture on
 * the default logger. Calls that end the process run as death tests, where the child writes its
 * log to standard error and the parent matches that text and the signal. The crash handler and the
 * presenter are shared by the whole process, so a test that installs one takes it out again.
 */
#include "logger/logger_assertion_presenter.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "assert_capture.h"
#include "hal/system/callstack/crash_handler.h"
#include "log_capture.h"
#include "logger/log_and_abort.h"

namespace {

using namespace tvk::logger;

// For death tests: the child's log lines go to standard error, where the
// parent reads them.
class StderrSink final : public Sink {
public:
    // The line arrives without a newline, so one is added here; the size is passed, so the write
    // does not depend on a terminator.
    void Write(const LogString& line, LogLevel) override {
        std::fwrite(line.c_str(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
};

// Called inside the death test statement, so the sink is added in the child process and the
// parent's logger stays as it was.
void AttachStderrSink() { default_logger().AddSink(SinkPtr(tvk::make_shared<StderrSink>())); }

// The presenter takes a va_list, which can only be made inside a variadic function, hence this
// wrapper and the one below.
void Assert(tvk::IAssertPresenter& presenter, const char* expression, const char* file, int line,
            const char* format, ...) {
    va_list args;
    va_start(args, format);
    presenter.PresentAssert(expression, file, line, format, args);
    va_end(args);
}

void Fatal(tvk::IAssertPresenter& presenter, const char* expression, const char* file, int line,
           const char* format, ...) {
    va_list args;
    va_start(args, format);
    presenter.PresentFatalError(expression, file, line, 0, format, args);
    va_end(args);
}

TEST(LoggerAssertionPresenter, ReportsExpressionDefaultTextAndCallStackAtError) {
    tvk::test::LogCapture capture;
    LoggerAssertionPresenter presenter(default_logger());
    Assert(presenter, "p", "src/a.cpp", 7, nullptr);
    const auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 1u);
    const std::string& line = lines[0];
    // rfind with position 0 matches at the start or not at all, so this is a prefix test. The
    // directory "src/" must be gone.
    EXPECT_EQ(line.rfind("a.cpp(7):", 0), 0u) << line;
    EXPECT_NE(line.find("[ERROR]"), std::string::npos);
    const size_t text = line.find("] p - Assertion failed!\n");
    ASSERT_NE(text, std::string::npos) << line;
    // An untitled listing follows the newline.
    const std::string listing = line.substr(text + std::string("] p - Assertion failed!\n").size());
    EXPECT_EQ(listing.rfind(",-- callstack", 0), 0u) << listing;
    // Untitled: the title line ends with the main-function field, not ": <title>".
    const std::string title = listing.substr(0, listing.find('\n'));
    EXPECT_EQ(title.rfind(",-- callstack (Thread: ", 0), 0u) << title;
    const size_t mainField = title.find(") (Main function: ");
    ASSERT_NE(mainField, std::string::npos) << title;
    // mainField points at the bracket that closes the thread field; starting one further on finds
    // the bracket that closes the main-function field.
    const size_t close = title.find(')', mainField + 1);
    ASSERT_NE(close, std::string::npos) << title;
    EXPECT_EQ(title.substr(close, 4), ") --") << title;
    // Past the closing bracket come one blank and then dashes to the end, so the last character
    // that is not a dash is that blank. A title would move it further right.
    EXPECT_EQ(title.find_last_not_of('-'), close + 1) << title;
}

TEST(LoggerAssertionPresenter, MessageTexts) {
    struct Case {
        const char* expression;
        const char* format;
        int value;
        const char* expected;
    };
    const Case cases[] = {
        {"i < n", "Index %d outside", 4, "] i < n - Index 4 outside\n"},
        {nullptr, "value %d", 3, "] value 3\n"},
        // Percent signs in the condition and in the finished text reach the log unchanged.
        {"x % 2 == 0", "%d%% done", 50, "] x % 2 == 0 - 50% done\n"},
        {"%s %n", nullptr, 0, "] %s %n - Assertion failed!\n"},
    };
    LoggerAssertionPresenter presenter(default_logger());
    for (const Case& c : cases) {
        tvk::test::LogCapture capture;
        if (c.format != nullptr) {
            Assert(presenter, c.expression, "b.cpp", 1, c.format, c.value);
        } else {
            // No value is passed here, as there is no format to use it.
            Assert(presenter, c.expression, "b.cpp", 1, nullptr);
        }
        const auto lines = capture.Lines();
        ASSERT_EQ(lines.size(), 1u);
        // The expected text starts at the bracket that ends the line's tags and, with its newline,
        // reaches the call stack, so extra text on either side of the message fails too.
        EXPECT_NE(lines[0].find(c.expected), std::string::npos) << lines[0];
    }
}

TEST(LoggerAssertionPresenter, FatalErrorIsLoggedWithoutCrashHandler) {
    // The test rests on no handler being set, so a test that sets one must clear it before it
    // ends.
    ASSERT_EQ(tvk::callstack::CrashHandler::Get(), nullptr);
    tvk::test::LogCapture capture;
    LoggerAssertionPresenter presenter(default_logger());
    Fatal(presenter, "q", "c.cpp", 3, nullptr);
    Fatal(presenter, nullptr, "c.cpp", 4, "disk %s", "gone");
    const auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("c.cpp(3):", 0), 0u);
    EXPECT_NE(lines[0].find("[FATAL ERROR]"), std::string::npos);
    EXPECT_NE(lines[0].find("] q - Fatal error occured!\n,-- callstack"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("] disk gone\n"), std::string::npos) << lines[1];
}

// Copies what it needs out of the exception during the call. The two overloads count separately,
// which shows that the report came in as a TvkException with its call stack and not as a plain
// standard exception.
class RecordingCrashHandler final : public tvk::callstack::CrashHandlerInterface {
public:
    void HandleProgramCrash(const tvk::callstack::TvkException& exception) override {
        ++calls;
        message = exception.GetMessage();
        frames = exception.GetCallstack().GetFrameCount();
    }
    void HandleProgramCrash(const std::exception&) override { ++otherCalls; }
    int calls = 0;
    int otherCalls = 0;
    std::string message;
    uint64_t frames = 0;
};

TEST(LoggerAssertionPresenter, FatalErrorGoesToCrashHandlerWhichIsThenRemoved) {
    RecordingCrashHandler handler;
    tvk::callstack::CrashHandler::Set(&handler);
    tvk::callstack::CrashHandler::SetTopLevelExceptionHandler();
    struct sigaction before {};
    sigaction(SIGSEGV, nullptr, &before);
    // Proves that a signal handler was really in place; without this the SIG_DFL check further
    // down would pass even if nothing had been removed.
    EXPECT_NE(before.sa_handler, SIG_DFL);

    tvk::test::LogCapture capture;
    LoggerAssertionPresenter presenter(default_logger());
    Fatal(presenter, "ok", "d.cpp", 12, "lost %d%%", 5);

    struct sigaction after {};
    sigaction(SIGSEGV, nullptr, &after);
    // The handler lives on this test's stack, so the global pointer is cleared before the test
    // ends.
    tvk::callstack::CrashHandler::Set(nullptr);

    EXPECT_EQ(after.sa_handler, SIG_DFL);
    EXPECT_EQ(handler.calls, 1);
    EXPECT_EQ(handler.otherCalls, 0);
    EXPECT_NE(handler.message.find("d.cpp(12): "), std::string::npos) << handler.message;
    EXPECT_NE(handler.message.find("ok - lost 5%"), std::string::npos) << handler.message;
    EXPECT_GT(handler.frames, 0u);
    // The log gets the text once although it is also handed to the handler.
    EXPECT_EQ(capture.Count("ok - lost 5%"), 1u);
}

TEST(LoggerAssertionPresenter, ScopedInstallRoutesChecksToTheLogAndRestores) {
    tvk::test::AssertCapture outer;  // also lets the site's trap fall through
    LoggerAssertionPresenter presenter(default_logger());
    tvk::test::LogCapture capture;
    {
        tvk::ScopedAssertionPresenter scoped(presenter);
        // n is 0, so the condition fails and the log must hold the condition's source text
        // followed by "n is 0".
        int n = 0;
        TVK_ASSERT_MSG(n == 1, "n is %d", n);
    }
    EXPECT_EQ(capture.Count("n == 1 - n is 0"), 1u);
    // While the inner presenter is installed the outer capture sees nothing; after the block the
    // next assertion reaches the outer one and not the log.
    EXPECT_EQ(outer.Count(), 0u);
    TVK_ASSERT_ALWAYS("after");
    EXPECT_EQ(outer.Count(), 1u);
    EXPECT_EQ(capture.Count("after"), 0u);
}

TEST(LoggerAssertionPresenterDeathTest, ThrowAssertTraps) {
    LoggerAssertionPresenter presenter(default_logger());
    // A variadic lambda, since ThrowAssert too needs a va_list.
    auto call = [&](const char* format, ...) {
        va_list args;
        va_start(args, format);
        presenter.ThrowAssert("e", "f.cpp", 1, format, args);
        va_end(args);
    };
    EXPECT_EXIT(call(nullptr), testing::KilledBySignal(SIGILL), "");
}

// The tag and the message are matched within one expression, so they must come in this order, and
// the process must end by the trap's signal and not by an ordinary exit.
TEST(LoggerAssertionPresenterDeathTest, FatalMacroLogsThenEndsTheProcess) {
    EXPECT_EXIT(
        {
            AttachStderrSink();
            LoggerAssertionPresenter presenter(default_logger());
            tvk::ScopedAssertionPresenter scoped(presenter);
            TVK_FATAL("cannot open %s", "cache");
        },
        testing::KilledBySignal(SIGILL), "\\[FATAL ERROR\\].* cannot open cache");
}

// The expected text fixes the order: first the log line, then the handler, then the abort. The
// handler gets the bare message "bad 5%", without source tag or level. It is set in the child, so
// the test below still runs without one.
TEST(LogAndAbortDeathTest, LogsCallsHandlerAndAborts) {
    EXPECT_EXIT(
        {
            AttachStderrSink();
            tvk::g_logAndAbortHandler = [](const char* text) { std::fprintf(stderr, "handler<%s>\n", text); };
            tvk::LogAndAbort("dir/g.cpp", 21, "bad %d%%", 5);
        },
        testing::KilledBySignal(SIGABRT), "g\\.cpp\\(21\\): .*\\[ERROR\\].* bad 5%\nhandler<bad 5%>");
}

TEST(LogAndAbortDeathTest, AbortsWithoutHandler) {
    EXPECT_EXIT(
        {
            AttachStderrSink();
            tvk::LogAndAbort("h.cpp", 2, "%s", "100% gone");
        },
        testing::KilledBySignal(SIGABRT), "\\[ERROR\\].* 100% gone");
}

}  // namespace
