// A program on the graphics frame, started as a user starts it, opens its
// window on a display server that has no other client, one that resets as
// its last client leaves (xvfb-run's, a bare xinit session's): a
// connection the program made and closed on its own before the video
// system's would have the server reset and drop the video system's, and
// the program would end with no display.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "file_test_folder.h"
#include "spawn_program.h"
#include "wait_for.h"
// Last: the X headers' macros would rename the words of the headers above.
#include "window_manager.h"

namespace tvk {
namespace {

using namespace std::chrono_literals;

// One processor this process may run on: the server and the program share
// it, as they do on a one-core machine, where the server serves both of a
// program's first connections in one turn.
int OneProcessor() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return 0;
    int last = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &allowed)) last = cpu;
    return last;
}

// Each start on a server of its own, as xvfb-run starts one for each.
TEST(GraphicsAppStart, OpensItsWindowEveryTimeOnAServerWithNoOtherClient) {
    constexpr int kStarts = 24;
    const std::string cpu = std::to_string(OneProcessor());
    int windows = 0;
    std::string failures;
    for (int start = 0; start < kStarts; ++start) {
        test::TestDesktop desktop(test::WindowManagerKind::Bare, "640x480x24",
                                  {.resetsWhenItsLastClientLeaves = true, .cpu = std::stoi(cpu)});
        ASSERT_TRUE(desktop.Ok()) << "Xvfb did not start";
        test::TempFolder home;
        const std::string logPath = home / "program.log";
        const int log = ::open(logPath.c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(log, 0);
        // No video driver named, as a user's start names none.
        const pid_t program = test::Spawn({"/usr/bin/taskset", "-c", cpu, FIRST_WINDOW_PROGRAM},
                                          {"DISPLAY=" + desktop.Name(), "HOME=" + home.Path(), "SDL_VIDEODRIVER"}, log);
        ::close(log);
        ASSERT_GT(program, 0);
        int status = 0;
        const bool ended = test::WaitFor([&] { return ::waitpid(program, &status, WNOHANG) == program; }, 120s);
        if (!ended) {
            ::kill(program, SIGKILL);
            ::waitpid(program, &status, 0);
        }
        const std::string output = test::ReadText(logPath);
        if (ended && WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
            output.find("Drew 3 frames") != std::string::npos) {
            ++windows;
        } else {
            failures += "start " + std::to_string(start + 1) + (ended ? "" : " (did not end)") + ":\n" + output + "\n";
        }
    }
    EXPECT_EQ(windows, kStarts) << failures;
}

}  // namespace
}  // namespace tvk
