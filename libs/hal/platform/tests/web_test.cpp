#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "hal/platform/web.h"
#include "log_capture.h"
#include "platform_fake_opener.h"
#include "session_bus.h"
#include "wait_for.h"

namespace tvk {
namespace {

using Pairs = Web::KeyValueParams;
using test::PortalPeer;

// The one line a page that could not be opened leaves: it names both.
constexpr const char* NOT_OPENED = "Could not open a web page: xdg-open: No such file or directory; the desktop portal: ";
// The same, after an xdg-open that ran and failed.
constexpr const char* OPENER_FAILED = "Could not open a web page: xdg-open: exited with status 3; the desktop portal: ";
// Longer than any wait of the opener's on the portal.
constexpr std::chrono::seconds PORTAL_SETTLED {30};

TEST(PlatformWeb, ParseKeyValueParamsKeepsPairsUpToTheFirstMalformedOne) {
    struct Case {
        const char* url;
        Pairs expected;
    };
    const Case cases[] = {
        {"x?a=1&b=2", {{"a", "1"}, {"b", "2"}}},
        {"x?a=&b=2", {}},
        {"x?=1", {}},
        {"x", {}},
        {"x?", {}},
        {"x?a=1&=2&c=3", {{"a", "1"}}},
        {"x?a=1&b=&c=3", {{"a", "1"}}},
        {"x?a=1&b", {{"a", "1"}}},
        {"x?a=1=2", {{"a", "1=2"}}},
        {"x?a=%20b&c=d?e", {{"a", "%20b"}, {"c", "d?e"}}},  // nothing is decoded
        {"quell://x?launchurl=https://h/p&quell_ids=1,2", {{"launchurl", "https://h/p"}, {"quell_ids", "1,2"}}},
    };
    for (const Case& c : cases) {
        Pairs out;
        Web::ParseKeyValueParams(c.url, out);
        EXPECT_EQ(out, c.expected) << c.url;
    }
}

TEST(PlatformWeb, ParseKeyValueParamsAppendsToWhatIsThere) {
    Pairs out{{"k", "v"}};
    Web::ParseKeyValueParams("x?a=1", out);
    EXPECT_EQ(out, (Pairs{{"k", "v"}, {"a", "1"}}));
}

TEST(PlatformWeb, ValidateURLRejectsAllButHttpAndHttps) {
    struct Case {
        std::string url;
        bool rejected;
    };
    const Case cases[] = {
        {"http://example.com", false},
        {"https://example.com/a?b=c", false},
        {"HTTP://example.com", true},
        {"Https://example.com", true},
        {"ftp://example.com", true},
        {"file:///etc/passwd", true},
        {"javascript:alert(1)", true},
        {" https://example.com", true},
        {"https:/example.com", true},
        {"", true},
        {"https://example.com/\nrm -rf", true},
        {std::string("https://example.com/\0x", 22), true},
        {"https://example.com/\x7f", true},
    };
    for (const Case& c : cases) EXPECT_EQ(Web::ValidateURL(c.url), c.rejected) << c.url;
}

TEST(PlatformWeb, OpenURLOfARejectedAddressStartsNothing) {
    test::FakeOpener opener;
    for (const char* url : {"HTTPS://example.com", "file:///etc/passwd", "-h", "x; touch pwned"}) {
        EXPECT_FALSE(Web::OpenURL(url, true)) << url;
        EXPECT_FALSE(Web::OpenURLOverlaid(url)) << url;
    }
    usleep(200 * 1000);  // a wrongly started opener would have reported by now
    EXPECT_FALSE(opener.Ran());
}

TEST(PlatformWeb, OpenURLHandsTheAddressOverAsOneUninterpretedArgument) {
    test::FakeOpener opener;
    const std::string url = "https://example.com/p?q=a b;touch${IFS}pwned&r=$(id)`id`'\"|x";
    ASSERT_TRUE(Web::OpenURL(url, false));
    int argc = 0;
    std::string arg;
    ASSERT_TRUE(opener.WaitForRun(argc, arg));
    EXPECT_EQ(argc, 1);
    EXPECT_EQ(arg, url);
}

TEST(PlatformWeb, OpenURLOverlaidOpensInTheBrowser) {
    test::FakeOpener opener;
    ASSERT_TRUE(Web::OpenURLOverlaid("http://example.com/"));
    int argc = 0;
    std::string arg;
    ASSERT_TRUE(opener.WaitForRun(argc, arg));
    EXPECT_EQ(arg, "http://example.com/");
}

// A portal on the test's own bus that takes every address.
class PlatformWebOnABus : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bus.Ok());
        ASSERT_TRUE(portal.WaitReady());
    }

    test::PrivateSessionBus bus;
    PortalPeer portal {PortalPeer::Answer::CHOOSE};
    test::LogCapture log;
};

