// The GPU world renderer end to end on a real window and Mesa: plain tiles
// in their corner colours and one textured, a shaped tile and an outlined
// highlight square, sent by the toolkit's world renderer in view space and
// projected, sorted and drawn by the render thread; the frame is compared
// with a golden PNG.
#include "quellmark/torvik3/dash3d/render/tests/vyr_gpu_frame_fixture.h"
#include "quellmark/torvik3/dash3d/world/ground.h"
#include "quellmark/torvik3/dash3d/world/world.h"

namespace tvk::quellmark::dash3d {
namespace {

using namespace test;
using WorldRendererGpuTest = TrianglePathGpuFixture;

TEST_F(WorldRendererGpuTest, GroundTilesShapedGroundAndAHighlightSquare) {
    Array<int32_t> heights(uint64_t(4 * 105 * 105));
    // A slope: the far row of corners 40 units higher.
    for (int x = 0; x < 105; ++x) heights[uint64_t(x * 105 + 13)] = -40;
    world scene(4, 104, 104, 25, heights, nullptr);
    const int cx = world::m_cx, cy = world::m_cy, cz = world::m_cz;
    StartLogic({[&scene](Logic& l) {
        // Looking down at 45 degrees from 500 above, 2 tiles across and 3
        // deep in front, at half the fixture's zoom.
        l.pix.SetRenderZoom(ZOOM / 2, 0);
        world::m_cx = 128;
        world::m_cy = -500;
        world::m_cz = 10 * 128 - 300;
        const int sinP = Pix3D::GetSinTable()[256], cosP = Pix3D::GetCosTable()[256];
        l.world.RenderQuickGround(scene, 0, sinP, cosP, 0, 65536, 0, 10, -1, DARK_RED, RED, LIGHT_RED, RED, 255);
        l.world.RenderQuickGround(scene, 0, sinP, cosP, 0, 65536, 1, 10, -1, BLUE, BLUE, BLUE - 40, BLUE - 40, 255);
        l.world.RenderQuickGround(scene, 0, sinP, cosP, 0, 65536, 0, 11, 0, 64, 64, 100, 100, 255);
        l.world.RenderQuickGround(scene, 0, sinP, cosP, 0, 65536, 1, 11, -1, GREEN, GREEN, GREEN, GREEN, 255);
        // Shape 2 splits the tile along its diagonal: underlay and overlay.
        const Ground shaped(2, 0, -1, 0, 12, 0, 0, -40, -40, RED, RED, RED, RED, BLUE, BLUE, BLUE, BLUE, 0, 0);
        l.world.RenderGround(scene, shaped, 0, sinP, cosP, 0, 65536, 0, 12);
        l.world.RenderQuickGround(scene, 0, sinP, cosP, 0, 65536, 1, 12, -1, DARK_RED, DARK_RED, DARK_RED,
                                  DARK_RED, 255);
        l.world.RenderSquareOverGround(scene, 0, sinP, cosP, 0, 65536, 128, 11 * 128, 15, 1, LIGHT_RED, 0);
    }});
    FrameGrabbed("warm-up");
    const std::vector<uint8_t> frame = FrameGrabbed("ground");
    world::m_cx = cx;
    world::m_cy = cy;
    world::m_cz = cz;
    EXPECT_EQ(Matches(frame, "classic_ground.png"), "");
    // Two triangles a tile, two a stroke of the square.
    EXPECT_EQ(m_core->GetNumVerts(), 3 * (2 * 5 + 2 + 2 * 4));
}

}  // namespace
}  // namespace tvk::quellmark::dash3d
