// Interface scaling over screens and displays given by the test: the default
// DPI's interfaces, overrides and their minimum, rounding, the zoom
// rectangle's mapping, deferred back-buffer resizes; and the core's own
// manager on the real device.
#include "graphics/marrow7/gui/scale_manager.h"

#include <gtest/gtest.h>

#include <vector>

#include "assert_capture.h"
#include "graphics/marrow7/tests/core_draw_fixture.h"
#include "log_capture.h"

namespace tvk::graphics {
namespace {

// Stands in for the engine side of the scale manager: tests set the plain fields, and the setters
// record what the manager asks for. The manager keeps using the host it was given, so a field
// changed later is seen by the next call, and each test declares the host first so that it
// outlives the manager. The defaults agree with each other: 1920 / 96 = 20 and 1080 / 96 = 11.25.
class TestHost final : public ScaleManager::Host {
public:
    unsigned GetBackBufferWidth() const override { return m_width; }
    unsigned GetBackBufferHeight() const override { return m_height; }
    int32_t GetDisplayDPI() const override { return m_dpi; }
    void GetPhysicalScreenSize(float& width, float& height) const override {
        width = m_physicalWidth;
        height = m_physicalHeight;
    }
    math::Rect<unsigned> GetSafeAreaInsets() const override { return m_insets; }
    bool IsDeviceReady() const override { return m_ready; }
    // Counts instead of resizing, so a test can tell a deferred update from a repeated one.
    void UpdateBackBufferSize() override { ++m_backBufferUpdates; }
    // Keeps each value in order; an empty list proves that a call was held back.
    void SetMainRenderTargetScaleFactor(float scale) override { m_gameScales.push_back(scale); }
    void SetProjectionOverride(int x, int y, int w, int h) override {
        m_projection = math::Rect<int>(x, y, w, h);
        m_projectionSet = true;
    }
    // Clears only the flag. The last rectangle stays in m_projection, which therefore means
    // something only while m_projectionSet is true.
    void ResetProjectionOverride() override { m_projectionSet = false; }

