// The process entry with small application objects, each run in a child
// process: the exit code after a failed start, after the application stops
// by itself, and after a terminate request, with the shut-down steps in
// their order.
#include "quellclient/process_entry.h"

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

TEST_F(ProcessEntry, ATerminateRequestShutsDownInOrder) {
    EXPECT_EXIT(RunScripted(ScriptedApp::WAIT_FOR_TERMINATE), ::testing::ExitedWithCode(0),
                "^step init\nstep shutdown\nstep window shutdown\nstep destroyed\n");
}

}  // namespace
}  // namespace tvk
