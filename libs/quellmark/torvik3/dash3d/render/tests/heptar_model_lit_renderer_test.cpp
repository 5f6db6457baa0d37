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
#include "quellmark/torvik3/dash3d/world/world.h"

namespace tvk::quellmark::dash3d {
namespace {

using Kind = ModelTypecodeType;
using test::HeptarSource;
using Submissions = std::vector<shared_ptr<RenderState::ModelSubmissionHeptar>>;

constexpr long long kCode = 0x123456;

class FixedLight : public PointLightSource {
public:
    shared_ptr<::tvk::graphics::PointLight> GetLight(int) override {
        if (!m_on) return {};
        return tvk::make_shared<::tvk::graphics::PointLight>(math::Vector3T<float>(1, 2, 3), 640.0f,
                                                             math::Vector4T<float>(1, 0, 0, 1), 2.0f, 0.15f, true);
    }
    bool m_on = true;
};

EntityHighlight TileFill(uint8_t width, uint8_t length) {
    EntityHighlight h;
    h.m_flags = EntityHighlight::TILE_FILL;
    h.m_tintAlpha = 80;
    h.m_colour = 0x1234;
    h.m_tileWidth = width;
    h.m_tileLength = length;
    return h;
}

class HeptarRenderer : public ::testing::Test {
protected:
    // The render state as the render side would find it, then emptied as
    // the render side empties it.
    Submissions Take() {
        Submissions taken = m_state.m_modelSubmissionsHeptar;
        m_state.m_modelSubmissionsHeptar.clear();
        return taken;
    }
    void Submit(HeptarSource& s, int x, long long code = kCode, const EntityHighlight& h = EntityHighlight(),
                Kind kind = Kind::LOCATION_OR_ENTITY) {
        m_renderer.SubmitModel(s, 0, 0, 0, x, 100, 640, code, kind, h, 1);
    }

