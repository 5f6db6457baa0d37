// The version-7 model renderer's submission side against a real render
// state and real version-7 models: keys, one submission per key a frame,
// what is sent when, removal of what a frame left out, tile highlights,
// lights, the camera, and the interface model views sent as overlays.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "assert_capture.h"
#include "log_capture.h"
#include "quellmark/torvik3/dash3d/heptar/model_submission_heptar.h"
#include "quellmark/torvik3/dash3d/picking/mouse_picking_helper.h"
#include "quellmark/torvik3/dash3d/render/heptar_model_lit_renderer.h"
#include "quellmark/torvik3/dash3d/render/point_light_source.h"
#include "quellmark/torvik3/dash3d/heptar/tests/heptar_source.h"
#include "quellmark/torvik3/dash3d/model/tests/model_fixture.h"
#include "quellmark/torvik3/dash3d/render/model_lit_renderer.h"
#include "quellmark/torvik3/dash3d/render/tests/vyr_core_fixture.h"
#include "quellmark/torvik3/dash3d/texture/tests/texture_fixture.h"
#include "quellmark/torvik3/dash3d/texture/texture_cache.h"
#include "quellmark/torvik3/dash3d/world/world.h"

namespace tvk::quellmark::dash3d {
namespace {

using Kind = ModelTypecodeType;
using test::HeptarSource;
using Submissions = std::vector<shared_ptr<RenderState::ModelSubmissionHeptar>>;
using ModelSubmission = RenderState::ModelSubmissionHeptar;

// Small enough to leave the top four bits of a key clear, since that is where a plain source's key
// carries the model kind: WALL_2 with this code gives 4 << 60 | 0x123456.
constexpr long long kCode = 0x123456;

// A light source that a test can switch off. With m_on false GetLight returns an empty pointer,
// which is the case SubmitLightSource has to pass over.
class FixedLight : public PointLightSource {
public:
    shared_ptr<::tvk::graphics::PointLight> GetLight(int) override {
        if (!m_on) return {};
        // The position is an offset from the entity, not a place in the world. An entity at (100,
        // 200, 300) therefore puts this light at (101, -202, 303), y being negated after the sum.
        return tvk::make_shared<::tvk::graphics::PointLight>(math::Vector3T<float>(1, 2, 3), 640.0f,
                                                             math::Vector4T<float>(1, 0, 0, 1), 2.0f, 0.15f, true);
    }
    bool m_on = true;
};

// A highlight with no part but the tile fill, so it asks for nothing on the model itself. Width
// and length count tiles of 128 fine units: TileFill(2, 1) covers 256 by 128.
EntityHighlight TileFill(uint8_t width, uint8_t length) {
    EntityHighlight h;
    h.m_flags = EntityHighlight::TILE_FILL;
    h.m_tintAlpha = 80;
    h.m_colour = 0x1234;
    h.m_tileWidth = width;
    h.m_tileLength = length;
    return h;
}

// Runs the renderer without a render thread: it writes into m_state through the callback it was
// given, and the test plays the render side by calling Take. Derived fixtures add interface views
// and merged static models on top of the same world, state and renderer.
class HeptarRenderer : public ::testing::Test {
protected:
    // The render state as the render side would find it, then emptied as
    // the render side empties it.
    Submissions Take() {
        // The copy shares the records, so they stay readable after the list is emptied. A test
        // that leaves out a Take between two frames finds the first frame's records mixed into the
        // counts of the second.
        Submissions taken = m_state.m_modelSubmissionsHeptar;
        m_state.m_modelSubmissionsHeptar.clear();
        return taken;
    }
    // One world render around what draw submits.
    template <class Draw>
    void Frame(Draw&& draw) {
        // What a frame left out can be known only when it ends, so removals are sent from
        // OnEndWorldRender. Looking at the state from inside draw would miss them.
        m_renderer.OnBeginWorldRender(m_world);
        draw();
        m_renderer.OnEndWorldRender();
    }
    void Submit(HeptarSource& s, int x, long long code = kCode, const EntityHighlight& h = EntityHighlight(),
                Kind kind = Kind::LOCATION_OR_ENTITY) {
        // Draw level, yaw, y and z are held fixed, so two calls can differ only in source, x, type
        // code, highlight and kind. With a plain source the code alone is enough to make a second
        // key.
        m_renderer.SubmitModel(s, 0, 0, 0, x, 100, 640, code, kind, h, 1);
    }

