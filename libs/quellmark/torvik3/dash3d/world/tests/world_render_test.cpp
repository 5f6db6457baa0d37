// The back-to-front traversal against a recording renderer: what is drawn,
// in which order, what is left out, and the draw-order and deferred lists.
#include <gtest/gtest.h>

#include "quellmark/torvik3/dash3d/world/tests/payload_model.h"

#include <algorithm>

#include "log_capture.h"
#include "quellmark/torvik3/dash3d/picking/mouse_picking_helper.h"
#include "quellmark/torvik3/dash3d/raster/pix3d.h"
#include "quellmark/torvik3/dash3d/world/tests/recording_world_renderer.h"
#include "quellmark/torvik3/dash3d/world/world.h"

namespace tvk::quellmark::dash3d {
namespace {

using MPH = MousePickingHelper;
using test::RecordedCall;
using test::RecordingWorldRenderer;

shared_ptr<ModelSource> Model() { return test::PayloadModel(); }
// Packs a location on level 0, so codes built here do not match a location placed on a higher
// level.
long long Loc(int x, int z, int id, int layer) { return MPH::GetPackedTypeCodeLoc(x, z, 0, false, id, layer); }
// The type argument 4 marks ground, and the id is 0 because the tile itself identifies it. A code
// found in the draw order can therefore be compared with one rebuilt from the tile's coordinates.
long long GroundCode(int x, int z, int level = 0) { return MPH::GetPackedTypeCode(x, z, level, 4, false, 0); }

// Sits near the middle of the 104 x 104 world. At the usual draw distance of 25, tiles 25 to 75
// are in reach and the world's edge does not cut the window short.
constexpr int kCamera = 50;  // the camera tile, both ways

class WorldRender : public ::testing::Test {
protected:
    void SetUp() override {
        Pix3D::InitTables();
        // Draw distance and picking level are set on the class, not on m_world, so a value changed
        // by one test would carry into the next. Both are set again here before each test.
        world::SetDrawDistance(25);
        world::SetMaxGroundPickingLevel(3);
    }
    void TearDown() override { world::SetDrawDistance(25); }

    // Passes the same colour four times, so a test that needs one of the four to differ has to
    // call SetGround itself.
    void Flat(int level, int x, int z, int colour = 100) {
        m_world.SetGround(level, x, z, 0, 0, -1, 0, 0, 0, 0, colour, colour, colour, colour, 0, 0, 0, 0, 0, 0);
    }
    // Every tile of the window seen, or none, at the camera's slice.
    static void SetVisibility(bool visible) {
        for (int dx = 0; dx < world::VIS_TILES; ++dx)
            for (int dz = 0; dz < world::VIS_TILES; ++dz) {
                world::SetTileVisDataAt(0, 0, dx, dz, visible);
                world::SetTileVisDirtyAt(0, 0, dx, dz, false);
            }
    }
    // A frame from above the centre of the camera tile.
    void Frame(int cy = -600, int topLevel = 3, int cameraX = kCamera * 128 + 64, int cameraZ = kCamera * 128 + 64) {
        // The recorder keeps adding calls, so it is emptied first and the counts and indices a
        // test reads belong to one frame.
        m_renderer.Calls().clear();
        m_world.PrepRender(cameraX, cy, cameraZ, 128, 0, 3);
        // Has to stand between PrepRender and Render, so that Render works from the forced table
        // whatever PrepRender left in it.
        SetVisibility(true);
        m_world.Render(m_renderer, cameraX, cy, cameraZ, 128, 0, topLevel, 1);
    }
    // Keeps repeats and the order of drawing, so a test can both count how often a code was drawn
    // and compare positions.
    std::vector<long long> ModelCodes() const {
        std::vector<long long> codes;
        for (const RecordedCall& c : m_renderer.Of(RecordedCall::MODEL)) codes.push_back(c.typeCode);
        return codes;
    }
    // The index in the call list of the first call matching.
    template <class Match>
    ptrdiff_t IndexOf(Match match) {
        // When nothing matches, the result is the size of the call list, not -1. A missing call
        // would then compare as later than everything, so callers check the index against the size
        // or compare it in a way that a miss must fail.
        const std::vector<RecordedCall>& calls = m_renderer.Calls();
        return std::find_if(calls.begin(), calls.end(), match) - calls.begin();
    }

