// Version-7 picking: the mouse ray through the engine camera and the ground
// march, over the builder's height and bridge tables.
#include <gtest/gtest.h>

#include <array>

#include "quellmark/torvik3/clientbuild/ground/client_build_ground.h"
#include "quellmark/torvik3/dash3d/picking/mouse_picking_helper.h"
#include "quellmark/torvik3/dash3d/world/world.h"

namespace tvk::quellmark::dash3d {
namespace {

using MPH = MousePickingHelper;
using V3 = math::Vector3T<int>;

TEST(MousePickingHeptar, ViewportIsKept) {
    MPH::SetViewportDimensions({10, 20, 640, 480}, 512);
    EXPECT_EQ(MPH::GetViewportRect().width, 640);
    EXPECT_EQ(MPH::GetViewportRect().y, 20);
    EXPECT_EQ(MPH::GetViewportFov(), 512);
}

// A view-projection that is a pure scale: the ray is the mouse's clip-space
// point scaled back into the world.
math::Matrix44T<float> Scale(float sx, float sy, float sz) {
    math::Matrix44T<float> m;
    m.m[0].x = sx, m.m[1].y = sy, m.m[2].z = sz;
    return m;
}

TEST(MousePickingHeptar, RayRunsFromTheNearToTheFarPlaneThroughTheMouse) {
    MPH::SetViewportDimensions({0, 0, 200, 100}, 512);
    MPH::SetViewProjectionMatrix(Scale(0.01f, 0.01f, 0.001f));
    V3 start, end;
    // The viewport's top-left quarter point: ndc (-0.5, 0.5).
    MPH::CalculateMouseWorldVectorHeptar({50, 25}, start, end);
    EXPECT_EQ(start.x, -50);
    EXPECT_EQ(start.y, 50);
    EXPECT_EQ(start.z, -1000);
    EXPECT_EQ(end.z, 1000);
}

TEST(MousePickingHeptar, RayCrossingTheGroundPlaneEndsJustBelowIt) {
    // z = +-1 maps y from +100 (near) to -100 (far) through the camera's
    // pitch, so the ray goes from above the plane y = 0 to below it.
    math::Matrix44T<float> m;
    m.m[0] = {0.01f, 0, 0, 0};
    m.m[1] = {0, 0.02f, 0, 0};
    m.m[2] = {0, 0.01f, 0.001f, 0};
    m.m[3] = {0, 0, 0, 1};
    MPH::SetViewportDimensions({0, 0, 100, 100}, 512);
    MPH::SetViewProjectionMatrix(m);
    V3 start, end;
    MPH::CalculateMouseWorldVectorHeptar({50, 50}, start, end);
    ASSERT_GT(start.y, 0);
    EXPECT_EQ(end.y, -1);
    // Along the line: x stays at the centre, z lies between the ends.
    EXPECT_EQ(end.x, 0);
    EXPECT_GT(end.z, start.z);
}

class GroundMarch : public ::testing::Test {
protected:
    void SetUp() override {
        ClientBuildGround::Init();
        ClientBuildGround::ResetMapL();
        for (auto& h : ClientBuildGround::m_groundh) h = 0;
        // Level 1 stands 300 units above level 0 everywhere.
        for (int x = 0; x < 105; ++x)
            for (int z = 0; z < 105; ++z) ClientBuildGround::Write3DArray(ClientBuildGround::m_groundh, 1, x, z, -300);
        m_saved = {world::m_minX, world::m_maxX, world::m_minZ, world::m_maxZ, world::m_groundPickingLevel};
        world::m_minX = world::m_minZ = 0;
        world::m_maxX = world::m_maxZ = 104;
        world::SetMaxGroundPickingLevel(0);
    }
    void TearDown() override {
        ClientBuildGround::ResetMapL();
        for (auto& h : ClientBuildGround::m_groundh) h = 0;
        world::m_minX = m_saved[0], world::m_maxX = m_saved[1], world::m_minZ = m_saved[2], world::m_maxZ = m_saved[3];
        world::SetMaxGroundPickingLevel(m_saved[4]);
    }
    std::array<int32_t, 5> m_saved{};
    Array<int32_t> m_heights = Array<int32_t>(uint64_t(4 * 105 * 105));
    world m_world{4, 104, 104, 25, m_heights, nullptr};
};

TEST_F(GroundMarch, FindsTheFirstPointBelowTheGround) {
    V3 tile, point;
    // Straight down over tile (10, 20), from 1000 above to 1000 below.
    ASSERT_TRUE(MPH::GetGroundIntersection(m_world, {10 * 128 + 64, 1000, 20 * 128 + 64},
                                           {10 * 128 + 64, -1000, 20 * 128 + 64}, tile, point));
    EXPECT_EQ(tile.x, 10);
    EXPECT_EQ(tile.y, 0);
    EXPECT_EQ(tile.z, 20);
    EXPECT_EQ(point.x, 10 * 128 + 64);
    EXPECT_NEAR(point.y, 0, 2);  // refined to within the finest step of the ground
}

TEST_F(GroundMarch, ARayCutJustBelowThePlaneFindsFlatGroundAtItsEnd) {
    V3 tile, point;
    // As the mouse ray arrives: ending at y = -1 over ground of height 0.
    ASSERT_TRUE(MPH::GetGroundIntersection(m_world, {5120, 749, 5158}, {5120, -1, 5728}, tile, point));
    EXPECT_EQ(tile.x, 40);
    EXPECT_EQ(tile.z, 5728 >> 7);
    EXPECT_EQ(point.z, 5728);
}

TEST_F(GroundMarch, OnABridgeTileTheLevelAboveIsRead) {
    ClientBuildGround::Write3DArray(ClientBuildGround::m_mapl, 1, 10, 20, ClientBuildGround::MAPL_LINK_BELOW);
    V3 tile, point;
    ASSERT_TRUE(MPH::GetGroundIntersection(m_world, {10 * 128 + 64, 1000, 20 * 128 + 64},
                                           {10 * 128 + 64, -1000, 20 * 128 + 64}, tile, point));
    EXPECT_EQ(tile.y, 1);
    EXPECT_NEAR(point.y, -300, 2);
}

TEST_F(GroundMarch, ARayThatStaysAboveTheGroundOrOutsideTheDrawAreaMisses) {
    V3 tile{7, 7, 7}, point;
    EXPECT_FALSE(MPH::GetGroundIntersection(m_world, {0, 500, 0}, {5000, 100, 5000}, tile, point));
    world::m_maxX = 5;  // the tile below lies outside the drawn area
    EXPECT_FALSE(MPH::GetGroundIntersection(m_world, {10 * 128 + 64, 1000, 20 * 128 + 64},
                                            {10 * 128 + 64, -1000, 20 * 128 + 64}, tile, point));
    EXPECT_EQ(tile.x, 7);
}

}  // namespace
}  // namespace tvk::quellmark::dash3d
