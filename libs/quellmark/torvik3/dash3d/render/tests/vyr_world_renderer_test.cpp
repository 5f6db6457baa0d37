// The GPU world renderer against the real render core on an Xvfb window:
// the ground tiles, shaped grounds and highlight squares it projects, the
// view-space triangle records it leaves in the logic render state, and the
// ground it picks under the mouse and the click.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "quellmark/torvik3/dash3d/picking/mouse_picking_helper.h"
#include "quellmark/torvik3/dash3d/render/vyr_world_renderer.h"
#include "quellmark/torvik3/dash3d/render/tests/vyr_core_fixture.h"
#include "quellmark/torvik3/dash3d/world/ground.h"
#include "quellmark/torvik3/dash3d/world/world.h"

namespace tvk::quellmark::dash3d {
namespace {

using namespace test;

// Screen offset is view offset times zoom over depth, so at depth 512 one view-space unit is one
// pixel. Several expected values below rest on that.
constexpr int ZOOM = 512;
constexpr int ONE = 65536;  // cosine of angle 0

// Looking straight ahead (pitch and yaw 0) from 200 units above flat ground:
// depth is the z distance and the view y the height below the camera.
class VYRWorldRendererTest : public VYRCoreFixture {
public:
    // When the base fixture skips or fails, the test body does not run, so leaving m_world and
    // m_renderer null is enough.
    void SetUp() override {
        VYRCoreFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Pix3D::InitTables();
        m_world = std::make_unique<world>(4, 104, 104, 25, m_heights, nullptr);
        m_renderer = std::make_unique<VYRWorldRenderer>(m_pix.get());
        m_pix->SetZoom(ZOOM);
        m_pix->SetClipping(0, 0, 320, 240);
        m_pix->SetRenderClipping();
        // The camera position lives in statics of world that outlast this fixture, so it is kept
        // here and put back in BeforeShutdown.
        m_saved = {world::m_cx, world::m_cy, world::m_cz};
        world::m_cx = 0;
        world::m_cy = -200;
        world::m_cz = 0;
        // No click is pending, no tile is hovered and the mouse is off the view, so a test sees
        // just the picks it sets up itself.
        world::m_click = false;
        world::m_mouseoverGroundX = world::m_groundX = -1;
        MousePickingHelper::SetMouseCoords(-1, -1, false);
    }
    // Undoes the changes tests make to shared statics, including the low-memory and ground
    // switches, so the next test starts from the defaults. The renderer was built on the raw m_pix
    // pointer and is dropped before the base runs its own shutdown step.
    void BeforeShutdown() override {
        world::m_cx = m_saved[0];
        world::m_cy = m_saved[1];
        world::m_cz = m_saved[2];
        world::m_click = false;
        world::m_lowMem = false;
        WorldRenderer_renderGround = true;
        m_renderer.reset();
        VYRCoreFixture::BeforeShutdown();
    }
    // A plain tile whose near edge is nearZ in front of the camera.
    void QuickTile(int nearZ, int texture = -1, int opacity = 255, int colourNE = 0x1111) {
        // Tile 10 starts at z 1280, so a camera at 1280 - nearZ sees its near edge at depth nearZ
        // and its far edge at nearZ + 128. The colours go in the order SW, SE, NE, NW.
        world::m_cz = 10 * 128 - nearZ;
        m_renderer->RenderQuickGround(*m_world, 0, 0, ONE, 0, ONE, 0, 10, texture, 0x4444, 0x3333, colourNE, 0x2222,
                                      opacity);
    }
    static void ExpectVertex(const TriangleVertexData& v, int x, int y, int z, int colour) {
        EXPECT_EQ(v.x, x);
        EXPECT_EQ(v.y, y);
        EXPECT_EQ(v.z, z);
        EXPECT_EQ(v.colour, colour);
    }

