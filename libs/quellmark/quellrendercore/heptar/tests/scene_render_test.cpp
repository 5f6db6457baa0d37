// One view of the version-7 scene drawn by the real engine on Mesa: the
// test world's village, built by the client's map builder and rebuilt into
// terrain patches, seen through RenderView into the core's forward target;
// the marks a profiler sees; when the cascaded shadows may stay as they are; the
// cascade split steps; ambient occlusion skipped without a capable effect
// while its G-buffer is still let go.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "golden_image.h"
#include "graphics/marrow7/effects/shadows/sunlight_shadows.h"
#include "graphics/marrow7/renderer/renderpasses/scene_passes.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/targets/render_targets.h"
#include "math/matrix/projection.h"
#include "quellmark/quellrendercore/frame_probe.h"
#include "quellmark/quellrendercore/heptar/scene_render_manager.h"
#include "quellmark/quellrendercore/heptar/terrain.h"
#include "quellmark/torvik3/dash3d/terrain/map_rebuild_handler.h"
#include "quellmark/torvik3/dash3d/terrain/tests/village_scene.h"
#include "quellmark/torvik3/dash3d/texture/texture_cache.h"
#include "scene_fixture.h"

namespace tvk::quellmark::heptar {
namespace {

namespace gfx = ::tvk::graphics;
using V3 = math::Vector3T<float>;

gfx::ViewTransforms Looking(const V3& eye, const V3& at) {
    math::Matrix44T<float> view, projection;
    math::Matrix44LookAtLH(view, eye, at, V3(0, 1, 0), 10.0f);
    math::Matrix44PerspectiveFovLH(projection, 1.0f, 1.5f, 50.0f, 20000.0f, math::MATRIX_PROJECTION_RANGE_ZERO_TO_ONE);
    return gfx::ViewTransforms(view, projection);
}

TEST(SceneRenderManagerRules, TheSplitFactorGoesInStepsOfAFifth) {
    const std::pair<float, float> cases[] = {{0.93f, 1.0f}, {0.89f, 0.8f}, {1.0f, 1.0f}, {0.5f, 0.6f}, {0.0f, 0.0f}};
    for (const auto& [factor, rounded] : cases) {
        EXPECT_NEAR(SceneRenderManager::RoundSplitFactor(factor), rounded, 1e-6f) << factor;
    }
}

TEST(SceneRenderManagerRules, CascadedShadowsStayWhileTheCameraBarelyMovesOrTurnsAndTheSunStands) {
    const gfx::ViewTransforms last = Looking(V3(100, 200, 300), V3(100, 0, 1300));
    struct Case {
        const char* what;
        gfx::ViewTransforms current;
        bool sunMoving;
        bool changed;
    };
    const Case cases[] = {
        {"still", last, false, false},
        {"12.4 along x", Looking(V3(112.4f, 200, 300), V3(112.4f, 0, 1300)), false, false},
        {"12.5 along x", Looking(V3(112.5f, 200, 300), V3(112.5f, 0, 1300)), false, true},
        {"12.5 diagonally", Looking(V3(108.84f, 208.84f, 300), V3(108.84f, 8.84f, 1300)), false, true},
        {"turned", Looking(V3(100, 200, 300), V3(160, 0, 1300)), false, true},
        {"the sun moving", last, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SceneRenderManager::ShadowsChanged(last, c.current, c.sunMoving), c.changed) << c.what;
    }
}

class SceneRenderTest : public test::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        m_previousTextures = dash3d::Pix3D::GetTextures();
        dash3d::Pix3D::SetTextures(
            tvk::make_shared<dash3d::TextureCache>(*m_textureArchive.archive, *m_spriteArchive.archive, 20, 1.0, 128));
    }
    void TearDown() override {
        if (!IsSkipped()) {
            m_scene.reset();
            m_results.reset();
            dash3d::Pix3D::SetTextures(m_previousTextures);
        }
        SceneFixture::TearDown();
    }
    // Both halves of the village's rebuild, then the scene's.
    void BuildVillage() {
        dash3d::test::VillageScene village;
        ASSERT_NO_FATAL_FAILURE(village.Load(TVK_RUN_FIXTURE_DESCRIPTION));
        RenderState state;
        MapRebuildHandler_LogicThread::HandleRebuild(
            village.Scene(),
            vd2lib::CoordGrid(0, dash3d::test::VillageScene::kOrigin, dash3d::test::VillageScene::kOrigin),
            *m_spriteArchive.archive, state);
        m_results = std::move(state.m_mapRebuildResults);
        ASSERT_NE(m_results, nullptr);
        m_images.HandleRebuild(*m_results);
        MapRebuildHandler_RenderThread::HandleRebuild(*m_results, *m_core);
        m_scene->HandleRebuild(*m_results);
        ASSERT_EQ(m_scene->GetTerrains().size(), 4u);
        ASSERT_TRUE(FramesUntil([&] {
            for (const shared_ptr<Terrain>& terrain : m_scene->GetTerrains()) {
                auto* patch = const_cast<gfx::TerrainPatch*>(terrain->GetTerrainPatch(0));
                if (patch == nullptr || !patch->IsReadyToRender()) return false;
            }
            return true;
        }));
    }
    // One view into the core's forward target, cleared first.
    void Render(const gfx::ViewTransforms& transforms, uint32_t frame) {
        render::RenderTargets* forward = m_core->GetForwardLightingRT().get();
        ASSERT_NE(forward, nullptr);
        render::RenderContext& context = gfx::MW7Core::GetRenderContext();
        const math::Vector4 clear(0.2f, 0.3f, 0.6f, 1.0f);
        // The last frame may have ended on a depth-only draw or a read-only
        // depth state (the forward pass after a depth pre-pass); the clears
        // need colour and depth writes.
        context.SetBlendState(&render::BuiltinStates::Instance().m_OpaqueBlendState);
        context.ClearRenderTargets(forward, &clear, 1);
        context.SetDepthStencilState(&render::BuiltinStates::Instance().m_DefaultDepthStencilState);
        context.ClearDepthStencilTarget(forward, 1.0f, 0, render::CLEAR_DEPTH);
        render::Viewport viewport;
        viewport.m_Width = int32_t(forward->GetWidth());
        viewport.m_Height = int32_t(forward->GetHeight());
        m_scene->RenderThread_Render(forward, frame, transforms, viewport);
    }
    // The village drawn over enough frames for the patches' textures to
    // come in, as 0xAARRGGBB rows from the top; `ground` counts the pixels
    // greener than blue (the village's grass against the clear sky colour).
    std::vector<uint32_t> DrawVillage(const gfx::ViewTransforms& camera, int& ground) {
        render::RenderTargets* forward = m_core->GetForwardLightingRT().get();
        render::Viewport viewport;
        viewport.m_Width = int32_t(forward->GetWidth());
        viewport.m_Height = int32_t(forward->GetHeight());
        for (uint32_t frame = 3; frame < 40; ++frame) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            m_core->MainLogic();
            m_provider->Service();
            m_core->BeginFrame();
            m_scene->RenderThread_Render(forward, frame, camera, viewport);
            m_core->OnEndFrame();
        }
        const uint32_t w = forward->GetWidth(), h = forward->GetHeight();
        std::vector<uint8_t> rgba(size_t(w) * h * 4);
        Primary().ReadColourTargetData(forward, rgba.data(), render::FORMAT_R8G8B8A8_UNORM, 0, 0, 0, 0, w, h);
        std::vector<uint32_t> picture(size_t(w) * h);
        ground = 0;
        for (uint32_t y = 0; y < h; ++y) {
            for (uint32_t x = 0; x < w; ++x) {
                const uint8_t* p = &rgba[((size_t(h) - 1 - y) * w + x) * 4];
                picture[size_t(y) * w + x] =
                    0xFF000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | uint32_t(p[2]);
                ground += p[1] > p[2];
            }
        }
        return picture;
    }
    RenderState::MapRebuildResultsPtr m_results{nullptr, nullptr};
    shared_ptr<dash3d::TextureProvider> m_previousTextures;
};