    // Declared before the world because members are built in order and the world's constructor
    // takes this array. Its size is 4 levels of 105 by 105 values, one more each way than the
    // world's 104 tiles.
    Array<int32_t> m_heights = Array<int32_t>(uint64_t(4 * 105 * 105));
    world m_world{4, 104, 104, 25, m_heights, nullptr};
    RenderState m_state;
    // The callback returns a reference to m_state, so what the tests read and clear is the very
    // list the renderer appends to. Declared last, the renderer is also destroyed first, while the
    // state and the world still exist.
    HeptarModelLitRenderer m_renderer{[this]() -> RenderState& { return m_state; }};
};

TEST_F(HeptarRenderer, TheSameKeyTwiceInOneFrameIsAContractFailure) {
    HeptarSource source;
    ::tvk::test::AssertCapture asserts;
    // Begin and end are called by hand here, because the assertion count has to be read between
    // the two submissions: the first must pass and only the second, under the same key, must fail.
    m_renderer.OnBeginWorldRender(m_world);
    Submit(source, 640);
    EXPECT_EQ(asserts.Count(), 0u);
    Submit(source, 640);
    ASSERT_EQ(asserts.Count(), 1u);
    EXPECT_EQ(asserts.LastMessage(), "The same modelsource (or typecode) was submitted multiple times in the same frame.");
    m_renderer.OnEndWorldRender();
}

TEST_F(HeptarRenderer, WhatAFrameDoesNotSubmitIsRemovedAtItsEnd) {
    // Both sources are dynamic, so each is sent under its own key instead of being merged with its
    // neighbours. Codes 1 and 2 keep those keys apart.
    HeptarSource kept(true), dropped(true);
    Frame([&] {
        Submit(kept, 640, 1);
        Submit(dropped, 640, 2);
    });
    EXPECT_EQ(Take().size(), 2u);
    const int64_t droppedKey = HeptarModelLitRenderer::GetModelKey(dropped, 2, Kind::LOCATION_OR_ENTITY);
    ASSERT_TRUE(m_renderer.IsActive(droppedKey));

    Frame([&] { Submit(kept, 640, 1); });
    const Submissions sent = Take();
    ASSERT_EQ(sent.size(), 2u) << "a dynamic model is sent every frame; the dropped one sends its removal";
    // The removal comes second because it is sent when the frame ends, after the models that were
    // drawn. It is an ordinary record with the old key and no model, which is how the render side
    // can tell it from an update.
    EXPECT_EQ(sent[1]->m_key, droppedKey);
    EXPECT_EQ(sent[1]->m_model.GetModel(), nullptr);
    EXPECT_FALSE(m_renderer.IsActive(droppedKey));
    EXPECT_EQ(m_renderer.GetActiveModelCount(), 1u);
}

TEST_F(HeptarRenderer, ASubmissionRecordsTheModelWhereTheSceneHasItWithYNegated) {
    HeptarSource source(true);
    // Distinct numbers show which argument reaches which field: 2 becomes the draw level, 512 the
    // yaw, and 640, 100, 768 the position with y turned to -100. The record's key takes its top
    // four bits from WALL_2, not from the level.
    Frame([&] { m_renderer.SubmitModel(source, 2, 1, 512, 640, 100, 768, kCode, Kind::WALL_2, EntityHighlight(), 7); });
    const Submissions sent = Take();
    ASSERT_EQ(sent.size(), 1u);
    const RenderState::ModelSubmissionHeptar& s = *sent[0];
    EXPECT_NE(s.m_model.GetModel(), nullptr);
    EXPECT_NE(s.m_model.TryGetUploadableModel(), nullptr) << "made before the render side reads it";
    EXPECT_EQ(s.m_key, int64_t(uint64_t(4) << 60 | uint64_t(kCode)));
    EXPECT_EQ(s.m_typeCode, kCode);
    EXPECT_EQ(s.m_drawLevel, 2);
    EXPECT_EQ(s.m_yaw, 512);
    EXPECT_EQ(s.m_x, 640);
    EXPECT_EQ(s.m_y, -100);
    EXPECT_EQ(s.m_z, 768);
    EXPECT_TRUE(s.m_dynamic);
    // One submission asks the source for its model exactly once; a second request would repeat
    // whatever work the source does to supply it.
    EXPECT_EQ(source.m_requests, 1);
}

TEST_F(HeptarRenderer, KeysNameTheSourceOrItsSlotAndTypeCode) {
    // The second source brings a key of its own, 77. It then stands for the source whatever kind
    // and type code come with the submission, while the plain source's key is built from those
    // two.
    HeptarSource plain, entity(false, 77);
    EXPECT_EQ(HeptarModelLitRenderer::GetModelKey(plain, kCode, Kind::OBJ_STACK_2),
              int64_t(uint64_t(8) << 60 | uint64_t(kCode)));
    EXPECT_EQ(HeptarModelLitRenderer::GetModelKey(entity, kCode, Kind::LOCATION_OR_ENTITY), 77);
    // The arguments are level, width, length, x and z. 0xD in the top four bits keeps these keys
    // apart from those of models and zones, and x and z get 16 bits each, enough for the map's 104
    // * 128 = 13312 fine units.
    EXPECT_EQ(HeptarModelLitRenderer::GetTileHighlightKey(1, 2, 3, 256, 384),
              int64_t(uint64_t(0xD) << 60 | uint64_t(1) << 48 | uint64_t(2) << 40 | uint64_t(3) << 32 |
                      uint64_t(256) << 16 | 384));

    // An entity keeps its key when its picking type code changes.
    for (long long code : {1LL, 2LL}) {
        Frame([&] { Submit(entity, 640, code); });
    }
    // Were the code part of this key, the second frame would add a new model and remove the old
    // one. A count of one and an active 77 show that the same record was carried over.
    EXPECT_EQ(m_renderer.GetActiveModelCount(), 1u);
    EXPECT_TRUE(m_renderer.IsActive(77));
}

TEST_F(HeptarRenderer, AnUnchangedTileHighlightSendsNothingTheNextFrame) {
    // Fine position 640 lies in tile 640 >> 7 = 5, so this is the square under the highlight.
    m_world.GetOrCreateSquare(0, 5, 5);
    const EntityHighlight h = TileFill(1, 1);
    // A highlight submitted directly is keyed by the position it was given, 640 and 640. One that
    // comes with a model is first moved back by half its area, as the placement test further down
    // shows.
    const int64_t key = HeptarModelLitRenderer::GetTileHighlightKey(0, 1, 1, 640, 640);
    Frame([&] { m_renderer.SubmitTileHighlight(640, 640, 0, h); });
    const Submissions first = Take();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0]->m_key, key);
    EXPECT_NE(first[0]->m_model.GetModel(), nullptr);
    const EntityHighlight& drawn = first[0]->m_highlight;
    EXPECT_TRUE(drawn.HasModelFill()) << "the tile fill becomes the model's";
    EXPECT_NE(drawn.m_flags & EntityHighlight::DRAWN_ALONE, 0);

    Frame([&] { m_renderer.SubmitTileHighlight(640, 640, 0, h); });
    // Sending nothing is not the same as dropping it: the key was submitted again, so it stays
    // active and no removal follows.
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(m_renderer.IsActive(key));

    // Another colour is another model under the same key.
    EntityHighlight recoloured = h;
    // Colour is no part of the key, so the change has to be found by comparing the highlight with
    // the one sent before. If only keys were compared, the render side would go on drawing 0x1234.
    recoloured.m_colour = 0x4321;
    Frame([&] { m_renderer.SubmitTileHighlight(640, 640, 0, recoloured); });
    const Submissions again = Take();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0]->m_key, key);
}

TEST_F(HeptarRenderer, ATileHighlightOutsideAWorldRenderIsAContractFailure) {
    ::tvk::test::AssertCapture asserts;
    m_renderer.SubmitTileHighlight(640, 640, 0, TileFill(1, 1));
    // The failed condition also ends the call: no record reaches the state. The second call below
    // leaves the count at one, so a highlight without a tile part returns before that condition is
    // tested.
    ASSERT_EQ(asserts.Count(), 1u);
    EXPECT_EQ(asserts.Asserts()[0].message, "m_worldCurrentlyRendering");
    EXPECT_TRUE(m_state.m_modelSubmissionsHeptar.empty());
    // A highlight without a tile part is no tile highlight at all.
    m_renderer.SubmitTileHighlight(640, 640, 0, EntityHighlight());
    EXPECT_EQ(asserts.Count(), 1u);
}

TEST_F(HeptarRenderer, AModelsTileHighlightStartsHalfItsAreaBeforeItOrOnTheGrid) {
    struct Case {
        const char* name;
        bool snap;
        int x, z;
        int tileX, tileZ;
    };
    // The area is 2 by 1 tiles, so half of it is 128 by 64 and the centred start is (572, 766).
    // Snapped, that becomes (512, 768), tiles 4 and 6: z goes up to 768 and is not cut down to
    // 640.
    const Case cases[] = {
        {"centred", false, 700, 830, 700 - 128, 830 - 64},
        {"snapped", true, 700, 830, 512, 768},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EntityHighlight h = TileFill(2, 1);
        if (c.snap) h.m_flags |= EntityHighlight::SNAP_TO_GRID;
        HeptarSource source;
        Frame([&] { m_renderer.SubmitModel(source, 0, 0, 0, c.x, 0, c.z, kCode, Kind::LOCATION_OR_ENTITY, h, 1); });
        EXPECT_TRUE(m_renderer.IsActive(HeptarModelLitRenderer::GetTileHighlightKey(0, 2, 1, c.tileX, c.tileZ)));
        // Forgets the case's keys, so the next case starts with nothing active and its key can
        // only come from its own submission.
        m_renderer.ResetMap();
    }
}

TEST_F(HeptarRenderer, LightsArePlacedByTheEntityWithYTurnedUp) {
    FixedLight light;
    m_renderer.OnBeginWorldRender(m_world);
    // The same source is submitted twice, first lit and then switched off. One light in the state
    // afterwards means that the empty pointer added no record and did not disturb the one already
    // there.
    m_renderer.SubmitLightSource(light, 100, 200, 300, kCode, 1);
    light.m_on = false;
    m_renderer.SubmitLightSource(light, 100, 200, 300, kCode, 1);
    m_renderer.OnEndWorldRender();
    ASSERT_EQ(m_state.m_lightSubmissionsHeptar.size(), 1u) << "a source without a light is skipped";
    const RenderState::LightSubmissionHeptar& l = m_state.m_lightSubmissionsHeptar[0];
    EXPECT_EQ(l.m_light.GetPosition(), math::Vector3T<float>(101, -202, 303));
    EXPECT_EQ(l.m_light.GetRadius(), 640.0f);
    EXPECT_EQ(l.m_typeCode, kCode);
    EXPECT_EQ(m_renderer.GetLights().size(), 1u);
    m_renderer.OnBeginWorldRender(m_world);
    EXPECT_TRUE(m_renderer.GetLights().empty()) << "each frame starts without lights";
    m_renderer.OnEndWorldRender();
}

