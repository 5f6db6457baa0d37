#include <gtest/gtest.h>

#include <vector>

#include "quellmark/torvik3/dash3d/raster/pix3d.h"
#include "quellmark/torvik3/dash3d/raster/software_pix3d.h"
#include "quellmark/torvik3/dash3d/world/world.h"

namespace tvk::quellmark::dash3d {
namespace {

// A 334-high virtual viewport as the client sets it for a 4:3 screen.
void Reset() {
    Pix3D::InitTables();
    world::ResetVisCalc(std::vector<int32_t>(9, -600), 500, 800, 445, 334);
}

class Visibility : public ::testing::Test {
protected:
    void SetUp() override {
        Reset();
        world::m_cycleNo = 7;
    }
    void TearDown() override {
        world::SetDrawDistance(25);
        world::m_cx = world::m_cy = world::m_cz = world::m_gx = world::m_gz = 0;
        world::m_maxLevel = 3;
        world::m_cycleNo = 0;
        world::SetVisCalcCameraAngle(0, 0);
    }
    Array<int32_t> m_heights = Array<int32_t>(uint64_t(4 * 105 * 105));
    world m_world{4, 104, 104, 25, m_heights, nullptr};
};

TEST_F(Visibility, DrawDistanceIsClamped) {
    world::SetDrawDistance(10);
    EXPECT_EQ(world::GetDrawDistance(), 25);
    world::SetDrawDistance(200);
    EXPECT_EQ(world::GetDrawDistance(), 90);
    world::SetDrawDistance(40);
    EXPECT_EQ(world::GetDrawDistance(), 40);
    EXPECT_EQ(world::GetVisCalcParams().m_viewWidth, 445);
}

TEST(VisibilityDepth, TheRasterisersDepthFollowsTheDrawDistance) {
    SharedArray<unsigned int> pixels(64 * 32);
    SoftwarePix3D pix3D(pixels, 64, 32);
    const Array<int32_t> heights(uint64_t(105 * 105));
    {
        world scene(1, 104, 104, 30, heights, &pix3D);
        EXPECT_EQ(pix3D.GetRenderDepth(), 30 * 140);
        world::SetDrawDistance(200);
        EXPECT_EQ(pix3D.GetRenderDepth(), 90 * 140);
        // Points past the render depth are not visible.
        Reset();
        EXPECT_TRUE(world::IsPointVisible(0, 0, 90 * 140, 0, 0));
        EXPECT_FALSE(world::IsPointVisible(0, 0, 90 * 140 + 1, 0, 0));
    }
    // Gone with its world: later changes no longer reach it.
    world::SetDrawDistance(25);
    EXPECT_EQ(pix3D.GetRenderDepth(), 90 * 140);
}

TEST_F(Visibility, PointsNearerThanTheCutAreNotVisible) {
    // Looking level (pitch 0) straight north: depth is z.
    EXPECT_TRUE(world::IsPointVisible(0, 0, 50, 0, 0));
    EXPECT_FALSE(world::IsPointVisible(0, 0, 49, 0, 0));
    EXPECT_FALSE(world::IsPointVisible(0, 0, -500, 0, 0));  // behind
    EXPECT_FALSE(world::IsPointVisible(5000, 0, 100, 0, 0));  // far off to the side
}

TEST_F(Visibility, TilesUseTheNextYawSliceWrapping) {
    for (const auto& [ys, next] : std::vector<std::pair<int, int>>{{31, 0}, {30, 31}}) {
        Reset();
        world::SetVisCalcCameraAngle(2, ys);
        // A tile well behind a camera looking about north: no point of it
        // is seen, so every point of the four slices is asked.
        EXPECT_FALSE(world::GetTileVisibility(25, 0)) << ys;
        EXPECT_FALSE(world::GetTileVisDirtyAt(2, ys, 25, 0));
        EXPECT_FALSE(world::GetPointVisDirtyAt(2, ys, 25, 0));
        EXPECT_FALSE(world::GetPointVisDirtyAt(2, next, 27, 2)) << ys;
        EXPECT_FALSE(world::GetPointVisDirtyAt(3, next, 27, 2)) << ys;
        EXPECT_TRUE(world::GetPointVisDirtyAt(2, (next + 1) % 32, 25, 0)) << ys;
    }
    // The tile under the camera, looking down from the follow camera, is seen.
    Reset();
    world::SetVisCalcCameraAngle(7, 0);
    EXPECT_TRUE(world::GetTileVisibility(25, 25));
    // A stored value is kept until the next reset.
    world::SetTileVisDataAt(7, 0, 25, 25, false);
    EXPECT_FALSE(world::GetTileVisibility(25, 25));
    Reset();
    EXPECT_TRUE(world::GetTileVisibility(25, 25));
}

TEST_F(Visibility, InsideTriangleIncludesItsCorners) {
    EXPECT_TRUE(world::InsideTriangle(0, 0, 0, 0, 10, 0, 10, 0));
    EXPECT_TRUE(world::InsideTriangle(10, 0, 0, 0, 10, 0, 10, 0));
    EXPECT_TRUE(world::InsideTriangle(2, 2, 0, 0, 10, 0, 10, 0));
    EXPECT_FALSE(world::InsideTriangle(8, 8, 0, 0, 10, 0, 10, 0));
    EXPECT_FALSE(world::InsideTriangle(-1, 0, 0, 0, 10, 0, 10, 0));
}

// Every tile of the frame's window visible, so that occluders are chosen
// by their distance from the camera alone.
void AllVisible() {
    for (int i = 0; i < world::VIS_TILES; ++i)
        for (int j = 0; j < world::VIS_TILES; ++j) {
            world::SetTileVisDirtyAt(0, 0, i, j, false);
            world::SetTileVisDataAt(0, 0, i, j, true);
        }
}

TEST_F(Visibility, WallPlanesNeedTheCameraAtLeast33Away) {
    AllVisible();
    world::m_maxLevel = 0;
    world::m_gx = 40, world::m_gz = 40;
    world::m_cz = 40 * 128, world::m_cy = -500;
    // A wall along z at x = 42 tiles, 8 tiles long, 240 high.
    m_world.SetOcclude(0, 1, 42 * 128, 42 * 128, 36 * 128, 44 * 128, -240, 0);
    world::m_cx = 42 * 128 - 32;
    m_world.CalcOcclude();
    EXPECT_EQ(m_world.GetActiveOccluderCount(), 0);
    world::m_cx = 42 * 128 - 33;
    m_world.CalcOcclude();
    ASSERT_EQ(m_world.GetActiveOccluderCount(), 1);
    EXPECT_EQ(m_world.GetOccluder(0, 0).m_testMode, 2);
    // A point just behind the wall on the camera's line is hidden, one in
    // front is not.
    EXPECT_TRUE(m_world.Occluded(42 * 128 + 10, -100, 40 * 128));
    EXPECT_FALSE(m_world.Occluded(42 * 128 + 10, -200, 40 * 128));  // seen over its top
    EXPECT_FALSE(m_world.Occluded(42 * 128 - 10, -100, 40 * 128));
}

TEST_F(Visibility, FloorsNeedTheCameraAtLeast129Above) {
    AllVisible();
    world::m_maxLevel = 1;
    world::m_gx = 40, world::m_gz = 40;
    world::m_cx = 40 * 128, world::m_cz = 40 * 128, world::m_cy = -1000;
    m_world.SetOcclude(1, 4, 38 * 128, 42 * 128, 38 * 128, 42 * 128, -1000 + 128, -1000 + 128);
    m_world.SetOcclude(1, 4, 38 * 128, 42 * 128, 38 * 128, 42 * 128, -1000 + 129, -1000 + 129);
    m_world.CalcOcclude();
    ASSERT_EQ(m_world.GetActiveOccluderCount(), 1);
    EXPECT_EQ(m_world.GetOccluder(1, 1).m_testMode, 5);
    EXPECT_TRUE(m_world.Occluded(40 * 128, -500, 40 * 128));
    EXPECT_FALSE(m_world.Occluded(40 * 128, -1000, 40 * 128));
    // The ground straight under the floor is hidden, and the result is
    // cached for the frame.
    EXPECT_TRUE(m_world.GroundoOcluded(1, 40, 40));
    EXPECT_TRUE(m_world.SpriteOccluded(1, 40, 40, 100));
    EXPECT_TRUE(m_world.WallOccluded(1, 40, 40, 1));
    EXPECT_FALSE(m_world.GroundoOcluded(1, 60, 60));
    EXPECT_FALSE(m_world.SpriteOccluded(1, 59, 61, 59, 61, 0));
}

TEST_F(Visibility, ALevelKeepsAtMost500Occluders) {
    for (int i = 0; i < 510; ++i) m_world.SetOcclude(2, 4, i, i + 128, 0, 128, 0, 0);
    EXPECT_EQ(m_world.GetOccluderCount(2), 500);
    EXPECT_EQ(m_world.GetOccluderCount(3), 0);
    EXPECT_EQ(m_world.GetOccluder(2, 499).m_fineMinX, 499);
    m_world.ResetMap();
    EXPECT_EQ(m_world.GetOccluderCount(2), 0);
}

}  // namespace
}  // namespace tvk::quellmark::dash3d