    // One more point than tiles along each side: 105 x 105 heights for 104 x 104 tiles, on 4
    // levels. It must be declared before m_world, since members are initialised in order of
    // declaration and m_world is built from it.
    Array<int32_t> m_heights = Array<int32_t>(uint64_t(4 * 105 * 105));
    world m_world{4, 104, 104, 25, m_heights, nullptr};
    RecordingWorldRenderer m_renderer;
};

TEST_F(WorldRender, TheCameraTileDrawsEveryWallPartFirstAndADiagonalDecorationOnce) {
    Flat(0, kCamera, kCamera);
    const long long wall = Loc(kCamera, kCamera, 1, 0), decor = Loc(kCamera, kCamera, 2, 1);
    // Both models share one type code, so the wall is expected twice among the drawn models but
    // once in the draw order.
    ASSERT_TRUE(m_world.SetWall(0, kCamera, kCamera, 0, Model(), Model(), EDGE_WEST, EDGE_NORTH, wall, 0));
    ASSERT_TRUE(m_world.SetDecor(0, kCamera, kCamera, 0, Model(), Model(), DECOR_DIAGONAL, 0, 0, 0, decor, 0));
    Frame();
    const std::vector<long long> codes = ModelCodes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), wall), 2);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), decor), 1);
    // With both parts drawn in the first stage, the mask holds no wall part back for later.
    EXPECT_EQ(m_world.GetSquare(0, kCamera, kCamera)->m_postMask, 0);
    // Both wall parts come straight after the tile's ground.
    const ptrdiff_t ground = IndexOf([](const RecordedCall& c) {
        return c.kind == RecordedCall::QUICK_GROUND && c.x == kCamera && c.z == kCamera;
    });
    const ptrdiff_t firstWall = IndexOf([wall](const RecordedCall& c) { return c.typeCode == wall; });
    // Also fails if the ground was never drawn: ground would then equal the size of the list, and
    // no index can be one more than that.
    EXPECT_EQ(firstWall, ground + 1);
    const std::vector<long long>& order = m_world.GetLastEntityDrawOrder();
    EXPECT_EQ(std::count(order.begin(), order.end(), wall), 1);
}

TEST_F(WorldRender, ALargeLocationIsDrawnOnceAfterTheFirstStageOfAllItsTiles) {
    // The 2 x 2 location stands on tiles 40 and 41 both ways. The extra tiles 38 and 39 lie on the
    // side away from the camera at 50.
    for (int x = 38; x <= 41; ++x)
        for (int z = 38; z <= 41; ++z) Flat(0, x, z);
    const long long code = Loc(40, 40, 5, 2);
    ASSERT_TRUE(m_world.AddScenery(0, 40, 40, 0, 2, 2, Model(), 0, code, 0));
    Frame();
    const std::vector<long long> codes = ModelCodes();
    // Asserted first, so that the index found next is a real one. A location standing on four
    // tiles must still be drawn a single time.
    ASSERT_EQ(std::count(codes.begin(), codes.end(), code), 1);
    const ptrdiff_t drawn = IndexOf([code](const RecordedCall& c) { return c.typeCode == code; });
    for (int x = 40; x <= 41; ++x)
        for (int z = 40; z <= 41; ++z) {
            const ptrdiff_t ground = IndexOf([x, z](const RecordedCall& c) {
                return c.kind == RecordedCall::QUICK_GROUND && c.x == x && c.z == z;
            });
            ASSERT_LT(ground, ptrdiff_t(m_renderer.Calls().size()));
            EXPECT_LT(ground, drawn) << x << "," << z;
        }
}