// The village from above its south edge, classic-relative: the root's offset
// is the scene's own business.
const gfx::ViewTransforms& VillageCamera() {
    static const gfx::ViewTransforms s_camera = Looking(V3(6656, 3000, -1500), V3(6656, 0, 6656));
    return s_camera;
}

TEST_F(SceneRenderTest, TheVillageIsSeenByTheMainViewInWorldSpace) {
    ASSERT_NO_FATAL_FAILURE(BuildVillage());
    test::TestFrame().m_cameraLevel = 3;
    ASSERT_NO_FATAL_FAILURE(Render(VillageCamera(), 2));
    // Every square of the village is stamped for the main view this frame.
    for (const shared_ptr<Terrain>& terrain : m_scene->GetTerrains()) {
        EXPECT_EQ(terrain->GetNode()->GetVisibleFrame(1), 2u)
            << terrain->GetMapSquareX() << "_" << terrain->GetMapSquareZ();
    }
    // The view keeps its world-space transforms: the camera less the root.
    const V3 camera = m_scene->GetSceneRenderManager().GetLastViewTransforms().GetCameraPos();
    EXPECT_NEAR(camera.x, 6656.0f + 2048.0f, 0.5f);
    EXPECT_NEAR(camera.z, -1500.0f + 2048.0f, 0.5f);
    // A camera turned away from the village sees none of it.
    ASSERT_NO_FATAL_FAILURE(Render(Looking(V3(6656, 3000, -1500), V3(6656, 3000, -9000)), 3));
    for (const shared_ptr<Terrain>& terrain : m_scene->GetTerrains())
        EXPECT_NE(terrain->GetNode()->GetVisibleFrame(1), 3u);
}

