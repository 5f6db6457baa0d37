/*
 * Covers the loading screen's state changes and tick counting, the level, far plane and fog
 * arithmetic, and the full-screen calls on a context without a window. The first two parts need no
 * engine set-up: each test builds its own object and mostly walks a table of inputs and expected
 * answers.
 */
#include <gtest/gtest.h>

#include "game/marrow5/display/fullscreen.h"
#include "game/marrow5/load/loading_screen_handler.h"
#include "game/marrow5/load/lod_settings.h"
#include "hal/render/context/render_context.h"
#include "log_capture.h"

namespace tvk::game {
namespace {

TEST(LoadingScreenHandlerTest, BeginsBelowTheBeginThresholdAndEndsAtTheEnd) {
    struct Step {
        int32_t percentage;
        bool mayBegin;
        bool shown;
        const char* logged;  // nullptr: neither line
    };
    const Step steps[] = {
        {95, true, false, nullptr},             // at or above the begin threshold
        {50, false, false, nullptr},            // below it, but not allowed to begin
        {50, true, true, "Begin loading screen"},
        {99, true, true, nullptr},
        {100, false, false, "End loading screen"},
    };
    LoadingScreenHandler handler;
    handler.SetThresholds(90, 100);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.percentage);
        test::LogCapture log;
        handler.SetLoadingState(s.percentage, s.mayBegin);
        // Ticks pass only while the screen shows, so the count is 2 when the last step ends it and
        // the zero checked below is a real reset.
        if (s.shown) handler.MainLogic();
        EXPECT_EQ(handler.IsShown(), s.shown);
        // Both messages contain this text, so the count also catches a wrong or repeated one.
        EXPECT_EQ(log.Count("loading screen"), s.logged ? 1u : 0u);
        if (s.logged) {
            EXPECT_TRUE(log.Contains(s.logged));
        }
    }
    EXPECT_EQ(handler.GetTicksShown(), 0);  // reset at the end
}

TEST(LoadingScreenHandlerTest, CountsTicksWhileShown) {
    LoadingScreenHandler handler;
    handler.SetThresholds(90, 100);
    handler.SetLoadingState(10, true);
    for (int i = 0; i < 3; ++i) handler.MainLogic();
    EXPECT_EQ(handler.GetTicksShown(), 3);
}

TEST(LoadingScreenHandlerTest, LowestPercentageHoldsUntilTheNextTick) {
    LoadingScreenHandler handler;
    handler.SetThresholds(90, 100);
    // The minimum is tracked even when the screen may not begin.
    handler.SetLoadingState(40, false);
    handler.SetLoadingState(70, false);
    EXPECT_EQ(handler.GetLowestPercentageThisTick(), 40);
    handler.MainLogic();
    EXPECT_EQ(handler.GetLowestPercentageThisTick(), 70);  // the current one, under the reset 100
}

TEST(LODSettingsTest, LevelByDistanceAndForcedLevel) {
    struct Case {
        uint32_t distance;
        uint8_t level;
    };
    // By default levels 3 and 4 both reach 16384, so no distance gives level 4 and the answer goes
    // from 3 straight to 5.
    const Case cases[] = {{0, 0}, {4095, 0}, {4096, 1}, {5000, 1}, {8192, 2}, {12288, 3}, {16383, 3}, {16384, 5},
                          {20000, 5}};
    LODSettings lod;
    for (const Case& c : cases) EXPECT_EQ(lod.GetLOD(c.distance), c.level) << c.distance;
    lod.SetForcedLOD(2);
    for (const Case& c : cases) EXPECT_EQ(lod.GetLOD(c.distance), 2) << c.distance;
}

TEST(LODSettingsTest, FarPlaneFollowsTheLowestUsableLevel) {
    struct Case {
        uint8_t level;
        uint32_t farPlane;
    };
    // Each is the level's distance plus 256, as in 4096 + 256 = 4352. Levels 4 and 9 both use the
    // last distance.
    const Case cases[] = {{0, 4352}, {1, 8448}, {2, 12544}, {3, 16640}, {4, 16640}, {9, 16640}};
    LODSettings lod;
    EXPECT_EQ(lod.GetLowestUsableLOD(), 1);
    for (const Case& c : cases) {
        lod.SetLowestUsableLOD(c.level);
        EXPECT_EQ(lod.GetFarPlane(), c.farPlane) << int(c.level);
    }
}

TEST(LODSettingsTest, FogStartsShortOfTheEndAndClampsAtZero) {
    LODSettings lod;
    // The fog starts 256 x 0.00026946914 x 1000 = 68.98 short of the end, even at distance 0.
    const auto near = lod.GetFogRange(0, 123.0f, 1000.0f);
    EXPECT_NEAR(near.first, 931.02f, 0.01f);
    EXPECT_EQ(near.second, 1000.0f);
    // Here the start would be about -26016, so it is held at 0.
    const auto far = lod.GetFogRange(100000, 0.0f, 1000.0f);
    EXPECT_EQ(far.first, 0.0f);
    EXPECT_EQ(far.second, 1000.0f);
}

TEST(FullscreenTest, AContextWithoutAWindowAnswersNoAndStaysAsItIs) {
    render::RenderContext context;  // never initialised: its view is empty
    EXPECT_FALSE(fullscreen::EnterFullscreen(1024, 768, context));
    EXPECT_FALSE(fullscreen::IsFullScreen(context));
    EXPECT_FALSE(fullscreen::ExitFullscreen(context));
    EXPECT_EQ(fullscreen::GetNumAvailableResolutions(context), 0);
    // Starting from 5 shows that the call itself writes the zeros.
    int w = 5, h = 5;
    fullscreen::GetAvailableResolution(w, h, -1, context);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
}

}  // namespace
}  // namespace tvk::game