    Array<int32_t> m_heights = Array<int32_t>(uint64_t(4 * 105 * 105));
    world m_world{4, 104, 104, 25, m_heights, nullptr};
    RenderState m_state;
    HeptarModelLitRenderer m_renderer{[this]() -> RenderState& { return m_state; }};
};

TEST_F(HeptarRenderer, TheSameKeyTwiceInOneFrameIsAContractFailure) {
    HeptarSource source;
    ::tvk::test::AssertCapture asserts;
    m_renderer.OnBeginWorldRender(m_world);
    Submit(source, 640);
    EXPECT_EQ(asserts.Count(), 0u);
    Submit(source, 640);
    ASSERT_EQ(asserts.Count(), 1u);
    EXPECT_EQ(asserts.LastMessage(), "The same modelsource (or typecode) was submitted multiple times in the same frame.");
    m_renderer.OnEndWorldRender();
}

TEST_F(HeptarRenderer, WhatAFrameDoesNotSubmitIsRemovedAtItsEnd) {
    HeptarSource kept, dropped;
    m_renderer.OnBeginWorldRender(m_world);
    Submit(kept, 640, 1);
    Submit(dropped, 640, 2);
    m_renderer.OnEndWorldRender();
    EXPECT_EQ(Take().size(), 2u);
    const int64_t droppedKey = HeptarModelLitRenderer::GetModelKey(dropped, 2, Kind::LOCATION_OR_ENTITY);
    ASSERT_TRUE(m_renderer.IsActive(droppedKey));

    m_renderer.OnBeginWorldRender(m_world);
    Submit(kept, 640, 1);
    m_renderer.OnEndWorldRender();
    const Submissions sent = Take();
    ASSERT_EQ(sent.size(), 1u) << "the unchanged model sends nothing; the dropped one a removal";
    EXPECT_EQ(sent[0]->m_key, droppedKey);
    EXPECT_EQ(sent[0]->m_model.GetModel(), nullptr);
    EXPECT_FALSE(m_renderer.IsActive(droppedKey));
    EXPECT_EQ(m_renderer.GetActiveModelCount(), 1u);
}

TEST_F(HeptarRenderer, AModelIsSentAgainOnlyWhenItMovesOrItsHighlightChanges) {
    struct Case {
        const char* name;
        int x;
        EntityHighlight highlight;
        bool sent;
    };
    EntityHighlight outline;
    outline.m_flags = EntityHighlight::MODEL_OUTLINE;
    outline.m_outlineWidth = 2;
    EntityHighlight otherArea;
    otherArea.m_tileWidth = 3;  // the area is not part of the look
    const Case cases[] = {
        {"unchanged", 640, EntityHighlight(), false},
        {"moved", 768, EntityHighlight(), true},
        {"highlighted", 768, outline, true},
        {"another tile area only", 768, otherArea, true},
        {"same again", 768, otherArea, false},
    };
    HeptarSource source;
    m_renderer.OnBeginWorldRender(m_world);
    Submit(source, 640);
    m_renderer.OnEndWorldRender();
    Take();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_renderer.OnBeginWorldRender(m_world);
        Submit(source, c.x, kCode, c.highlight);
        m_renderer.OnEndWorldRender();
        const Submissions sent = Take();
        EXPECT_EQ(sent.size(), c.sent ? 1u : 0u);
    }
}

TEST_F(HeptarRenderer, ASubmissionRecordsTheModelWhereTheSceneHasItWithYNegated) {
    HeptarSource source(true);
    m_renderer.OnBeginWorldRender(m_world);
    m_renderer.SubmitModel(source, 2, 1, 512, 640, 100, 768, kCode, Kind::WALL_2, EntityHighlight(), 7);
    m_renderer.OnEndWorldRender();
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
    EXPECT_EQ(source.m_requests, 1);
}

TEST_F(HeptarRenderer, KeysNameTheSourceOrItsSlotAndTypeCode) {
    HeptarSource plain, entity(false, 77);
    EXPECT_EQ(HeptarModelLitRenderer::GetModelKey(plain, kCode, Kind::OBJ_STACK_2),
              int64_t(uint64_t(8) << 60 | uint64_t(kCode)));
    EXPECT_EQ(HeptarModelLitRenderer::GetModelKey(entity, kCode, Kind::LOCATION_OR_ENTITY), 77);
    EXPECT_EQ(HeptarModelLitRenderer::GetTileHighlightKey(1, 2, 3, 256, 384),
              int64_t(uint64_t(0xD) << 60 | uint64_t(1) << 48 | uint64_t(2) << 40 | uint64_t(3) << 32 |
                      uint64_t(256) << 16 | 384));

    // An entity keeps its key when its picking type code changes.
    for (long long code : {1LL, 2LL}) {
        m_renderer.OnBeginWorldRender(m_world);
        Submit(entity, 640, code);
        m_renderer.OnEndWorldRender();
    }
    EXPECT_EQ(m_renderer.GetActiveModelCount(), 1u);
    EXPECT_TRUE(m_renderer.IsActive(77));
}

TEST_F(HeptarRenderer, AnUnchangedTileHighlightSendsNothingTheNextFrame) {
    m_world.GetOrCreateSquare(0, 5, 5);
    const EntityHighlight h = TileFill(1, 1);
    const int64_t key = HeptarModelLitRenderer::GetTileHighlightKey(0, 1, 1, 640, 640);
    m_renderer.OnBeginWorldRender(m_world);
    m_renderer.SubmitTileHighlight(640, 640, 0, h);
    m_renderer.OnEndWorldRender();
    const Submissions first = Take();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0]->m_key, key);
    EXPECT_NE(first[0]->m_model.GetModel(), nullptr);
    const EntityHighlight& drawn = first[0]->m_highlight;
    EXPECT_TRUE(drawn.HasModelFill()) << "the tile fill becomes the model's";
    EXPECT_NE(drawn.m_flags & EntityHighlight::DRAWN_ALONE, 0);

    m_renderer.OnBeginWorldRender(m_world);
    m_renderer.SubmitTileHighlight(640, 640, 0, h);
    m_renderer.OnEndWorldRender();
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(m_renderer.IsActive(key));

    // Another colour is another model under the same key.
    EntityHighlight recoloured = h;
    recoloured.m_colour = 0x4321;
    m_renderer.OnBeginWorldRender(m_world);
    m_renderer.SubmitTileHighlight(640, 640, 0, recoloured);
    m_renderer.OnEndWorldRender();
    const Submissions again = Take();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0]->m_key, key);
}

