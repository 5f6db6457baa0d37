/*
 * Runs RadiZeved without a window, through a subclass with mostly empty hooks, and checks
 * configuration loading, host trust, canvas sizes and input wiring. The configuration tests serve
 * documents from a loopback server and call LoadJavConfigFromUrl() repeatedly, since each call
 * only advances or reports the fetch. The size tests set the canvas and top sizes first, then call
 * QuickResize() and compare the shell with the toolkit's screen. The trusted domains and the
 * canvas size are static, so they outlive a shell and carry over between tests unless they are set
 * again or restored.
 */
#include "quellmark/clientlib/javapal/radi_zeved.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "http_test_server.h"
#include "hal/input/input_handler.h"
#include "hal/input/key_codes.h"
#include "log_capture.h"
#include "quellmark/clientlib/error/quellmark_client_error.h"
#include "quellmark/torvik3/graphics/toolkit/vyr_pix_toolkit.h"
#include "quellmark/torvik3/vyrrenderer/vyr_renderer.h"
#include "recording_input_handler.h"

namespace tvk::quellmark::javapal {
namespace {

// The smallest shell that can be instantiated. It logs the resize notifications and lets a test
// replace the top size.
class TestShell : public RadiZeved {
public:
    shared_ptr<ApplicationContext> GetApplicationContext() override { return {}; }
    void Init() override {}
    void MainInit(tvk::input::Input*, tvk::input::InputHandler*) override {}
    void MainLoop() override {}
    void MainRedraw(bool, float) override {}
    void MainQuit() override {}
    bool NotifyResize(bool safeAreaChanged) override {
        m_notified.push_back(safeAreaChanged);
        return true;
    }
    // Without a size set by the test, the base class answers, which lets its own fallback be
    // tested as well.
    math::Rect<int> GetTopSize() const override { return m_topSize ? *m_topSize : RadiZeved::GetTopSize(); }

    std::vector<bool> m_notified;
    std::optional<math::Rect<int>> m_topSize;
};

// The real toolkit over a renderer of the test's own.
struct TestToolkit {
    // Must stay declared before the toolkit, which takes its address: members are built in this
    // order and destroyed in reverse, so the renderer outlives its user.
    dash3d::VYRRenderer renderer;
    graphics::VYRPixToolkit toolkit{1, 1, 0, 0, &renderer};
    const graphics::VYRPixScreen& Screen() { return toolkit.GetScreen(); }
};

// Drives the fetch until it leaves the fetching state (bounded, not timed).
int RunFetch(RadiZeved& shell) {
    // The first call starts the fetch and later ones poll it. With 15000 rounds of at least 2 ms
    // the wait is given up after 30 seconds or more; the result is then still JAVCONFIG_FETCHING
    // and fails the caller's check.
    int state = shell.LoadJavConfigFromUrl();
    for (int i = 0; i < 15000 && state == JAVCONFIG_FETCHING; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        state = shell.LoadJavConfigFromUrl();
    }
    return state;
}

class RadiZevedConfigTest : public ::testing::Test {
protected:
    // The domains are static, so the values found here are put back after each test, whatever the
    // test set.
    void SetUp() override { m_saved = RadiZeved::GetTrustedDomains(); }
    void TearDown() override { RadiZeved::SetTrustedDomains(m_saved[0], m_saved[1]); }

