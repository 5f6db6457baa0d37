// The device options inside a real client: their handlers reach the pixel
// toolkit's frame-rate cap and the render core's window requests, and the
// window placement the app thread reports lands in the store on a logic
// tick, 500 ms later.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "client_home.h"
#include "file_test_folder.h"
#include "hal/time/system_timer.h"
#include "quellclient/client/client.h"
#include "quellclient/options/device_options.h"
#include "quellclient/quell_client.h"
#include "quellmark/clientlib/cache/vovo_vodur3_cache.h"
#include "quellmark/quellrendercore/quell_render_core.h"
#include "quellmark/torvik3/core/utils/safe_time.h"
#include "quellmark/torvik3/graphics/toolkit/vyr_pix_toolkit.h"
#include "quellmark/torvik3/vyrrenderer/vyr_renderer.h"
#include "recording_client.h"

namespace tvk::quellmark::option {
namespace {

// Runs the device options inside the fixture's client and reads their effects where the handlers
// leave them: the app's frame-rate caps, the toolkit's gamma and the window request in the logic
// render state. Setup loads the options and binds their handlers last, so a test starts with the
// loaded values already applied. The clock is moved by hand and not put back between tests, so a
// test must count from the current time, not from 1000.
int64_t g_nowMs = 1000;
uint64_t TestClock() { return static_cast<uint64_t>(g_nowMs) * 1000000ull; }

class DeviceOptionsClientTest : public tvk::test::RecordingClientTest {
protected:
    // The order matters. The test clock goes in before the base fixture builds the client, the
    // cache folder exists before DeviceOptions may write its defaults there, and the toolkit is
    // set before BindHandlers, which applies the brightness to it.
    void SetUp() override {
        core::SafeTime::ResetForTesting();
        SystemTimer::SetTimeSourceForTesting(TestClock);
        RecordingClientTest::SetUp();
        static_cast<QuellRenderCore_LogicThread_Common&>(m_app->GetRenderCore()).SetThreadID();
        VovoVodur3Cache::GetRootStorage().CreateDirectories();
        client().SetPixToolkit(&m_toolkit);
        client().SetDeviceOptions(std::make_unique<DeviceOptions>());
        options().BindHandlers();
    }
    // The client lets go of the toolkit first, because the toolkit is a member of this fixture.
    // The app instance is compared with m_app before the base teardown runs, and the real clock
    // comes back after it.
    void TearDown() override {
        client().SetPixToolkit(static_cast<graphics::VYRPixToolkit*>(nullptr));
        if (BaseApp::GetAppInstance() == m_app.get()) BaseApp::SetAppInstance(nullptr);
        RecordingClientTest::TearDown();
        SystemTimer::SetTimeSourceForTesting(nullptr);
        core::SafeTime::ResetForTesting();
    }
    // Looked up on each call, so a test that replaces the client's options does not go on using
    // the old object.
    DeviceOptions& options() { return *client().GetComputerSettings().GetDeviceOptions(); }
    RenderState::WindowSetOptions& asked() { return m_app->GetRenderCore().GetLogicRenderState().m_windowSetOptions; }

