// The world's run-time lights: ids counting up and starting again after a
// clear, a light placed at the centre of its tile inside its square with a
// full influence grid, shadows from the strength, a move in world space
// that only counts when it changes something, the boxes each change marks
// for the squares to refresh, and the lights a square's box finds.
#include "game/marrow5/engineworld/lights/dynamic_point_light_manager.h"

#include <gtest/gtest.h>

#include "assert_capture.h"

namespace tvk::game {
namespace {

using DynV3 = math::Vector3T<float>;

// Tile coordinates count across the whole world, 64 to a square, so x = 3200 is tile 0 of square
// 50.
CoordGrid DynTile(int level, uint32_t x, uint32_t z) {
    CoordGrid c;
    c.level = level;
    c.x = x;
    c.z = z;
    return c;
}

// The fixed colour, intensity, falloff and backlight ratio are the values the placement test reads
// back. The default strength of 0 leaves shadows off for tests that only look at boxes.
void DynPlace(DynamicPointLightManager& lights, int id, const CoordGrid& at, int radius, float shadowStrength = 0.0f) {
    lights.SetLight(id, at, 0.0f, DynV3(0.0f, 0.0f, 0.0f), radius, 0x00FF8040, 12.0f, 2.0f, 0.25f, shadowStrength);
}

TEST(DynamicPointLightManagerTest, IdsCountUpAndStartAgainAfterAClearThatMarksEveryLight) {
    DynamicPointLightManager lights;
    EXPECT_EQ(lights.CreateLight(), 0);
    EXPECT_EQ(lights.CreateLight(), 1);
    EXPECT_EQ(lights.CreateLight(), 2);
    EXPECT_EQ(lights.GetLight(1)->GetDynamicID(), 1);
    lights.DestroyLight(1);
    EXPECT_FALSE(lights.HasLight(1));
    EXPECT_EQ(lights.CreateLight(), 3) << "an id is not handed out twice before a clear";
    // Drops whatever the calls above marked, so the count below comes from ClearLights alone.
    lights.ClearAffectedAABBs();

    lights.ClearLights();
    // Ids 0, 2 and 3 are left. They were never placed, yet each still adds a box.
    EXPECT_EQ(lights.GetAffectedAABBs().size(), 3u) << "each remaining light's box";
    EXPECT_FALSE(lights.HasLight(0));
    EXPECT_EQ(lights.CreateLight(), 0);
}

TEST(DynamicPointLightManagerTest, SetLightPlacesTheLightAtItsTileCentreInsideItsSquare) {
    DynamicPointLightManager lights;
    const int id = lights.CreateLight();
    DynPlace(lights, id, DynTile(0, 3200, 3201), 2, 1.5f);
    const StaticPointLight& light = *lights.GetLight(id);
    // The position is relative to the square. Tiles are 128 units wide, so tile 0 has its centre
    // at 64, and 3201 is tile 1 of its square with its centre at 128 + 64 = 192.
    EXPECT_EQ(light.GetPosition(), DynV3(64.0f, 0.0f, 192.0f));
    EXPECT_EQ(light.GetSourceMapSquareX(), 50);
    EXPECT_EQ(light.GetSourceMapSquareZ(), 50);
    EXPECT_EQ(light.GetLevel(), 0);
    // Two whole tiles plus half of the light's own: 2 * 128 + 64 = 320. The grid is 2 * 2 + 1 = 5
    // tiles across.
    EXPECT_EQ(light.GetRadius(), 320u);
    ASSERT_EQ(light.GetInfluenceRanges().size(), 5u);
    for (uint32_t range : light.GetInfluenceRanges()) EXPECT_EQ(range, 5u) << "first tile 0, five tiles";
    EXPECT_TRUE(light.GetShadowsEnabled());
    EXPECT_FLOAT_EQ(light.GetShadowStrength(), 1.0f);
    EXPECT_TRUE(light.GetLightLevelsAbove());
    EXPECT_TRUE(light.GetLightLevelsBelow());
    EXPECT_FALSE(light.GetUseTerrainHeight());
    EXPECT_EQ(light.GetFlickerType(), 1);
    EXPECT_EQ(light.GetRGB(), 0x00FF8040u);
    EXPECT_FLOAT_EQ(light.GetIntensity(), 12.0f);
    EXPECT_FLOAT_EQ(light.GetAttenuationFalloff(), 2.0f);
    EXPECT_FLOAT_EQ(light.GetBacklightRatio(), 0.25f);

    ASSERT_EQ(lights.GetAffectedAABBs().size(), 1u);
    const math::AABB& box = lights.GetAffectedAABBs()[0];
    // Boxes are in world space, so the square's origin is added back: 50 * 8192 + 64 - 320 =
    // 409344 for the lowest x.
    EXPECT_EQ(box.GetMin(), DynV3(50 * 8192 + 64 - 320, -320, 50 * 8192 + 192 - 320)) << "only the new box";
    EXPECT_EQ(box.GetMax(), DynV3(50 * 8192 + 64 + 320, 320, 50 * 8192 + 192 + 320));
}

TEST(DynamicPointLightManagerTest, ShadowsFollowTheStrength) {
    struct Case {
        float strength;
        bool enabled;
        float stored;
    };
    // Covers off, a value kept as given, one capped at 1 and a negative one raised to 0. Each case
    // gets its own manager, so nothing carries over.
    for (const Case& c : {Case{0.0f, false, 0.0f}, Case{0.5f, true, 0.5f}, Case{1.5f, true, 1.0f},
                          Case{-1.0f, false, 0.0f}}) {
        DynamicPointLightManager lights;
        const int id = lights.CreateLight();
        DynPlace(lights, id, DynTile(0, 10, 10), 1, c.strength);
        EXPECT_EQ(lights.GetLight(id)->GetShadowsEnabled(), c.enabled) << c.strength;
        EXPECT_FLOAT_EQ(lights.GetLight(id)->GetShadowStrength(), c.stored) << c.strength;
    }
}

TEST(DynamicPointLightManagerTest, AMoveMarksTheOldAndTheNewPlaceTogether) {
    DynamicPointLightManager lights;
    const int id = lights.CreateLight();
    DynPlace(lights, id, DynTile(0, 10, 10), 1);
    lights.ClearAffectedAABBs();
    DynPlace(lights, id, DynTile(0, 20, 10), 1);
    ASSERT_EQ(lights.GetAffectedAABBs().size(), 1u);
    const math::AABB& both = lights.GetAffectedAABBs()[0];
    // Radius 1 reaches 128 + 64 = 192 from the centre, so the single box runs in x from 1152, the
    // old place's low edge, to 2816, the new place's high edge.
    EXPECT_FLOAT_EQ(both.GetMin().x, 10 * 128 + 64 - 192);
    EXPECT_FLOAT_EQ(both.GetMax().x, 20 * 128 + 64 + 192);
}

TEST(DynamicPointLightManagerTest, SetLightPositionFindsTheTileAndTheSquareAndIgnoresTheSamePlace) {
    DynamicPointLightManager lights;
    const int id = lights.CreateLight();
    lights.SetLightPosition(id, 2, DynV3(6464.0f, 10.0f, 6500.0f));
    // Held by reference across the later moves, so the checks below also need a move to update the
    // light in place.
    const StaticPointLight& light = *lights.GetLight(id);
    EXPECT_EQ(light.GetLevel(), 2);
    EXPECT_EQ(light.GetSourceMapSquareX(), 0);
    EXPECT_EQ(light.GetSourceMapSquareZ(), 0);
    EXPECT_EQ(light.GetPosition(), DynV3(6464.0f, 10.0f, 6500.0f));
    EXPECT_EQ(lights.GetAffectedAABBs().size(), 1u);
    lights.SetLightPosition(id, 2, DynV3(6464.0f, 10.0f, 6500.0f));
    EXPECT_EQ(lights.GetAffectedAABBs().size(), 1u) << "the same place is no change";

    // World x 24676 splits into square 3 and 100 within it; z 8242 into square 1 and 50. The
    // height is passed through unchanged.
    lights.SetLightPosition(id, 2, DynV3(8192.0f * 3 + 100.0f, 0.0f, 8192.0f + 50.0f));
    EXPECT_EQ(light.GetSourceMapSquareX(), 3);
    EXPECT_EQ(light.GetSourceMapSquareZ(), 1);
    EXPECT_EQ(light.GetPosition(), DynV3(100.0f, 0.0f, 50.0f));
    EXPECT_EQ(lights.GetAffectedAABBs().size(), 2u);
}

TEST(DynamicPointLightManagerTest, ASquareFindsTheLightsWhoseBoxReachesIntoItOnceEach) {
    DynamicPointLightManager lights;
    const int edge = lights.CreateLight();
    // The centre is at 63 * 128 + 64 = 8128 in its square, and a reach of 320 ends at 8448, which
    // is 256 units past the border at 8192.
    DynPlace(lights, edge, DynTile(0, 49 * 64 + 63, 50 * 64 + 10), 2);  // square (49, 50), reaching east
    const int inside = lights.CreateLight();
    // On level 1 while the others are on level 0: the query takes no level, so this light is found
    // as well.
    DynPlace(lights, inside, DynTile(1, 50 * 64 + 30, 50 * 64 + 30), 2);
    const int far = lights.CreateLight();
    // Its box ends 1344 + 320 = 1664 units into square 47, far short of square 50.
    DynPlace(lights, far, DynTile(0, 47 * 64 + 10, 50 * 64 + 10), 2);

    DynamicPointLightManager::LightList found;
    lights.GetLightsInMapSquare(found, 50, 50);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], lights.GetLight(edge));
    EXPECT_EQ(found[1], lights.GetLight(inside));