    unsigned m_width = 1920;
    unsigned m_height = 1080;
    int32_t m_dpi = 96;
    float m_physicalWidth = 20.0f;
    float m_physicalHeight = 11.25f;
    math::Rect<unsigned> m_insets{0, 0, 0, 0};
    bool m_ready = true;
    int m_backBufferUpdates = 0;
    std::vector<float> m_gameScales;
    math::Rect<int> m_projection;
    bool m_projectionSet = false;
};

// With no override the interface matches the back buffer one to one, and construction alone leaves
// a back-buffer update pending for the first draw with a ready device.
TEST(ScaleManagerTest, StartsWithTheInterfaceEqualToTheBackBuffer) {
    TestHost host;
    ScaleManager scale(host, false);
    EXPECT_FLOAT_EQ(scale.GetInterfaceScale(), 1.0f);
    EXPECT_EQ(scale.GetInterfaceWidth(), 1920u);
    EXPECT_EQ(scale.GetInterfaceHeight(), 1080u);
    EXPECT_TRUE(scale.IsBackBufferUpdatePending());
}

// A resize with no override picks a target DPI, and the interface is the screen times target DPI /
// display DPI, adjusted to whole pixels.
TEST(ScaleManagerTest, DefaultDPIMakesAnInterfaceAbout600High) {
    struct Case {
        unsigned width, height;
        int dpi;
        int targetDPI;
        unsigned interfaceWidth, interfaceHeight;
    };
    // First row: 54 / 96 = 0.5625 and 1080 * 0.5625 = 607.5, which becomes 608; the width then
    // follows the height, 1920 * 608 / 1080 = 1080.9, so 1081 and not 1080. Second row: 60 / 144
    // of 1600 is 666.7, so 667, and 2560 * 667 / 1600 = 1067.2 gives 1067.
    const Case cases[] = {
        {1920, 1080, 96, 54, 1081, 608},
        {2560, 1600, 144, 60, 1067, 667},
        {1280, 1024, 96, 80, 1067, 854},
    };
    for (const Case& c : cases) {
        TestHost host;
        host.m_width = c.width;
        host.m_height = c.height;
        host.m_dpi = c.dpi;
        ScaleManager scale(host, false);
        // Starts after the manager is built, so the counts below cover the resize alone.
        tvk::test::LogCapture log;
        scale.OnWindowResize(math::Rect<unsigned>(0, 0, c.width, c.height));
        EXPECT_EQ(scale.GetTmpDPI(), c.targetDPI) << c.width;
        EXPECT_EQ(scale.GetInterfaceWidth(), c.interfaceWidth) << c.width;
        EXPECT_EQ(scale.GetInterfaceHeight(), c.interfaceHeight) << c.width;
        EXPECT_EQ(log.Count("Resetting DPI to default"), 1u) << c.width;
        EXPECT_EQ(log.Count("Overriding default interface DPI: "), 1u) << c.width;
    }
    TestHost host;
    ScaleManager scale(host, false);
    scale.OnWindowResize(math::Rect<unsigned>(0, 0, 1920, 1080));
    // The override keeps the exact ratio 54 / 96, while the scale in use is recomputed from the
    // whole-pixel size: 608 / 1080 = 0.562963. Code that converts coordinates has to use the
    // second.
    EXPECT_FLOAT_EQ(scale.GetInterfaceScaleOverride(), 0.5625f);
    EXPECT_NEAR(scale.GetInterfaceScale(), 0.562963f, 1e-6f);
}

// A percentage p becomes the factor 100 / p from screen to interface, so a larger percentage means
// a smaller interface. The stored override is limited by percentage only; the minimum interface
// size changes the scale in use and leaves the override as it was.
TEST(ScaleManagerTest, ScalePercentagesAreClampedAndSmallInterfacesRaisedToTheMinimum) {
    TestHost host;
    ScaleManager scale(host, false);
    scale.SetInterfaceScaleOverride(5);  // acts as 10: an interface ten times the screen
    EXPECT_FLOAT_EQ(scale.GetInterfaceScaleOverride(), 10.0f);
    EXPECT_EQ(scale.GetInterfaceWidth(), 19200u);
    scale.SetInterfaceScaleOverride(1000);  // acts as 400
    // 0.25 would give 480 x 270. Raising the height to 600 needs a width of 600 * 1920 / 1080 =
    // 1066.7, so 1067, and the scale in use becomes 1067 / 1920 = 0.555729.
    EXPECT_FLOAT_EQ(scale.GetInterfaceScaleOverride(), 0.25f);
    EXPECT_NEAR(scale.GetInterfaceScale(), 0.555729f, 1e-6f);
    EXPECT_EQ(scale.GetInterfaceWidth(), 1067u);
    EXPECT_EQ(scale.GetInterfaceHeight(), 600u);
    scale.SetInterfaceScaleOverride(100);
    // 100 percent is stored as 0, which stands for no override, not for a factor of zero.
    EXPECT_FLOAT_EQ(scale.GetInterfaceScaleOverride(), 0.0f);
    EXPECT_FLOAT_EQ(scale.GetInterfaceScale(), 1.0f);
    // A request waits for the logic tick.
    scale.RequestInterfaceScaleOverride(200);
    EXPECT_FLOAT_EQ(scale.GetInterfaceScaleOverride(), 0.0f);
    scale.MainLogic();
    EXPECT_FLOAT_EQ(scale.GetInterfaceScaleOverride(), 0.5f);
    EXPECT_EQ(scale.GetInterfaceWidth(), 1067u);  // 960 x 540, raised to 600 high
    EXPECT_EQ(scale.GetInterfaceHeight(), 600u);
}

// A requested resolution is stored as a factor too, here 1280 / 2560 = 0.5, and resetting it
// returns the interface to the back buffer's size.
TEST(ScaleManagerTest, ResolutionOverrideAndItsAssertion) {
    TestHost host;
    host.m_width = 2560;
    host.m_height = 1440;
    ScaleManager scale(host, false);
    scale.SetInterfaceResolutionOverride(1280, 720);
    EXPECT_FLOAT_EQ(scale.GetInterfaceScaleOverride(), 0.5f);
    EXPECT_EQ(scale.GetInterfaceWidth(), 1280u);
    EXPECT_EQ(scale.GetInterfaceHeight(), 720u);
    scale.ResetInterfaceResolutionOverride();
    EXPECT_EQ(scale.GetInterfaceWidth(), 2560u);
    // Captures the failed assertion so that its text can be compared. The count is checked as at
    // least one, and only the first entry matters.
    tvk::test::AssertCapture capture;
    scale.SetInterfaceResolutionOverride(0, 720);
    ASSERT_GE(capture.Count(), 1u);
    EXPECT_EQ(capture.Asserts()[0].expression, "width > 0 && height > 0");
}

// Rounding is symmetric around zero, so a position and its mirror image stay mirrored: 2.5 becomes
// 3 and -2.5 becomes -3. Truncating or always rounding up would break one of the two signs.
TEST(ScaleManagerTest, IntegerConversionsRoundHalvesAwayFromZero) {
    TestHost host;
    host.m_width = 2560;
    host.m_height = 1440;
    ScaleManager scale(host, false);
    scale.SetInterfaceResolutionOverride(1280, 720);  // t = 0.5
    // 3 * 0.5 = 1.5 rounds to 2, and going back divides, 3 / 0.5 = 6. A round trip through
    // integers may therefore not return the start value: 3 becomes 2, then 4.
    EXPECT_EQ(scale.ScreenToInterfaceSize(3, false), 2);
    EXPECT_EQ(scale.ScreenToInterfaceSize(-3, false), -2);
    EXPECT_EQ(scale.InterfaceToScreenSize(3, false), 6);
    int x = 5, y = -5;
    scale.ScreenToInterfacePosition(x, y, false);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, -3);
    math::Rect<int> r(10, 20, 101, 51);
    scale.ScreenToInterfaceRect(r, false);
    EXPECT_EQ(r, math::Rect<int>(5, 10, 51, 26));  // far corner (111, 71) -> (55.5, 35.5) -> (56, 36)
    math::Rect<int> insets(100, 40, 60, 20);
    scale.ScreenToInterfaceInsets(insets, false);
    EXPECT_EQ(insets, math::Rect<int>(50, 20, 30, 10));
}

// The zoomed rectangle is 4:3 on a 16:9 screen, so the height limits it: factor 3 gives a box of
// 1200 x 900, and (1600 - 1200) / 2 = 200 pixels are left over on each side. Screen x from 200 to
// 1400 covers interface x from 100 to 500.
TEST(ScaleManagerTest, ZoomRectangleFillsTheLargestCentredBoxOfItsAspect) {
    TestHost host;
    host.m_width = 1600;
    host.m_height = 900;
    ScaleManager scale(host, false);
    scale.SetZoomRect(100, 50, 400, 300);
    EXPECT_TRUE(host.m_projectionSet);
    EXPECT_EQ(host.m_projection, math::Rect<int>(100, 50, 400, 300));
    EXPECT_FLOAT_EQ(scale.GetZoomFactor(), 3.0f);  // min(1600 / 400, 900 / 300)
    float x = 200.0f, y = 0.0f;
    // With the zoom, x = 100 + (200 - 200) / 3 and y = 50 + 0 / 3; the inverse below must give
    // back the same screen point.
    scale.ScreenToInterfacePosition(x, y, true);
    EXPECT_FLOAT_EQ(x, 100.0f);
    EXPECT_FLOAT_EQ(y, 50.0f);
    scale.InterfaceToScreenPosition(x, y, true);
    EXPECT_FLOAT_EQ(x, 200.0f);
    EXPECT_FLOAT_EQ(y, 0.0f);
    float far = 1400.0f, bottom = 900.0f;
    scale.ScreenToInterfacePosition(far, bottom, true);
    EXPECT_FLOAT_EQ(far, 500.0f);
    EXPECT_FLOAT_EQ(bottom, 350.0f);
    // Without the flag the zoom is ignored.
    float plain = 200.0f, plainY = 10.0f;
    scale.ScreenToInterfacePosition(plain, plainY, false);
    EXPECT_FLOAT_EQ(plain, 200.0f);
    // A size has no origin, so only the factor counts: 30 / 3 = 10.
    EXPECT_FLOAT_EQ(scale.ScreenToInterfaceSize(30.0f, true), 10.0f);
    // Every frame hands the zoom on until it is reset.
    host.m_projectionSet = false;
    // The flag was cleared by hand just above, so only this call can have set it again.
    scale.MainDraw();
    EXPECT_TRUE(host.m_projectionSet);
    scale.ResetZoomRect();
    EXPECT_FALSE(host.m_projectionSet);
    scale.MainDraw();
    EXPECT_FALSE(host.m_projectionSet);
    EXPECT_FLOAT_EQ(scale.GetZoomFactor(), 1.0f);
}

// Pending updates survive draws made while the device is not ready and are done once when it is. A
// new game scale reaches the host at once but also queues another back-buffer update.
TEST(ScaleManagerTest, BackBufferResizeWaitsForAReadyDeviceAndGameScaleChangesOnlyOnce) {
    TestHost host;
    ScaleManager scale(host, false);
    host.m_ready = false;
    scale.MainDraw();
    EXPECT_EQ(host.m_backBufferUpdates, 0);
    EXPECT_TRUE(scale.IsBackBufferUpdatePending());
    host.m_ready = true;
    scale.MainDraw();
    EXPECT_EQ(host.m_backBufferUpdates, 1);
    scale.MainDraw();
    EXPECT_EQ(host.m_backBufferUpdates, 1);

    // Setting the value already held must neither call the host nor queue a resize.
    scale.SetGameScale(1.0f);  // the current value
    EXPECT_TRUE(host.m_gameScales.empty());
    EXPECT_FALSE(scale.IsBackBufferUpdatePending());
    scale.SetGameScale(0.75f);
    EXPECT_EQ(host.m_gameScales, (std::vector<float>{0.75f}));
    EXPECT_TRUE(scale.IsBackBufferUpdatePending());
    scale.MainDraw();
    EXPECT_EQ(host.m_backBufferUpdates, 2);

    tvk::test::AssertCapture capture;
    scale.SetGameScale(0.0f);
    ASSERT_GE(capture.Count(), 1u);
    EXPECT_EQ(capture.Asserts()[0].expression, "scale > 0");
}

// A DPI override is limited by the display's physical size, and a display that reports no DPI
// leaves the override as it is.
TEST(ScaleManagerTest, DPIClampAndAnUnknownDisplay) {
    TestHost host;
    host.m_physicalHeight = 14.0f;  // c = 4
    ScaleManager scale(host, false);
    tvk::test::LogCapture log;
    scale.SetInterfaceDPIOverride(200, true);
    // The stored factor uses the clamped value, 50 / 96, not 200 / 96.
    EXPECT_FLOAT_EQ(scale.GetInterfaceScaleOverride(), 50.0f / 96.0f);
    EXPECT_EQ(log.Count("DPI value 200 too large for this display, value clamped to 50"), 1u);
    // A display DPI of 0 keeps the override; only the factors follow the new size.
    host.m_dpi = 0;
    host.m_width = 3840;
    host.m_height = 2160;
    scale.SetInterfaceDPIOverride(0, false);
    scale.OnWindowResize(math::Rect<unsigned>(0, 0, 3840, 2160));
    EXPECT_FLOAT_EQ(scale.GetInterfaceScaleOverride(), 50.0f / 96.0f);
    // The kept factor is applied to the new width: 3840 * 50 / 96 = 2000.
    EXPECT_EQ(scale.GetInterfaceWidth(), 2000u);
    // Safe-area insets count towards the default interface's height.
    TestHost inset;
    inset.m_insets = math::Rect<unsigned>(0, 60, 0, 60);
    ScaleManager insetScale(inset, false);
    // The default DPI is worked out by the reset itself; no resize is needed first. The insets of
    // 60 and 60 leave 1080 - 120 = 960 usable rows.
    insetScale.ResetInterfaceDPIOverride();
    // a = 1920 * 600 / 960 = 1200 > 1065: h = 600; l = ceil(600 * 120 / 1080) = 67; ceil(96 * 667 / 1080) = 60.
    EXPECT_EQ(insetScale.GetTmpDPI(), 60);
}

class CoreScaleManagerTest : public test::CoreDrawFixture {};

// Checks the wiring in a real core: its interface size comes from the manager, MainLogic applies
// requested overrides and BeginFrame carries out the pending back-buffer update.
TEST_F(CoreScaleManagerTest, TheCoresInterfaceFollowsItsScaleManager) {
    ScaleManager& scale = m_core->GetScaleManager();
    const unsigned w = MW7Core::GetBackBufferWidth();
    const unsigned h = MW7Core::GetBackBufferHeight();
    EXPECT_EQ(m_core->GetInterfaceWidth(), w);
    EXPECT_EQ(m_core->GetInterfaceHeight(), h);
    // The test display's DPI is unknown: a resize keeps the interface.
    m_core->OnWindowResize(math::Rect<unsigned>(0, 0, w, h));
    EXPECT_EQ(m_core->GetInterfaceWidth(), w);
    scale.RequestInterfaceScaleOverride(50);
    m_core->MainLogic();
    // 50 percent asks for an interface twice the screen, 100 / 50 = 2. The sizes below are checked
    // as lower bounds because they depend on the test window.
    EXPECT_EQ(scale.GetInterfaceScaleOverride(), 2.0f);
    // The small window is raised to the 800 x 600 minimum.
    EXPECT_GE(m_core->GetInterfaceWidth(), 800u);
    EXPECT_GE(m_core->GetInterfaceHeight(), 600u);
    // Set directly, so it takes effect without another logic tick, and 100 percent removes the
    // override.
    scale.SetInterfaceScaleOverride(100);
    m_core->BeginFrame();
    EXPECT_FALSE(scale.IsBackBufferUpdatePending());
    EXPECT_EQ(m_core->GetInterfaceWidth(), w);
}

}  // namespace
}  // namespace tvk::graphics