TEST_F(HeptarRenderer, ResetMapTellsTheRenderSideAndForgetsEverything) {
    HeptarSource source;
    Frame([&] { Submit(source, 640); });
    // Throws away the frame's own records, so that the single record found after ResetMap can only
    // be the reset itself.
    Take();
    m_renderer.ResetMap();
    const Submissions sent = Take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->m_key, HeptarModelLitRenderer::MAP_RESET_KEY);
    // The reset goes through the same list as the models and is recognised by its key. It places
    // nothing, and its yaw field holds 1. No separate removals are sent for the models it forgets.
    EXPECT_EQ(sent[0]->m_yaw, 1);
    EXPECT_EQ(m_renderer.GetActiveModelCount(), 0u);
    // The next frame sends the model afresh.
    Frame([&] { Submit(source, 640); });
    EXPECT_EQ(Take().size(), 1u);
}

TEST_F(HeptarRenderer, AFullRenderStateDropsLaterSubmissionsLoggedOnce) {
    // Fills the list to its limit with empty pointers. The limit goes by the size of the list, so
    // the entries need not be real records, but they must be cleared before anything reads them.
    m_state.m_modelSubmissionsHeptar.resize(RenderState::MAX_MODEL_SUBMISSIONS_HEPTAR);
    HeptarSource a, b;
    ::tvk::test::LogCapture log;
    Frame([&] {
        Submit(a, 640, 1);
        Submit(b, 640, 2);
    });
    EXPECT_EQ(m_state.m_modelSubmissionsHeptar.size(), RenderState::MAX_MODEL_SUBMISSIONS_HEPTAR);
    EXPECT_EQ(log.Count("later ones are dropped"), 1u);
    m_state.m_modelSubmissionsHeptar.clear();
    // A reset sends one record of its own, which makes it a simple probe: it arrives now that the
    // list has been emptied, so reaching the limit does not shut the renderer off for good.
    m_renderer.ResetMap();
    EXPECT_EQ(m_state.m_modelSubmissionsHeptar.size(), 1u) << "room again";
}

TEST_F(HeptarRenderer, FrameStampsAdvanceAtEachEnd) {
    const int32_t start = m_renderer.GetCurrentFrameStamp();
    // A new renderer stands at stamp 1 before it has drawn anything, and one begin and end pair
    // takes it to 2.
    EXPECT_EQ(start, 1);
    m_renderer.OnBeginWorldRender(m_world);
    EXPECT_TRUE(m_renderer.IsWorldRendering());
    m_renderer.OnEndWorldRender();
    EXPECT_FALSE(m_renderer.IsWorldRendering());
    EXPECT_EQ(m_renderer.GetCurrentFrameStamp(), start + 1);
}

TEST_F(HeptarRenderer, BeginSetsUpThePointTestAtTheMouse) {
    MousePickingHelper::SetViewportDimensions(math::Rect<int>(10, 20, 800, 600), 512);
    MousePickingHelper::SetMouseCoords(300, 100, true);
    m_renderer.OnBeginWorldRender(m_world);
    const ::tvk::graphics::PickingHelper& picking = m_renderer.GetPickingHelper();
    EXPECT_TRUE(picking.IsPointTest());
    // The mouse's y counts down from the top and the engine's counts up from the bottom: 600 - 100
    // = 500. The x of 300 is kept, so the viewport's own offsets, 10 and 20, enter neither value.
    EXPECT_EQ(picking.GetTestPoint(), math::Vector2T<float>(300, 500));
    EXPECT_EQ(picking.GetPointTolerance(), 5.0f);
    EXPECT_EQ(picking.GetViewport().width, 800.0f);
    EXPECT_FALSE(picking.IsDebugDrawing());
    m_renderer.OnEndWorldRender();
}

TEST(HeptarCamera, TheFieldOfViewIsTheClassicZoomOverTheViewsHeight) {
    // The classic 512 x 334 view at zoom 181: the old zoom curve's pi / 2.111
    // comes within 0.003 radians of it there, and only there.
    EXPECT_DOUBLE_EQ(HeptarModelLitRenderer::FieldOfView(181, 334), 2 * std::atan(334.0 / 362.0));
    // The angle is 2 * atan(height / (2 * zoom)), here 2 * atan(334 / 362). Checking it against
    // the old curve's value at this one size ties the two formulas together where they are meant
    // to meet.
    EXPECT_NEAR(HeptarModelLitRenderer::FieldOfView(181, 334), std::numbers::pi / 2.111, 3e-3);
    struct Case {
        double zoom, width, height;
    };
    // The first three zooms follow from the heights by height * 205 / 334 rounded down: 503 gives
    // 308, 600 gives 368 and 1080 gives 662. The last case breaks that ratio, so the formula is
    // not tested only where zoom and height go together.
    for (const Case& c : {Case{308, 765, 503}, Case{368, 800, 600}, Case{662, 1920, 1080}, Case{512, 512, 334}}) {
        SCOPED_TRACE(c.width);
        const math::Matrix44T<float> p = HeptarModelLitRenderer::CreateProjectionMatrix(c.zoom, c.width, c.height);
        // A view-space point (x, y, depth) lands zoom * x / depth pixels
        // right of the centre and zoom * y / depth up from it.
        EXPECT_NEAR(p[0][0], 2 * c.zoom / c.width, 1e-5);
        EXPECT_NEAR(p[1][1], 2 * c.zoom / c.height, 1e-5);
    }
    // With the formula the angles are about 118 degrees at zoom 100 and 45 at zoom 400, both for
    // 334 pixels. At zoom 400 a height of 600 opens the view to about 74.
    EXPECT_GT(HeptarModelLitRenderer::FieldOfView(100, 334), HeptarModelLitRenderer::FieldOfView(400, 334))
        << "a larger zoom narrows the view";
    EXPECT_LT(HeptarModelLitRenderer::FieldOfView(400, 334), HeptarModelLitRenderer::FieldOfView(400, 600))
        << "a taller view at the same zoom sees more";
}

TEST(HeptarCamera, TheViewMatrixPutsTheCameraAtTheOriginLookingAlongZ) {
    // The camera is given in classic coordinates, where y grows downward, and points are given to
    // the matrix with y upward. A camera at y 200 is therefore the point with y -200, and leaving
    // out the sign would put the eye 400 units off.
    const math::Matrix44T<float> v =
        HeptarModelLitRenderer::CreateViewMatrix(math::Vector3T<int>(1000, 200, 3000), math::Vector2T<int>(0, 0));
    const math::Vector4T<float> eye = math::Vector4T<float>(1000, -200, 3000, 1) * v;
    EXPECT_NEAR(eye.x, 0, 1e-3);
    EXPECT_NEAR(eye.y, 0, 1e-3);
    EXPECT_NEAR(eye.z, 0, 1e-3);
    // A point 100 further along z must come out at depth 100 exactly: the view matrix turns and
    // moves but does not scale, and depth grows away from the camera.
    const math::Vector4T<float> ahead = math::Vector4T<float>(1000, -200, 3100, 1) * v;
    EXPECT_NEAR(ahead.z, 100, 1e-3);
}

}  // namespace
}  // namespace tvk::quellmark::dash3d

