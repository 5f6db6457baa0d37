// The test desktop's display number is its own from its server's start to
// the desktop's end: a server the test kills (as the lost-display tests
// do) leaves the number taken, so a server another test starts meanwhile
// takes another, and a client still trying to reach the killed one finds
// no server instead of a stranger's. Once the desktop ends, the number is
// free again.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <string>

// Last: the X headers' macros would rename the words of headers after them.
#include "window_manager.h"

namespace tvk::test {
namespace {

bool Exists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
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
    EXPECT_FALSE(Exists(lock));
    EXPECT_FALSE(Exists("/tmp/.X11-unix/X" + name.substr(1)));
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