    // Built before SetUp runs, so the temporary home is in place when the preferences path is
    // first used. The renderer stands before the toolkit, which is given its address.
    tvk::test::ClientHome m_home;
    dash3d::VYRRenderer m_renderer;
    graphics::VYRPixToolkit m_toolkit {1, 1, 0, 0, &m_renderer};
};

TEST_F(DeviceOptionsClientTest, TheFrameRateLimitCapsBothFrameRates) {
    // The application frame as it is once running.
    BaseApp::SetAppInstance(m_app.get());
    options().SetFpsLimit(30);
    EXPECT_EQ(m_app->GetMaxForegroundFps(), 30);
    EXPECT_EQ(m_app->GetMaxBackgroundFps(), 30);
    // Through its script id too.
    EXPECT_TRUE(options().GetScriptOption(5)->SetValue(45));
    // A script option sets its value with the handler run, so the cap moves from 30 to 45 without
    // a further call.
    EXPECT_EQ(m_app->GetMaxForegroundFps(), 45);
}

TEST_F(DeviceOptionsClientTest, WindowSettingsBecomeWindowRequests) {
    // Binding in SetUp has already asked for a window size, so the request is blanked to make the
    // bits seen below come from this test.
    asked() = RenderState::WindowSetOptions();
    options().SetAntialiasingSampleLevel(0);
    EXPECT_TRUE(asked().m_changeMask & RenderState::WindowSetOptions::ANTIALIASING);
    options().SetWindowTopmost(true);
    EXPECT_TRUE(asked().m_changeMask & RenderState::WindowSetOptions::TOPMOST);
    EXPECT_TRUE(asked().m_topmost);
    asked() = RenderState::WindowSetOptions();
    // The width alone is recorded; the height applies both.
    options().SetWindowWidth(1000, false);
    // With false the width is stored but its handler does not run, so no resize is asked for yet.
    EXPECT_FALSE(asked().m_changeMask & RenderState::WindowSetOptions::CLIENT_SIZE);
    options().SetWindowHeight(700, true);
    EXPECT_TRUE(asked().m_changeMask & RenderState::WindowSetOptions::CLIENT_SIZE);
    // The 1000 stored earlier travels with the height's request, so one resize carries both sides.
    EXPECT_EQ(asked().m_clientWidth, 1000);
    EXPECT_EQ(asked().m_clientHeight, 700);
}

TEST_F(DeviceOptionsClientTest, BindingAppliesTheLoadedValues) {
    BaseApp::SetAppInstance(m_app.get());
    // SetUp's options wrote their defaults to this path. The text replaces them before a second
    // DeviceOptions is built to read it.
    ASSERT_TRUE(tvk::test::WriteText(m_home / "Quellmark/preferences_client.dat",
                                     "Brightness 70\nFpsLimit 25\nWindowWidth 900\nWindowHeight 650\n"));
    client().SetDeviceOptions(std::make_unique<DeviceOptions>());
    EXPECT_NE(m_app->GetMaxForegroundFps(), 25) << "nothing applies before binding";
    asked() = RenderState::WindowSetOptions();
    options().BindHandlers();
    EXPECT_EQ(m_app->GetMaxForegroundFps(), 25);
    // The gamma falls by 0.005 for each step of brightness: 1 - 70 / 200 = 0.65.
    EXPECT_FLOAT_EQ(m_toolkit.GetGamma(), 0.65f);
    EXPECT_EQ(asked().m_clientWidth, 900);
    EXPECT_EQ(asked().m_clientHeight, 650);
}

TEST_F(DeviceOptionsClientTest, TheBrightnessSetsTheToolkitsGamma) {
    options().SetBrightness(70);
    EXPECT_FLOAT_EQ(m_toolkit.GetGamma(), 0.65f);
    options().SetBrightness(0);
    EXPECT_FLOAT_EQ(m_toolkit.GetGamma(), 1.0f);
}

TEST_F(DeviceOptionsClientTest, AWindowPlacementFromTheAppThreadLandsOnALogicTick) {
    const WindowSavedPosition record {{0, 0, 0, 10, 0, 0, 0, 20, 0, 0, 3, 0, 0, 0, 2, 0}};
    // Joined at once, so the record has been posted before the checks start and the test does not
    // depend on thread timing.
    std::thread([&] { client().GetComputerSettings().PostWindowSavedPosition(record); }).join();
    EXPECT_TRUE(options().GetWindowSavedPosition().bytes.empty()) << "nothing before the logic tick";
    client().GetComputerSettings().MainLogic();
    EXPECT_TRUE(options().GetWindowSavedPosition().bytes.empty()) << "deferred by 500 ms";
    // The clock has stood still since the post, so this step is the whole delay. The next tick
    // both stores the record and saves the file.
    g_nowMs += 500;
    client().GetComputerSettings().MainLogic();
    EXPECT_EQ(options().GetWindowSavedPosition(), record);
    EXPECT_NE(tvk::test::ReadText(m_home / "Quellmark/preferences_client.dat").find("WindowSavedPosition AAAACgAAABQAAAMAAAACAA==\r\n"),
              std::string::npos);
}

}  // namespace
}  // namespace tvk::quellmark::option