namespace tvk::quellmark::dash3d {
namespace {

// Interface model views of the version-7 path: one overlay a view, its
// record resolved and turned by the view's pitch, the records reused from
// frame to frame and cut back to what the last frame used.
class HeptarOverlays : public HeptarRenderer {
protected:
    // The origin is the middle of the rectangle: 300 / 2 = 150 right of its left edge and 10 + 150
    // / 2 = 85 down. Views with different x can then be told apart by both rectangle and origin.
    RenderState::OverlayViewportState Viewport(uint32_t x) {
        RenderState::OverlayViewportState v;
        v.m_rect = math::Rect<uint32_t>(x, 10, 300, 150);
        v.m_origin = math::Vector2T<int>(int(x) + 150, 85);
        v.m_scale = 1.5f;
        return v;
    }
    // A frame of the scene, then the interface's views, then the render
    // side taking them.
    std::vector<RenderState::OverlayHeptar> Frame(int views) {
        // An empty scene comes before the views because its end is where the overlay records are
        // cut back to the number the previous frame used. Submitting the views first would change
        // the counts the record test relies on.
        m_renderer.OnBeginWorldRender(m_world);
        m_renderer.OnEndWorldRender();
        for (int i = 0; i < views; ++i) {
            RenderState::OverlayViewportState v = Viewport(uint32_t(i * 100));
            m_renderer.SubmitOverlayModel(*m_source.m_lit, 512, 200 + i, math::Vector3T<int>(7, 30, 900), v);
        }
        // Taking the list and emptying it is part of the contract: an overlay in the state that
        // the renderer has not stored for the current frame makes SubmitOverlayModel assert.
        std::vector<RenderState::OverlayHeptar> taken = m_state.m_overlaysHeptar;
        m_state.m_overlaysHeptar.clear();
        return taken;
    }
    test::HeptarSource m_source;
};

TEST_F(HeptarOverlays, EachViewSendsItsResolvedModelPitchedAndPlacedInItsViewport) {
    const std::vector<RenderState::OverlayHeptar> sent = Frame(2);
    ASSERT_EQ(sent.size(), 2u);
    // Overlays travel in m_overlaysHeptar, apart from the scene's list. Their key and type code
    // are therefore 0: a view is neither tracked from frame to frame nor found by picking.
    EXPECT_TRUE(Take().empty()) << "views are not scene submissions";
    for (size_t i = 0; i < 2; ++i) {
        const RenderState::ModelSubmissionHeptar& s = *sent[i].m_submission;
        EXPECT_NE(s.m_model.GetModel(), nullptr);
        EXPECT_EQ(s.m_yaw, 200 + int(i));
        EXPECT_EQ(s.m_drawLevel, 0);
        EXPECT_EQ(s.m_x, 7);
        EXPECT_EQ(s.m_y, -30) << "y is sent upward";
        EXPECT_EQ(s.m_z, 900);
        EXPECT_EQ(s.m_key, 0);
        EXPECT_EQ(s.m_typeCode, 0);
        // A quarter turn about x before the model's own (identity) transform.
        const math::Matrix44T<float>& t = s.m_model.GetLocalTransform();
        // A full turn is 2048, so pitch 512 is 90 degrees, with sine 1 and cosine 0. Row 1 becomes
        // (0, 0, 1) and row 2 becomes (0, -1, 0); the opposite signs would mean a turn the other
        // way.
        EXPECT_NEAR(t.m[1].y, 0.0f, 1e-5f);
        EXPECT_NEAR(t.m[1].z, 1.0f, 1e-5f);
        EXPECT_NEAR(t.m[2].y, -1.0f, 1e-5f);
        EXPECT_EQ(sent[i].m_viewport.m_rect.x, uint32_t(i * 100));
        EXPECT_EQ(sent[i].m_viewport.m_origin.x, int(i) * 100 + 150);
        EXPECT_EQ(sent[i].m_viewport.m_scale, 1.5f);
    }
    // Both views show the same model but differ in yaw and viewport, and both wait in the list at
    // once. Sharing one record would draw the first view with the second one's yaw.
    EXPECT_NE(sent[0].m_submission.get(), sent[1].m_submission.get());
}

TEST_F(HeptarOverlays, RecordsAreReusedAndCutBackToTheLastFramesViews) {
    // Held to the end of the test, so the first frame's records are still in use when the second
    // frame is sent. That is the situation in which the renderer must not write into them.
    const std::vector<RenderState::OverlayHeptar> first = Frame(3);
    EXPECT_EQ(m_renderer.GetOverlayRecordCount(), 3u);
    const std::vector<RenderState::OverlayHeptar> second = Frame(1);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_NE(second[0].m_submission.get(), first[0].m_submission.get()) << "a sent record is never edited";
    EXPECT_EQ(first[0].m_submission->m_yaw, 200);
    EXPECT_EQ(m_renderer.GetOverlayRecordCount(), 3u) << "cut only at the next scene's end";
    // The cut lags by one frame: this scene's end keeps the 1 record the frame before used and
    // this frame uses none, so the next scene's end cuts to 0. The earlier count of 3 came about
    // the same way.
    Frame(0);
    EXPECT_EQ(m_renderer.GetOverlayRecordCount(), 1u);
    Frame(0);
    EXPECT_EQ(m_renderer.GetOverlayRecordCount(), 0u);
}

TEST_F(HeptarOverlays, AClassicModelOrAnOverlayListOutOfStepIsAContractFailure) {
    test::InitTrig();
    shared_ptr<ModelLit> classic = test::Decode(test::Triangle(), cachegen::ModelLayout::OB2)->Light(64, 768, -50, -10, -50);
    ::tvk::test::AssertCapture asserts;
    RenderState::OverlayViewportState v = Viewport(0);
    m_renderer.SubmitOverlayModel(*classic, 0, 0, math::Vector3T<int>(0, 0, 500), v);
    ASSERT_EQ(asserts.Count(), 1u);
    EXPECT_EQ(asserts.LastMessage(), "Attempted to submit SD model to the MW7 renderer.");
    EXPECT_TRUE(m_state.m_overlaysHeptar.empty());

    // An entry put straight into the state makes the list one longer than what the renderer has
    // stored, since the refused classic model above was not stored either. The next submission
    // finds the mismatch and asserts.
    m_state.m_overlaysHeptar.push_back({});
    m_renderer.SubmitOverlayModel(*m_source.m_lit, 0, 0, math::Vector3T<int>(0, 0, 500), v);
    ASSERT_EQ(asserts.Count(), 2u);
    EXPECT_EQ(asserts.LastMessage(), "Overlays were sent to the render thread without being stored.");
}

}  // namespace
}  // namespace tvk::quellmark::dash3d

namespace tvk::quellmark::dash3d {
namespace {

using MPH = MousePickingHelper;
using test::BoxPart;
using test::ShapeSource;

// Static models merged per draw level and 8 x 8 tile zone, the highlighted
// copy drawn alone, picking against what is submitted, the sprites of the
// models' textures, the counters and dropping everything.
class HeptarStaticBatches : public HeptarRenderer {
protected:
    // The mouse is static state shared by the whole process. Moving it away before and after each
    // test keeps a picking test's pointer from making picks in the tests that follow.
    void SetUp() override { MPH::SetMouseCoords(-1, -1, false); }
    void TearDown() override { MPH::SetMouseCoords(-1, -1, false); }

