// The tests' buses and desktops under a TMPDIR as deep as a user's may be
// (a folder in the home, /tmp/user/1000 with a run's and a program's
// folders nested in it): each comes up, answers, and leaves the folder as
// it found it. A socket under such a folder would not fit a socket's
// 107-byte path. And a desktop that cannot come up says why.
#include <dbus/dbus.h>
#include <dirent.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "file_test_folder.h"
#include "session_bus.h"
// Last: the X headers' macros would rename the words of headers after them.
#include "window_manager.h"

namespace tvk::test {
namespace {

// TMPDIR names a folder of over 200 characters, of its own, while the
// object lives.
class DeepTemporaryFolder {
public:
    DeepTemporaryFolder() {
        if (const char* given = std::getenv("TMPDIR")) m_saved = given;
        if (!m_base.Ok()) return;
        std::string path = m_base.Path();
        while (path.size() <= 200) {
            path += "/a-folder-of-the-users-own";
            if (::mkdir(path.c_str(), 0700) != 0) return;
        }
        m_path = path;
        ::setenv("TMPDIR", m_path.c_str(), 1);
    }
    ~DeepTemporaryFolder() {
        if (m_saved.empty()) {
            ::unsetenv("TMPDIR");
        } else {
            ::setenv("TMPDIR", m_saved.c_str(), 1);
        }
    }
    DeepTemporaryFolder(const DeepTemporaryFolder&) = delete;
    DeepTemporaryFolder& operator=(const DeepTemporaryFolder&) = delete;

    bool Ok() const { return !m_path.empty(); }
    const std::string& Path() const { return m_path; }
    // What is left in it, one name a line.
    std::string Left() const {
        std::string names;
        DIR* folder = ::opendir(m_path.c_str());
        if (folder == nullptr) return "(unreadable)";
        while (const dirent* entry = ::readdir(folder)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names += name + "\n";
        }
        ::closedir(folder);
        return names;
    }

private:
    TempFolder m_base;  // made before TMPDIR names the deep folder in it
    std::string m_saved;
    std::string m_path;
};

// Whether a client reaches the bus at `address` and is given a name there.
bool Reaches(const std::string& address) {
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* connection = dbus_connection_open_private(address.c_str(), &error);
    const bool registered = connection != nullptr && dbus_bus_register(connection, &error);
    dbus_error_free(&error);
    if (connection != nullptr) {
        dbus_connection_close(connection);
        dbus_connection_unref(connection);
    }
    return registered;
}

TEST(UnderADeepTemporaryFolder, ASessionBusOfTheTestsOwnAnswersAndLeavesNothing) {
    DeepTemporaryFolder deep;
    ASSERT_TRUE(deep.Ok());
    {
        PrivateSessionBus bus({Activatable{"org.example.StandIn", ""}});
        ASSERT_TRUE(bus.Ok()) << "no bus under " << deep.Path().size() << " characters";
        EXPECT_TRUE(Reaches(bus.Address())) << bus.Address();
    }
    EXPECT_EQ(deep.Left(), "");
}

// Two buses at once, the second made while the first runs: each its own.
TEST(UnderADeepTemporaryFolder, TwoBusesAtOnceAreTwo) {
    DeepTemporaryFolder deep;
    ASSERT_TRUE(deep.Ok());
    PrivateSessionBus first;
    PrivateSessionBus second;
    ASSERT_TRUE(first.Ok());
    ASSERT_TRUE(second.Ok());
    EXPECT_NE(first.Address(), second.Address());
    EXPECT_TRUE(Reaches(first.Address()));
    EXPECT_TRUE(Reaches(second.Address()));
}

}  // namespace

// The kind by its manager's name in the tests' names and messages.
void PrintTo(WindowManagerKind kind, std::ostream* out) {
    *out << WindowManagerName(kind);
}

namespace {

class DesktopUnderADeepTemporaryFolder : public ::testing::TestWithParam<WindowManagerKind> {};

TEST_P(DesktopUnderADeepTemporaryFolder, ComesUpAndLeavesNothing) {
    DeepTemporaryFolder deep;
    ASSERT_TRUE(deep.Ok());
    {
        TestDesktop desktop(GetParam());
        ASSERT_TRUE(desktop.Ok()) << desktop.Failure();
        EXPECT_EQ(desktop.Failure(), "");
        EXPECT_TRUE(desktop.ManagerRuns()) << desktop.ManagerLog();
    }
    EXPECT_EQ(deep.Left(), "");
}

INSTANTIATE_TEST_SUITE_P(, DesktopUnderADeepTemporaryFolder,
                         ::testing::Values(WindowManagerKind::Bare, WindowManagerKind::Openbox, WindowManagerKind::Twm,
                                           WindowManagerKind::I3, WindowManagerKind::Mutter,
                                           WindowManagerKind::Metacity, WindowManagerKind::Fluxbox,
                                           WindowManagerKind::Icewm, WindowManagerKind::Awesome,
                                           WindowManagerKind::Dwm, WindowManagerKind::Xfwm4, WindowManagerKind::Kwin),
                         [](const ::testing::TestParamInfo<WindowManagerKind>& info) {
                             return std::string(WindowManagerName(info.param));
                         });

// A server that cannot start (no screen of a depth it has) is told as
// such, with its own words: not as a manager that did not come.
TEST(TestDesktopFailure, AServerThatCannotStartIsNamedWithWhatItWrote) {
    TestDesktop desktop(WindowManagerKind::Openbox, "10x10x7");
    ASSERT_FALSE(desktop.Ok());
    EXPECT_THAT(desktop.Failure(), ::testing::StartsWith("Xvfb did not start"));
    EXPECT_THAT(desktop.Failure(), ::testing::HasSubstr("Couldn't add screen"));
    EXPECT_THAT(desktop.Failure(), ::testing::Not(::testing::HasSubstr("openbox")));
}

// A manager that ends at its start (another holds the display: here a
// manager of the test's own) is named, as ended, with what it wrote.
TEST(TestDesktopFailure, AManagerThatEndsAtItsStartIsNamedWithWhatItWrote) {
    TestDesktop desktop(WindowManagerKind::Bare);
    ASSERT_TRUE(desktop.Ok()) << desktop.Failure();
    SilentManager holder(desktop.Name());
    ASSERT_TRUE(holder.Ok());
    ASSERT_FALSE(desktop.StartManager(WindowManagerKind::Twm));
    EXPECT_THAT(desktop.Failure(), ::testing::StartsWith("twm did not come to manage " + desktop.Name() + " (it ended)"));
    EXPECT_THAT(desktop.Failure(), ::testing::HasSubstr("another window manager"));
}

}  // namespace
}  // namespace tvk::test