TEST_F(HeptarRenderer, ATileHighlightOutsideAWorldRenderIsAContractFailure) {
    ::tvk::test::AssertCapture asserts;
    m_renderer.SubmitTileHighlight(640, 640, 0, TileFill(1, 1));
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
    const Case cases[] = {
        {"centred", false, 700, 830, 700 - 128, 830 - 64},
        {"snapped", true, 700, 830, 512, 768},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EntityHighlight h = TileFill(2, 1);
        if (c.snap) h.m_flags |= EntityHighlight::SNAP_TO_GRID;
        HeptarSource source;
        m_renderer.OnBeginWorldRender(m_world);
        m_renderer.SubmitModel(source, 0, 0, 0, c.x, 0, c.z, kCode, Kind::LOCATION_OR_ENTITY, h, 1);
        m_renderer.OnEndWorldRender();
        EXPECT_TRUE(m_renderer.IsActive(HeptarModelLitRenderer::GetTileHighlightKey(0, 2, 1, c.tileX, c.tileZ)));
        m_renderer.ResetMap();
    }
}

TEST_F(HeptarRenderer, LightsArePlacedByTheEntityWithYTurnedUp) {
    FixedLight light;
    m_renderer.OnBeginWorldRender(m_world);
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
    m_renderer.OnBeginWorldRender(m_world);
    Submit(source, 640);
    m_renderer.OnEndWorldRender();
    Take();
    m_renderer.ResetMap();
    const Submissions sent = Take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->m_key, HeptarModelLitRenderer::MAP_RESET_KEY);
    EXPECT_EQ(sent[0]->m_yaw, 1);
    EXPECT_EQ(m_renderer.GetActiveModelCount(), 0u);
    // The next frame sends the model afresh.
    m_renderer.OnBeginWorldRender(m_world);
    Submit(source, 640);
    m_renderer.OnEndWorldRender();
    EXPECT_EQ(Take().size(), 1u);
}

TEST_F(HeptarRenderer, AFullRenderStateDropsLaterSubmissionsLoggedOnce) {
    m_state.m_modelSubmissionsHeptar.resize(RenderState::MAX_MODEL_SUBMISSIONS_HEPTAR);
    HeptarSource a, b;
    ::tvk::test::LogCapture log;
    m_renderer.OnBeginWorldRender(m_world);
    Submit(a, 640, 1);
    Submit(b, 640, 2);
    m_renderer.OnEndWorldRender();
    EXPECT_EQ(m_state.m_modelSubmissionsHeptar.size(), RenderState::MAX_MODEL_SUBMISSIONS_HEPTAR);
    EXPECT_EQ(log.Count("later ones are dropped"), 1u);
    m_state.m_modelSubmissionsHeptar.clear();
    m_renderer.ResetMap();
    EXPECT_EQ(m_state.m_modelSubmissionsHeptar.size(), 1u) << "room again";
}

TEST_F(HeptarRenderer, FrameStampsAdvanceAtEachEnd) {
    const int32_t start = m_renderer.GetCurrentFrameStamp();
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
    EXPECT_EQ(picking.GetTestPoint(), math::Vector2T<float>(300, 500));
    EXPECT_EQ(picking.GetPointTolerance(), 5.0f);
    EXPECT_EQ(picking.GetViewport().width, 800.0f);
    EXPECT_FALSE(picking.IsDebugDrawing());
    m_renderer.OnEndWorldRender();
}

