/*
 * Runs the version-7 engine on the render thread, from making its core and scene to painting
 * frames and tearing everything down. InitHeptar builds the core, switches on the default effects
 * and puts the scene over the core; the large render targets wait until PaintHeptar asks for them.
 * Between paints, the option, sun, gamma, map rebuild and submission calls bring the engine and
 * scene up to date with the shared render state. PaintHeptar then draws the scene into the forward
 * targets, post-processes it into the back buffer and composes over that, keeping the camera and
 * viewport for RunToolsHook. Most calls do nothing while the core or scene is null, so they may
 * come before InitHeptar or after DestroyHeptar.
 */
#include "quellmark/quellrendercore/render_thread_heptar.h"

#include <cfloat>

#include "cask/store/cask_archive.h"
#include "core/assert.h"
#include "graphics/marrow7/animation/animation_state_provider.h"
#include "graphics/marrow7/effects/shadows/sunlight_shadows.h"
#include "graphics/marrow7/effects/skybox/sky_box.h"
#include "graphics/marrow7/effects/sunlight/sunlight_direct_lighting.h"
#include "graphics/marrow7/effects/volumetric/volumetric_scattering_effect.h"
#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/materials/shadereffects/fog_effect.h"
#include "graphics/marrow7/materials/shadereffects/light_scattering_effect.h"
#include "graphics/marrow7/materials/shadereffects/sunlight_options.h"
#include "graphics/marrow7/materials/textures/texture_atlas_manager.h"
#include "graphics/marrow7/renderer/renderpasses/scene_passes.h"
#include "graphics/view/view_transforms.h"
#include "hal/render/context/render_context.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/targets/render_targets.h"
#include "hal/time/frame_time.h"
#include "hal/window/display_connection.h"
#include "logger/logger.h"
#include "quellmark/quellrendercore/frame_probe.h"
#include "quellmark/quellrendercore/heptar/map_rebuild_handler_render_thread.h"
#include "quellmark/quellrendercore/heptar/map_rebuild_results.h"
#include "quellmark/quellrendercore/heptar/model_submission_reader.h"
#include "quellmark/quellrendercore/heptar/quell_render_core_material_raw_provider.h"
#include "quellmark/quellrendercore/heptar/quell_render_core_texture_data_provider.h"
#include "quellmark/quellrendercore/heptar/scene.h"
#include "quellmark/quellrendercore/heptar_camera.h"
#include "quellmark/quellrendercore/quell_render_core.h"

