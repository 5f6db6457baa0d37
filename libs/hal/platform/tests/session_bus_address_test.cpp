// The session bus address set once for a process that was given none: the
// bus library finds the runtime folder's bus and launches none; the process
// itself and the programs it starts still see what the user gave.
#include "hal/platform/no_session_bus_launched.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "hal/platform/web.h"
#include "platform_fake_opener.h"

namespace tvk {
namespace {

constexpr const char* ADDRESS = "DBUS_SESSION_BUS_ADDRESS";

// The address the desktop's page opener is started with; "(none run)" when
// it did not run.
std::string OpenersBusAddress() {
    test::FakeOpener opener;
    int argc = 0;
    std::string arg;
    if (!Web::OpenURL("https://example.com/", false) || !opener.WaitForRun(argc, arg)) return "(none run)";
    return opener.BusAddress();
}

TEST(SessionBusAddress, AProcessGivenNoneGetsTheRuntimeFoldersBusAndStartsProgramsWithout) {
    // The test programs run without a session bus; the address is set once
    // a process, and this test is the first to set it.
    ASSERT_EQ(std::getenv(ADDRESS), nullptr);
    const std::string runtime = std::getenv("XDG_RUNTIME_DIR") != nullptr ? std::getenv("XDG_RUNTIME_DIR") : "";
    sessionbus::KeepFromBeingLaunched();
    ASSERT_NE(std::getenv(ADDRESS), nullptr);
    EXPECT_EQ(std::string(std::getenv(ADDRESS)),
              runtime.rfind('/', 0) == 0 ? "unix:path=" + runtime + "/bus" : "unix:runtime=yes");
    EXPECT_EQ(sessionbus::AnnouncedAddress(), nullptr);
    EXPECT_EQ(OpenersBusAddress(), "(unset)");
    // A later call changes nothing; an address a test gives is the user's.
    const std::string own = std::getenv(ADDRESS);
    sessionbus::KeepFromBeingLaunched();
    EXPECT_EQ(std::getenv(ADDRESS), own);
    setenv(ADDRESS, "unix:path=/nonexistent/bus", 1);
    ASSERT_NE(sessionbus::AnnouncedAddress(), nullptr);
    EXPECT_EQ(std::string(sessionbus::AnnouncedAddress()), "unix:path=/nonexistent/bus");
    EXPECT_EQ(OpenersBusAddress(), "unix:path=/nonexistent/bus");
    setenv(ADDRESS, own.c_str(), 1);
}

}  // namespace
}  // namespace tvk