TEST(HeptarCamera, TheClassicZoomGivesTheFieldOfView) {
    EXPECT_DOUBLE_EQ(HeptarModelLitRenderer::FieldOfViewForZoom(181), std::numbers::pi / 2.111);
    const math::Matrix44T<float> p = HeptarModelLitRenderer::CreateProjectionMatrix(181, 1.0);
    EXPECT_NEAR(p[1][1], 1.0 / std::tan(std::numbers::pi / 2.111 / 2), 1e-4);
    EXPECT_GT(HeptarModelLitRenderer::FieldOfViewForZoom(100), HeptarModelLitRenderer::FieldOfViewForZoom(400))
        << "a larger zoom narrows the view";
}

TEST(HeptarCamera, TheViewMatrixPutsTheCameraAtTheOriginLookingAlongZ) {
    const math::Matrix44T<float> v =
        HeptarModelLitRenderer::CreateViewMatrix(math::Vector3T<int>(1000, 200, 3000), math::Vector2T<int>(0, 0));
    const math::Vector4T<float> eye = math::Vector4T<float>(1000, -200, 3000, 1) * v;
    EXPECT_NEAR(eye.x, 0, 1e-3);
    EXPECT_NEAR(eye.y, 0, 1e-3);
    EXPECT_NEAR(eye.z, 0, 1e-3);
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
        m_renderer.OnBeginWorldRender(m_world);
        m_renderer.OnEndWorldRender();
        for (int i = 0; i < views; ++i) {
            RenderState::OverlayViewportState v = Viewport(uint32_t(i * 100));
            m_renderer.SubmitOverlayModel(*m_source.m_lit, 512, 200 + i, math::Vector3T<int>(7, 30, 900), v);
        }
        std::vector<RenderState::OverlayHeptar> taken = m_state.m_overlaysHeptar;
        m_state.m_overlaysHeptar.clear();
        return taken;
    }
    test::HeptarSource m_source;
};

TEST_F(HeptarOverlays, EachViewSendsItsResolvedModelPitchedAndPlacedInItsViewport) {
    const std::vector<RenderState::OverlayHeptar> sent = Frame(2);
    ASSERT_EQ(sent.size(), 2u);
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
        EXPECT_NEAR(t.m[1].y, 0.0f, 1e-5f);
        EXPECT_NEAR(t.m[1].z, 1.0f, 1e-5f);
        EXPECT_NEAR(t.m[2].y, -1.0f, 1e-5f);
        EXPECT_EQ(sent[i].m_viewport.m_rect.x, uint32_t(i * 100));
        EXPECT_EQ(sent[i].m_viewport.m_origin.x, int(i) * 100 + 150);
        EXPECT_EQ(sent[i].m_viewport.m_scale, 1.5f);
    }
    EXPECT_NE(sent[0].m_submission.get(), sent[1].m_submission.get());
}

TEST_F(HeptarOverlays, RecordsAreReusedAndCutBackToTheLastFramesViews) {
    const std::vector<RenderState::OverlayHeptar> first = Frame(3);
    EXPECT_EQ(m_renderer.GetOverlayRecordCount(), 3u);
    const std::vector<RenderState::OverlayHeptar> second = Frame(1);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_NE(second[0].m_submission.get(), first[0].m_submission.get()) << "a sent record is never edited";
    EXPECT_EQ(first[0].m_submission->m_yaw, 200);
    EXPECT_EQ(m_renderer.GetOverlayRecordCount(), 3u) << "cut only at the next scene's end";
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

    m_state.m_overlaysHeptar.push_back({});
    m_renderer.SubmitOverlayModel(*m_source.m_lit, 0, 0, math::Vector3T<int>(0, 0, 500), v);
    ASSERT_EQ(asserts.Count(), 2u);
    EXPECT_EQ(asserts.LastMessage(), "Overlays were sent to the render thread without being stored.");
}

}  // namespace
}  // namespace tvk::quellmark::dash3d