TEST_F(WorldRender, HiddenTilesFollowTheTableUnlessTheGroundIsFarBelow) {
    struct Case {
        const char* what;
        bool visible;
        int cy;
        bool drawn;
    };
    // Up is negative, so with the ground at 0 a camera at -2000 is 0 - (-2000) = 2000 above it.
    // The pair 1999 and 2000 pins the limit as inclusive.
    const Case cases[] = {
        {"seen", true, -600, true},
        {"not seen", false, -600, false},
        {"not seen, 1999 below", false, -1999, false},
        {"not seen, 2000 below", false, -2000, true},
    };
    Flat(0, 45, 45);
    for (const Case& c : cases) {
        m_renderer.Calls().clear();
        // Frame cannot be used here because it marks the whole window as seen. The same three
        // steps are spelled out with the visibility of the case.
        m_world.PrepRender(kCamera * 128 + 64, c.cy, kCamera * 128 + 64, 128, 0, 3);
        SetVisibility(c.visible);
        m_world.Render(m_renderer, 0, c.cy, 0, 128, 0, 3, 1);
        EXPECT_EQ(m_renderer.Of(RecordedCall::QUICK_GROUND).size(), c.drawn ? 1u : 0u) << c.what;
    }
}

TEST_F(WorldRender, TilesAboveTheTopLevelAreNeitherDrawnNorCounted) {
    Flat(0, 45, 45);
    Flat(1, 46, 46);
    // Layer 1 is above the top level of 0 passed to Frame, which is what shuts this tile out.
    m_world.SetLayer(1, 46, 46, 1);
    Frame(-600, 0);
    const std::vector<RecordedCall> grounds = m_renderer.Of(RecordedCall::QUICK_GROUND);
    ASSERT_EQ(grounds.size(), 1u);
    EXPECT_EQ(grounds[0].x, 45);
    // A tile that was counted but never drawn would leave this counter above zero after the frame.
    EXPECT_EQ(world::m_fillLeft, 0);
    const std::vector<long long>& order = m_world.GetLastEntityDrawOrder();
    EXPECT_EQ(std::find(order.begin(), order.end(), GroundCode(46, 46, 1)), order.end());
}

TEST_F(WorldRender, HiddenGroundAboveThePickingLevelIsNotHandedOn) {
    const int hidden = 12345678;
    // The ground is on level 2. Picking level 1 is below it, so the renderer gets no call, while
    // picking level 2 just reaches it.
    m_world.SetGround(2, 45, 45, 0, 0, -1, 0, 0, 0, 0, 5, 5, hidden, 5, 0, 0, 0, 0, 0, 0);
    for (const auto& [pickingLevel, drawn] : {std::pair{1, false}, std::pair{2, true}}) {
        world::SetMaxGroundPickingLevel(pickingLevel);
        Frame();
        bool found = false;
        for (const RecordedCall& c : m_renderer.Of(RecordedCall::QUICK_GROUND)) found = found || c.level == 2;
        EXPECT_EQ(found, drawn) << pickingLevel;
        const std::vector<long long>& order = m_world.GetLastEntityDrawOrder();
        // The code is expected in both cases: the picking level decides whether the renderer is
        // called, not whether the tile enters the draw order.
        EXPECT_NE(std::find(order.begin(), order.end(), GroundCode(45, 45, 2)), order.end());
    }
}

TEST_F(WorldRender, ATilesGroundCodePrecedesItsOwnCodes) {
    Flat(0, 44, 47);
    const long long wall = Loc(44, 47, 1, 0), gd = Loc(44, 47, 3, 3);
    ASSERT_TRUE(m_world.SetWall(0, 44, 47, 0, Model(), {}, EDGE_SOUTH, 0, wall, 0));
    ASSERT_TRUE(m_world.SetGroundDecor(0, 44, 47, 0, Model(), gd, 0));
    // The object's code is the plain number 77, not a packed one, and it is looked up in the draw
    // order in that form.
    m_world.SetObj(0, 44, 47, 0, Model(), 77, {}, {}, EntityHighlight{});
    Frame();
    const std::vector<long long>& order = m_world.GetLastEntityDrawOrder();
    const auto at = [&](long long code) { return std::find(order.begin(), order.end(), code) - order.begin(); };
    const ptrdiff_t ground = at(GroundCode(44, 47));
    ASSERT_LT(ground, ptrdiff_t(order.size()));
    for (long long own : {wall, gd, 77LL}) {
        ASSERT_LT(at(own), ptrdiff_t(order.size())) << own;
        EXPECT_LT(ground, at(own)) << own;
    }
}