    // Packs the tile, not the fine position: 512 >> 7 = 4 and 700 >> 7 = 5. Two models on one tile
    // therefore need different ids to have different codes.
    static long long Code(int x, int z, int id, bool inactive = false) {
        return MPH::GetPackedTypeCodeLoc(x >> 7, z >> 7, 0, inactive, id, 2);
    }
    // Uses the kind that Place submits with. With another kind the key of a plain source would
    // differ in its top bits and look up nothing.
    static int64_t KeyOf(ModelSource& s, long long code) {
        return HeptarModelLitRenderer::GetModelKey(s, code, Kind::LOCATION_OR_ENTITY);
    }
    void Place(ModelSource& s, int x, int z, long long code, const EntityHighlight& h = EntityHighlight(),
               int drawLevel = 0) {
        m_renderer.SubmitModel(s, drawLevel, 0, 0, x, 0, z, code, Kind::LOCATION_OR_ENTITY, h, 1);
    }
    // What the render side found after one frame, as (kind, key): 'M' a
    // model under its own key, 'B' a zone's combined model, 'R' a removal.
    std::vector<std::pair<char, int64_t>> Sent() {
        // Calls Take, so it empties the state; a test that also wants the records themselves must
        // copy the list beforehand. The missing model is tested first, which makes a zone's
        // removal an 'R' and not a 'B'.
        std::vector<std::pair<char, int64_t>> out;
        for (const auto& s : Take()) {
            const bool zone = (uint64_t(s->m_key) >> 60) == 0xC;
            out.emplace_back(!s->m_model.GetModel() ? 'R' : zone ? 'B' : 'M', s->m_key);
        }
        return out;
    }
    // The engine camera at (512, 50 up, 100) looking along z, the mouse at
    // the middle of the view: the mouse ray runs along z at x 512, 50 up.
    static void AimAlongZ() {
        // Viewport and matrix come first, because the mouse ray is worked out from them. (256,
        // 167) is the middle of 512 by 334, and the camera's y of -50 is 50 up, so the ray passes
        // halfway up a box 100 high.
        MPH::SetViewportDimensions(math::Rect<int>(0, 0, 512, 334), 512);
        MPH::SetViewProjectionMatrix(
            HeptarModelLitRenderer::CreateViewMatrix(math::Vector3T<int>(512, -50, 100), math::Vector2T<int>(0, 0)) *
            HeptarModelLitRenderer::CreateProjectionMatrix(512, 512, 334));
        MPH::SetMouseCoords(256, 167, true);
        math::Vector3T<int> start, end;
        MPH::CalculateMouseWorldVectorHeptar(math::Vector2T<int>(256, 167), start, end);
        MPH::SetMouseWorldVector(start, end);
    }
    static std::vector<long long> Picked() {
        std::vector<long long> out;
        for (int i = 0; i < MPH::GetPickedEntityCount(); ++i) out.push_back(MPH::GetPickedEntityTypecode(i));
        return out;
    }
    // The east side of a zone's combined model where the render side places it.
    float PlacedMaxX(int64_t zone) const {
        // Transforming the box makes the answer the same for both forms a zone can take: several
        // members have their places worked into the geometry, a lone one is placed by its
        // transform. -1 means that the zone has no model to draw.
        const ModelSubmission* s = m_renderer.GetStaticBatchSubmission(zone);
        if (s == nullptr || !s->m_model.GetModel()) return -1.0f;
        math::AABB box = s->m_model.GetModel()->GetAABB();
        box.Transform(s->m_model.GetLocalTransform());
        return box.GetMax().x;
    }
    // Adds up the vertices of the model's batches, so a combined model can be compared with a
    // multiple of one box however its geometry is divided among batches.
    static size_t VertexCount(const ResolvedModel& r) {
        size_t n = 0;
        for (const auto& instance : r.GetModel()->GetBatchList()) n += instance->GetBatch()->GetVertexCount();
        return n;
    }
};

TEST_F(HeptarStaticBatches, TheZoneKeyIsItsLevelAndItsEightTileColumnAndRow) {
    struct Case {
        int drawLevel, x, z;
        uint64_t key;
    };
    // A zone is 8 * 128 = 1024 fine units wide, so 1023 still belongs to zone 0. In the third case
    // x 3077 gives column 3 and z 8191 gives row 7; in the last, x 13184 gives column 12. The
    // level starts at bit 32, the row at bit 16.
    const Case cases[] = {
        {0, 0, 0, uint64_t(0xC) << 60},
        {0, 1023, 1023, uint64_t(0xC) << 60},
        {2, 3 * 1024 + 5, 7 * 1024 + 1023, uint64_t(0xC) << 60 | uint64_t(2) << 32 | 7 << 16 | 3},
        {3, 103 * 128, 1024, uint64_t(0xC) << 60 | uint64_t(3) << 32 | 1 << 16 | 12},
    };
    for (const Case& c : cases)
        EXPECT_EQ(uint64_t(HeptarModelLitRenderer::GetStaticBatchKey(c.drawLevel, c.x, c.z)), c.key)
            << c.drawLevel << " " << c.x << " " << c.z;
}

TEST_F(HeptarStaticBatches, AZonesStaticModelsAreSentAsOneCombinedModelOnlyInTheFirstFrame) {
    ShapeSource a({BoxPart(40, 100)}), b({BoxPart(40, 100)}), c({BoxPart(40, 100)}), far({BoxPart(40, 100)});
    ShapeSource upper({BoxPart(40, 100)});
    ASSERT_TRUE(a.m_lit && b.m_lit && c.m_lit);
    // The size of one box, measured and not written down, so that the combined model can be
    // checked for exactly three of them without depending on how a box is built.
    const size_t boxVertices =
        VertexCount(static_cast<ModelHeptarLit&>(*a.m_lit).GetCommon().GetOperationBuffer().Resolve(nullptr));
    ASSERT_GT(boxVertices, 0u);
    const int64_t zone = HeptarModelLitRenderer::GetStaticBatchKey(0, 200, 300);
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        // The counters are reset by the test so that each frame's values stand alone. The render
        // total counts the models submitted, 5 in both frames; the upload total counts models too,
        // 5 in the first frame although only three records are sent.
        ModelLitRenderer_lastModelLitWorldRenderTotal = 0;
        ModelLitRenderer_lastModelLitUploadTotal = 0;
        m_renderer.OnBeginWorldRender(m_world);
        Place(a, 200, 300, 1);
        Place(b, 600, 300, 2);
        Place(c, 1000, 1000, 3);
        Place(far, 1100, 300, 4);  // the next zone east
        Place(upper, 200, 300, 5, EntityHighlight(), 1);
        m_renderer.OnEndWorldRender();
        EXPECT_EQ(ModelLitRenderer_lastModelLitWorldRenderTotal, 5);
        const Submissions sent = Take();
        if (frame == 1) {
            EXPECT_TRUE(sent.empty()) << "an unchanged zone sends nothing";
            EXPECT_EQ(ModelLitRenderer_lastModelLitUploadTotal, 0);
            break;
        }
        EXPECT_EQ(ModelLitRenderer_lastModelLitUploadTotal, 5);
        ASSERT_EQ(sent.size(), 3u) << "three zones, no model of its own";
        EXPECT_EQ(m_renderer.GetStaticBatchCount(), 3u);
        EXPECT_EQ(m_renderer.GetStaticBatchId(KeyOf(b, 2)), zone);
        EXPECT_EQ(m_renderer.GetStaticBatchId(KeyOf(far, 4)), HeptarModelLitRenderer::GetStaticBatchKey(0, 1100, 300));
        EXPECT_EQ(m_renderer.GetStaticBatchId(KeyOf(upper, 5)), HeptarModelLitRenderer::GetStaticBatchKey(1, 200, 300));
        const ModelSubmission* combined = m_renderer.GetStaticBatchSubmission(zone);
        ASSERT_NE(combined, nullptr);
        ASSERT_NE(combined->m_model.GetModel(), nullptr);
        EXPECT_EQ(combined->m_key, zone);
        // The combined model stands for several entities, so it has no type code and no place or
        // turn of its own. An x of 200 here would move the members, whose places are already in
        // the geometry, a second time.
        EXPECT_EQ(combined->m_typeCode, 0);
        EXPECT_EQ(combined->m_x, 0);
        EXPECT_EQ(combined->m_yaw, 0);
        EXPECT_FALSE(combined->m_dynamic);
        EXPECT_EQ(VertexCount(combined->m_model), 3 * boxVertices);
        // The members are placed in the combined geometry: its box spans them.
        const math::AABB box = combined->m_model.GetModel()->GetAABB();
        // The boxes are 40 wide to each side of their models, so the three at x 200, 600 and 1000
        // span 200 - 40 = 160 to 1000 + 40 = 1040.
        EXPECT_NEAR(box.GetMin().x, 160, 1);
        EXPECT_NEAR(box.GetMax().x, 1040, 1);
        EXPECT_NEAR(box.GetMax().y, 100, 1) << "the boxes stand up from the ground";
        EXPECT_EQ(a.m_height, 100) << "the source learns the model's height";
        // A member's record is kept for the change tests and never sent.
        const ModelSubmission* record = m_renderer.GetLastSubmission(KeyOf(a, 1));
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->m_model.GetModel(), nullptr);
        EXPECT_EQ(record->m_x, 200);
    }
}