    tvk::test::AssertCapture asserts;
    // The list still holds both lights from the first query, which is what sets off the assert.
    // The capture starts after that query, so it counts this one alone.
    lights.GetLightsInMapSquare(found, 50, 50);
    EXPECT_GE(asserts.Count(), 1u) << "a light already in the list";
}

TEST(DynamicPointLightManagerTest, AnUnknownIdAssertsAndChangesNothing) {
    DynamicPointLightManager lights;
    // Light 0 exists so that id 7 is unknown in a manager that is not empty, and so that the last
    // check can show it was left alone.
    lights.CreateLight();
    tvk::test::AssertCapture asserts;
    lights.DestroyLight(7);
    EXPECT_EQ(lights.GetLight(7), nullptr);
    DynPlace(lights, 7, DynTile(0, 1, 1), 1);
    lights.SetLightPosition(7, 0, DynV3(1.0f, 2.0f, 3.0f));
    // One assert from each of the four calls above: destroy, get, place and move.
    ASSERT_EQ(asserts.Count(), 4u);
    for (const tvk::test::CapturedAssert& a : asserts.Asserts()) EXPECT_EQ(a.message, "HasLight(lightID)");
    // An empty list also shows that creating light 0 marked nothing by itself.
    EXPECT_TRUE(lights.GetAffectedAABBs().empty());
    EXPECT_TRUE(lights.HasLight(0));
}

}  // namespace
}  // namespace tvk::game