namespace tvk::quellmark {

using namespace ::tvk::graphics;

namespace {

// The engine's default effects on this path, in the order they are switched
// on (a module's quality is asked for when it is first enabled).
constexpr EffectType kDefaultEffectsBeforeShadows[] = {
    GAMMA_CORRECT_INPUTS, LOW_PRECISION,          AMBIENT_LIGHTING, DIFFUSE_LIGHTING, ALBEDO_LIGHTING,
    MW7_MATERIAL,         TEXTURE_ALBEDO_GLOBAL,  SUNLIGHT_DIRECT_LIGHTING};
// Kept apart from the first list because InitialiseEffects enables the shadow effects and sets
// their qualities between the two. SSAO, FACE_NORMAL and LIGHT_SCATTERING are in neither list, so
// they come on only through the options or, for FACE_NORMAL, by following SSAO.
constexpr EffectType kDefaultEffectsAfterShadows[] = {
    TRANSLUCENT_SHADOWS,   VOLUMETRIC_SCATTERING,   GLOBAL_ENVIRONMENTMAPPING, FOG_DISTANCE,
    DIFFUSE_MAP,           POINT_LIGHTING,          POINT_LIGHTING_VERTEX_DATA, POINT_LIGHTING_SPECULAR,
    NORMAL_MAP,            TEXTURE_ATLAS,           TEXTURE_FORCED_FLAG,      COMPRESSED_NORMALS,
    GUI_MIPMAP,            ANIMATION_SKINNED_VERTEX, ANIMATION_VERTEX,        ANIMATION_BILLBOARD,
    ANIMATION_COLOUR_RGB,  ANIMATION_COLOUR_HSL,    VIEW_TRANSFORMS,          VERTEX_TRANSFORMS2D,
    VERTEX_COLOUR,         TINT,                    TINT_SHIFT_HSL,           SKYBOX_TRANSITION,
    SKYBOX_TEXTURE_VISIBLE, PUSH_TO_FARPLANE,       CLIP_PLANE,               CLIP_PLANE_CLAMP,
    TRANSITIONS,           WATER_NORMAL_MAPS,       WATER_EXTINCTION,         VIEWPORTLOOKUPSCALE,
    VIEWPORTMAP,           CAUSTICS_COMPUTE,        CAUSTICS_OVERWATER,       BLUR_VERTICAL,
    MODEL_GEOMETRY_DEPTH_BIAS};

// The skybox the path draws behind the scene: the engine's own, filled with
// the renderer's clear colour.
constexpr int kSkyboxId = -1;
// The farthest the fog reaches, in tiles.
constexpr float kFogLimitTiles = 8192.0f;

// Presence is tested before the enabled flag, so a true result also tells the caller that the
// effect exists and can be fetched with GetEffect.
bool IsOn(const EffectManager& effects, EffectType type) { return effects.HasEffect(type) && effects.IsEnabled(type); }

// The scene's last pass may leave colour writes off (a depth-only draw): a
// clear needs them on.
void ClearToZero(render::RenderContext& context, const render::RenderTargets* targets) {
    context.SetBlendState(&render::BuiltinStates::Instance().m_OpaqueBlendState);
    const math::Vector4 zero(0.0f, 0.0f, 0.0f, 0.0f);
    context.ClearRenderTargets(targets, &zero, 1);
}

}  // namespace

// Defined here, not in the header, because the header only forward-declares heptar::Scene and the
// unique_ptr that owns it needs the complete type to destroy it.
QuellRenderCore_RenderThread_Heptar::QuellRenderCore_RenderThread_Heptar() = default;
QuellRenderCore_RenderThread_Heptar::~QuellRenderCore_RenderThread_Heptar() = default;

// The object is the whole render-thread facade, returned as its version-7 base, so this class and
// the classic path share one set of common state.
QuellRenderCore_RenderThread_Heptar& QuellRenderCore_RenderThread_Heptar::Instance() {
    TVK_ASSERT_MSG(QuellRenderCore_RenderThread::Instance().IsRenderThread(),
                   "The MW7 renderer may only be accessed from the render thread.");
    return QuellRenderCore_RenderThread::Instance();
}

// Returns a reference and so needs a core: call it only after InitHeptar has made one. The methods
// that must tolerate a missing core test m_mw7Core themselves instead of coming through here.
EffectManager& QuellRenderCore_RenderThread_Heptar::GetEffectManager() {
    TVK_ASSERT_MSG(m_mw7Core != nullptr, "The version-7 engine is made first");
    return m_mw7Core->GetEffectManager();
}

bool QuellRenderCore_RenderThread_Heptar::InitHeptar(int sampleCount) {
    display_connection::StopHereForTesting("render-core");
    m_resourceProvider = std::make_unique<NoCaskResourceProvider>();
    // The store's fixed archive settings describe the engine's archives; the
    // client's classic store does not make them.
    if (CaskArchive::CASK_TEXTURES_DXT == nullptr) CaskArchive::Initialise(nullptr);
    // Made before the core and held as a member, because the core is handed a reference and goes
    // on using the bundle for as long as it lives.
    m_archives = std::make_unique<MW7GraphicsArchiveBundle>(MakeArchiveBundle());
    // The count is stored as asked for, while the core is given at least 1: a request of 0 stores
    // 0 and makes the core with 1. UpdateHeptarRenderTargetSizes later compares against this
    // stored request.
    m_heptarSampleCount = sampleCount;
    m_mw7Core = std::make_unique<MW7Core>(*m_resourceProvider, *m_archives, mrp, tdp, nullptr, 0, 0,
                                          unsigned(sampleCount > 0 ? sampleCount : 1), 2);
    // The classic path never draws with the engine: its view targets and
    // shadow atlases (over a hundred megabytes) wait for the first version-7
    // frame.
    m_mw7Core->HoldLargeTargets();
    if (!m_mw7Core->Initialise(nullptr)) {
        LOG_ERROR("The version-7 engine could not be initialised");
        // With the core null again, the later per-frame calls fall out at their null tests, and no
        // scene is made.
        m_mw7Core.reset();
        return false;
    }
    TextureAtlasManager::SetTargetTextureMode(TextureMode::TEXTURE_MODE_UNCOMPRESSED);
    m_mw7Core->GetScaleManager().SetGameScale(1.0f);
    InitialiseEffects();
    if (ScenePasses* passes = m_mw7Core->GetScenePasses()) {
        passes->m_geometryPass.GetOcclusionManager().SetMinimumDepthVariation(0.0f);
        passes->m_forwardLightingPass.GetOcclusionManager().SetMinimumDepthVariation(0.0f);
    }
    // Made last, since it works on an initialised core by reference; DestroyHeptar drops it before
    // the core for the same reason.
    m_scene = std::make_unique<heptar::Scene>(*m_mw7Core);
    // Animation is stepped on the render thread, in the scene's own pass.
    AnimationStateProvider::m_useAsyncAnimUpdate = false;
    return true;
}

void QuellRenderCore_RenderThread_Heptar::InitialiseEffects() {
    EffectManager& effects = GetEffectManager();
    for (EffectType type : kDefaultEffectsBeforeShadows) effects.EnableEffect(type, true);
    effects.EnableEffect(POINT_LIGHT_SHADOWS, true);
    effects.SetEffectQuality(POINT_LIGHT_SHADOWS, GRAPHICS_QUALITY_HIGH);
    effects.EnableEffect(SUNLIGHT_SHADOWS, true);
    // The enabled SHADOWS_QUALITY_ type and the quality set on SUNLIGHT_SHADOWS must agree:
    // UpdateSunEffects works out which type to disable from the quality held, so a mismatch would
    // leave the wrong type on.
    effects.EnableEffect(SHADOWS_QUALITY_ULTRA, true);
    effects.SetEffectQuality(SUNLIGHT_SHADOWS, GRAPHICS_QUALITY_ULTRA);
    for (EffectType type : kDefaultEffectsAfterShadows) effects.EnableEffect(type, true);
    // Off, but ready for the options to switch on without a hitch.
    if (effects.HasEffect(LIGHT_SCATTERING)) {
        effects.GetEffect<LightScatteringEffect>(LIGHT_SCATTERING).CreateRenderingResources();
    }
}

// Data goes both ways. Dirty values are pushed into the engine first, then the effect list and
// volumetric parameters are read back from it, so the order matters: reading back first would
// overwrite what the logic thread had just asked for.
void QuellRenderCore_RenderThread_Heptar::ApplyHeptarOptions(RenderState::HeptarOptions& options) {
    if (m_mw7Core == nullptr) return;
    EffectManager& effects = m_mw7Core->GetEffectManager();
    if (options.m_effectList.IsDirty()) {
        const EffectList& wanted = options.m_effectList.Get();
        // The list is the full set of wanted effects, not a set of changes: a type missing from it
        // is switched off, the defaults from InitialiseEffects included.
        for (int type = 0; type < EFFECT_TYPE_COUNT; ++type) {
            effects.EnableEffect(EffectType(type), wanted.Contains(EffectType(type)));
        }
        options.m_effectList.ResetDirty();
    }
    const uint64_t now = FrameTime::GetCurrentTimeMS();
    if (options.m_lightScatteringParams.IsDirty()) {
        if (effects.HasEffect(LIGHT_SCATTERING)) {
            effects.GetEffect<LightScatteringEffect>(LIGHT_SCATTERING)
                .SetScatteringParams(options.m_lightScatteringParams.Get(), options.m_effectTransitionMilliseconds,
                                     now);
        }
        // Cleared even when the engine lacks the effect, so the request is dropped and not tried
        // again at each flip.
        options.m_lightScatteringParams.ResetDirty();
    }
    const bool haveVolumetrics = effects.HasEffect(VOLUMETRIC_SCATTERING);
    if (options.m_volumetricScatteringParams.IsDirty()) {
        if (haveVolumetrics) {
            effects.GetEffect<VolumetricScatteringEffect>(VOLUMETRIC_SCATTERING)
                .SetParams(options.m_volumetricScatteringParams.Get(), options.m_effectTransitionMilliseconds, now);
        }
        options.m_volumetricScatteringParams.ResetDirty();
    }
    // The logic thread goes on from what the engine holds.
    EffectList inForce;
    for (int type = 0; type < EFFECT_TYPE_COUNT; ++type) {
        if (effects.IsEnabled(EffectType(type))) inForce.Add(EffectType(type));
    }
    // Built from what the engine reports as enabled, not from the list requested, so an effect
    // that did not come on is absent here and the logic thread sees that.
    options.m_effectList = MutationTracked<EffectList>(inForce);
    if (haveVolumetrics) {
        options.m_volumetricScatteringParams = MutationTracked<VolumetricScatteringParams>(
            effects.GetEffect<VolumetricScatteringEffect>(VOLUMETRIC_SCATTERING).GetShaderParams());
    }
    // Copied on each call without a dirty test, and not read back: for SSAO the options are the
    // only source.
    m_mw7Core->GetSSAOContext().GetSSAOParams() = options.m_ssaoParams;
}

// The 0 passed ahead of the time in these setters stands where ApplyHeptarOptions passes its
// transition milliseconds, so sun changes apply without a fade. An effect that is switched off is
// skipped and keeps its earlier values.
void QuellRenderCore_RenderThread_Heptar::UpdateSunEffects(const SunlightOptions& sun) {
    if (m_mw7Core == nullptr) return;
    EffectManager& effects = m_mw7Core->GetEffectManager();
    const uint64_t now = FrameTime::GetCurrentTimeMS();
    if (IsOn(effects, SUNLIGHT_DIRECT_LIGHTING)) {
        auto& light = effects.GetEffect<SunlightDirectLighting>(SUNLIGHT_DIRECT_LIGHTING);
        // A copy, because the normalising is done in place and the options are const.
        math::Vector3T<float> direction = sun.m_sunDirection;
        direction.NormalizeSafe();
        light.SetDirection(direction, 0, now);
        light.SetAmbientColour(sun.GetAdjustedAmbientColour(), 0, now);
        light.SetColour(sun.GetAdjustedSunColour(), 0, now);
    }
    if (IsOn(effects, SUNLIGHT_SHADOWS)) {
        effects.GetEffect<SunlightShadows>(SUNLIGHT_SHADOWS).SetSunlightShadowStrength(sun.m_shadowStrength, 0, now);
        const GraphicsQuality held = effects.GetEffectQuality(SUNLIGHT_SHADOWS);
        const GraphicsQuality wanted = sun.m_shadowQuality;
        if (held != wanted) {
            // The arithmetic relies on the SHADOWS_QUALITY_ effect types following one another in
            // the order of the GraphicsQuality values, with value 0 at SHADOWS_QUALITY_LOW; a
            // quality of value 2 gives the type two places after it. Reordering either enum would
            // switch the wrong effect. The old type goes off before the new one comes on, so the
            // two are not on together.
            effects.DisableEffect(EffectType(int(SHADOWS_QUALITY_LOW) + int(held)));
            effects.EnableEffect(EffectType(int(SHADOWS_QUALITY_LOW) + int(wanted)), true);
            effects.SetEffectQuality(SUNLIGHT_SHADOWS, wanted);
        }
    }
}

// The range is half-open, and first equal to last means no submissions. An empty range still
// reaches the scene when a reader is installed, but it neither triggers the warning nor uses up
// the report.
void QuellRenderCore_RenderThread_Heptar::ProcessModelUpdates(const ModelSubmissionPtr* first,
                                                              const ModelSubmissionPtr* last) {
    if (!m_scene) return;
    // The scene reads the records through the model path's reader; a build
    // without that path keeps its terrain and draws no models.
    if (heptar::ModelSubmissionReader::IsInstalled()) {
        m_scene->ProcessModelUpdates(first, last);
    } else if (first != last && !m_noReaderLogged) {
        m_noReaderLogged = true;
        LOG_WARN("Version-7 models are not drawn: no model submission reader is installed");
    }
    // CheckRebuild sets the flag; it stays set through empty batches, so the report describes the
    // first batch after the build that holds models.
    if (m_reportSceneAfterRebuild && first != last) {
        // Once per map build: what the version-7 scene was given to draw.
        m_reportSceneAfterRebuild = false;
        LOG_INFO("Version-7 scene after the map build: %zu model submissions, %zu terrain squares, %lld nodes",
                 size_t(last - first), m_scene->GetTerrains().size(), (long long)GetSceneRootChildCount());
    }
}

void QuellRenderCore_RenderThread_Heptar::ProcessLightUpdates(const LightSubmission* first,
                                                              const LightSubmission* last) {
    if (m_scene) m_scene->ProcessLightUpdates(first, last);
}

void QuellRenderCore_RenderThread_Heptar::ProcessOverlayUpdates(const OverlaySubmission* first,
                                                                const OverlaySubmission* last) {
    if (m_scene) m_scene->ProcessOverlayUpdates(first, last);
}

int64_t QuellRenderCore_RenderThread_Heptar::GetSceneRootChildCount() const {
    if (!m_scene) return 0;
    const GraphNode* root = m_scene->GetSceneGraphRoot().GetRoot();
    return root != nullptr ? int64_t(root->GetChildren().size()) : 0;
}

// Before InitHeptar the core is null, so the new gamma is only stored in the texture source, and
// textures made later start from it.
void QuellRenderCore_RenderThread_Heptar::UpdateGamma(float gamma) {
    UpdateGamma(gamma, tdp, m_mw7Core.get());
}

bool QuellRenderCore_RenderThread_Heptar::UpdateGamma(float gamma, heptar::QuellRenderCore_TextureDataProvider& textures,
                                                     MW7Core* core) {
    // Compared exactly, so even a tiny change counts as new. That matters for cost: each new value
    // rebuilds the atlases and empties the texture caches.
    if (gamma == textures.GetGamma()) return false;
    // Stored before the rebuild below, because the atlases are made again from this source and
    // would otherwise carry the old gamma.
    textures.SetGamma(gamma);
    if (core != nullptr) {
        TextureManager& manager = core->GetTextureManager();
        manager.GetTextureAtlasManager().RebuildAtlases(false);
        manager.ClearCaches();
    }
    return true;
}

// Takes the results out of the render state exactly once. The texture source is updated first,
// then the render-side rebuild, then the scene, all from the same results object, which must live
// until the last of them returns.
void QuellRenderCore_RenderThread_Heptar::CheckRebuild() {
    RenderState& state = *m_pRenderStateVYR;
    if (!state.m_mapRebuildResults) return;
    if (state.m_usingHeptar != 0 && m_mw7Core != nullptr) {
        const bool ready = m_mw7Core->GetMaterialManager().MaterialsReady();
        // The client loads the materials before any map is built.
        TVK_ASSERT_MSG(ready, "m_mw7Core->GetMaterialManager().MaterialsReady()");
        if (ready) {
            heptar::MapRebuildResults& results = *state.m_mapRebuildResults;
            tdp.HandleRebuild(results);
            heptar::MapRebuildHandler_RenderThread::HandleRebuild(results, *m_mw7Core);
            if (m_scene) {
                m_scene->HandleRebuild(results);
                m_reportSceneAfterRebuild = true;
            }
        }
    }
    // Also reached on classic frames and when the materials are not ready: the results are then
    // discarded, not kept for a later frame, and the next map build has to bring new ones.
    state.m_mapRebuildResults.reset();
}

std::pair<float, float> QuellRenderCore_RenderThread_Heptar::FogNearFarPlanes(float intensity, float startDistance) {
    // Guards the division below, and planes at FLT_MAX put the fog beyond anything drawn.
    if (intensity == 0.0f) return {FLT_MAX, FLT_MAX};
    float nearPlane = 0.0f;
    float farPlane = 0.0f;
    // The reciprocal of the intensity is the depth of the fog in tiles: intensity 0.01 with start
    // distance 20 gives an end of about 20 + 100 = 120. A weaker fog therefore stretches further,
    // which is why a limit is passed too.
    FogEffect::CalculateFogNearFarPlane(nearPlane, farPlane, startDistance, startDistance + 1.0f / intensity,
                                        kFogLimitTiles);
    return {nearPlane, farPlane};
}

void QuellRenderCore_RenderThread_Heptar::UpdateSkybox() {
    if (m_mw7Core == nullptr) return;
    if (const shared_ptr<SkyBox> sky = m_mw7Core->GetSkyBoxManager().RegisterSkyBox(kSkyboxId)) {
        sky->SetClearColour(m_skyboxColour);
    }
}

void QuellRenderCore_RenderThread_Heptar::UpdateFog() {
    if (m_mw7Core == nullptr) return;
    EffectManager& effects = m_mw7Core->GetEffectManager();
    if (!effects.HasEffect(FOG_DISTANCE)) return;
    auto& fog = effects.GetEffect<FogEffect>(FOG_DISTANCE);
    const uint64_t now = FrameTime::GetCurrentTimeMS();
    // The fog takes the same colour UpdateSkybox clears the sky with, so distant ground fades into
    // the sky behind it.
    fog.SetFogColour(m_skyboxColour, 0, now);
    fog.SetFogDistance(FogNearFarPlanes(m_fogIntensity, m_fogStartDistance), 0, now);
    fog.SetFogIntensity(m_fogIntensity);
    fog.Update();
}

void QuellRenderCore_RenderThread_Heptar::UpdateGBufferRenderTargets() {
    if (m_mw7Core == nullptr) return;
    EffectManager& effects = m_mw7Core->GetEffectManager();
    const bool ssao = effects.IsEnabled(SSAO);
    // FACE_NORMAL follows SSAO whatever the effect list said about it. It is touched only on a
    // difference, so a steady state costs no effect change.
    if (effects.IsEnabled(FACE_NORMAL) != ssao) effects.EnableEffect(FACE_NORMAL, ssao);
    if (const shared_ptr<render::RenderTargets>& gBuffer = m_mw7Core->GetGBufferRT()) {
        static constexpr uint64_t kTargets[] = {0, 1};
        gBuffer->SetEnabledRenderTargets(ssao ? 2u : 1u, kTargets);
    }
}

bool QuellRenderCore_RenderThread_Heptar::ClearRenderTargetsIfNecessary(render::RenderContext& context,
                                                                       const render::RenderTargets* targets,
                                                                       bool twoDOnly) {
    if (twoDOnly || targets == nullptr) return false;
    // Called before PaintHeptar advances m_frameCount, and the comparison is strict: with
    // m_clearUntilFrame at 12, a paint that starts at count 12 still clears and one that starts at
    // 13 does not, provided a scene is drawn.
    if (m_clearUntilFrame < m_frameCount && m_pRenderStateVYR->m_sceneDrawn) return false;
    ClearToZero(context, targets);
    return true;
}

void QuellRenderCore_RenderThread_Heptar::MakeHeptarTargets() {
    if (m_mw7Core == nullptr || !m_mw7Core->AreLargeTargetsHeld()) return;
    if (!m_mw7Core->ReleaseLargeTargets()) LOG_ERROR("Some version-7 render targets could not be made");
}

void QuellRenderCore_RenderThread_Heptar::PaintHeptar(render::RenderContext& context) {
    TVK_ASSERT_MSG(m_mw7Core != nullptr, "The version-7 engine is made first");
    if (m_mw7Core == nullptr) return;
    MarkFrame(FrameMark::PAINT_BEGUN);
    // Must come before the targets are used below: until the first version-7 frame the core still
    // holds them back.
    MakeHeptarTargets();
    RenderState& state = *m_pRenderStateVYR;
    render::RenderTargets* backBuffer = context.GetBackBuffer();
    UpdateGBufferRenderTargets();
    const shared_ptr<render::RenderTargets>& forward = m_mw7Core->GetForwardLightingRT();
    const bool twoDOnly = m_twoDOnlyFrame;
    ClearRenderTargetsIfNecessary(context, forward.get(), twoDOnly);

    const RenderState::CameraPos& camera = state.m_cameraPos;
    // The classic projection of the render view: its zoom over its size.
    const ViewTransforms transforms(
        HeptarViewMatrix(math::Vector3T<int>(camera.x, camera.y, camera.z),
                         math::Vector2T<int>(camera.pitch, camera.yaw)),
        HeptarProjectionMatrix(double(m_secondZoom), double(m_renderViewRect.width),
                               double(m_renderViewRect.height)));
    // Advanced after the clearing test, which uses the old count, and before the scene is rendered
    // with the new one.
    ++m_frameCount;
    const float frameDelta = FrameTime::GetFrameDelta();

    unsigned targetHeight = m_mw7Core->GetViewportHeight();
    if (forward && !forward->GetColourTargetTextures().empty()) {
        targetHeight = forward->GetColourTargetTextures()[0]->GetDesc().m_Height;
    }
    render::Viewport view;
    view.m_X = int(m_renderViewRect.x);
    // The view rectangle counts y from the top and the viewport from the bottom, so y is flipped
    // against the height of the target actually drawn into. With a target 800 high and a rectangle
    // at y 50, 600 high, the viewport starts at 800 - 50 - 600 = 150.
    view.m_Y = int(targetHeight) - int(m_renderViewRect.y) - int(m_renderViewRect.height);
    view.m_Width = int(m_renderViewRect.width);
    view.m_Height = int(m_renderViewRect.height);

    // A 2-D only frame takes neither branch and leaves the forward targets as they are, so the
    // post-processing below works on what they already hold.
    if (state.m_sceneDrawn && !twoDOnly) {
        if (m_scene) m_scene->RenderThread_Render(forward.get(), m_frameCount, transforms, view);
    } else if (!twoDOnly) {
        if (forward) ClearToZero(context, forward.get());
        if (ScenePasses* passes = m_mw7Core->GetScenePasses()) passes->m_objectHighlightPass.ClearRenderTargets(*m_mw7Core);
    }
    UpdateHorizonEffects();

    render::Viewport whole;
    if (forward && !forward->GetColourTargetTextures().empty()) {
        const render::Texture::Desc& desc = forward->GetColourTargetTextures()[0]->GetDesc();
        whole.m_Width = int(desc.m_Width);
        whole.m_Height = int(desc.m_Height);
        PostProcessController& controller = m_mw7Core->GetPostProcessController();
        // The frame's configuration applies only to this RenderEffects call; each push needs its
        // pop, so no early return may come between them.
        controller.PushConfig(state.m_heptarOptions.m_postProcessConfig);
        m_mw7Core->GetPostProcessManager().RenderEffects(context, backBuffer, forward->GetColourTargetTextures()[0],
                                                         forward->GetDepthStencilTargetTexture(), whole, transforms,
                                                         frameDelta, 1, false, nullptr);
        controller.PopConfig();
    }
    MarkFrame(FrameMark::POST_PROCESSED);
    m_mw7Core->PerformComposition(backBuffer, whole);
    MarkFrame(FrameMark::COMPOSED);
    // Kept as members because RunToolsHook runs after this paint and hands out a pointer to them;
    // the next version-7 paint overwrites them.
    m_lastFrameView.transforms = transforms;
    m_lastFrameView.viewport = view;
}

void QuellRenderCore_RenderThread_Heptar::RunToolsHook(render::RenderContext& context, bool heptarFrame) {
    if (!m_toolsHook) return;
    if (heptarFrame && m_mw7Core != nullptr) {
        m_toolsHook(context, m_mw7Core.get(), &m_lastFrameView);
    } else {
        // Two nulls tell the hook that the frame has no engine view, so it is not given the camera
        // of an earlier version-7 frame.
        m_toolsHook(context, nullptr, nullptr);
    }
}

void QuellRenderCore_RenderThread_Heptar::UpdateHeptarRenderTargetSizes() {
    // Compared with the count the core was last given, not with the one it
    // holds: a device that allows fewer samples would otherwise have the
    // targets made again every frame.
    if (m_mw7Core == nullptr || m_heptarSampleCount == m_sampleCount) return;
    // Recorded before the targets are made again, so one change, say from 1 to 4 samples, causes
    // one rebuild and the following calls return early.
    m_heptarSampleCount = m_sampleCount;
    m_mw7Core->DestroyRenderTargets();
    m_mw7Core->InitRenderTargets(unsigned(m_sampleCount));
}

// Takes things down against the order of dependence: the scene, the records in the render state,
// the core's targets, the core, and only then the archives and provider the core was made over.
// Plain member destruction would free the archives ahead of the core, so the order is spelled out.
// Calling it twice is harmless to the pointers, as each reset leaves null.
void QuellRenderCore_RenderThread_Heptar::DestroyHeptar() {
    m_scene.reset();
    if (m_pRenderStateVYR != nullptr) ReleaseHeptarRecords(*m_pRenderStateVYR);
    if (m_mw7Core) m_mw7Core->DestroyRenderTargets();
    m_mw7Core.reset();
    m_archives.reset();
    m_resourceProvider.reset();
}

// Each archive pointer is dereferenced here, so CaskArchive::Initialise must have run; the
// assertion tests one of them to stand for the set. The order of the entries has to match the
// members of the bundle.
MW7GraphicsArchiveBundle QuellRenderCore_RenderThread_Heptar::MakeArchiveBundle() {
    TVK_ASSERT_MSG(CaskArchive::CASK_TEXTURES_DXT != nullptr, "The store's archive settings are made first");
    return MW7GraphicsArchiveBundle{
        *CaskArchive::CASK_TEXTURES_DXT,     *CaskArchive::CASK_TEXTURES_ETC,
        *CaskArchive::CASK_TEXTURES_PNG_MIPPED, *CaskArchive::CASK_SPRITES,
        *CaskArchive::CASK_MATERIALS,        *CaskArchive::CASK_CONFIG_BILLBOARD,
        *CaskArchive::CASK_CONFIG_PARTICLE,  *CaskArchive::CASK_VFX};
}

}  // namespace tvk::quellmark
