// The process entry with small application objects, each run in a child
// process: the exit code after a failed start, after the application stops
// by itself, and after a terminate request, with the shut-down steps in
// their order; and a start without a display.
#include "quellclient/process_entry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace tvk {
namespace {

// Each step is written to standard error, where the death test reads.
void Say(const char* text) { fprintf(stderr, "step %s\n", text); }

class ScriptedApp : public BaseApp {
public:
    enum Mode { FAIL_INIT, STOP_ITSELF, WAIT_FOR_TERMINATE };

    bool MainInit(const SystemInitParams&) override {
        Say("init");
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
    char name[] = "quellclient";
    char* argv[] = {name, nullptr};
    quellclient::RunProcess(1, argv, [] { return static_cast<BaseApp*>(new ScriptedApp()); });
}

// Without a display (none named, no driver named): the command line is
// shown to `check` before the start says it has no display. The log, on
// standard output, goes to standard error with the steps.
[[noreturn]] void RunWithoutADisplay(void (*check)(const SystemInitParams&)) {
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
    EXPECT_EXIT(RunScripted(ScriptedApp::FAIL_INIT), ::testing::ExitedWithCode(1), "^step init\n([^s]|$)");
}

TEST_F(ProcessEntry, AnApplicationThatStopsItselfEndsWithItsExitCode) {
    EXPECT_EXIT(RunScripted(ScriptedApp::STOP_ITSELF), ::testing::ExitedWithCode(3),
                "^step init\nstep shutdown\nstep window shutdown\nstep destroyed\n");
}

TEST(ProcessEntryWithoutADisplay, TheCommandLineIsCheckedBeforeTheNoDisplayLine) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A usable command line: the one line says there is no display; the
    // application object is never started.
    EXPECT_EXIT(RunWithoutADisplay([](const SystemInitParams& params) {
                    fprintf(stderr, "step check %s\n", params.args.GetArgv(1).c_str());
                }),
                ::testing::ExitedWithCode(1), "step check unusable\n.*No display to open the client window on\n");
    // One the application cannot use ends there with its own text.
    EXPECT_EXIT(RunWithoutADisplay([](const SystemInitParams&) {
                    Say("usage");
                    std::exit(1);
                }),
                ::testing::ExitedWithCode(1),
                ::testing::AllOf(::testing::HasSubstr("step usage\n"),
                                 ::testing::Not(::testing::HasSubstr("No display")),
                                 ::testing::Not(::testing::HasSubstr("step init"))));
}

TEST_F(ProcessEntry, ATerminateRequestShutsDownInOrder) {
    EXPECT_EXIT(RunScripted(ScriptedApp::WAIT_FOR_TERMINATE), ::testing::ExitedWithCode(0),
                "^step init\nstep shutdown\nstep window shutdown\nstep destroyed\n");
}

}  // namespace
}  // namespace tvk