    std::array<std::string, 2> m_saved;
    // Declared before the shell, so the shell is destroyed first, while the server it may be
    // fetching from still exists.
    test::LoopbackHttpServer m_server;
    TestShell m_shell;
};

TEST_F(RadiZevedConfigTest, ParametersAreStoredUnderTheirDecimalNumbers) {
    // The parameter's name is read as a leading decimal number: 007 becomes 7, 12abc becomes 12,
    // abc has no digits and becomes 0, and the blanks around -3 are ignored. The value starts
    // after the next equals sign, so 25=a=b stores "a=b".
    m_server.Route("/jav_config.ws",
                   "codebase=http://world.example:43594/\n"
                   "param=007=x\nparam=12abc=y\nparam=abc=z\nparam= -3 =w\nparam=25=a=b\n"
                   "title=Quellmark\n");
    m_shell.SetJavConfigReader(m_server.Url("/jav_config.ws?m=0"));
    EXPECT_EQ(m_shell.GetJavConfigState(), JAVCONFIG_NOT_STARTED);
    EXPECT_EQ(m_shell.LoadJavConfigFromUrl(), JAVCONFIG_FETCHING);
    ASSERT_EQ(RunFetch(m_shell), JAVCONFIG_LOADED);

    struct Case {
        const char* key;
        const char* value;
    };
    // Lookup compares the key as text with the normalised number, so "7" finds the value while
    // "007" and "12abc" do not. An unknown key gives an empty string.
    const Case cases[] = {{"7", "x"}, {"12", "y"}, {"0", "z"}, {"-3", "w"}, {"25", "a=b"},
                          {"007", ""}, {"12abc", ""}, {"99", ""}};
    for (const Case& c : cases) EXPECT_EQ(m_shell.GetParameter(c.key), c.value) << c.key;
    EXPECT_EQ(m_shell.GetCodeBase(), "http://world.example:43594/");
    EXPECT_EQ(m_shell.GetCodeBaseHost(), "world.example");

    std::string out = "untouched";
    EXPECT_TRUE(m_shell.GetAppletConfigString(out, "title"));
    EXPECT_EQ(out, "Quellmark");
    // Refilled so that the failed lookup can be seen to leave the caller's string alone.
    out = "untouched";
    EXPECT_FALSE(m_shell.GetAppletConfigString(out, "7"));  // parameters are not plain entries
    EXPECT_EQ(out, "untouched");

    EXPECT_EQ(m_shell.LoadJavConfigFromUrl(), JAVCONFIG_LOADED);  // stays
    // One request in all: a loaded configuration is not downloaded again by later calls.
    EXPECT_EQ(m_server.Targets().size(), 1u);
}

TEST_F(RadiZevedConfigTest, SecondDocumentAddsToAndOverwritesTheParameters) {
    m_server.Route("/a.ws", "codebase=http://a/\nparam=1=one\nparam=2=two\n");
    m_server.Route("/b.ws", "param=2=deux\nparam=3=trois\n");
    m_shell.SetJavConfigReader(m_server.Url("/a.ws"));
    ASSERT_EQ(RunFetch(m_shell), JAVCONFIG_LOADED);
    // A new reader sets the state back to not started but keeps the parameters of the first
    // document.
    m_shell.SetJavConfigReader(m_server.Url("/b.ws"));
    EXPECT_EQ(m_shell.GetJavConfigState(), JAVCONFIG_NOT_STARTED);
    // The parameters are merged even though the load ends as failed: 1 stays, 2 is overwritten and
    // 3 is added.
    EXPECT_EQ(RunFetch(m_shell), JAVCONFIG_FAILED);  // no codebase in the second one
    EXPECT_EQ(m_shell.GetParameter("1"), "one");
    EXPECT_EQ(m_shell.GetParameter("2"), "deux");
    EXPECT_EQ(m_shell.GetParameter("3"), "trois");
    EXPECT_EQ(m_shell.GetCodeBase(), "http://a/");  // keeps its last value
}

TEST_F(RadiZevedConfigTest, MissingCodebaseOrFailedDownloadEndsFailed) {
    m_server.Route("/nocb.ws", "param=1=one\n");
    {
        TestShell shell;
        shell.SetJavConfigReader(m_server.Url("/nocb.ws"));
        EXPECT_EQ(RunFetch(shell), JAVCONFIG_FAILED);
        // A missing codebase fails the load only after the parameters have been stored, and the
        // failed state then stays on further calls.
        EXPECT_EQ(shell.GetParameter("1"), "one");
        EXPECT_EQ(shell.LoadJavConfigFromUrl(), JAVCONFIG_FAILED);
    }
    {
        test::LogCapture log;
        TestShell shell;
        shell.SetJavConfigReader(m_server.Url("/missing.ws"));
        EXPECT_EQ(RunFetch(shell), JAVCONFIG_FAILED);
        EXPECT_TRUE(log.Contains("Failed to fetch JavConfig from url: "));
    }
    {
        TestShell shell;  // no reader at all
        // The call reports failure, but the stored state does not move, because no fetch was
        // begun.
        EXPECT_EQ(shell.LoadJavConfigFromUrl(), JAVCONFIG_FAILED);
        EXPECT_EQ(shell.GetJavConfigState(), JAVCONFIG_NOT_STARTED);
        std::string out = "untouched";
        EXPECT_FALSE(shell.GetAppletConfigString(out, "codebase"));
    }
}

TEST_F(RadiZevedConfigTest, HostCheckComparesTheParsedHost) {
    // The capitals in the second domain matter: a row below with cdn.other.example has to match it
    // regardless of case.
    RadiZeved::SetTrustedDomains("trusted.host", "Other.Example");
    struct Case {
        const char* url;
        bool accepted;
        bool reportsThere;
    };
    const Case cases[] = {
        {"http://trusted.host/jav_config.ws", true, true},
        {"https://www.trusted.host:8443/a/jav_config.ws?m=0", true, true},
        {"http://TRUSTED.HOST./x", true, true},
        {"http://cdn.other.example/jav_config.ws", true, true},
        {"http://user@trusted.host/jav_config.ws", true, true},
        {"http://evil.example/?x=trusted.host", false, false},
        {"http://evil.example/trusted.host/jav_config.ws", false, false},
        {"http://trusted.host.evil.example/", false, false},
        {"http://eviltrusted.host/", false, false},
        {"http://trusted.host@evil.example/", false, false},
        {"http://evil.example\\@trusted.host/", false, false},
        {"http://127.0.0.1:8080/jav_config.ws", true, false},
        {"http://192.168.1.20/jav_config.ws", true, false},
        {"http://192.168.1.20.evil.example/", false, false},
        {"http://127.0.0.1.evil.example/", false, false},
        {"http://evil.example/127.0.0.1", false, false},
        {"http://10.0.0.1/", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        // Each row starts from a marker address, so any change to the report address must come
        // from this row's reader or host check.
        QuellmarkClientError::Get().SetBaseURL("http://unset.invalid/");
        test::LogCapture log;
        m_shell.SetJavConfigReader(c.url);
        EXPECT_EQ(m_shell.CheckHost(), c.accepted) << c.url;
        EXPECT_EQ(QuellmarkClientError::Get().GetBaseURL() != "http://unset.invalid/", c.reportsThere) << c.url;
        EXPECT_EQ(log.Contains("was rejected! startup will fail."), !c.accepted) << c.url;
    }
    test::LogCapture log;
    m_shell.SetJavConfigReader("http://evil.example/jav_config.ws?x=trusted.host");
    // The rejected address is logged without its query string.
    EXPECT_TRUE(log.Contains("host http://evil.example/jav_config.ws was rejected! startup will fail."));
}

TEST_F(RadiZevedConfigTest, TheTrustRuleAppliesToAnyAddressWithoutSideEffects) {
    // The second domain is left empty, and the refused hosts below show that an empty entry does
    // not match every host.
    RadiZeved::SetTrustedDomains("trusted.host", "");
    QuellmarkClientError::Get().SetBaseURL("http://unset.invalid/");
    test::LogCapture log;
    EXPECT_TRUE(RadiZeved::IsTrustedHost("https://www.trusted.host/jav_config.ws"));
    EXPECT_TRUE(RadiZeved::IsTrustedHost("http://127.0.0.1:8080/jav_config.ws"));
    EXPECT_TRUE(RadiZeved::IsTrustedHost("http://192.168.1.20/"));
    EXPECT_FALSE(RadiZeved::IsTrustedHost("http://trusted.host.evil.example/"));
    EXPECT_FALSE(RadiZeved::IsTrustedHost("http://localhost/"));
    // Unlike CheckHost(), the static rule writes no log line and leaves the report address as it
    // was.
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(QuellmarkClientError::Get().GetBaseURL(), "http://unset.invalid/");

    // A refused fetch reads as failed and asks for nothing.
    m_shell.SetJavConfigReader(m_server.Url("/jav_config.ws"));
    // Comes after the reader is set: the server could answer this address, so the empty request
    // list shows that the refusal stopped the fetch.
    m_shell.RefuseJavConfig();
    EXPECT_EQ(m_shell.GetJavConfigState(), JAVCONFIG_NOT_STARTED);
    EXPECT_EQ(m_shell.LoadJavConfigFromUrl(), JAVCONFIG_FAILED);
    EXPECT_TRUE(m_server.Targets().empty());
}

TEST_F(RadiZevedConfigTest, NoTrustedDomainsTrustsOnlyLocalHosts) {
    RadiZeved::SetTrustedDomains("", "");
    m_shell.SetJavConfigReader("http://anything.example/jav_config.ws");
    EXPECT_FALSE(m_shell.CheckHost());
    m_shell.SetJavConfigReader("http://127.0.0.1/jav_config.ws");
    EXPECT_TRUE(m_shell.CheckHost());
}

TEST_F(RadiZevedConfigTest, TrustedConfigurationHostReceivesTheErrorReports) {
    // The server is addressed as localhost and listed as trusted, because a numeric loopback
    // address would be accepted without getting the reports.
    RadiZeved::SetTrustedDomains("localhost", "");
    m_server.Route("/cfg/clienterror.ws", "");
    m_shell.SetJavConfigReader(m_server.Url("/cfg/jav_config.ws?m=0", "localhost"));
    // The report address is the configuration's folder: file name and query are cut off, so
    // /cfg/jav_config.ws?m=0 gives /cfg/.
    EXPECT_EQ(QuellmarkClientError::Get().GetBaseURL(), m_server.Url("/cfg/", "localhost"));
    QuellmarkClientError::ReportError("after start", nullptr);
    ASSERT_EQ(m_server.Targets().size(), 1u);
    // The 23 characters end right after "cv=", so the value that follows is not compared.
    EXPECT_EQ(m_server.Targets()[0].substr(0, 23), "/cfg/clienterror.ws?cv=");
    EXPECT_NE(m_server.Targets()[0].find("&e=after+start"), std::string::npos);
}

TEST(RadiZeved, CodeBaseHost) {
    struct Case {
        const char* codeBase;
        const char* host;
    };
    const Case cases[] = {
        {"http://h:80/p", "h"}, {"h/path", "h"}, {"http://h", "h"}, {"h:43594", "h"},
        {"https://a.b.c/x:y", "a.b.c"}, {"", ""},
    };
    for (const Case& c : cases) {
        TestShell shell;
        EXPECT_TRUE(shell.SetCodeBase(c.codeBase));
        EXPECT_EQ(shell.GetCodeBaseHost(), c.host) << c.codeBase;
    }
}

TEST(RadiZeved, PlatformName) {
    EXPECT_EQ(RadiZeved::GetClientType(), 5);
    EXPECT_EQ(RadiZeved::GetOSName(), "OSX");
}

TEST(RadiZeved, QuickResizeFitsTheCanvasIntoTheFrame) {
    struct Case {
        int topWidth, topHeight;
        int canvasWidth, canvasHeight, viewportX;
    };
    // The 800x600 design is shrunk to fit with its shape kept. At 400x600 the width limits it: 600
    // * 400 / 800 = 300. At 1000x300 the height does: 800 * 300 / 600 = 400, and half of the 600
    // spare columns gives viewport x 300. Spare rows are not split, so y stays 0.
    const Case cases[] = {
        {800, 600, 800, 600, 0},
        {400, 600, 400, 300, 0},
        {1000, 300, 400, 300, 300},
        {1000, 700, 800, 600, 100},  // never grows past the design size
        {799, 599, 799, 599, 0},     // 600 * 799 / 800 rounds down to 599
    };
    for (const Case& c : cases) {
        TestShell shell;
        TestToolkit t;
        // Set before QuickResize(), which passes the new sizes on to the toolkit's screen.
        shell.SetPixToolkit(&t.toolkit);
        shell.SetFixedCanvasSize(800, 600);
        shell.m_topSize = math::Rect<int>(0, 0, c.topWidth, c.topHeight);
        shell.QuickResize();
        const std::string at = std::to_string(c.topWidth) + "x" + std::to_string(c.topHeight);
        EXPECT_EQ(RadiZeved::m_sWid, c.canvasWidth) << at;
        EXPECT_EQ(RadiZeved::m_sHei, c.canvasHeight) << at;
        EXPECT_EQ(shell.GetFrameWidth(), c.topWidth) << at;
        EXPECT_EQ(shell.GetFrameHeight(), c.topHeight) << at;
        EXPECT_EQ(t.Screen().GetMinWidth(), 0) << at;
        EXPECT_EQ(t.Screen().GetClientWindowWidth(), c.topWidth) << at;
        EXPECT_EQ(t.Screen().GetClientWindowHeight(), c.topHeight) << at;
        EXPECT_EQ(t.Screen().GetViewportX(), c.viewportX) << at;
        EXPECT_EQ(t.Screen().GetViewportY(), 0) << at;
        EXPECT_EQ(t.Screen().GetWidth(), c.canvasWidth) << at;
        EXPECT_EQ(t.Screen().GetHeight(), c.canvasHeight) << at;
        EXPECT_TRUE(shell.IsResized());
        EXPECT_EQ(shell.m_notified, std::vector<bool>{false}) << "no window: the safe area is unchanged";
    }
}

TEST(RadiZeved, FrameIsAtLeastTheMinimumCanvasAndOnePixel) {
    {
        // No render device: the top size is the minimum canvas size.
        TestShell shell;
        TestToolkit t;
        shell.SetPixToolkit(&t.toolkit);
        shell.SetMinimumCanvasSize(765, 503);
        shell.SetFixedCanvasSize(1024, 768);
        EXPECT_EQ(shell.GetTopSize().width, 765);
        EXPECT_EQ(shell.GetTopSize().height, 503);
        shell.QuickResize();
        EXPECT_EQ(shell.GetFrameWidth(), 765);
        EXPECT_EQ(shell.GetFrameHeight(), 503);
        EXPECT_EQ(RadiZeved::m_sWid, 670);  // 1024 * 503 / 768
        EXPECT_EQ(RadiZeved::m_sHei, 503);
        EXPECT_EQ(t.Screen().GetMinWidth(), 765);
        // The 95 spare columns are halved with truncation, so the canvas starts at 47.
        EXPECT_EQ(t.toolkit.GetViewportX(), (765 - 670) / 2);
    }
    {
        TestShell shell;
        shell.SetFixedCanvasSize(800, 600);
        shell.QuickResize();  // no toolkit yet: sizes are still worked out
        EXPECT_EQ(shell.GetFrameWidth(), 1);
        EXPECT_EQ(shell.GetFrameHeight(), 1);
        // The frame is held to 1x1, and the canvas is fitted into that: the height is 600 * 1 /
        // 800, which truncates to 0. Only the frame has a lower bound of one pixel.
        EXPECT_EQ(RadiZeved::m_sWid, 1);
        EXPECT_EQ(RadiZeved::m_sHei, 0);
    }
}

TEST(RadiZeved, GetOrCreatePixToolkitMakesTheToolkitOnceWithTheFrameAndMinimumSizes) {
    TestShell shell;
    shell.SetMinimumCanvasSize(765, 503);
    shell.SetFixedCanvasSize(1024, 768);
    // Sizes and insets are settled before the toolkit exists, since it has to pick them up when it
    // is created.
    shell.QuickResize();
    shell.SetSafeArea(20, 30, 40, 10);  // top, right, bottom, left insets
    graphics::VYRPixToolkit* toolkit = shell.GetOrCreatePixToolkit(1);
    ASSERT_NE(toolkit, nullptr);
    // Asking for another id returns the existing toolkit; the id counts only at creation.
    EXPECT_EQ(shell.GetOrCreatePixToolkit(2), toolkit);
    EXPECT_EQ(shell.GetPixToolkit(), toolkit);
    EXPECT_EQ(toolkit->GetScreen().GetClientWindowWidth(), 765);
    EXPECT_EQ(toolkit->GetScreen().GetMinWidth(), 765);
    EXPECT_EQ(toolkit->GetScreen().GetSafeArea().x, 10);
    // The canvas is 670x503 here. Left 10 and right 30 take 40 off the width, giving 630; top 20
    // and bottom 40 take 60 off the height, giving 443.
    EXPECT_EQ(toolkit->GetScreen().GetSafeArea().width, RadiZeved::m_sWid - 40);
    EXPECT_EQ(toolkit->GetScreen().GetSafeArea().height, RadiZeved::m_sHei - 60);
}

TEST(RadiZeved, SafeAreaIsTheCanvasLessTheInsets) {
    TestShell shell;
    RadiZeved::m_sWid = 800;
    RadiZeved::m_sHei = 600;
    // The result says whether the stored insets changed. Zeros count as a change on a new shell,
    // but not when repeated.
    EXPECT_TRUE(shell.SetSafeArea(0, 0, 0, 0));
    EXPECT_FALSE(shell.SetSafeArea(0, 0, 0, 0));
    EXPECT_TRUE(shell.SetSafeArea(20, 10, 30, 40));  // top, right, bottom, left
    // The left and top insets become the origin (40, 20); the size is 750x550 after both insets of
    // each direction are taken off.
    const math::Rect<int> area = shell.GetSafeArea();
    EXPECT_EQ(area.x, 40);
    EXPECT_EQ(area.y, 20);
    EXPECT_EQ(area.width, 800 - 10 - 40);
    EXPECT_EQ(area.height, 600 - 20 - 30);
    EXPECT_FALSE(shell.SetSafeArea(20, 10, 30, 40));
    // A negative inset changes nothing.
    EXPECT_FALSE(shell.SetSafeArea(-1, 0, 0, 0));
    EXPECT_EQ(shell.GetSafeArea().x, 40);
    EXPECT_FALSE(shell.ResizeSafeArea());  // no application window here
    // The canvas size is static, so it is cleared for the tests that run after this one.
    RadiZeved::m_sWid = 0;
    RadiZeved::m_sHei = 0;
}

TEST(RadiZeved, ListenersFeedTheQueueAndItsSlots) {
    // Declared before the shell that listens to it, so it is destroyed after the shell.
    tvk::input::InputHandler system;
    TestShell shell;
    input::test::RecordingInputHandler first(false);
    input::test::RecordingInputHandler second(true);
    shell.SetupKeyboard(&system);
    shell.SetupMouse(&system);
    shell.RegisterInputHandler(&second, 2);
    shell.RegisterInputHandler(&first, 0);

    system.OnKeyDown(tvk::input::NOWARN_KEY_C);
    system.OnLMouseDown(10.0f, 20.0f);
    // Both system events wait in the shell's queue until this call, then go to slot 0 and slot 2
    // in turn.
    EXPECT_TRUE(shell.GetInputEventQueue().Dispatch());
    ASSERT_EQ(first.m_calls.size(), 2u);
    EXPECT_EQ(first.m_calls[0], "KeyPressed 66");
    EXPECT_EQ(first.m_calls[1].substr(0, 13), "PointerPress ");
    EXPECT_EQ(second.m_calls, first.m_calls);  // the first slot did not consume them

    EXPECT_TRUE(shell.UnregisterInputHandler(0));
    EXPECT_FALSE(shell.UnregisterInputHandler(0));
    // The release arrives with the same code 66 as the press. The removed handler stays at two
    // calls while slot 2 goes on receiving.
    system.OnKeyUp(tvk::input::NOWARN_KEY_C);
    EXPECT_TRUE(shell.GetInputEventQueue().Dispatch());
    EXPECT_EQ(first.m_calls.size(), 2u);
    EXPECT_EQ(second.m_calls.back(), "KeyReleased 66");
}

}  // namespace
}  // namespace tvk::quellmark::javapal