// A profiler's probe sees the end of each stage of the view once, in the
// view's order, and nothing of the frame around it (the paint marks its own).
TEST_F(SceneRenderTest, AProbeSeesEachStageOfTheViewEndOnceInOrder) {
    struct Recorder : FrameProbe {
        std::vector<FrameMark> marks;
        void Mark(FrameMark mark) override { marks.push_back(mark); }
    } recorder;
    ASSERT_NO_FATAL_FAILURE(BuildVillage());
    SetFrameProbe(&recorder);
    Render(VillageCamera(), 2);
    SetFrameProbe(nullptr);
    const std::vector<FrameMark> expected = {
        FrameMark::VIEW_SEEN,         FrameMark::SUN_CASCADES_FITTED,       FrameMark::GBUFFER_DRAWN,
        FrameMark::SUN_SHADOWS_DRAWN, FrameMark::POINT_LIGHT_SHADOWS_DRAWN, FrameMark::SSAO_DRAWN,
        FrameMark::SKY_BOX_DRAWN,     FrameMark::FORWARD_DRAWN,             FrameMark::HIGHLIGHTS_DRAWN,
        FrameMark::VIEW_DRAWN};
    EXPECT_EQ(recorder.marks, expected);
}

TEST_F(SceneRenderTest, ACameraMoveOf12Point4KeepsTheCascadedShadowsAnd12Point5RedrawsThem) {
    ASSERT_TRUE(EnabledEffect<gfx::SunlightShadows>(gfx::SUNLIGHT_SHADOWS).OnQualityChange(gfx::GRAPHICS_QUALITY_LOW));
    SceneRenderManager& manager = m_scene->GetSceneRenderManager();
    ASSERT_NO_FATAL_FAILURE(Render(Looking(V3(100, 500, 100), V3(100, 0, 2000)), 2));
    ASSERT_NO_FATAL_FAILURE(Render(Looking(V3(100, 500, 100), V3(100, 0, 2000)), 3));
    EXPECT_TRUE(manager.GetShadowsUnchanged());
    ASSERT_NO_FATAL_FAILURE(Render(Looking(V3(112.4f, 500, 100), V3(112.4f, 0, 2000)), 4));
    EXPECT_TRUE(manager.GetShadowsUnchanged());
    ASSERT_NO_FATAL_FAILURE(Render(Looking(V3(124.9f, 500, 100), V3(124.9f, 0, 2000)), 5));
    EXPECT_FALSE(manager.GetShadowsUnchanged());
    // The split weight: the factor 1 of the view times the configured weight.
    const gfx::DirLightCsmManager& csm =
        m_core->GetEffectManager().GetEffect<gfx::SunlightShadows>(gfx::SUNLIGHT_SHADOWS).GetSunlightCsmManager();
    EXPECT_FLOAT_EQ(csm.GetCascadeSplitWeight(), csm.GetConfig().m_CascadeBaseSplitWeight);
}

