// The render thread's version-7 frame on the test window with the real
// engine on Mesa: the core made at start-up, the options taken at the start
// of a frame, the sun's shadow quality switched at the paint, the fog's
// planes, the forward targets cleared or kept by what the frame holds, the
// lists of the upload step emptied into the scene, and the map rebuilds a
// frame takes or drops.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <iterator>
#include <vector>

#include "assert_capture.h"
#include "core_fixture.h"
#include "graphics/marrow7/effects/shadows/point_light_shadows.h"
#include "graphics/marrow7/effects/shadows/sunlight_shadows.h"
#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/materials/shadereffects/fog_effect.h"
#include "graphics/marrow7/materials/textures/texture_data.h"
#include "hal/render/context/render_context.h"
#include "hal/render/targets/render_targets.h"
#include "quellmark/quellrendercore/heptar/map_rebuild_results.h"
#include "quellmark/quellrendercore/heptar/quell_render_core_texture_data_provider.h"
#include "quellmark/quellrendercore/quell_render_core.h"

namespace tvk::quellmark {
namespace {

using namespace ::tvk::graphics;

class HeptarPaint : public test::RenderCoreFixture {
protected:
    void SetUp() override {
        RenderCoreFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Before the first pass the start-up still holds the context.
        m_core->Init();
        ASSERT_NE(m_core->GetMW7Core(), nullptr);
        ASSERT_NE(m_core->GetScene(), nullptr);
        ASSERT_TRUE(m_core->CreateRenderingResources());
        RenderState& state = m_core->GetRenderStateVYR();
        state.m_usingHeptar = 1;
        // The chain copies the forward colour as it is, so that what the
        // frame left there shows in the back buffer.
        PostProcessController::Config& config = state.m_heptarOptions.m_postProcessConfig;
        config.m_colourGradingBloom.m_toneMappingEnabled = false;
        config.m_colourGradingBloom.m_bloomEnabled = false;
        config.m_colourGradingBloom.m_colourCorrection.m_enabled = false;
        config.m_fxaaEnabled = false;
    }

    // After a pass the frame has let go of the context.
    void BeforeShutdown() override {
        if (m_core && m_core->HasRenderingResources()) {
            std::lock_guard<render::RenderContext> lock(*m_app->GetDefaultRenderContext());
            m_core->DestroyRenderingResources();
        }
        m_core.reset();
    }

    EffectManager& Effects() { return m_core->GetEffectManager(); }

    // One frame as the renderer's canvas steps it, after `before` (inside
    // the frame, with the context current); the back buffer read after the
    // paint.
    std::vector<uint32_t> Frame(bool twoDOnly, const std::function<void()>& before = {}) {
        std::vector<uint32_t> pixels;
        m_app->m_draw = [&] {
            m_core->SetUISize(WIDTH, HEIGHT);
            m_core->SetUIViewRect(0, 0, int(WIDTH), int(HEIGHT));
            m_core->SetScreenSize(int(WIDTH), int(HEIGHT));
            m_core->ShowUI(false);
            m_core->SetRenderViewRect(0, 0, WIDTH, HEIGHT);
            m_core->OnBeginFrame();
            if (before) before();
            if (twoDOnly) {
                m_core->NewFrame2D();
                m_core->UploadUI(m_ui.data(), m_ui.size());
                m_core->UploadBuffers(false);
                m_core->EndFrame2D();
            } else {
                UploadFrame3D(m_ui);
            }
            m_core->Paint();
            pixels = test::ReadBackBufferBottomUp(WIDTH, HEIGHT);
        };
        Pass();
        m_app->m_draw = nullptr;
        return pixels;
    }

    // The forward colour filled with red inside the next frame.
    std::function<void()> FillForwardRed() {
        return [this] {
            const math::Vector4 red(1.0f, 0.0f, 0.0f, 1.0f);
            MW7Core::GetRenderContext().ClearRenderTargets(m_core->GetMW7Core()->GetForwardLightingRT().get(), &red, 1);
        };
    }

    static bool IsRed(uint32_t bgra) {
        return ((bgra >> 16) & 0xFF) > 200 && ((bgra >> 8) & 0xFF) < 50 && (bgra & 0xFF) < 50;
    }
    static bool IsBlack(uint32_t bgra) { return (bgra & 0x00FFFFFFu) == 0; }