TEST_F(HeptarStaticBatches, AMoveRebuildsTheZoneAndAHighlightIsDrawnAloneWithoutARebuild) {
    struct Case {
        const char* name;
        int x;
        EntityHighlight highlight;
        std::vector<char> sent;
    };
    EntityHighlight outline;
    outline.m_flags = EntityHighlight::MODEL_OUTLINE;
    outline.m_outlineWidth = 2;
    outline.m_colour = 0x1234;
    EntityHighlight area;
    area.m_flags = EntityHighlight::TILE_FILL;  // no model highlight, and a tile area of its own
    area.m_tintAlpha = 40;
    // The order of the rows matters, since each starts from what the one before left. The zone
    // keeps the model while a highlighted copy is drawn on top, so turning the highlight on sends
    // only 'M' and turning it off only 'R'. A move while highlighted concerns both copies and
    // sends 'M' and then 'B'.
    const Case cases[] = {
        {"unchanged", 640, EntityHighlight(), {}},
        {"moved in its zone", 768, EntityHighlight(), {'B'}},
        {"highlighted", 768, outline, {'M'}},
        {"still highlighted", 768, outline, {}},
        {"moved while highlighted", 896, outline, {'M', 'B'}},
        {"the model highlight goes", 896, area, {'R'}},
        {"same again", 896, area, {}},
    };
    ShapeSource source({BoxPart(40, 100)});
    ShapeSource neighbour({BoxPart(40, 100)});
    const int64_t key = KeyOf(source, 1);
    const int64_t zone = HeptarModelLitRenderer::GetStaticBatchKey(0, 640, 640);
    for (int x = 0; x < 8; ++x) m_world.GetOrCreateSquare(0, x, 4);
    Frame([&] {
        Place(source, 640, 640, 1);
        Place(neighbour, 300, 640, 2);
    });
    Take();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frame([&] {
            Place(neighbour, 300, 640, 2);
            Place(source, c.x, 640, 1, c.highlight);
        });
        // Copied before Sent empties the state; the loop further down still needs the highlight,
        // position and dynamic flag of the records.
        const Submissions sent = m_state.m_modelSubmissionsHeptar;
        std::vector<char> kinds;
        for (const auto& [kind, k] : Sent()) {
            // The tile area under the model is a highlight model of its own.
            if ((uint64_t(k) >> 60) == 0xD) continue;
            kinds.push_back(kind);
            EXPECT_EQ(k, kind == 'B' ? zone : key);
        }
        EXPECT_EQ(kinds, c.sent);
        for (const auto& s : sent) {
            if (s->m_key != key || !s->m_model.GetModel()) continue;
            EXPECT_TRUE(s->m_highlight.HasModelOutline());
            EXPECT_NE(s->m_highlight.m_flags & EntityHighlight::DRAWN_ALONE, 0) << "drawn by itself";
            EXPECT_EQ(s->m_x, c.x);
            EXPECT_FALSE(s->m_dynamic);
        }
        // The zone draws the model where it is now.
        EXPECT_NEAR(PlacedMaxX(zone), c.x + 40, 1);
    }
}

TEST_F(HeptarStaticBatches, AZoneWhoseLastMemberGoesIsRemovedAtTheFramesEnd) {
    ShapeSource a({BoxPart(40, 100)}), b({BoxPart(40, 100)});
    const int64_t zone = HeptarModelLitRenderer::GetStaticBatchKey(0, 200, 200);
    Frame([&] {
        Place(a, 200, 200, 1);
        Place(b, 400, 200, 2);
    });
    Take();

    // One member goes: its key is removed and the zone rebuilt without it.
    Frame([&] { Place(a, 200, 200, 1); });
    std::vector<std::pair<char, int64_t>> sent = Sent();
    // The member's key is removed although its model was never sent under it, and the removal
    // comes before the rebuilt zone. The comparison is on the whole list, so a change in that
    // order fails here.
    const std::vector<std::pair<char, int64_t>> rebuilt = {{'R', KeyOf(b, 2)}, {'B', zone}};
    EXPECT_EQ(sent, rebuilt);
    EXPECT_EQ(m_renderer.GetStaticBatchMemberCount(zone), 1u);
    EXPECT_NEAR(PlacedMaxX(zone), 240, 1) << "a lone member is placed by its transform";

    // The last one goes: the zone goes with it.
    m_renderer.OnBeginWorldRender(m_world);
    m_renderer.OnEndWorldRender();
    sent = Sent();
    const std::vector<std::pair<char, int64_t>> removed = {{'R', KeyOf(a, 1)}, {'R', zone}};
    EXPECT_EQ(sent, removed);
    EXPECT_FALSE(m_renderer.IsStaticBatchActive(zone));
    EXPECT_EQ(m_renderer.GetStaticBatchCount(), 0u);
}

TEST_F(HeptarStaticBatches, AStaticModelThatChangesZoneLeavesTheOldOne) {
    ShapeSource a({BoxPart(40, 100)}), stays({BoxPart(40, 100)});
    // x 200 falls in column 200 >> 10 = 0 and x 1200 in column 1, so the move crosses a zone
    // border while the level and row stay the same.
    const int64_t west = HeptarModelLitRenderer::GetStaticBatchKey(0, 200, 200);
    const int64_t east = HeptarModelLitRenderer::GetStaticBatchKey(0, 1200, 200);
    Frame([&] {
        Place(a, 200, 200, 1);
        Place(stays, 400, 200, 2);
    });
    Take();
    ::tvk::test::AssertCapture asserts;
    Frame([&] {
        Place(a, 1200, 200, 1);
        Place(stays, 400, 200, 2);
    });
    // The assertion reports the move but does not stop it: the checks below show the model counted
    // in the new zone and gone from the old one, so it is not drawn in two places.
    ASSERT_EQ(asserts.Count(), 1u) << "static models are not expected to change zone";
    EXPECT_EQ(asserts.LastMessage(), "wasNew || active.m_staticBatchId == staticBatchID || active.m_staticBatchId == 0");
    EXPECT_EQ(m_renderer.GetStaticBatchId(KeyOf(a, 1)), east);
    EXPECT_EQ(m_renderer.GetStaticBatchMemberCount(west), 1u) << "the old zone no longer draws it";
    EXPECT_EQ(m_renderer.GetStaticBatchMemberCount(east), 1u);
    std::vector<int64_t> zones;
    for (const auto& [kind, key] : Sent())
        if (kind == 'B') zones.push_back(key);
    // Both zones must be rebuilt, but which of them is sent first is not part of what is tested,
    // so the keys are sorted before they are compared.
    std::sort(zones.begin(), zones.end());
    EXPECT_EQ(zones, (std::vector<int64_t>{west, east}));
}