TEST_F(WorldRender, AnEqualDistanceGoesToTheLocationFartherFromTheCamera) {
    Flat(0, 47, 47);
    // Both 1 x 1 on the same tile; the first sits nearer the camera.
    const long long nearer = Loc(47, 47, 1, 2), farther = Loc(47, 47, 2, 2);
    // The camera stands at 50 * 128 + 64 = 6464. This one is at 6116, 348 away on both axes, and
    // the next at 6026, 438 away. The nearer is added first, so drawing in the order of adding
    // would give the wrong result.
    ASSERT_TRUE(m_world.SetSprite(0, 47, 47, 1, 1, 47 * 128 + 100, 47 * 128 + 100, 0, Model(), 0, false, nearer, 0,
                                  EntityHighlight{}, GridRect(47, 47, 1, 1)));
    ASSERT_TRUE(m_world.SetSprite(0, 47, 47, 1, 1, 47 * 128 + 10, 47 * 128 + 10, 0, Model(), 0, false, farther, 0,
                                  EntityHighlight{}, GridRect(47, 47, 1, 1)));
    Frame();
    const std::vector<long long> codes = ModelCodes();
    const auto at = [&](long long code) { return std::find(codes.begin(), codes.end(), code) - codes.begin(); };
    EXPECT_LT(at(farther), at(nearer));
}

TEST_F(WorldRender, DrawOrderGoesOnPastItsRoomAndSaysSoOnce) {
    // From tile 50 the farthest column is 53 tiles away, so 90 takes in the whole world. That
    // gives 104 * 104 = 10816 grounds, more than the 10000 reserved.
    world::SetDrawDistance(90);
    for (int x = 0; x < 104; ++x)
        for (int z = 0; z < 104; ++z) Flat(0, x, z);
    tvk::test::LogCapture log;
    Frame();
    EXPECT_EQ(m_renderer.Of(RecordedCall::QUICK_GROUND).size(), 104u * 104u);
    // Every drawn ground is in the order, the last one drawn last.
    const std::vector<long long>& order = m_world.GetLastEntityDrawOrder();
    ASSERT_EQ(order.size(), 104u * 104u);
    EXPECT_GT(order.size(), size_t(world::ENTITY_DRAW_ORDER));
    EXPECT_EQ(std::count(order.begin(), order.end(), MousePickingHelper::GetPackedTypeCode(40, 40, 0, 4, false, 0)),
              1);
    EXPECT_EQ(log.Count("draw order outgrew its 10000 reserved entries"), 1u);
    Frame();
    // A list that was not cleared would hold 21632 entries by now.
    EXPECT_EQ(m_world.GetLastEntityDrawOrder().size(), 104u * 104u) << "cleared for the next frame";
    EXPECT_EQ(log.Count("draw order outgrew"), 1u) << "said once, not once a frame";
}

TEST_F(WorldRender, DeferredHighlightsGoOnPastTheirRoomAndAreAllDrawn) {
    world::SetDrawDistance(90);
    EntityHighlight onTop;
    onTop.m_flags = EntityHighlight::TILE_OUTLINE | EntityHighlight::ALWAYS_ON_TOP;
    onTop.m_outlineWidth = 2;
    // 40 * 30 = 1200 highlights, past the 1024 reserved. Column 0 is 50 tiles from the camera,
    // hence the longer draw distance.
    for (int x = 0; x < 40; ++x)
        for (int z = 0; z < 30; ++z) {
            Flat(0, x, z);
            m_world.SetTileHighlight(0, x, z, onTop);
        }
    tvk::test::LogCapture log;
    Frame();
    EXPECT_TRUE(m_renderer.Of(RecordedCall::SQUARE).empty()) << "drawn after the scene";
    EXPECT_EQ(m_world.GetDeferredHighlights().size(), 40u * 30u);
    EXPECT_EQ(log.Count("always-on-top highlights outgrew their 1024 reserved entries"), 1u);
    // Takes no renderer, yet its squares arrive in m_renderer, the one given to Render. It
    // therefore has to follow a Render call, and it empties the list as it draws.
    m_world.RenderAlwaysOnTopHighlights(1);
    EXPECT_EQ(m_renderer.Of(RecordedCall::SQUARE).size(), 40u * 30u);
    EXPECT_TRUE(m_world.GetDeferredHighlights().empty());
    Frame();
    EXPECT_EQ(log.Count("always-on-top highlights outgrew"), 1u) << "said once, not once a frame";
}

