// The process entry with small application objects, each run in a child
// process: the exit code after a failed start, after the application stops
// by itself, after a terminate request (also one that comes before there is
// an application object), with the shut-down steps in their order; an end
// the app thread asks for at once (the usage text), which the process
// thread carries out; and a start without a display.
#include "quellclient/process_entry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "blocked_in.h"
#include "hal/platform/process_end.h"
#include "wait_for.h"

namespace tvk {
namespace {

// Each step is written to standard error, where the death test reads.
void Say(const char* text) { fprintf(stderr, "step %s\n", text); }

pid_t ThisThreadId() { return static_cast<pid_t>(::syscall(SYS_gettid)); }

// No child may end with a sanitizer's report, whose own exit code is 1 too.
::testing::Matcher<const std::string&> NoSanitizerReport() {
    return ::testing::Not(::testing::ContainsRegex("Sanitizer|runtime error:"));
}

// An end the app thread asks for: where the process's exit runs, and
// whether the process thread was still held in its start of the app thread
// then. The thread that asked is waiting for the end by the time the held
// start goes on; until then the start is held.
std::atomic<pid_t> g_askingThread {0};
std::atomic<bool> g_startHeld {false};

void SayWhereTheExitRuns() {
    Say(ThisThreadId() == ::getpid() ? "exit on the process thread" : "exit on another thread");
    if (g_startHeld.load()) Say("exit while the start was held");
}

void HoldTheStartUntilTheAskerWaits() {
    g_startHeld = true;
    if (!test::WaitFor([] { return g_askingThread.load() != 0; })) Say("nothing asked to end");
    if (!test::WaitUntilBlockedIn(g_askingThread.load(), test::PauseCalls())) Say("the asking thread does not wait");
    g_startHeld = false;
}

[[noreturn]] void AskForTheEnd(int exitCode) {
    Say("usage");
    g_askingThread = ThisThreadId();
    process_end::End(exitCode);
}

class ScriptedApp : public BaseApp {
public:
    enum Mode { FAIL_INIT, STOP_ITSELF, WAIT_FOR_TERMINATE, END_IN_INIT, TERMINATED_BEFORE_MADE };

    ScriptedApp() {
        if (m_mode != TERMINATED_BEFORE_MADE) return;
        // The request is in the process thread's pipe when raise returns
        // (its handler runs on this thread), and met before this object is
        // handed out: the process thread waits for the next one again.
        raise(SIGTERM);
        if (!test::WaitUntilBlockedIn(::getpid(), test::PollCalls())) Say("the request is not met");
    }
    bool MainInit(const SystemInitParams&) override {
        Say("init");
        if (m_mode == END_IN_INIT) AskForTheEnd(4);
        return m_mode != FAIL_INIT;
    }
    void MainLogic() override {
        if (++m_updates == 1 && m_mode == WAIT_FOR_TERMINATE) kill(getpid(), SIGTERM);
        if (m_updates == 3 && m_mode == STOP_ITSELF) {
            m_exitCode = 3;
            SetAppRunning(false);
        }
        if (m_updates > 100000) usleep(100);  // nothing should take this long
    }
    void MainShutdown() override { Say("shutdown"); }
    void MainWindowShutdown() override { Say("window shutdown"); }
    ~ScriptedApp() override { Say("destroyed"); }