TEST_F(HeptarStaticBatches, AModelSentAloneThatBecomesStaticIsRemovedUnderItsKey) {
    // The fixed key 42 keeps this the same model for the renderer in both frames, although its lit
    // model is replaced in between.
    ShapeSource moving({BoxPart(40, 100)}, true, false, 42);
    Frame([&] { Place(moving, 200, 200, 1); });
    Take();
    moving.m_lit = ShapeSource({BoxPart(40, 100)}).m_lit;  // the entity now stands still
    Frame([&] { Place(moving, 200, 200, 1); });
    const std::vector<std::pair<char, int64_t>> sent = Sent();
    // The copy sent alone must be removed, or the render side would draw the model twice, once
    // under 42 and once within the zone.
    const std::vector<std::pair<char, int64_t>> expected = {
        {'R', 42}, {'B', HeptarModelLitRenderer::GetStaticBatchKey(0, 200, 200)}};
    EXPECT_EQ(sent, expected);
}

// The mouse ray along z at x 512 against a thin post (4 half wide) standing
// `offset` to the east of it, static in a zone or sent by itself.
TEST_F(HeptarStaticBatches, APostIsPickedByItsFacesOrByItsWidenedBoxOnlyWithThePickByBoxFlag) {
    struct Case {
        const char* name;
        int offset;
        bool pickByBox;
        bool inactive;
        bool picked;
    };
    // The ray runs at x 512. At offset 20 the post spans 528 to 536, so its faces miss the ray by
    // 16 and only the widened box reaches it. At offset 45 the gap is 41, beyond the widening too.
    // The last case has the ray on the faces, so only the inactive code can prevent the pick.
    const Case cases[] = {
        {"its faces under the mouse", 0, false, false, true},
        {"beside its faces, inside its widened box", 20, false, false, false},
        {"the same, picked by its box", 20, true, false, true},
        {"outside even the widened box", 45, true, false, false},
        {"an inactive type code", 0, false, true, false},
    };
    for (const bool dynamic : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (dynamic ? ", sent alone" : ", in a zone"));
            // A second model in the zone, west of the ray, makes it a real
            // combination whose box the ray crosses.
            ShapeSource post({BoxPart(4, 100)}, dynamic, c.pickByBox), other({BoxPart(20, 100)}, dynamic);
            const long long code = Code(512 + c.offset, 700, 9, c.inactive), otherCode = Code(100, 700, 10);
            // Aimed before the frame begins, because OnBeginWorldRender takes the mouse position
            // for its point test from the helper.
            AimAlongZ();
            Frame([&] {
                Place(other, 100, 700, otherCode);
                Place(post, 512 + c.offset, 700, code);
            });
            EXPECT_EQ(Picked(), c.picked ? std::vector<long long>{code} : std::vector<long long>{});
            // The next case submits new sources under codes that may be the same, so the old
            // records must not be there to compare with. The Take after it clears away the reset's
            // own record.
            m_renderer.ResetMap();
            Take();
        }
    }
}

// A post seen off the middle of a 765 x 503 view from a pitched and turned
// camera, the mouse where the post's middle is drawn: the mouse ray and the
// engine's point test agree with the picture, alone or in a zone.
TEST_F(HeptarStaticBatches, APostOffTheMiddleOfAPitchedAndTurnedViewIsPickedWhereItIsDrawn) {
    struct Case {
        int pitch, yaw, postX, postZ;
    };
    const Case cases[] = {{256, 300, 6100, 7400}, {128, 0, 6700, 9400}, {383, 1400, 6000, 5600}};
    for (const bool dynamic : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.pitch) + ", " + std::to_string(c.yaw) + (dynamic ? ", alone" : ", zone"));
            // 1700 back from (6400, 6400) along the view, 1300 up.
            const double yaw = c.yaw * 0.0030679615;
            const math::Vector3T<int> eye(6400 + int(1700 * std::sin(yaw)), -1300, 6400 - int(1700 * std::cos(yaw)));
            const math::Matrix44T<float> vp =
                HeptarModelLitRenderer::CreateViewMatrix(eye, math::Vector2T<int>(c.pitch, c.yaw)) *
                HeptarModelLitRenderer::CreateProjectionMatrix(308, 765, 503);
            // The post's middle, 100 up, on screen (y down from the top).
            const math::Vector4T<float> clip = math::Vector4T<float>(float(c.postX), 100.0f, float(c.postZ), 1) * vp;
            const int mx = int((clip.x / clip.w + 1) * 0.5f * 765), my = int((1 - clip.y / clip.w) * 0.5f * 503);
            // A point behind the camera has a negative w, and the division would still give a
            // believable pixel, mirrored through the middle. Only a positive w makes mx and my the
            // place where the post is seen.
            ASSERT_GT(clip.w, 0);
            ASSERT_TRUE(mx > 0 && mx < 765 && my > 0 && my < 503) << mx << ", " << my;
            // On the middle row a picking ray with its y upside down would hit the same pixel.
            // Keeping more than 20 pixels away from row 251 lets such a mistake show.
            EXPECT_GT(std::abs(my - 251), 20) << "off the middle row";
            MPH::SetViewportDimensions(math::Rect<int>(0, 0, 765, 503), 308);
            MPH::SetViewProjectionMatrix(vp);
            MPH::SetMouseCoords(mx, my, true);
            math::Vector3T<int> start, end;
            MPH::CalculateMouseWorldVectorHeptar(math::Vector2T<int>(mx, my), start, end);
            MPH::SetMouseWorldVector(start, end);
            ShapeSource post({BoxPart(16, 200)}, dynamic);
            const long long code = Code(c.postX, c.postZ, 9);
            Frame([&] { Place(post, c.postX, c.postZ, code); });
            EXPECT_EQ(Picked(), std::vector<long long>{code}) << "mouse " << mx << ", " << my;
            m_renderer.ResetMap();
            Take();
        }
    }
}

TEST_F(HeptarStaticBatches, APickedZoneMemberIsFoundAgainInLaterFramesWithoutARebuild) {
    ShapeSource first({BoxPart(20, 100)}), post({BoxPart(4, 100)});
    const long long code = Code(512, 700, 9);
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        AimAlongZ();
        Frame([&] {
            Place(first, 200, 700, Code(200, 700, 8));
            Place(post, 512, 700, code);
        });
        EXPECT_EQ(Picked(), std::vector<long long>{code});
        // The second frame sends no record, so the zone's model is the one built in the first. The
        // post must still be told apart from the other member in it, and its code found, from what
        // was kept.
        EXPECT_EQ(Take().size(), frame == 0 ? 1u : 0u);
    }
}