TEST_F(WorldRender, HighlightsAreDrawnAtOnceOrAfterTheScene) {
    Flat(0, 45, 45);
    EntityHighlight tile;
    // Without ALWAYS_ON_TOP this fill is drawn during the scene, unlike the location's highlights
    // below.
    tile.m_flags = EntityHighlight::TILE_FILL;
    tile.m_tintAlpha = 90;
    tile.m_colour = 321;
    m_world.SetTileHighlight(0, 45, 45, tile);
    // A 2 x 2 location with an always-on-top model outline and a fine tile outline.
    EntityHighlight loc;
    loc.m_flags = EntityHighlight::MODEL_OUTLINE | EntityHighlight::TILE_OUTLINE | EntityHighlight::ALWAYS_ON_TOP;
    loc.m_outlineWidth = 3;
    const long long code = Loc(40, 40, 5, 2);
    for (int x = 40; x <= 41; ++x)
        for (int z = 40; z <= 41; ++z) Flat(0, x, z);
    // The position is the centre of the footprint: 40 * 128 + 128 = 5248, midway between 5120 and
    // 5376.
    ASSERT_TRUE(m_world.SetSprite(0, 40, 40, 2, 2, 40 * 128 + 128, 40 * 128 + 128, 0, Model(), 0, false, code, 0, loc,
                                  GridRect(40, 40, 2, 2)));
    Frame();
    const std::vector<RecordedCall> squares = m_renderer.Of(RecordedCall::SQUARE);
    ASSERT_EQ(squares.size(), 1u);
    EXPECT_EQ(squares[0].x, 45 * 128);
    EXPECT_EQ(squares[0].alpha, 90);
    EXPECT_EQ(squares[0].outlineWidth, 0);
    EXPECT_EQ(squares[0].edgeMask, 15);
    const std::vector<RecordedCall> models = m_renderer.Of(RecordedCall::MODEL);
    ASSERT_EQ(models.size(), 1u);
    EXPECT_EQ(models[0].overlay.m_outlineWidth, 0) << "the outline is drawn in the overlay pass";
    // One entry for the location's tile outline and one for its model outline, although the
    // location covers four tiles.
    ASSERT_EQ(m_world.GetDeferredHighlights().size(), 2u);
    // Drops the scene's calls, so the indices below count from the start of the overlay pass.
    m_renderer.Calls().clear();
    m_world.RenderAlwaysOnTopHighlights(1);
    const std::vector<RecordedCall> after = m_renderer.Calls();
    // Four squares for the 2 x 2 block and one model call.
    ASSERT_EQ(after.size(), 5u);
    // The fine block of 2 x 2 squares centred on the location, then the model's overlay pass.
    EXPECT_EQ(after[0].kind, RecordedCall::SQUARE);
    // The block starts half its width before the centre: 5248 - 128 = 5120, the edge of tile 40.
    EXPECT_EQ(after[0].x, 40 * 128 + 128 - 128);
    EXPECT_EQ(after[0].outlineWidth, 3);
    EXPECT_EQ(after[4].kind, RecordedCall::MODEL);
    EXPECT_TRUE(after[4].overlayPass);
    EXPECT_EQ(after[4].overlay.m_outlineWidth, 3);
}

}  // namespace
}  // namespace tvk::quellmark::dash3d