    std::vector<uint32_t> m_ui = std::vector<uint32_t>(size_t(WIDTH) * HEIGHT, 0);
};

TEST_F(HeptarPaint, TheEngineIsMadeAtStartUpWithItsDefaultEffects) {
    for (EffectType on : {GAMMA_CORRECT_INPUTS, SUNLIGHT_DIRECT_LIGHTING, SUNLIGHT_SHADOWS, SHADOWS_QUALITY_ULTRA,
                          POINT_LIGHT_SHADOWS, FOG_DISTANCE, VIEW_TRANSFORMS, CLIP_PLANE_CLAMP, MODEL_GEOMETRY_DEPTH_BIAS}) {
        EXPECT_TRUE(Effects().IsEnabled(on)) << EffectTypeStrings[on];
    }
    for (EffectType off : {LIGHT_SCATTERING, SSAO, FACE_NORMAL, SHADOWS_QUALITY_MED, DEBUG_WIREFRAME}) {
        EXPECT_FALSE(Effects().IsEnabled(off)) << EffectTypeStrings[off];
    }
    EXPECT_EQ(Effects().GetEffectQuality(SUNLIGHT_SHADOWS), GRAPHICS_QUALITY_ULTRA);
    EXPECT_EQ(Effects().GetEffectQuality(POINT_LIGHT_SHADOWS), GRAPHICS_QUALITY_HIGH);

    std::lock_guard<render::RenderContext> lock(*m_app->GetDefaultRenderContext());
    m_core->DestroyRenderingResources();
    EXPECT_EQ(m_core->GetMW7Core(), nullptr);
    EXPECT_EQ(m_core->GetScene(), nullptr);
}

// The classic path never draws with the engine: its view targets and the
// shadow atlases wait for the first version-7 frame, made then at the
// qualities set meanwhile, and stay through classic frames after it.
TEST_F(HeptarPaint, TheLargeTargetsWaitForTheFirstVersion7Frame) {
    MW7Core& core = *m_core->GetMW7Core();
    const auto& sun = Effects().GetEffect<SunlightShadows>(SUNLIGHT_SHADOWS).GetSunlightCsmManager();
    const auto& lights = Effects().GetEffect<PointLightShadows>(POINT_LIGHT_SHADOWS).GetPointLightSMManager();
    const auto made = [&] {
        return core.GetForwardLightingRT() != nullptr && core.GetGBufferRT() != nullptr &&
               sun.GetShadowMapAtlasRT() != nullptr && lights.GetShadowCubeMapAtlasRT() != nullptr;
    };
    const auto none = [&] {
        return core.GetForwardLightingRT() == nullptr && core.GetGBufferRT() == nullptr &&
               sun.GetShadowMapAtlasRT() == nullptr && lights.GetShadowCubeMapAtlasRT() == nullptr;
    };
    EXPECT_TRUE(core.AreLargeTargetsHeld());
    EXPECT_TRUE(none());
    m_core->GetRenderStateVYR().m_usingHeptar = 0;
    Frame(false);
    Frame(true);
    EXPECT_TRUE(core.AreLargeTargetsHeld());
    EXPECT_TRUE(none()) << "a classic frame makes none of them";

    m_core->GetRenderStateVYR().m_usingHeptar = 1;
    Frame(false);
    EXPECT_FALSE(core.AreLargeTargetsHeld());
    ASSERT_TRUE(made());
    // The qualities the default effects asked for while they waited.
    const render::Texture* atlas = sun.GetShadowMapAtlasRT()->GetDepthStencilTargetTexture();
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->GetDesc().m_Width, 4096u) << "two cascades of 2048 a side at ultra quality";
    EXPECT_EQ(Effects().GetEffectQuality(SUNLIGHT_SHADOWS), GRAPHICS_QUALITY_ULTRA);
    EXPECT_TRUE(Effects().IsEnabled(SUNLIGHT_SHADOWS));
    EXPECT_TRUE(Effects().IsEnabled(POINT_LIGHT_SHADOWS));
    const render::Texture::Desc& forward = core.GetForwardLightingRT()->GetColourTargetTextures()[0]->GetDesc();
    EXPECT_EQ(forward.m_Width, core.GetViewportWidth());
    EXPECT_EQ(forward.m_Height, core.GetViewportHeight());

