// Distance fog's distances: eased towards what the environment sets, and a
// draw is fogged only beyond the current near distance.
#include <gtest/gtest.h>

#include "graphics/marrow7/materials/effects/fog_effect.h"

namespace tvk::graphics {
namespace {

TEST(FogEffect, ADrawIsFoggedOnlyBeyondTheNearDistance) {
    FogEffect fog;
    // The defaults put the near distance at 100000: nothing up to it.
    EXPECT_FALSE(fog.WithinFoggedArea(100000.0f * 100000.0f));
    fog.SetFogDistance({64.0f * 100.0f, 64.0f * 400.0f}, 0, 0);
    fog.Update(0);
    struct Case {
        float d;
        bool fogged;
    } const cases[] = {{50.0f, false}, {100.0f, false}, {100.5f, true}, {1000.0f, true}};
    for (const Case& c : cases) EXPECT_EQ(fog.WithinFoggedArea(c.d * c.d), c.fogged) << c.d;
}

TEST(FogEffect, DistancesEaseOverTheDurationFromNow) {
    FogEffect fog;
    fog.SetFogDistance({64.0f * 100.0f, 64.0f * 200.0f}, 0, 0);
    fog.Update(0);
    fog.SetFogDistance({64.0f * 300.0f, 64.0f * 400.0f}, 1000, 5000);
    fog.Update(5500);
    EXPECT_FLOAT_EQ(fog.GetCurrentFogDistance().x, 200.0f);
    EXPECT_FLOAT_EQ(fog.GetCurrentFogDistance().y, 300.0f);
    fog.Update(7000);
    EXPECT_FLOAT_EQ(fog.GetCurrentFogDistance().x, 300.0f);
}

TEST(FogEffect, PlanesFromTilesCapTheFarEndByTheLimit) {
    struct Case {
        float start, end, limit, nearOut, farOut;
    } const cases[] = {{10, 50, 0, 640, 3200}, {10, 50, 30, 640, 1920}, {10, 50, 80, 640, 3200}};
    for (const Case& c : cases) {
        float n = 0, f = 0;
        FogEffect::CalculateFogNearFarPlane(n, f, c.start, c.end, c.limit);
        EXPECT_EQ(n, c.nearOut);
        EXPECT_EQ(f, c.farOut);
    }
}

}  // namespace
}  // namespace tvk::graphics
