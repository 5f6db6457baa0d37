// The version-7 frame of the world scene: what each tile hands the
// version-7 renderer (read back from the logic render state and the
// renderer's active models), the draw order, the demonstration light and
// ground clicks.
#include <gtest/gtest.h>

#include <algorithm>

#include "log_capture.h"

#include "quellmark/torvik3/clientbuild/ground/client_build_ground.h"
#include "quellmark/torvik3/dash3d/heptar/model_submission_heptar.h"
#include "quellmark/torvik3/dash3d/model/model_unlit.h"
#include "quellmark/torvik3/dash3d/picking/mouse_picking_helper.h"
#include "quellmark/torvik3/dash3d/raster/pix3d.h"
#include "quellmark/torvik3/dash3d/render/heptar_model_lit_renderer.h"
#include "quellmark/torvik3/dash3d/heptar/tests/heptar_source.h"
#include "quellmark/torvik3/dash3d/world/tests/recording_world_renderer.h"
#include "quellmark/torvik3/dash3d/world/world.h"

namespace tvk::quellmark::dash3d {
namespace {

using Kind = ModelTypecodeType;
using MPH = MousePickingHelper;
using test::HeptarSource;

// Level 0 throughout. The tests use layer 0 for walls, 1 for wall decorations, 2 for scenery and 3
// for ground decorations.
long long Loc(int x, int z, int id, int layer) { return MPH::GetPackedTypeCodeLoc(x, z, 0, false, id, layer); }
// The 4 marks the tile's own ground, where object stacks below use 3.
long long GroundCode(int x, int z) { return MPH::GetPackedTypeCode(x, z, 0, 4, false, 0); }
// The kind goes in the top 4 bits and the code in the 60 below, so two models that share a code,
// such as both halves of a wall, still get separate keys. The shift is done unsigned to keep it
// out of the sign bit.
int64_t Key(long long code, Kind kind) { return int64_t(uint64_t(kind) << 60 | uint64_t(code)); }

// Renders a real world through the version-7 model renderer, with a recorder in the place of the
// classic scene renderer.
class WorldMw7 : public ::testing::Test {
protected:
    // Much of what a frame reads is static and outlives a test. The switch, the renderer pointer,
    // the pending click and the mouse are therefore set here again, with the mouse in the middle
    // of a 512 by 334 viewport.
    void SetUp() override {
        Pix3D::InitTables();
        g_usingHeptar = true;
        world::m_modelLitRendererMw7 = &m_renderer;
        world::m_click = false;
        MPH::SetViewportDimensions(math::Rect<int>(0, 0, 512, 334), 512);
        MPH::SetMouseCoords(256, 167, true);
    }
    void TearDown() override {
        // The static pointer refers to a member of this fixture, so it is cleared before the
        // fixture is destroyed.
        world::m_modelLitRendererMw7 = nullptr;
        g_usingHeptar = false;
    }
    // A level underlay at height 0, the least that makes a tile count as having ground.
    void Flat(int x, int z) { m_world.SetGround(0, x, z, 0, 0, -1, 0, 0, 0, 0, 9, 9, 9, 9, 0, 0, 0, 0, 0, 0); }
    // The submission lists are emptied first, so what they hold afterwards comes from this frame
    // alone. The camera stands on the corner of tile (40, 40), 800 units up.
    void Frame() {
        m_state.m_modelSubmissionsHeptar.clear();
        m_state.m_lightSubmissionsHeptar.clear();
        m_world.Render(m_sceneRenderer, 40 * 128, -800, 40 * 128, 300, 0, 3, 1);
    }
    // Whether this frame handed the renderer a model under the key (static
    // models are drawn in their zone's batch, not sent under their own key).
    bool Submitted(int64_t key) const { return m_renderer.IsActive(key); }
    // What the renderer was last given for this key, possibly in an earlier frame; the tests check
    // it for null before reading it.
    const RenderState::ModelSubmissionHeptar* Last(int64_t key) const { return m_renderer.GetLastSubmission(key); }