// And no opener on PATH.
class PlatformWebPortal : public PlatformWebOnABus {
protected:
    test::NoOpener none;
};

using Opener = test::FakeOpener::Behaviour;

// An xdg-open that ran and failed (as on a desktop with xdg-utils but no
// browser) has not opened the page: the portal is asked, after it, once.
// One that opened it leaves the portal alone. Either is reaped.
TEST_F(PlatformWebOnABus, AFailingOpenerFallsBackToThePortalOnceAndOneThatOpensDoesNot) {
    {
        SCOPED_TRACE("xdg-open fails");
        test::FakeOpener opener(Opener::FAILS);
        const std::string url = "https://example.com/account?a=1&b=2";
        ASSERT_TRUE(Web::OpenURL(url, true));
        ASSERT_TRUE(test::WaitFor([&] { return portal.OpenedUris().size() == 1; }));
        EXPECT_TRUE(opener.Ran());  // first
        EXPECT_EQ(portal.OpenedUris()[0].uri, url);
        EXPECT_TRUE(opener.WaitReaped());
        usleep(200 * 1000);  // a second call would have come by now
        EXPECT_EQ(portal.OpenedUris().size(), 1u);
        EXPECT_EQ(log.Count("Could not open a web page"), 0u);
    }
    {
        SCOPED_TRACE("xdg-open opens the page");
        test::FakeOpener opener(Opener::OPENS);
        ASSERT_TRUE(Web::OpenURLOverlaid("https://example.com/opened"));
        EXPECT_TRUE(opener.WaitReaped());
        usleep(200 * 1000);  // a wrongly made call would have reached the portal by now
        EXPECT_EQ(portal.OpenedUris().size(), 1u);
        EXPECT_EQ(log.Count("Could not open a web page"), 0u);
    }
}

// An xdg-open still running at its bound (one that waits for the browser
// it started) has opened the page: it is left running, not signalled, the
// portal is not asked, and it is reaped when it ends, however it ends.
TEST_F(PlatformWebOnABus, AnOpenerStillRunningAtItsBoundIsTakenAsOpenedAndReapedWhenItEnds) {
    test::FakeOpener opener(Opener::STAYS);
    ASSERT_TRUE(Web::OpenURL("https://example.com/account", true));
    ASSERT_TRUE(test::WaitFor([&] { return log.Count("xdg-open still runs after 10000 ms") == 1; }, PORTAL_SETTLED));
    EXPECT_TRUE(opener.Running());
    opener.LetGo();
    EXPECT_TRUE(opener.WaitReaped());
    usleep(200 * 1000);  // a wrongly made call would have reached the portal by now
    EXPECT_TRUE(portal.OpenedUris().empty());
    EXPECT_EQ(log.Count("Could not open a web page"), 0u);
}

TEST_F(PlatformWebPortal, WithoutAnOpenerTheAddressGoesToThePortal) {
    const std::string url = "https://example.com/p?q=a b;touch${IFS}pwned&r=$(id)'\"|x";
    ASSERT_TRUE(Web::OpenURL(url, true));
    ASSERT_TRUE(test::WaitFor([&] { return portal.OpenedUris().size() == 1; }));
    const PortalPeer::OpenedUri opened = portal.OpenedUris()[0];
    EXPECT_EQ(opened.uri, url);
    EXPECT_EQ(opened.parentWindow, "");
    EXPECT_EQ(opened.options, 0);
    ASSERT_TRUE(Web::OpenURLOverlaid("http://example.com/"));
    ASSERT_TRUE(test::WaitFor([&] { return portal.OpenedUris().size() == 2; }));
    EXPECT_EQ(portal.OpenedUris()[1].uri, "http://example.com/");
    usleep(200 * 1000);  // a portal's answer taken for a failure would have been logged by now
    EXPECT_EQ(log.Count("Could not open a web page"), 0u);
}

TEST_F(PlatformWebPortal, ARejectedAddressReachesNoPortal) {
    for (const char* url : {"HTTPS://example.com", "file:///etc/passwd", "-h", "https://example.com/\nx"}) {
        EXPECT_FALSE(Web::OpenURL(url, true)) << url;
        EXPECT_FALSE(Web::OpenURLOverlaid(url)) << url;
    }
    usleep(200 * 1000);  // a wrongly made call would have reached the portal by now
    EXPECT_TRUE(portal.OpenedUris().empty());
    EXPECT_EQ(log.Count("Could not open a web page"), 0u);
}