TEST_F(SceneRenderTest, WithoutAnSSAOCapableEffectTheStepIsSkippedButItsGBufferStillLetGo) {
    gfx::EffectManager& effects = m_core->GetEffectManager();
    effects.EnableEffect(gfx::SSAO, false);
    gfx::SSAOPass& ssao = m_core->GetScenePasses()->m_SSAOPass;
    ssao.SetGBufferRT(m_core->GetGBufferRT());
    gfx::SceneViewData view;
    EXPECT_FALSE(m_scene->GetSceneRenderManager().RenderSSAO(effects, view));
    EXPECT_EQ(ssao.GetGBufferRT(), nullptr);

    // The same through a whole view.
    ssao.SetGBufferRT(m_core->GetGBufferRT());
    ASSERT_NO_FATAL_FAILURE(Render(VillageCamera(), 2));
    EXPECT_EQ(ssao.GetGBufferRT(), nullptr);
    EXPECT_EQ(m_core->GetScenePasses()->m_geometryPass.GetGBufferRT(), nullptr);
}

// The village drawn: the G-buffer pass writes the depth the forward targets
// share, and the forward pass draws the terrain against it (a strict depth
// test would leave the frame its clear colour).
TEST_F(SceneRenderTest, TheVillagesTerrainAsTheGoldenShows) {
    ASSERT_NO_FATAL_FAILURE(BuildVillage());
    test::TestFrame().m_cameraLevel = 3;
    ASSERT_NO_FATAL_FAILURE(Render(VillageCamera(), 2));
    int ground = 0;
    const std::vector<uint32_t> picture = DrawVillage(VillageCamera(), ground);
    const int w = int(m_core->GetForwardLightingRT()->GetWidth()), h = int(m_core->GetForwardLightingRT()->GetHeight());
    EXPECT_GT(ground, w * h / 4) << "the village's ground covers the lower part of the view";
    tvk::test::GoldenTolerance within;
    within.channelTolerance = 3;
    EXPECT_EQ(tvk::test::CompareWithGoldenWithin(tvk::test::golden::ToRgba(picture.data(), w, h), w, h,
                                                 std::string(TVK_QUELLRENDERCORE_GOLDEN_DIR) +
                                                     "/heptar_village_terrain.png",
                                                 within),
              "");
}

// With volumetric scattering on, the scene's shaders read the volumetrics'
// result, which the effect applies after the scene itself: they must read
// "no change", not whatever the sampler's default unit holds (with the
// material atlas and the global albedo on as well, that painted the ground
// magenta).
TEST_F(SceneRenderTest, VolumetricsLeaveTheTerrainsColoursAsTheyAre) {
    gfx::EffectManager& effects = m_core->GetEffectManager();
    for (gfx::EffectType type : {gfx::TEXTURE_ATLAS, gfx::TEXTURE_ALBEDO_GLOBAL, gfx::VOLUMETRIC_SCATTERING}) {
        effects.EnableEffect(type, true);
    }
    ASSERT_TRUE(effects.IsEnabled(gfx::VOLUMETRIC_SCATTERING));
    ASSERT_NO_FATAL_FAILURE(BuildVillage());
    test::TestFrame().m_cameraLevel = 3;
    ASSERT_NO_FATAL_FAILURE(Render(VillageCamera(), 2));
    int ground = 0;
    const std::vector<uint32_t> picture = DrawVillage(VillageCamera(), ground);
    int magenta = 0;
    for (uint32_t c : picture) magenta += ((c >> 16) & 0xFF) > 200 && ((c >> 8) & 0xFF) < 60 && (c & 0xFF) > 200;
    EXPECT_EQ(magenta, 0);
    EXPECT_GT(ground, int(picture.size() / 4));
}

}  // namespace
}  // namespace tvk::quellmark::heptar
