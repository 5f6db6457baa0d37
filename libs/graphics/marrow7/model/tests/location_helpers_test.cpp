/*
 * Checks how height maps bend and tilt a model to the ground, on small maps computed from formulas
 * so that expected heights can be worked out by hand. The tests go from a single height sampled
 * under a point, to one vertex moved by a kind of hill change, to the matrix that tilts a whole
 * model. Missing maps, zero divisors and steep slopes are covered beside the ordinary cases. Maps
 * are indexed by x first and then z.
 */
#include "graphics/marrow7/model/location_helpers.h"

#include <gtest/gtest.h>

#include <cmath>

#include "assert_capture.h"

namespace tvk::graphics {
namespace {

using Heights = LocationHelpers::HeightMap;
constexpr int32_t NO_DATA = constants::MapConstants::HEIGHT_MAP_NO_DATA;

// A map of rows x columns samples where h[x][z] = f(x, z).
template <class F>
Heights Map(size_t rows, size_t columns, F f) {
    Heights h(rows);
    for (size_t x = 0; x < rows; ++x) {
        h[x] = Array<int32_t>(columns);
        for (size_t z = 0; z < columns; ++z) h[x][z] = f(int(x), int(z));
    }
    return h;
}

Heights Flat(int32_t height) {
    // With equal heights the sampled position no longer matters, so tests on flat maps see only
    // the arithmetic applied to the height.
    return Map(4, 4, [=](int, int) { return height; });
}

TEST(LocationHelpers, SamplesTheMapUnderThePoint) {
    // The steps differ, 100 in x and 10 in z, so swapped axes show in the result.
    const Heights h = Map(5, 5, [](int x, int z) { return x * 100 + z * 10; });
    // Size 256: the centre is 128 + 128 units in, exactly sample [2][2].
    EXPECT_EQ(LocationHelpers::GetFloorOrCeilingHeightSkew(0, 0, 256, 256, Rotation90::NONE, h, 7), 220 - 7);
    // Half a sample along x interpolates between [2][2] and [3][2].
    EXPECT_EQ(LocationHelpers::GetFloorOrCeilingHeightSkew(64, 0, 256, 256, Rotation90::NONE, h, 0), 270);
    // Half a turn reads the point mirrored through the centre.
    for (const auto& [x, z] : {std::pair{100, 0}, std::pair{30, -70}})
        EXPECT_EQ(LocationHelpers::GetFloorOrCeilingHeightSkew(x, z, 256, 256, Rotation90::HALF, h, 0),
                  LocationHelpers::GetFloorOrCeilingHeightSkew(-x, -z, 256, 256, Rotation90::NONE, h, 0));
    // A quarter turn reads (z, -x); three quarters (-z, x).
    EXPECT_EQ(LocationHelpers::GetFloorOrCeilingHeightSkew(0, 64, 256, 256, Rotation90::QUARTER, h, 0), 270);
    // (0, -64) turns into (64, 0), the half-way point used above: (220 + 320) / 2 = 270.
    EXPECT_EQ(LocationHelpers::GetFloorOrCeilingHeightSkew(0, -64, 256, 256, Rotation90::THREE_QUARTERS, h, 0), 270);
    // Points off the map read its edge.
    EXPECT_EQ(LocationHelpers::GetFloorOrCeilingHeightSkew(-5000, -5000, 256, 256, Rotation90::NONE, h, 0), 0);
    // An empty map yields the marker and not 0, which could pass for a real height.
    EXPECT_EQ(LocationHelpers::GetFloorOrCeilingHeightSkew(0, 0, 256, 256, Rotation90::NONE, Heights(), 0), NO_DATA);
}

TEST(LocationHelpers, HillChangeKinds) {
    const Heights floor = Flat(-50);
    const Heights ceiling = Flat(400);
    LocationHelpers::LocationHillChangeData d;
    d.m_sizeX = d.m_sizeZ = 256;
    d.m_modelTop = 200;
    d.m_modelHeight = 200;
    struct Case {
        HillChange kind;
        int parameter;
        float y;
        int expected;
    };
    // The floor is -50 and the ceiling 400 wherever they are sampled. FOLLOW_FLOOR adds the whole
    // floor, 30 - 50 = -20, while the base kind at half the model's height adds about half of it,
    // 100 - 25 = 75. A kind outside the known ones leaves y alone.
    const Case cases[] = {
        {HillChange::NONE, 0, 30, 30},
        {HillChange::FOLLOW_FLOOR, 0, 30, -20},
        // t = 100 * 65535 / 200 = 32767 < 65535: 100 + -50 * 32768 / 65535.
        {HillChange::FOLLOW_FLOOR_BASE, 65535, 100, 100 + (-50 * 32768) / 65535},
        {HillChange::FOLLOW_FLOOR_BASE, 1000, 100, 100},  // above the fading part
        {HillChange::KEEP, 0, 30, 30},
        {HillChange::HANG_FROM_CEILING, 0, 30, 30 + 400 - 200},
        // -50 + (400 - 10 + 50) * 100 / 200.
        {HillChange::STRETCH_TO_CEILING, 10, 100, 170},
        {HillChange(9), 0, 30, 30},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LocationHelpers::HillChangeVertex(c.kind, c.parameter, d, floor, ceiling, {0, c.y, 0}), c.expected)
            << int(c.kind);
}

TEST(LocationHelpers, MissingHeightsLeaveThePointOrAreRefused) {
    LocationHelpers::LocationHillChangeData d;
    d.m_sizeX = d.m_sizeZ = 256;
    d.m_modelTop = d.m_modelHeight = 100;
    const Heights floor = Flat(10);
    // Without a ceiling the two ceiling kinds return y unchanged. A missing floor returns it too,
    // but also raises an assert.
    EXPECT_EQ(LocationHelpers::HillChangeVertex(HillChange::HANG_FROM_CEILING, 0, d, floor, Heights(), {0, 5, 0}), 5);
    EXPECT_EQ(LocationHelpers::HillChangeVertex(HillChange::STRETCH_TO_CEILING, 0, d, floor, Heights(), {0, 5, 0}), 5);
    test::AssertCapture asserts;
    EXPECT_EQ(LocationHelpers::HillChangeVertex(HillChange::FOLLOW_FLOOR, 0, d, Heights(), Heights(), {0, 5, 0}), 5);
    ASSERT_EQ(asserts.Count(), 1u);
    EXPECT_EQ(asserts.Asserts()[0].expression, "floorHeight != constants::MapConstants::HEIGHT_MAP_NO_DATA");
}

TEST(LocationHelpers, ZeroDivisorsLeaveTheHeight) {
    const Heights floor = Flat(-50), ceiling = Flat(400);
    LocationHelpers::LocationHillChangeData d;
    d.m_sizeX = d.m_sizeZ = 256;
    // A parameter of 0 with a point below the model's base, a model top of 0
    // and a model height of 0 would each divide by zero.
    d.m_modelTop = 100;
    d.m_modelHeight = 100;
    // -10 * 65535 / 100 is -6553, which is below the parameter 0, so this point would reach the
    // division by the parameter. A point at or above the base would not.
    EXPECT_EQ(LocationHelpers::HillChangeVertex(HillChange::FOLLOW_FLOOR_BASE, 0, d, floor, ceiling, {0, -10, 0}), -10);
    d.m_modelTop = 0;
    EXPECT_EQ(LocationHelpers::HillChangeVertex(HillChange::FOLLOW_FLOOR_BASE, 500, d, floor, ceiling, {0, 10, 0}), 10);
    d.m_modelHeight = 0;
    EXPECT_EQ(LocationHelpers::HillChangeVertex(HillChange::STRETCH_TO_CEILING, 0, d, floor, ceiling, {0, 10, 0}), 10);
}

TEST(LocationHelpers, FlatGroundLiftsWithoutTilting) {
    math::Matrix44T<float> m;
    ASSERT_TRUE(LocationHelpers::CalculateHillRotateMatrix(m, 256, 256, 0, 0, Rotation90::NONE, Flat(40), 0));
    math::Matrix44T<float> expected = math::Matrix44T<float>::IDENTITY;
    // Row 3 holds the translation, so the ground height appears there and nowhere else. Equal
    // heights give no slope at all, which is why an exact comparison works.
    expected.m[3].y = 40.0f;
    EXPECT_EQ(m, expected);
}

TEST(LocationHelpers, TiltIsLimitedToWholeRadians) {
    // Front (z = 0 side) far above the back: atan2(5000 - 0, 1408) is about
    // 1.3 radians about x.
    const Heights h = Map(13, 13, [](int, int z) { return z <= 5 ? 5000 : 0; });
    struct Case {
        int limit;
        float angle;
    };
    // About 1.296 radians. A limit of 0 means no limit and lets this angle through, while a limit
    // of 1 cuts it to 1.0.
    const float free = std::atan2(5000.0f, 1408.0f);
    for (const Case& c : {Case{0, free}, Case{1, 1.0f}}) {
        math::Matrix44T<float> m;
        LocationHelpers::CalculateHillRotateMatrix(m, 1408, 1408, c.limit, 0, Rotation90::NONE, h, 0);
        EXPECT_NEAR(m.m[1].y, std::cos(c.angle), 1e-5f) << c.limit;
        EXPECT_NEAR(m.m[1].z, std::sin(c.angle), 1e-5f) << c.limit;
    }
    // The other way round, the limit holds at -1.
    const Heights back = Map(13, 13, [](int, int z) { return z <= 5 ? 0 : 5000; });
    math::Matrix44T<float> m;
    LocationHelpers::CalculateHillRotateMatrix(m, 1408, 1408, 1, 0, Rotation90::NONE, back, 0);
    // Unlimited, the angle would be about -1.296. The sine is the one to check, since the cosine
    // is the same for both signs.
    EXPECT_NEAR(m.m[1].z, std::sin(-1.0f), 1e-5f);
}

}  // namespace
}  // namespace tvk::graphics