TEST_F(HeptarStaticBatches, PickingIsOffWithoutTheMouse) {
    ShapeSource post({BoxPart(4, 100)}, true);
    AimAlongZ();
    // Only the flag changes; position, ray and post are still those that give a pick. An empty
    // list is therefore due to the flag and not to a miss.
    MPH::SetMouseCoords(256, 167, false);
    Frame([&] { Place(post, 512, 700, Code(512, 700, 9)); });
    EXPECT_TRUE(Picked().empty());
}

TEST_F(HeptarStaticBatches, TheSpritesOfAModelsTexturesGoToTheRenderStateOnce) {
    test::InitTrig();
    // The texture provider is static and shared with other tests, so it is kept here and put back
    // at the end.
    const shared_ptr<TextureProvider> saved = Pix3D::GetTextures();
    test::SpriteArchive sprites = test::MakeSpriteArchive(
        {test::SquareSprite(128, test::RampPalette(), [](int x, int) { return 1 + x % 128; }),
         test::SquareSprite(128, test::RampPalette(), [](int, int y) { return 1 + y % 128; })});
    // Texture 1 is made of sprite 1, texture 2 of a sprite that is not there.
    test::SpriteArchive textures = test::MakeTextureArchive({test::OneLayer(0), test::OneLayer(1), test::OneLayer(40)});
    Pix3D::SetTextures(make_shared<TextureCache>(*textures.archive, *sprites.archive, 64, 1.0, 128));
    m_renderer.SetSpritesCask(sprites.archive);

    ShapeSource textured({BoxPart(40, 100, 0x8060A0, 1)}, true), again({BoxPart(30, 50, 0x8060A0, 1)}, true);
    ShapeSource plain({BoxPart(40, 100)}, true);
    m_renderer.OnBeginWorldRender(m_world);
    Place(plain, 100, 100, 1);
    EXPECT_TRUE(m_state.m_textureDataHeptar.empty()) << "an untextured model needs no sprite";
    // Checked inside the frame, before it ends: a sprite is put into the state when the model that
    // needs it is submitted. The map is keyed by sprite, so the 1 found there is sprite 1, which
    // texture 1 is made of.
    Place(textured, 200, 100, 2);
    ASSERT_EQ(m_state.m_textureDataHeptar.size(), 1u);
    ASSERT_EQ(m_state.m_textureDataHeptar.count(1), 1u);
    const torvik3::CaskPacketPtr file = m_state.m_textureDataHeptar.at(1);
    Place(again, 300, 100, 3);
    EXPECT_EQ(m_state.m_textureDataHeptar.size(), 1u);
    EXPECT_EQ(m_state.m_textureDataHeptar.at(1), file) << "a sprite the state holds is not read again";
    m_renderer.OnEndWorldRender();

    ::tvk::test::AssertCapture asserts;
    ShapeSource missing({BoxPart(40, 100, 0x8060A0, 2)}, true);
    Frame([&] { Place(missing, 400, 100, 4); });
    // A sprite that cannot be had fails the contract once and leaves no entry, so the render side
    // finds sprite 40 absent and not present but empty.
    ASSERT_EQ(asserts.Count(), 1u);
    EXPECT_EQ(asserts.LastMessage(), "e == DataStatus::READY");
    EXPECT_EQ(m_state.m_textureDataHeptar.count(40), 0u);
    Pix3D::SetTextures(saved);
}

TEST_F(HeptarStaticBatches, DestroyResourcesDropsEveryRecordAndItsResolution) {
    ShapeSource still({BoxPart(40, 100)}), moving({BoxPart(40, 100)}, true);
    Frame([&] {
        Place(still, 200, 200, 1);
        Place(moving, 400, 200, 2);
    });
    // The copies keep both records, the zone's and the dynamic model's, alive past
    // DestroyResources. That allows the check that their resolved operations were let go too, and
    // not merely that the lists were emptied.
    const Submissions sent = m_state.m_modelSubmissionsHeptar;
    ASSERT_EQ(sent.size(), 2u);
    m_renderer.DestroyResources();
    EXPECT_TRUE(m_state.m_modelSubmissionsHeptar.empty());
    EXPECT_EQ(m_renderer.GetActiveModelCount(), 0u);
    EXPECT_EQ(m_renderer.GetStaticBatchCount(), 0u);
    for (const auto& s : sent) EXPECT_FALSE(s->m_operations.IsResolved()) << s->m_key;
    // The next frame starts afresh.
    Frame([&] {
        Place(still, 200, 200, 1);
        Place(moving, 400, 200, 2);
    });
    EXPECT_EQ(Take().size(), 2u);
}

TEST_F(HeptarStaticBatches, TheFrameCountsItsTimeAndTheLiveEngineModels) {
    // Preset to -1 so that a frame too short for the clock, counted as 0, still shows that the
    // counter was written.
    ModelLitRenderer_lastModelLitWorldRenderTotalNanos = -1;
    m_renderer.OnBeginWorldRender(m_world);
    ShapeSource a({BoxPart(40, 100)});
    Place(a, 200, 200, 1);
    m_renderer.OnEndWorldRender();
    EXPECT_GE(ModelLitRenderer_lastModelLitWorldRenderTotalNanos, 0);
    // Compared right after the frame's end, with no engine model made or freed in between; the
    // count covers the whole process, not just this renderer's models.
    EXPECT_EQ(ModelLitRenderer_lastCachedModelsTotal, ::tvk::graphics::Model::GetNumExtant());
    EXPECT_GT(ModelLitRenderer_lastCachedModelsTotal, 0);
}

}  // namespace
}  // namespace tvk::quellmark::dash3d

namespace tvk::quellmark::dash3d {
namespace {

// The render core's shut-down drops the records the installed renderer made
// for the render side.
class HeptarRendererOnTheCore : public test::VYRCoreFixture {};

TEST_F(HeptarRendererOnTheCore, TheCoresDestroyResourcesDropsTheRenderersRecords) {
    if (IsSkipped()) return;
    Array<int32_t> heights(uint64_t(4 * 105 * 105));
    world scene(4, 104, 104, 25, heights, nullptr);
    // This renderer writes into the core's own logic state instead of a fixture's, so the core and
    // the renderer act on the same list of records.
    HeptarModelLitRenderer renderer([this]() -> RenderState& { return m_core->GetLogicRenderState(); });
    m_core->SetModelRendererResources(&renderer);
    test::ShapeSource moving({test::BoxPart(40, 100)}, true), still({test::BoxPart(40, 100)});
    renderer.OnBeginWorldRender(scene);
    renderer.SubmitModel(moving, 0, 0, 0, 200, 0, 200, 1, Kind::LOCATION_OR_ENTITY, EntityHighlight(), 1);
    renderer.SubmitModel(still, 0, 0, 0, 400, 0, 200, 2, Kind::LOCATION_OR_ENTITY, EntityHighlight(), 1);
    renderer.OnEndWorldRender();
    // One record for the dynamic model and one for the zone that holds the static one.
    ASSERT_EQ(m_core->GetLogicRenderState().m_modelSubmissionsHeptar.size(), 2u);
    m_core->DestroyResources();
    EXPECT_TRUE(m_core->GetLogicRenderState().m_modelSubmissionsHeptar.empty());
    EXPECT_EQ(renderer.GetActiveModelCount(), 0u);
    EXPECT_EQ(renderer.GetStaticBatchCount(), 0u);
    // The core was given the address of a local. It has to let go of it here, before the renderer
    // is destroyed at the end of the test and the fixture shuts the core down.
    m_core->SetModelRendererResources(nullptr);
}

}  // namespace
}  // namespace tvk::quellmark::dash3d