    // Back to classic and to version 7 again: the same targets serve.
    const render::RenderTargets* gBuffer = core.GetGBufferRT().get();
    m_core->GetRenderStateVYR().m_usingHeptar = 0;
    Frame(false);
    m_core->GetRenderStateVYR().m_usingHeptar = 1;
    Frame(false);
    EXPECT_TRUE(made());
    EXPECT_EQ(core.GetGBufferRT().get(), gBuffer);
}

TEST_F(HeptarPaint, ShadowQualityOneSwitchesUltraOffAndMediumOnAtTheNextPaint) {
    SunlightOptions& sun = m_core->GetRenderStateVYR().m_heptarOptions.m_sunlightOptions;
    sun.SetShadowQuality(GRAPHICS_QUALITY_MEDIUM);
    // Taken by the paint, not by the options' arrival.
    m_core->OnBeginFrame();
    EXPECT_TRUE(Effects().IsEnabled(SHADOWS_QUALITY_ULTRA));
    Frame(false);
    EXPECT_FALSE(Effects().IsEnabled(SHADOWS_QUALITY_ULTRA));
    EXPECT_TRUE(Effects().IsEnabled(SHADOWS_QUALITY_MED));
    EXPECT_EQ(Effects().GetEffectQuality(SUNLIGHT_SHADOWS), GRAPHICS_QUALITY_MEDIUM);
    // The same quality again changes nothing; a classic frame does not
    // touch the sun at all.
    Frame(false);
    EXPECT_TRUE(Effects().IsEnabled(SHADOWS_QUALITY_MED));
    sun.SetShadowQuality(GRAPHICS_QUALITY_LOW);
    m_core->GetRenderStateVYR().m_usingHeptar = 0;
    Frame(false);
    EXPECT_TRUE(Effects().IsEnabled(SHADOWS_QUALITY_MED));
    EXPECT_FALSE(Effects().IsEnabled(SHADOWS_QUALITY_LOW));
}

TEST_F(HeptarPaint, FogPlanesFollowIntensityAndStartAndIntensityZeroIsNoFog) {
    struct Case {
        float intensity, start, nearPlane, farPlane;
    };
    const Case kCases[] = {
        {0.0f, 5.0f, FLT_MAX, FLT_MAX},
        {0.5f, 10.0f, 640.0f, 768.0f},          // (10 + 2) tiles of 64
        {0.0001f, 10.0f, 640.0f, 8192.0f * 64},  // capped at the farthest fog
    };
    for (const Case& c : kCases) {
        const auto planes = QuellRenderCore_RenderThread_Heptar::FogNearFarPlanes(c.intensity, c.start);
        EXPECT_FLOAT_EQ(planes.first, c.nearPlane) << c.intensity;
        EXPECT_FLOAT_EQ(planes.second, c.farPlane) << c.intensity;
    }
    // Painted: the effect's planes at the largest float, over its 64.
    m_core->SetFogParams(0.0f, 5.0f);
    Frame(false);
    const auto& fog = Effects().GetEffect<FogEffect>(FOG_DISTANCE);
    EXPECT_FLOAT_EQ(fog.GetCurrentFogDistance().x, FLT_MAX / 64.0f);
    EXPECT_FLOAT_EQ(fog.GetCurrentFogDistance().y, FLT_MAX / 64.0f);
    EXPECT_FLOAT_EQ(fog.GetFogIntensity(), 0.0f);
    m_core->SetFogParams(0.5f, 10.0f);
    Frame(false);
    EXPECT_FLOAT_EQ(fog.GetCurrentFogDistance().x, 10.0f);
    EXPECT_FLOAT_EQ(fog.GetCurrentFogDistance().y, 12.0f);
}

// The forward colour holds red from earlier in the frame: a frame without
// the scene clears it and the chain still runs (black reaches the back
// buffer); a 2-D only frame neither renders nor clears it (the red does).
TEST_F(HeptarPaint, WithoutTheSceneTheForwardTargetsAreClearedAndATwoDOnlyFrameKeepsThem) {
    test::AssertCapture asserts;
    m_core->GetRenderStateVYR().m_sceneDrawn = false;
    const std::vector<uint32_t> cleared = Frame(false, FillForwardRed());
    ASSERT_EQ(cleared.size(), size_t(WIDTH) * HEIGHT);
    EXPECT_TRUE(IsBlack(cleared[(HEIGHT / 2) * WIDTH + WIDTH / 2])) << std::hex << cleared[(HEIGHT / 2) * WIDTH + WIDTH / 2];

    for (bool sceneDrawn : {false, true}) {
        m_core->GetRenderStateVYR().m_sceneDrawn = sceneDrawn;
        const std::vector<uint32_t> kept = Frame(true, FillForwardRed());
        ASSERT_EQ(kept.size(), size_t(WIDTH) * HEIGHT);
        EXPECT_TRUE(IsRed(kept[(HEIGHT / 2) * WIDTH + WIDTH / 2]))
            << "scene drawn " << sceneDrawn << ": " << std::hex << kept[(HEIGHT / 2) * WIDTH + WIDTH / 2];
        EXPECT_FALSE(m_core->GetRenderStateVYR().m_sceneDrawn) << "the paint takes the flag";
    }
    EXPECT_EQ(asserts.Count(), 0u) << asserts.LastMessage();
}

// Whether the step clears: never on a 2-D only frame; otherwise when no
// scene was drawn or the view rectangle changed within the last two frames.
TEST_F(HeptarPaint, TheForwardTargetsAreClearedWhileTheViewIsNewOrEmpty) {
    Frame(false);  // the view rectangle set; its frames pass below
    struct Case {
        bool twoDOnly, sceneDrawn, viewJustChanged, cleared;
    };
    const Case kCases[] = {
        {true, false, true, false},  {true, true, true, false},  {false, false, false, true},
        {false, true, true, true},   {false, true, false, false},
    };
    std::vector<int> cleared;
    m_app->m_draw = [&] {
        render::RenderContext& context = *m_app->GetDefaultRenderContext();
        for (const Case& c : kCases) {
            m_core->GetRenderStateVYR().m_usingHeptar = 0;  // a classic begin counts the frame
            m_core->SetRenderViewRect(0, 0, WIDTH, HEIGHT);
            if (c.viewJustChanged) m_core->SetRenderViewRect(1, 1, WIDTH - 2, HEIGHT - 2);
            while (!c.viewJustChanged && m_core->GetClearUntilFrame() >= m_core->GetFrameCount()) {
                m_core->OnBeginFrame();
            }
            m_core->GetRenderStateVYR().m_sceneDrawn = c.sceneDrawn;
            cleared.push_back(m_core->ClearRenderTargetsIfNecessary(
                context, m_core->GetMW7Core()->GetForwardLightingRT().get(), c.twoDOnly));
        }
    };
    Pass();
    m_app->m_draw = nullptr;
    ASSERT_EQ(cleared.size(), std::size(kCases));
    for (size_t i = 0; i < cleared.size(); ++i) {
        const Case& c = kCases[i];
        EXPECT_EQ(cleared[i] != 0, c.cleared) << c.twoDOnly << c.sceneDrawn << c.viewJustChanged;
    }
}

// The upload step empties the frame's version-7 lists into the scene and the
// texture source, whatever the frame draws.
TEST_F(HeptarPaint, TheUploadStepEmptiesTheListsIntoTheSceneOnEveryFrame) {
    RenderState& state = m_core->GetRenderStateVYR();
    RenderState::LightSubmissionHeptar light;
    light.m_light = PointLight(math::Vector3T<float>(256.0f, 0.0f, 256.0f), 512.0f,
                               math::Vector4T<float>(1.0f, 1.0f, 1.0f, 1.0f), 0.0f, 0.0f, true);
    light.m_typeCode = 77;
    state.m_lightSubmissionsHeptar.push_back(light);
    state.m_overlaysHeptar.push_back(RenderState::OverlayHeptar{});
    state.m_textureDataHeptar.emplace(4321, torvik3::CaskPacketPtr());
    for (bool twoDOnly : {true, false}) {
        Frame(twoDOnly);
        EXPECT_TRUE(state.m_lightSubmissionsHeptar.empty());
        EXPECT_TRUE(state.m_overlaysHeptar.empty());
        EXPECT_TRUE(state.m_textureDataHeptar.empty());
        // The frame's lights are the whole set: the next, empty, list
        // removes the one light (its node under the scene's root) again.
        EXPECT_EQ(m_core->GetSceneRootChildCount(), twoDOnly ? 1 : 0);
    }
    // The image went to the texture source: known, though it holds nothing
    // (which is reported once and forgotten).
    test::AssertCapture asserts;
    TextureData data;
    EXPECT_EQ(tdp.GetTextureDataUncompressed(data, nullptr, 4321), &DataStatus::MISSING);
    EXPECT_EQ(asserts.LastMessage(), "Attempt to fetch missing texture 4321");
}

// A rebuild carried by the render state is dropped on a classic frame, and
// on a version-7 frame whose materials are not ready (an assertion: the
// client loads them first); either way the state lets go of it.
TEST_F(HeptarPaint, ARebuildIsDroppedOnAClassicFrameAndWithoutMaterials) {
    struct Case {
        int usingHeptar;
        const char* assertion;
    };
    const Case kCases[] = {{0, ""}, {1, "m_mw7Core->GetMaterialManager().MaterialsReady()"}};
    for (const Case& c : kCases) {
        test::AssertCapture asserts;
        RenderState& state = m_core->GetRenderStateVYR();
        state.m_usingHeptar = c.usingHeptar;
        state.m_mapRebuildResults = RenderState::MapRebuildResultsPtr(new heptar::MapRebuildResults(),
                                                                      &heptar::MapRebuildHandler::DeleteRebuildResults);
        state.m_mapRebuildResults->m_squares.resize(1);
        m_core->CheckRebuild();
        EXPECT_EQ(state.m_mapRebuildResults, nullptr);
        EXPECT_EQ(asserts.LastMessage(), c.assertion);
        EXPECT_EQ(m_core->GetSceneRootChildCount(), 0) << "no terrain node";
    }
}

// The options reach the engine at the start of the frame the flip brought
// them in, and the engine's list comes back clean into them.
TEST_F(HeptarPaint, TouchedOptionsReachTheEngineAtTheStartOfTheFrame) {
    RenderState::HeptarOptions& options = m_core->GetRenderStateVYR().m_heptarOptions;
    EffectList wanted = options.m_effectList.Get();
    for (int type = 0; type < EFFECT_TYPE_COUNT; ++type) {
        if (Effects().IsEnabled(EffectType(type))) wanted.Add(EffectType(type));
    }
    wanted.Add(SSAO);
    wanted.Remove(FOG_DISTANCE);
    options.m_effectList.GetMutable() = wanted;
    Frame(false);
    EXPECT_TRUE(Effects().IsEnabled(SSAO));
    EXPECT_TRUE(Effects().IsEnabled(FACE_NORMAL)) << "the G-buffer's normals follow SSAO";
    EXPECT_FALSE(Effects().IsEnabled(FOG_DISTANCE));
    EXPECT_FALSE(options.m_effectList.IsDirty());
    EXPECT_TRUE(options.m_effectList.Get().Contains(SSAO));
    EXPECT_FALSE(options.m_effectList.Get().Contains(FOG_DISTANCE));
    // Untouched, a list the engine does not hold is left alone.
    options.m_effectList = MutationTracked<EffectList>(EffectList());
    Frame(false);
    EXPECT_TRUE(Effects().IsEnabled(SSAO));
    EXPECT_TRUE(options.m_effectList.Get().Contains(SSAO));
}

// What the engine holds comes back to the logic thread through the flips:
// one effect switched there (the staff's "debugvis zbias") reaches the
// engine with every other effect as it was, and switched back leaves them
// so too.
TEST_F(HeptarPaint, OneEffectSwitchedOnTheLogicSideLeavesTheOthersAsTheyWere) {
    m_core->GetLogicRenderState().m_usingHeptar = 1;
    Frame(false);
    m_core->FlipThreadRenderStates();
    Frame(false);
    QuellRenderCore_LogicThread_Heptar& logic = *m_core;
    ASSERT_TRUE(logic.GetEffectList().Contains(VIEW_TRANSFORMS)) << "the engine's list came back";
    for (bool on : {true, false}) {
        EffectList& effects = logic.GetEffectListMutable();
        effects.Set(DEBUG_VERTEX_DEPTH_BIAS, on);
        m_core->FlipThreadRenderStates();
        Frame(false);
        EXPECT_EQ(Effects().IsEnabled(DEBUG_VERTEX_DEPTH_BIAS), on);
        for (EffectType kept : {VIEW_TRANSFORMS, FOG_DISTANCE, DIFFUSE_MAP, SUNLIGHT_DIRECT_LIGHTING})
            EXPECT_TRUE(Effects().IsEnabled(kept)) << "effect " << int(kept) << " with the switch " << on;
        m_core->FlipThreadRenderStates();
        Frame(false);
    }
}

// On a version-7 frame the engine's own targets follow the render thread's
// anti-aliasing; a classic frame leaves them as they are.
TEST_F(HeptarPaint, TheEnginesTargetsFollowTheSampleCountOnVersion7FramesOnly) {
    auto antialiasing = [this](int level) { return [this, level] { ApplyAntialiasing(level); }; };
    EXPECT_EQ(m_core->GetMW7Core()->GetMSAASampleCount(), 1);
    Frame(false, antialiasing(2));
    EXPECT_EQ(m_core->GetSampleCount(), 4);
    EXPECT_EQ(m_core->GetMW7Core()->GetMSAASampleCount(), 4);
    EXPECT_NE(m_core->GetMW7Core()->GetForwardLightingRT(), nullptr);
    m_core->GetRenderStateVYR().m_usingHeptar = 0;
    Frame(false, antialiasing(0));
    EXPECT_EQ(m_core->GetSampleCount(), 1);
    EXPECT_EQ(m_core->GetMW7Core()->GetMSAASampleCount(), 4);
}

}  // namespace
}  // namespace tvk::quellmark