    static Mode m_mode;
    int m_updates = 0;
};

ScriptedApp::Mode ScriptedApp::m_mode = ScriptedApp::FAIL_INIT;

[[noreturn]] void RunScripted(ScriptedApp::Mode mode) {
    ScriptedApp::m_mode = mode;
    std::atexit(&SayWhereTheExitRuns);
    char name[] = "quellclient";
    char* argv[] = {name, nullptr};
    quellclient::RunProcess(1, argv, [] { return static_cast<BaseApp*>(new ScriptedApp()); });
}

// Without a display (none named, no driver named): the command line is
// shown to `check` before the start says it has no display. The log, on
// standard output, goes to standard error with the steps.
[[noreturn]] void RunWithoutADisplay(void (*check)(const SystemInitParams&)) {
    std::atexit(&SayWhereTheExitRuns);
    unsetenv("DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    dup2(STDERR_FILENO, STDOUT_FILENO);
    ScriptedApp::m_mode = ScriptedApp::STOP_ITSELF;
    char name[] = "quellclient";
    char arg[] = "unusable";
    char* argv[] = {name, arg, nullptr};
    quellclient::RunProcess(2, argv, [] { return static_cast<BaseApp*>(new ScriptedApp()); }, check);
}

class ProcessEntry : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "the app thread opens the window system";
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

TEST_F(ProcessEntry, AFailedStartEndsTheProcessAtOnceWithOne) {
    // No shut-down hook runs and the object is left as it is.
    EXPECT_EXIT(RunScripted(ScriptedApp::FAIL_INIT), ::testing::ExitedWithCode(1),
                ::testing::AllOf(::testing::ContainsRegex("^step init\nstep exit on the process thread\n"),
                                 NoSanitizerReport()));
}

TEST_F(ProcessEntry, AnApplicationThatStopsItselfEndsWithItsExitCode) {
    EXPECT_EXIT(RunScripted(ScriptedApp::STOP_ITSELF), ::testing::ExitedWithCode(3),
                ::testing::AllOf(::testing::ContainsRegex("^step init\nstep shutdown\nstep window shutdown\nstep "
                                                          "destroyed\nstep exit on the process thread\n"),
                                 NoSanitizerReport()));
}

TEST_F(ProcessEntry, AnEndTheAppThreadAsksForInTheStartEndsOnTheProcessThreadWithItsCode) {
    // The usage text's end, with a display: the application object is
    // neither shut down nor destroyed, and its thread waits for the end.
    EXPECT_EXIT(RunScripted(ScriptedApp::END_IN_INIT), ::testing::ExitedWithCode(4),
                ::testing::AllOf(::testing::ContainsRegex("^step init\nstep usage\nstep exit on the process thread\n"),
                                 NoSanitizerReport()));
}

TEST(ProcessEntryWithoutADisplay, TheCommandLineIsCheckedBeforeTheNoDisplayLine) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A usable command line: the one line says there is no display; the
    // application object is never started.
    EXPECT_EXIT(RunWithoutADisplay([](const SystemInitParams& params) {
                    fprintf(stderr, "step check %s\n", params.args.GetArgv(1).c_str());
                }),
                ::testing::ExitedWithCode(1),
                ::testing::AllOf(::testing::ContainsRegex("step check unusable\n.*No display to open the client window on\n"),
                                 NoSanitizerReport()));
    // One the application cannot use ends there with its own text.
    EXPECT_EXIT(RunWithoutADisplay([](const SystemInitParams&) { AskForTheEnd(1); }), ::testing::ExitedWithCode(1),
                ::testing::AllOf(::testing::HasSubstr("step usage\n"),
                                 ::testing::Not(::testing::HasSubstr("No display")),
                                 ::testing::Not(::testing::HasSubstr("step init")), NoSanitizerReport()));
}

TEST(ProcessEntryWithoutADisplay, TheUsagesEndWaitsForTheStartOfTheAppThreadAndRunsOnTheProcessThread) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The process thread is held in its start of the app thread until the
    // app thread, having said its usage text, waits for the end: the exit
    // comes after, on the process thread, with the code asked for.
    for (const int exitCode : {1, 6}) {
        static int s_exitCode;
        s_exitCode = exitCode;
        EXPECT_EXIT((quellclient::SetAppThreadStartedHookForTesting(&HoldTheStartUntilTheAskerWaits),
                     RunWithoutADisplay([](const SystemInitParams&) { AskForTheEnd(s_exitCode); })),
                    ::testing::ExitedWithCode(exitCode),
                    ::testing::AllOf(::testing::HasSubstr("step usage\nstep exit on the process thread\n"),
                                     ::testing::Not(::testing::HasSubstr("held")),
                                     ::testing::Not(::testing::HasSubstr("does not wait")), NoSanitizerReport()))
            << exitCode;
    }
}

TEST_F(ProcessEntry, ATerminateRequestShutsDownInOrder) {
    // Also one met before there was an application object to stop.
    for (const ScriptedApp::Mode mode : {ScriptedApp::WAIT_FOR_TERMINATE, ScriptedApp::TERMINATED_BEFORE_MADE}) {
        EXPECT_EXIT(RunScripted(mode), ::testing::ExitedWithCode(0),
                    ::testing::AllOf(::testing::ContainsRegex("^step init\nstep shutdown\nstep window shutdown\nstep "
                                                              "destroyed\nstep exit on the process thread\n"),
                                     NoSanitizerReport()))
            << mode;
    }
}

}  // namespace
}  // namespace tvk