// A portal that never answers: one that holds its name and takes the call
// (a hung portal), and one the bus starts and that never comes up (as the
// stand-ins of the tests' run are). The caller is not held: it has its
// answer before the portal is given up, which is said once, in time.
TEST(PlatformWeb, OpenURLGivesUpAPortalThatNeverAnswersWithoutHoldingTheCaller) {
    for (const bool activated : {false, true}) {
        SCOPED_TRACE(activated ? "started by the bus, never up" : "holds its name, answers nothing");
        std::vector<test::Activatable> services;
        if (activated) services.push_back({"org.freedesktop.portal.Desktop", ""});
        test::PrivateSessionBus bus(services);
        ASSERT_TRUE(bus.Ok());
        std::optional<PortalPeer> portal;
        if (!activated) {
            portal.emplace(PortalPeer::Answer::SILENT);
            ASSERT_TRUE(portal->WaitReady());
        }
        test::NoOpener none;
        test::LogCapture log;
        ASSERT_TRUE(Web::OpenURL("https://example.com/account", true));
        EXPECT_EQ(log.Count("Could not open a web page"), 0u);
        if (activated) {
            EXPECT_TRUE(test::WaitFor([&] { return bus.StandInStarted("org.freedesktop.portal.Desktop"); }));
        } else {
            ASSERT_TRUE(test::WaitFor([&] { return portal->OpenedUris().size() == 1; }));
            EXPECT_EQ(portal->OpenedUris()[0].uri, "https://example.com/account");
        }
        EXPECT_TRUE(test::WaitFor([&] { return log.Count(NOT_OPENED) == 1; }, PORTAL_SETTLED));
        // The bound named is the one the wait had, not what was left of it.
        EXPECT_EQ(log.Count(std::string(NOT_OPENED) + "no answer within 5000 ms"), 1u);
        EXPECT_EQ(log.Count("Could not open a web page"), 1u);
    }
}

// No opener and no portal: nothing is opened and one WARN names both. With
// no bus at all that is known at once; a bus without a portal, or one that
// cannot be reached, says so from the portal's thread.
TEST(PlatformWeb, OpenURLWithNeitherOpenerNorPortalSaysSoOnce) {
    {
        SCOPED_TRACE("no session bus");
        const char* given = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        const std::optional<std::string> saved = given != nullptr ? std::optional<std::string>(given) : std::nullopt;
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        test::NoOpener none;
        test::LogCapture log;
        EXPECT_FALSE(Web::OpenURL("https://example.com/account", true));
        EXPECT_EQ(log.Count(std::string(NOT_OPENED) + "no session bus"), 1u);
        EXPECT_EQ(log.Count("Could not open a web page"), 1u);
        if (saved) setenv("DBUS_SESSION_BUS_ADDRESS", saved->c_str(), 1);
    }
    {
        SCOPED_TRACE("xdg-open fails, no session bus");
        const char* given = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        const std::optional<std::string> saved = given != nullptr ? std::optional<std::string>(given) : std::nullopt;
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        test::FakeOpener opener(test::FakeOpener::Behaviour::FAILS);
        test::LogCapture log;
        // Started, so under way; that it failed is known later.
        EXPECT_TRUE(Web::OpenURL("https://example.com/account", true));
        if (saved) setenv("DBUS_SESSION_BUS_ADDRESS", saved->c_str(), 1);
        EXPECT_TRUE(test::WaitFor([&] { return log.Count(std::string(OPENER_FAILED) + "no session bus") == 1; },
                                  PORTAL_SETTLED));
        EXPECT_TRUE(opener.WaitReaped());
        usleep(200 * 1000);  // a second line would have come by now
        EXPECT_EQ(log.Count("Could not open a web page"), 1u);
    }
    for (const bool reachable : {true, false}) {
        SCOPED_TRACE(reachable ? "a bus without a portal" : "a bus that cannot be reached");
        test::PrivateSessionBus bus;
        ASSERT_TRUE(bus.Ok());
        if (!reachable) setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
        test::NoOpener none;
        test::LogCapture log;
        EXPECT_TRUE(Web::OpenURL("https://example.com/account", true));
        EXPECT_TRUE(test::WaitFor([&] { return log.Count(NOT_OPENED) == 1; }, PORTAL_SETTLED));
        usleep(200 * 1000);  // a second line would have come by now
        EXPECT_EQ(log.Count("Could not open a web page"), 1u);
    }
}

}  // namespace
}  // namespace tvk
