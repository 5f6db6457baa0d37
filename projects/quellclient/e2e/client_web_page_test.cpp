// New User's Accept on a desktop where the page opener opens nothing: an
// `xdg-open` first on PATH that fails as one does with xdg-utils and no
// browser ("no method available", exit status 3). Without a session bus the
// log says once that neither it nor the portal opened the page; with a
// portal on the bus (a stand-in that records what it is handed) the portal
// gets the address, once, after it. Either way the client goes on answering,
// back at the first screen, and the quit shortcut ends it cleanly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "client_program.h"
#include "session_bus.h"

namespace tvk::e2e {
namespace {

using tvk::test::PortalPeer;

// What the one line says when neither opener opened the page.
constexpr const char* kNotOpened = "Could not open a web page: xdg-open: exited with status 3; the desktop portal: ";
// The account page New User opens, after the account web address.
constexpr const char* kAccountPage = "m=account-creation/g=quellmark/create_account_funnel.ws";

class ClientWebPage : public ClientProgramTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ClientProgramTest::SetUp());
        ASSERT_TRUE(m_opener.Ok());
        const std::string script = "#!/bin/sh\nprintf '%s' \"$1\" > '" + m_opener / "ran.tmp" + "'\nmv '" +
                                   m_opener / "ran.tmp" + "' '" + m_opener / "ran" +
                                   "'\necho \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n";
        ASSERT_TRUE(tvk::test::WriteText(m_opener / "xdg-open", script, 0755));
        const char* path = std::getenv("PATH");
        m_path = "PATH=" + m_opener.Path() + ":" + (path != nullptr ? path : "/usr/bin:/bin");
    }

    // The address the failing opener was handed, once it ran; "" before.
    std::string OpenersAddress() const {
        return tvk::test::PathExists(m_opener / "ran") ? tvk::test::ReadText(m_opener / "ran") : "";
    }

    // Started against the world with the failing opener first on PATH
    // (and `more` in its environment), at the title screen's first screen:
    // "New User", then the terms' "Accept", which opens the account page.
    // x is then the login box's left edge in the window.
    void AcceptAsANewUser(const std::vector<std::string>& more, XInput& input, int& x) {
        m_world = std::make_unique<tvk::test::TestWorld>(BuildFixture(RunDescription()), ScriptedWorldArgs());
        std::vector<std::string> env = {m_path};
        env.insert(env.end(), more.begin(), more.end());
        ASSERT_NO_FATAL_FAILURE(StartClientOn(*m_world, env));
        ASSERT_NO_FATAL_FAILURE(WaitForTheSettledTitleScreen(input, x));
        EXPECT_NE(WaitForTheBoxToRead(x, "New User").find("New User"), std::string::npos);
        input.Click(x + 100, kBoxY + 120);  // "New User"
        const std::string terms = "Before using this app, please read and accept our";
        EXPECT_NE(WaitForTheBoxToRead(x, terms).find(terms), std::string::npos);
        input.Click(x + 100, kBoxY + 140);  // the terms' "Accept"
        ASSERT_TRUE(m_link.WaitForLog("launchAccountCreationFlow", 30s)) << m_link.Log();
    }

    // Back at the first screen, which still answers (its words are read
    // from fresh frames), and the quit shortcut ends the client cleanly.
    void ExpectTheFirstScreenAndAQuit(XInput& input, int x) {
        const std::string read = WaitForTheBoxToRead(x, "Existing User");
        EXPECT_NE(read.find("Welcome to Quellmark"), std::string::npos) << read;
        EXPECT_NE(read.find("Existing User"), std::string::npos) << read;
        ASSERT_NO_FATAL_FAILURE(QuitAndExpectACleanExit(input));
    }

    tvk::test::TempFolder m_opener;
    std::string m_path;
};

TEST_F(ClientWebPage, NewUsersAcceptWithAFailingOpenerAndNoBusSaysSoOnceNamingBoth) {
    XInput input(m_display.Name());
    int x = 0;
    ASSERT_NO_FATAL_FAILURE(AcceptAsANewUser({"DBUS_SESSION_BUS_ADDRESS"}, input, x));
    ASSERT_TRUE(m_link.WaitForLog(kNotOpened, 30s)) << m_link.Log();
    EXPECT_NE(OpenersAddress().find(kAccountPage), std::string::npos) << OpenersAddress();
    ASSERT_NO_FATAL_FAILURE(ExpectTheFirstScreenAndAQuit(input, x));
    const std::string log = ClientOutput();
    EXPECT_EQ(Occurrences(log, std::string(kNotOpened) + "no session bus"), 1u) << log;
    EXPECT_EQ(Occurrences(log, "Could not open a web page"), 1u) << log;
}

TEST_F(ClientWebPage, NewUsersAcceptWithAFailingOpenerHandsTheAddressToThePortalOnce) {
    tvk::test::PrivateSessionBus bus;
    ASSERT_TRUE(bus.Ok());
    PortalPeer portal(PortalPeer::Answer::CHOOSE);
    ASSERT_TRUE(portal.WaitReady());
    XInput input(m_display.Name());
    int x = 0;
    // The client is given the bus's address by the test's environment.
    ASSERT_NO_FATAL_FAILURE(AcceptAsANewUser({}, input, x));
    ASSERT_TRUE(tvk::test::WaitFor([&] { return !portal.OpenedUris().empty(); }, 30s)) << m_link.Log();
    const std::string address = OpenersAddress();
    EXPECT_NE(address.find(kAccountPage), std::string::npos) << address;  // the opener first
    EXPECT_EQ(portal.OpenedUris()[0].uri, address);
    ASSERT_NO_FATAL_FAILURE(ExpectTheFirstScreenAndAQuit(input, x));
    EXPECT_EQ(portal.OpenedUris().size(), 1u);
    const std::string log = ClientOutput();
    EXPECT_EQ(Occurrences(log, "Could not open a web page"), 0u) << log;
}

}  // namespace
}  // namespace tvk::e2e