    Array<int32_t> m_heights = Array<int32_t>(uint64_t(4 * 105 * 105));
    world m_world{4, 104, 104, 25, m_heights, nullptr};
    RenderState m_state;
    // The renderer fetches the state through this callback, which captures the fixture and returns
    // m_state.
    HeptarModelLitRenderer m_renderer{[this]() -> RenderState& { return m_state; }};
    test::RecordingWorldRenderer m_sceneRenderer;
};

TEST_F(WorldMw7, AMultiTileLocationIsSubmittedOnceWithItsFootprintAsTileArea) {
    struct Case {
        const char* name;
        uint16_t flags;
        uint8_t width, length;
    };
    const Case cases[] = {
        {"whole footprint", 0, 2, 2},
        {"south-west only", EntityHighlight::SOUTH_WEST_ONLY, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the scene so that the second case does not meet the location of the first.
        m_world.ResetMap();
        for (int x = 10; x <= 11; ++x)
            for (int z = 10; z <= 11; ++z) Flat(x, z);
        EntityHighlight h;
        h.m_flags = c.flags;
        const long long code = Loc(10, 10, 5, 2);
        auto source = make_shared<HeptarSource>();
        // A 2 by 2 location centred on the corner shared by its four tiles: 10 * 128 + 128 = 1408
        // on both axes.
        ASSERT_TRUE(m_world.SetSprite(0, 10, 10, 2, 2, 10 * 128 + 128, 10 * 128 + 128, 0, source, 0, false, code, 0, h,
                                      GridRect(10, 10, 2, 2)));
        for (int frame = 0; frame < 2; ++frame) {
            Frame();
            // The location lies on four tiles but its code may enter the draw order only once, or
            // its overlays would be handled several times.
            EXPECT_EQ(std::count(m_world.GetLastEntityDrawOrder().begin(), m_world.GetLastEntityDrawOrder().end(),
                                 code),
                      1);
            EXPECT_TRUE(m_renderer.IsActive(Key(code, Kind::LOCATION_OR_ENTITY)));
        }
        // Sent in the first frame only; the frame after only stamps it.
        EXPECT_EQ(source->m_requests, 1);
        const RenderState::ModelSubmissionHeptar* last = m_renderer.GetLastSubmission(Key(code, Kind::LOCATION_OR_ENTITY));
        ASSERT_NE(last, nullptr);
        // The highlight carries the whole footprint by default and is cut to one tile by the
        // south-west flag.
        EXPECT_EQ(last->m_highlight.m_tileWidth, c.width);
        EXPECT_EQ(last->m_highlight.m_tileLength, c.length);
    }
}

TEST_F(WorldMw7, EachPartOfATileGoesWithItsKind) {
    Flat(20, 20);
    // Each part gets a source of its own, so none of the eight models is shared.
    auto w1 = make_shared<HeptarSource>(), w2 = make_shared<HeptarSource>();
    auto d1 = make_shared<HeptarSource>(), d2 = make_shared<HeptarSource>();
    auto gd = make_shared<HeptarSource>();
    auto o1 = make_shared<HeptarSource>(), o2 = make_shared<HeptarSource>(), o3 = make_shared<HeptarSource>();
    const long long wall = Loc(20, 20, 1, 0), decor = Loc(20, 20, 2, 1), ground = Loc(20, 20, 3, 3);
    const long long objs = MPH::GetPackedTypeCode(20, 20, 0, 3, false, 9);
    ASSERT_TRUE(m_world.SetWall(0, 20, 20, 0, w1, w2, EDGE_WEST, EDGE_NORTH, wall, 0));
    // The offsets 8 and 16 are meant for the first decoration model only, which the position
    // checks below rely on.
    ASSERT_TRUE(m_world.SetDecor(0, 20, 20, 0, d1, d2, DECOR_DIAGONAL, 0, 8, 16, decor, 0));
    ASSERT_TRUE(m_world.SetGroundDecor(0, 20, 20, 0, gd, ground, 0));
    m_world.SetObj(0, 20, 20, 0, o1, objs, o2, o3, EntityHighlight());
    Frame();
    for (const auto& [code, kind] : std::initializer_list<std::pair<long long, Kind>>{
             {wall, Kind::WALL_1}, {wall, Kind::WALL_2}, {decor, Kind::DECOR_1}, {decor, Kind::DECOR_2},
             {ground, Kind::GROUND_DECOR}, {objs, Kind::OBJ_STACK_1}, {objs, Kind::OBJ_STACK_2},
             {objs, Kind::OBJ_STACK_3}}) {
        SCOPED_TRACE(int(kind));
        EXPECT_TRUE(Submitted(Key(code, kind)));
    }
    // The tile's static models are drawn in one combined model of its zone,
    // sent once.
    const int64_t zone = m_renderer.GetStaticBatchId(Key(wall, Kind::WALL_1));
    // The batch key has 0xC in its top 4 bits, where Key puts the kind.
    EXPECT_EQ(uint64_t(zone) >> 60, 0xCu);
    // Two walls, two decorations, one ground decoration and three objects make 8.
    EXPECT_EQ(m_renderer.GetStaticBatchMemberCount(zone), 8u);
    // Counts only entries that carry a model, so others sent under the same key do not disturb the
    // result.
    EXPECT_EQ(std::count_if(m_state.m_modelSubmissionsHeptar.begin(), m_state.m_modelSubmissionsHeptar.end(),
                            [&](const auto& sent) { return sent->m_key == zone && sent->m_model.GetModel(); }),
              1);
    const RenderState::ModelSubmissionHeptar* first = Last(Key(decor, Kind::DECOR_1));
    const RenderState::ModelSubmissionHeptar* second = Last(Key(decor, Kind::DECOR_2));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->m_x, second->m_x + 8) << "model 1 with the offsets";
    EXPECT_EQ(first->m_z, second->m_z + 16);
    // The order holds codes, not models: the wall, the decoration and the object stack appear once
    // each though they have two or three models.
    const std::vector<long long> order = {GroundCode(20, 20), wall, decor, ground, objs};
    EXPECT_EQ(m_world.GetLastEntityDrawOrder(), order);
}

TEST_F(WorldMw7, WhatIsUnderABridgeGoesWithTheBridgeKindsAndNoCodes) {
    auto wall = make_shared<HeptarSource>(), loc = make_shared<HeptarSource>();
    const long long wallCode = Loc(40, 40, 1, 0), locCode = Loc(40, 40, 2, 2);
    ASSERT_TRUE(m_world.SetWall(0, 40, 40, 0, wall, nullptr, EDGE_WEST, 0, wallCode, 0));
    ASSERT_TRUE(m_world.AddScenery(0, 40, 40, 0, 1, 1, loc, 512, locCode, 0));
    // Level 1 gets the only ground. PushDown then moves it to level 0 and puts the old level-0
    // square, with its wall and location, beneath it.
    m_world.SetGround(1, 40, 40, 0, 0, -1, 0, 0, 0, 0, 9, 9, 9, 9, 0, 0, 0, 0, 0, 0);
    m_world.PushDown(40, 40);
    Frame();
    EXPECT_TRUE(Submitted(Key(wallCode, Kind::BRIDGE_WALL)));
    const RenderState::ModelSubmissionHeptar* onBridge = Last(Key(locCode, Kind::BRIDGE_LOCATION));
    ASSERT_NE(onBridge, nullptr);
    // The location's angle has to survive the move under the bridge.
    EXPECT_EQ(onBridge->m_yaw, 512);
    EXPECT_FALSE(Submitted(Key(locCode, Kind::LOCATION_OR_ENTITY)));
    // Only the ground of the bridge itself is listed; the wall and location below it are drawn but
    // add no code.
    const std::vector<long long> order = {GroundCode(40, 40)};
    EXPECT_EQ(m_world.GetLastEntityDrawOrder(), order);
}

// No SetGround call is made here, so the square exists only through its decoration and object.
// Their models are held back, yet their codes still follow the tile's own in the order.
TEST_F(WorldMw7, ATileWithoutGroundKeepsTheCodesButNotTheGroundDecorationAndObjects) {
    auto gd = make_shared<HeptarSource>(), o1 = make_shared<HeptarSource>();
    const long long ground = Loc(30, 30, 3, 3);
    const long long objs = MPH::GetPackedTypeCode(30, 30, 0, 3, false, 9);
    ASSERT_TRUE(m_world.SetGroundDecor(0, 30, 30, 0, gd, ground, 0));
    m_world.SetObj(0, 30, 30, 0, o1, objs, nullptr, nullptr, EntityHighlight());
    Frame();
    EXPECT_FALSE(Submitted(Key(ground, Kind::GROUND_DECOR)));
    EXPECT_FALSE(Submitted(Key(objs, Kind::OBJ_STACK_1)));
    const std::vector<long long> order = {GroundCode(30, 30), ground, objs};
    EXPECT_EQ(m_world.GetLastEntityDrawOrder(), order);
}

// The version-7 frame hands over the whole map, whose tiles alone outgrow
// the draw order's room: an object on the last tile is still in the order
// (its overlays are drawn from it), and the log says so once, not per frame.
TEST_F(WorldMw7, AWholeMapKeepsItsLastCodesPastTheDrawOrdersRoom) {
    // 104 x 104 tiles give 10816 ground codes, more than the 10000 reserved. The location on the
    // last tile makes 10817, and its code is the one lost if the list were cut short.
    for (int x = 0; x < 104; ++x)
        for (int z = 0; z < 104; ++z) Flat(x, z);
    auto loc = make_shared<HeptarSource>();
    const long long code = Loc(103, 103, 7, 2);
    ASSERT_TRUE(m_world.AddScenery(0, 103, 103, 0, 1, 1, loc, 0, code, 0));
    // Started before the first frame, as that is where the list outgrows its reserve.
    tvk::test::LogCapture log;
    Frame();
    const std::vector<long long>& order = m_world.GetLastEntityDrawOrder();
    ASSERT_EQ(order.size(), 104u * 104u + 1);
    EXPECT_EQ(order.back(), code);
    Frame();
    Frame();
    EXPECT_EQ(m_world.GetLastEntityDrawOrder().size(), 104u * 104u + 1);
    // One message over three frames.
    EXPECT_EQ(log.Count("draw order outgrew its 10000 reserved entries"), 1u);
}

TEST_F(WorldMw7, AHighlightedTileWithGroundSubmitsItsTileArea) {
    Flat(12, 13);
    EntityHighlight h;
    h.m_flags = EntityHighlight::TILE_OUTLINE;
    h.m_outlineWidth = 1;
    ASSERT_TRUE(m_world.SetTileHighlight(0, 12, 13, h));
    Frame();
    // The key is made from the level, a 1 by 1 area and the tile's south-west corner in fine
    // units, 1536 and 1664 here.
    EXPECT_TRUE(Submitted(HeptarModelLitRenderer::GetTileHighlightKey(0, 1, 1, 12 * 128, 13 * 128)));
}

TEST_F(WorldMw7, TheDemonstrationLightFollowsTheGroundUnderTheMouseWhenOn) {
    // The y is a classic height that grows downward. The light has y up, so 32 units above the
    // ground is -(200 - 32) = -168.
    world::m_mouseoverGroundFine = {1000, 200, 3000};
    // The mouse finds no ground in these frames, whatever area an earlier
    // scene left the statics at, so the position set above stays.
    const std::array<int32_t, 2> saved = {world::m_minX, world::m_maxX};
    world::m_minX = world::m_maxX = 0;
    Frame();
    // The light is off by default, so this first frame must send none.
    EXPECT_TRUE(m_state.m_lightSubmissionsHeptar.empty());
    EXPECT_FALSE(m_world.GetShowDebugPointLight());

    m_world.SetShowDebugPointLight(true);
    Frame();
    // The statics are put back before the assertion, because a failed ASSERT leaves the test at
    // once and would skip the lines after it.
    world::m_minX = saved[0];
    world::m_maxX = saved[1];
    ASSERT_EQ(m_state.m_lightSubmissionsHeptar.size(), 1u);
    const ::tvk::graphics::PointLight& light = m_state.m_lightSubmissionsHeptar[0].m_light;
    EXPECT_EQ(light.GetPosition(), math::Vector3T<float>(1000, -(200 - 32), 3000)) << "32 units above, y up";
    EXPECT_EQ(light.GetRadius(), 640.0f);
    EXPECT_EQ(light.GetColour(), math::Vector4T<float>(0.7f, 0.1f, 0.1f, 1.0f));
}

// SetUp has cleared m_click, so the frame has nothing to answer and both markers must survive it.
TEST_F(WorldMw7, AFrameWithoutAPendingClickLeavesTheClickedGroundAlone) {
    world::m_groundX = 17;
    world::m_groundZ = 18;
    Frame();
    EXPECT_EQ(world::m_groundX, 17);
    EXPECT_EQ(world::m_groundZ, 18);
}

TEST_F(WorldMw7, APendingClickIsAnsweredWithTheGroundUnderItOnce) {
    // The height table is set up first and filled afterwards; the picking reads it, not the
    // fixture's own m_heights.
    ClientBuildGround::Init();
    ClientBuildGround::ResetMapL();
    // Ground 100 units up (classic heights grow downward).
    for (auto& h : ClientBuildGround::m_groundh) h = -100;
    // These statics are shared with other tests and are restored at the end.
    const std::array<int32_t, 5> saved = {world::m_minX, world::m_maxX, world::m_minZ, world::m_maxZ,
                                          world::m_groundPickingLevel};
    // Opens the picking area to the whole map.
    world::m_minX = world::m_minZ = 0;
    world::m_maxX = world::m_maxZ = 104;
    world::SetMaxGroundPickingLevel(0);
    // A pixel right of the middle: the ray through the middle runs along
    // the tile edge x = 40 * 128 itself.
    MPH::SetMouseCoords(260, 167, true);
    // Only stores the request. The answer is worked out during the next Render, so m_groundX and
    // m_groundZ are read after Frame.
    world::RequestGroundCoordsForOp(0, 260, 167, false);
    Frame();
    EXPECT_FALSE(world::m_click) << "answered in this frame";
    EXPECT_GE(world::m_groundX, 0);
    EXPECT_EQ(world::m_groundY, 0) << "the level";
    // The mouse is where the click was: both find the same tile, ahead of
    // the camera (tile 40) that looks down along z.
    EXPECT_EQ(world::m_groundX, world::m_mouseoverGroundX);
    EXPECT_EQ(world::m_groundZ, world::m_mouseoverGroundZ);
    EXPECT_EQ(world::m_groundX, 40);
    EXPECT_GT(world::m_groundZ, 40);
    // The tolerance of 4 allows for a picked point that is not exactly on the surface.
    EXPECT_NEAR(world::m_mouseoverGroundFine.y, -100, 4) << "a classic height";
    // A marker away from the answer of 40, so a second answer to the same click would overwrite it
    // and show.
    world::m_groundX = 7;
    Frame();
    EXPECT_EQ(world::m_groundX, 7) << "no click, no answer";
    world::m_minX = saved[0], world::m_maxX = saved[1], world::m_minZ = saved[2], world::m_maxZ = saved[3];
    world::SetMaxGroundPickingLevel(saved[4]);
    // Leaves the shared height table level for tests that run later.
    for (auto& h : ClientBuildGround::m_groundh) h = 0;
}

TEST_F(WorldMw7, ResetMapDropsTheRenderersModels) {
    Flat(5, 5);
    auto gd = make_shared<HeptarSource>();
    ASSERT_TRUE(m_world.SetGroundDecor(0, 5, 5, 0, gd, Loc(5, 5, 1, 3), 0));
    Frame();
    // The flat ground is not counted as a model; only the decoration is.
    EXPECT_EQ(m_renderer.GetActiveModelCount(), 1u);
    // Emptied so that the entry checked below can only come from ResetMap.
    m_state.m_modelSubmissionsHeptar.clear();
    m_world.ResetMap();
    EXPECT_EQ(m_renderer.GetActiveModelCount(), 0u);
    // Besides dropping its models, the renderer sends one entry under the reset key, which tells
    // the receiving side about the reset.
    ASSERT_EQ(m_state.m_modelSubmissionsHeptar.size(), 1u);
    EXPECT_EQ(m_state.m_modelSubmissionsHeptar[0]->m_key, HeptarModelLitRenderer::MAP_RESET_KEY);
}

TEST_F(WorldMw7, WithoutTheVersion7RendererNothingIsDrawn) {
    // Undoes only part of SetUp: g_usingHeptar stays true, so the frame is still a version-7 one
    // and has no renderer to hand its tiles to.
    world::m_modelLitRendererMw7 = nullptr;
    Flat(5, 5);
    Frame();
    EXPECT_TRUE(m_sceneRenderer.Calls().empty()) << "the classic traversal does not run either";
    EXPECT_TRUE(m_state.m_modelSubmissionsHeptar.empty());
}

}  // namespace
}  // namespace tvk::quellmark::dash3d