    // Four levels of 105 by 105 corners, one more each way than the 104 tiles. Declared before
    // m_world, it is destroyed after it.
    Array<int32_t> m_heights = Array<int32_t>(uint64_t(4 * 105 * 105));
    std::unique_ptr<world> m_world;
    std::unique_ptr<VYRWorldRenderer> m_renderer;
    std::array<int32_t, 3> m_saved{};
};

// Pins the near limit from both sides: depth 49 is refused and 50 is accepted, for drawing and for
// picking alike. A refused tile must leave the hovered tile at -1.
TEST_F(VYRWorldRendererTest, ATileNearerThanTheNearLimitDrawsAndPicksNothing) {
    struct Case {
        int nearZ;
        size_t triangles;
    };
    const Case cases[] = {{49, 0}, {50, 2}, {51, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "near depth " << c.nearZ);
        // Triangles accumulate over the whole test, so each case is judged by how many it adds.
        const size_t before = Triangles().size();
        world::m_mouseoverGroundX = -1;
        // The mouse at the projection centre's column, low on the screen:
        // inside the tile whenever it is projected.
        world::m_cx = 64;
        // The row is that of a ground point 8 units past the near edge. For nearZ 50 it is 200 *
        // 512 / 58 = 1765 below the origin, between the far edge at 575 and the near edge at 2048.
        MousePickingHelper::SetMouseCoords(m_pix->GetXOrigin(), m_pix->GetYOrigin() + 200 * ZOOM / (c.nearZ + 8),
                                           true);
        QuickTile(c.nearZ);
        EXPECT_EQ(Triangles().size() - before, c.triangles);
        EXPECT_EQ(world::m_mouseoverGroundX, c.triangles ? 0 : -1);
    }
    // Tile 0 starts at z 0, so a camera at -49 or -50 gives the projection helper the same two
    // near depths without going through the renderer.
    world::m_cz = -49;
    EXPECT_FALSE(CalculateGroundProjectionPointsGrid(*m_world, 0, 0, ONE, 0, ONE, 0, 0, 160, 120, ZOOM).valid);
    world::m_cz = -50;
    EXPECT_TRUE(CalculateGroundProjectionPointsGrid(*m_world, 0, 0, ONE, 0, ONE, 0, 0, 160, 120, ZOOM).valid);
}

TEST_F(VYRWorldRendererTest, QuickGroundSendsBothTrianglesInViewSpace) {
    world::m_cx = 64;
    QuickTile(100);
    const std::vector<TriangleRenderable> t = Triangles();
    ASSERT_EQ(t.size(), 2u);
    // Corners: x -64 .. 64 from the camera, depth 100 .. 228, 200 below.
    // A = NE, NW, SE; B = SW, SE, NW.
    ExpectVertex(t[0].vertices[0], 64, 200, 228, 0x1111);
    ExpectVertex(t[0].vertices[1], -64, 200, 228, 0x2222);
    ExpectVertex(t[0].vertices[2], 64, 200, 100, 0x3333);
    ExpectVertex(t[1].vertices[0], -64, 200, 100, 0x4444);
    ExpectVertex(t[1].vertices[1], 64, 200, 100, 0x3333);
    ExpectVertex(t[1].vertices[2], -64, 200, 228, 0x2222);
    for (const TriangleRenderable& tri : t)
        for (const TriangleVertexData& v : tri.vertices) {
            // Opacity is the high byte and flags the low one, so an opaque vertex with full flags
            // reads as 0xFFFF.
            EXPECT_EQ(uint16_t(v.opacity << 8 | v.flags), 0xFFFF) << "opacity 255 is opaque";
            EXPECT_EQ(v.atlasCell, 0);
        }
}

// The checks build on one another: the records left by one call are still counted after the next.
TEST_F(VYRWorldRendererTest, QuickGroundOpacityHiddenColourAndSwitch) {
    world::m_cx = 64;
    QuickTile(100, -1, 0);
    EXPECT_TRUE(Triangles().empty()) << "opacity 0 draws nothing";
    QuickTile(100, -1, 255, 12345678);
    ASSERT_EQ(Triangles().size(), 1u) << "triangle A starts with the hidden colour";
    // The hidden colour sits on the NE corner, which opens triangle A. Triangle A is dropped and B
    // remains, opening with the SW colour 0x4444.
    EXPECT_EQ(Triangles()[0].vertices[0].colour, 0x4444);
    WorldRenderer_renderGround = false;
    QuickTile(100);
    EXPECT_EQ(Triangles().size(), 1u) << "ground switched off";
}

// A tile spans 128 texels each way, with u growing east and v north. The cell is the texture
// number plus one, so texture 2 gives 3 and 0 is left to mean untextured.
TEST_F(VYRWorldRendererTest, TexturedQuickGroundSpansTheTextureOrTakesItsLitAverageInLowMemory) {
    InstallTextures();
    world::m_cx = 64;
    QuickTile(100, 2, 255);
    std::vector<TriangleRenderable> t = Triangles();
    ASSERT_EQ(t.size(), 2u);
    const int16_t us[2][3] = {{128, 0, 128}, {0, 128, 0}}, vs[2][3] = {{128, 128, 0}, {0, 0, 128}};
    for (size_t i = 0; i < 2; ++i)
        for (size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(t[i].vertices[k].atlasCell, 0x0003);
            EXPECT_EQ(t[i].vertices[k].u, us[i][k]) << i << " " << k;
            EXPECT_EQ(t[i].vertices[k].v, vs[i][k]) << i << " " << k;
            EXPECT_EQ(t[i].vertices[k].z, i == 0 && k < 2 ? 228 : i == 1 && k == 2 ? 228 : 100);
        }
    EXPECT_EQ(t[0].vertices[0].colour, 0x400 + 126) << "the corner colour is the lightness, kept in 2 .. 126";

    // In low memory the texture gives way to one average colour lit by each corner. The vertices
    // are then already projected and carry depth ZOOM instead of their view depth.
    world::m_lowMem = true;
    QuickTile(100, 2, 255);
    t = Triangles();
    ASSERT_EQ(t.size(), 4u);
    // The first two records come from the textured tile, so the third opens the low-memory one.
    // Its first corner is NE at depth 228: 64 * 512 / 228 = 143 across and 200 * 512 / 228 = 449
    // down from the origin.
    const TriangleVertexData& v = t[2].vertices[0];
    EXPECT_EQ(v.atlasCell, 0) << "screen-space Gouraud";
    EXPECT_EQ(v.z, ZOOM);
    EXPECT_EQ(v.colour, Pix3D::TextureLightColour(0x2BFF, 0x1111));
    EXPECT_EQ(v.x, m_pix->GetXOrigin() + 64 * ZOOM / 228);
    EXPECT_EQ(v.y, m_pix->GetYOrigin() + 200 * ZOOM / 228);
}

// One vertex short of the near limit drops the whole shape, even though its other vertices lie far
// enough away. Once the camera steps back, the faces come out in the order of the Ground's own
// face arrays.
TEST_F(VYRWorldRendererTest, ShapedGroundIsAllOrNothingAndPicksItsTile) {
    // Shape 1 (a diagonal split) at tile (0, 10), flat at height 0.
    Ground g(1, 0, -1, 0, 10, 0, 0, 0, 0, 0x1000, 0x1001, 0x1002, 0x1003, 0x2000, 0x2001, 0x2002, 0x2003, 0, 0);
    ASSERT_FALSE(g.m_point1.empty());
    world::m_cx = 64;
    world::m_cz = 10 * 128 - 49;
    m_renderer->RenderGround(*m_world, g, 0, 0, ONE, 0, ONE, 0, 10);
    EXPECT_TRUE(Triangles().empty()) << "a vertex behind the near limit";

    world::m_cz = 10 * 128 - 100;
    world::m_click = true;
    // The click falls in the tile's middle column, at the row of depth 120: 200 * 512 / 120 = 853
    // below the origin. That lies between the rows of the far edge (449) and the near edge (1024).
    world::m_clickX = m_pix->GetXOrigin();
    world::m_clickY = m_pix->GetYOrigin() + 200 * ZOOM / 120;
    // Level 2 is passed while the shape itself was built for tile (0, 10), so the level check
    // below can tell the argument from a default of 0.
    m_renderer->RenderGround(*m_world, g, 2, 0, ONE, 0, ONE, 0, 10);
    const std::vector<TriangleRenderable> t = Triangles();
    ASSERT_EQ(t.size(), g.m_point1.size());
    for (size_t f = 0; f < t.size(); ++f) {
        const size_t a = size_t(g.m_point1[f]);
        // The Ground's vertices are in world units, so the camera's x 64 and z 1180 are taken off
        // to reach view space.
        ExpectVertex(t[f].vertices[0], g.m_vertexX[a] - 64, 200, g.m_vertexZ[a] - (10 * 128 - 100), g.m_colour1[f]);
        EXPECT_EQ(uint16_t(t[f].vertices[0].opacity << 8 | t[f].vertices[0].flags), 0xFFFF);
    }
    EXPECT_EQ(world::m_groundX, 0);
    EXPECT_EQ(world::m_groundZ, 10);
    EXPECT_EQ(world::m_groundY, 2) << "the level";
}

// Each face decides for itself: those with texture -1 stay plain and the others use texture 4,
// which is cell 5.
TEST_F(VYRWorldRendererTest, TexturedShapedGroundTakesTexelsFromTheTilePosition) {
    InstallTextures();
    Ground g(1, 0, 4, 0, 10, 0, 0, 0, 0, 0x1000, 0x1001, 0x1002, 0x1003, 40, 50, 60, 70, 0, 0);
    ASSERT_FALSE(g.m_faceTexture.empty());
    world::m_cx = 64;
    world::m_cz = 10 * 128 - 100;
    m_renderer->RenderGround(*m_world, g, 0, 0, ONE, 0, ONE, 0, 10);
    const std::vector<TriangleRenderable> t = Triangles();
    ASSERT_EQ(t.size(), g.m_point1.size());
    for (size_t f = 0; f < t.size(); ++f) {
        const size_t a = size_t(g.m_point1[f]);
        if (g.m_faceTexture[f] == -1) {
            EXPECT_EQ(t[f].vertices[0].atlasCell, 0) << f;
            continue;
        }
        EXPECT_EQ(t[f].vertices[0].atlasCell, 0x0005) << f;
        // Texels are offsets from the tile's corner. The tile's x is 0, so the world x already is
        // the offset, while z needs 10 * 128 taken off.
        EXPECT_EQ(t[f].vertices[0].u, int16_t(g.m_vertexX[a])) << f;
        EXPECT_EQ(t[f].vertices[0].v, int16_t(g.m_vertexZ[a] - 10 * 128)) << f;
    }
}

// Fill and strokes are independent: alpha 0 sends no fill and width 0 no strokes. The fill's two
// triangles come first, then two for each edge whose mask bit is set, so mask 1 with width 1 and
// alpha 40 makes 2 + 2 * 1 = 4.
TEST_F(VYRWorldRendererTest, SquareOverGroundFillsAtItsAlphaAndStrokesTheMaskedEdges) {
    world::m_cx = 64;
    world::m_cz = 10 * 128 - 100;
    struct Case {
        int mask, width, alpha;
        size_t fill, strokes;
    };
    const Case cases[] = {{15, 2, 0, 0, 4}, {5, 2, 0, 0, 2}, {0, 2, 0, 0, 0}, {15, 0, 40, 2, 0}, {1, 1, 40, 2, 1},
                          {15, 0, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mask " << c.mask << " width " << c.width << " alpha " << c.alpha);
        const size_t before = Triangles().size();
        m_renderer->RenderSquareOverGround(*m_world, 0, 0, ONE, 0, ONE, 0, 10 * 128, c.mask, c.width, 0x5555,
                                           c.alpha);
        std::vector<TriangleRenderable> t = Triangles();
        // Drops the records of earlier cases, so that indices count from this case's first
        // triangle.
        t.erase(t.begin(), t.begin() + std::ptrdiff_t(before));
        ASSERT_EQ(t.size(), c.fill + 2 * c.strokes);
        for (size_t i = 0; i < t.size(); ++i) {
            const uint16_t flags = uint16_t(t[i].vertices[0].opacity << 8 | t[i].vertices[0].flags);
            // The fill carries its alpha as opacity, so 40 gives 0x28FF, while strokes stay opaque
            // whatever the alpha.
            EXPECT_EQ(flags, i < c.fill ? uint16_t(c.alpha << 8 | 0xFF) : 0xFFFF) << i;
            EXPECT_EQ(t[i].vertices[0].colour, 0x5555);
        }
        if (c.mask == 5) {
            // South (corners 0 to 1) at the near depth, then north (2 to 3).
            EXPECT_EQ(t[0].vertices[0].z, 100);
            // A stroke is two triangles, so index 2 opens the second one. Mask 5 is bits 1 and 4,
            // here south and north.
            EXPECT_EQ(t[2].vertices[0].z, 228);
        }
    }
}

// Width 2 puts the long sides one pixel either side of y 20, at 19 and 21. A segment of zero
// length has no direction to widen across.
TEST_F(VYRWorldRendererTest, OutlineSegmentsAreQuadsAroundTheScreenSegment) {
    m_pix->SetClipping(0, 0, 320, 240);
    m_pix->SetRenderClipping();
    const int ox = m_pix->GetXOrigin(), oy = m_pix->GetYOrigin();
    m_renderer->RenderGroundOutlineSegment(ox + 10, ox + 10, oy + 20, oy + 20, ZOOM, ZOOM, 2, 0x777);
    EXPECT_TRUE(Triangles().empty()) << "a segment of zero length";
    // At depth = zoom, view space is the screen relative to the origin.
    m_renderer->RenderGroundOutlineSegment(ox + 10, ox + 50, oy + 20, oy + 20, ZOOM, ZOOM, 2, 0x777);
    const std::vector<TriangleRenderable> t = Triangles();
    ASSERT_EQ(t.size(), 2u);
    ExpectVertex(t[0].vertices[0], 10, 19, ZOOM, 0x777);
    ExpectVertex(t[0].vertices[1], 10, 21, ZOOM, 0x777);
    ExpectVertex(t[0].vertices[2], 50, 21, ZOOM, 0x777);
    ExpectVertex(t[1].vertices[0], 10, 19, ZOOM, 0x777);
    ExpectVertex(t[1].vertices[1], 50, 21, ZOOM, 0x777);
    ExpectVertex(t[1].vertices[2], 50, 19, ZOOM, 0x777);
}

// With no edges masked and alpha 60, the one tile sends just its two fill triangles.
TEST_F(VYRWorldRendererTest, TheSceneTraversalDrawsThroughTheGpuRenderer) {
    // The traversal takes either rasteriser's world renderer.
    SceneRenderer& scene = *m_renderer;
    EXPECT_EQ(scene.GetSceneModelRenderer(), m_renderer->GetModelLitRenderer());
    world::m_cx = 64;
    world::m_cz = 10 * 128 - 100;
    scene.RenderGroundOverlayGrid(*m_world, 0, 0, ONE, 0, ONE, 0, 10, 1, 1, false, 0, 0x5555, 60);
    EXPECT_EQ(Triangles().size(), 2u);
}

// Paints a patch of 5 by 5 tiles around the camera and lets the world's own traversal choose what
// to send, so bounds are checked here instead of exact records.
TEST_F(VYRWorldRendererTest, TheSceneTraversalDrawsItsGroundThroughTheGpuRenderer) {
    world::SetDrawDistance(25);
    for (int x = 48; x <= 52; ++x)
        for (int z = 48; z <= 52; ++z)
            m_world->SetGround(0, x, z, 0, 0, -1, 0, 0, 0, 0, 100, 100, 100, 100, 0, 0, 0, 0, 0, 0);
    const int centre = 50 * 128 + 64;
    m_world->PrepRender(centre, -600, centre, 128, 0, 3);
    for (int dx = 0; dx < world::VIS_TILES; ++dx)
        for (int dz = 0; dz < world::VIS_TILES; ++dz) {
            // Set after PrepRender and before Render, so the tiles drawn do not hang on the
            // visibility table's earlier contents.
            world::SetTileVisDataAt(0, 0, dx, dz, true);
            world::SetTileVisDirtyAt(0, 0, dx, dz, false);
        }
    m_world->Render(*m_renderer, centre, -600, centre, 128, 0, 3, 1);
    const std::vector<TriangleRenderable> t = Triangles();
    // The tiles in front of the camera, two triangles each, in view space.
    ASSERT_GE(t.size(), 4u);
    // A tile sends both its triangles or none, so an odd count would mean half a tile.
    EXPECT_EQ(t.size() % 2, 0u);
    for (const TriangleRenderable& tri : t)
        for (const TriangleVertexData& v : tri.vertices) {
            EXPECT_EQ(v.colour, 100);
            EXPECT_GE(v.z, GroundProjPoints::NEAR_DEPTH);
        }
}

}  // namespace
}  // namespace tvk::quellmark::dash3d
