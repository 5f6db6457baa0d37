// The test desktop's display number is its own from its server's start to
// the desktop's end: a server the test kills (as the lost-display tests
// do) leaves the number taken, so a server another test starts meanwhile
// takes another, and a client still trying to reach the killed one finds
// no server instead of a stranger's. Once the desktop ends, the number is
// free again.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>

#include "hal/window/display_server_sockets.h"
#include "wait_for.h"

// Last: the X headers' macros would rename the words of headers after them.
#include "window_manager.h"

namespace tvk::test {
namespace {

bool Exists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// Whether a lock file names this program (the desktop's hold of a killed
// server's number) or a process that has gone.
bool LockOfOursOrStale(const std::string& path) {
    std::ifstream lock(path);
    int pid = 0;
    if (!(lock >> pid)) return Exists(path);  // being written, or not a number: not a live server's yet
    return pid == int(getpid()) || (kill(pid, 0) != 0 && errno == ESRCH);
}

// Whether a server listens on a socket's name, as the kernel's table tells
// it: a connection of the test's own would be a client of another test's
// server that has taken the number, and one that server logs.
bool SomeServerListensOn(const std::string& path) {
    unsigned long ids[2];
    return display_server::ListeningSockets(path.c_str(), ids, 2) > 0;
}

TEST(TestDesktopNumber, AKilledServersNumberIsNotTakenUntilTheDesktopEnds) {
    auto killed = std::make_unique<TestDesktop>(WindowManagerKind::Bare);
    ASSERT_TRUE(killed->Ok());
    const std::string name = killed->Name();
    const std::string lock = "/tmp/.X" + name.substr(1) + "-lock";
    killed->Kill();
    ASSERT_TRUE(Exists(lock)) << "the killed server's number is not held";
    // A client that knew it is refused, as by a server gone, not held.
    Display* late = XOpenDisplay(name.c_str());
    EXPECT_EQ(late, nullptr);
    if (late != nullptr) XCloseDisplay(late);
    // Each server started meanwhile takes a number of its own.
    for (int i = 0; i < 3; ++i) {
        TestDesktop other(WindowManagerKind::Bare);
        ASSERT_TRUE(other.Ok());
        EXPECT_NE(other.Name(), name);
    }
    killed.reset();
    // Free again, the number may be taken at once by a server another
    // program starts (the suite runs many side by side): what stands under
    // it must then be that server's, live, and nothing the killed one or
    // its hold left. A new server's socket is listened on a moment after
    // it is made, and its lock written a moment after it is made.
    const std::string socket = "/tmp/.X11-unix/X" + name.substr(1);
    EXPECT_TRUE(WaitFor([&] { return !LockOfOursOrStale(lock); }, std::chrono::seconds(2)))
        << lock << " is the killed server's or its hold's";
    EXPECT_TRUE(WaitFor([&] { return !Exists(socket) || SomeServerListensOn(socket); }, std::chrono::seconds(2)))
        << socket << " is left, and nothing listens on it";
}

TEST(TestDesktopNumber, AServerEndedAsUsualFreesItsNumber) {
    std::string name;
    {
        TestDesktop desktop(WindowManagerKind::Bare);
        ASSERT_TRUE(desktop.Ok());
        name = desktop.Name();
    }
    EXPECT_FALSE(Exists("/tmp/.X" + name.substr(1) + "-lock"));
}

}  // namespace
}  // namespace tvk::test
