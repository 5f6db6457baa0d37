/*
 * Draws one view of a scene in a fixed order, from visibility and shadow maps through the G-buffer
 * to forward lighting, highlights and overlays. RenderView drives the order and calls the other
 * rendering methods as its steps. The scene renderer holds the forward drawables gathered with the
 * G-buffer until forward lighting, so shadows and SSAO go through the separate shadow renderer.
 * UpdateSunlightShadows sets the sun direction and the unchanged flag that RenderSunlightShadows
 * reads, and has to run before the last view's transforms are replaced.
 */
#include "quellmark/quellrendercore/heptar/scene_render_manager.h"

#include <cmath>
#include <limits>

#include "core/assert.h"
#include "game/marrow5/engineworld/lights/point_light_shadow_renderer.h"
#include "graphics/marrow7/effects/ssao/ssao_effect.h"
#include "graphics/marrow7/effects/shadows/sunlight_shadows.h"
#include "graphics/marrow7/effects/skybox/sky_box_manager.h"
#include "graphics/marrow7/effects/sunlight/sunlight_direct_lighting.h"
#include "graphics/marrow7/lighting/shadowmapping/dir_light_csm_manager.h"
#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/materials/shadereffects/light_scattering_effect.h"
#include "graphics/marrow7/materials/shadereffects/viewport_lookup_scale.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/renderer/renderpasses/scene_passes.h"
#include "graphics/marrow7/renderer/renderpasses/shadow_map_cascade.h"
#include "graphics/marrow7/renderer/scene_view_data.h"
#include "graphics/marrow7/scenegraph/graph_root.h"
#include "hal/render/context/render_context.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/targets/render_targets.h"
#include "hal/render/textures/texture.h"
#include "hal/render/utils/format.h"
#include "quellmark/quellrendercore/frame_probe.h"
#include "quellmark/quellrendercore/heptar/overlay_manager.h"
#include "quellmark/quellrendercore/heptar/scene.h"

namespace tvk::quellmark::heptar {

namespace {
// Visibility slots: the main view has 1 and cascade i has i + 2, so cascade 0 uses slot 2 and no
// cascade shares the main view's.
constexpr int MAIN_VIEW_SLOT = 1;
constexpr int FIRST_CASCADE_SLOT = 2;
constexpr float MIN_OCCLUSION_DRAWABLE_RADIUS = 25.0f;
constexpr float MIN_OCCLUSION_DRAWABLE_AXIS_LENGTH = 50.0f;

::tvk::graphics::DrawableQueue::ConfigList ShadowPasses() {
    ::tvk::graphics::DrawableQueue::ConfigList configs;
    configs.push_back(
        {::tvk::graphics::RenderPassType::SUN_SHADOW_CASCADE, 768, ::tvk::graphics::DrawableSortKeyType(0)});
    return configs;
}

::tvk::graphics::DrawableQueue::ConfigList ScenePasses() {
    ::tvk::graphics::DrawableQueue::ConfigList configs;
    configs.push_back({::tvk::graphics::RenderPassType::GEOMETRY, 1024, ::tvk::graphics::DrawableSortKeyType(0)});
    configs.push_back(
        {::tvk::graphics::RenderPassType::FORWARD_LIGHTING, 1024, ::tvk::graphics::DrawableSortKeyType(2)});
    configs.push_back(
        {::tvk::graphics::RenderPassType::OBJECT_HIGHLIGHT, 256, ::tvk::graphics::DrawableSortKeyType(5)});
    return configs;
}
}  // namespace

// The sun and point-light tests wrap their functors with std::ref, so that what is later written
// into the member functors (frustum, light direction, slot) reaches the tests. Wrapped by value,
// they would go on testing with the empty volumes given here.
SceneRenderManager::SceneRenderManager(::tvk::graphics::MW7Core& core, size_t drawablesToReserve,
                                       size_t drawableListsToReserve)
    : m_mw7Core(core),
      m_defaultVisTest(m_defaultVisTestFunctor),
      m_sunShadowVisTestFunctor(::tvk::math::Frustum(), ::tvk::math::Vector3T<float>(0.0f, -1.0f, 0.0f),
                                &m_sunShadowCascade),
      m_sunShadowVisTest(std::ref(m_sunShadowVisTestFunctor)),
      m_pointLightShadowVisTestFunctor(::tvk::math::Sphere(), ::tvk::math::Frustum()),
      m_pointLightShadowVisTest(std::ref(m_pointLightShadowVisTestFunctor)),
      m_shadowRenderer(core, ShadowPasses(), drawablesToReserve, drawableListsToReserve),
      m_sceneRenderer(core, ScenePasses(), drawablesToReserve, drawableListsToReserve),
      m_overlayManager(std::make_unique<OverlayManager>(core)) {
    // No cascade is chosen yet; RenderSunlightShadows sets the slot before each cascade's test.
    m_sunShadowVisTestFunctor.m_cascadeViewIndex = -1;
}

// Defined here because std::unique_ptr needs the complete OverlayManager to delete it.
SceneRenderManager::~SceneRenderManager() = default;

void SceneRenderManager::ProcessOverlayUpdates(const RenderState::OverlayHeptar* first,
                                               const RenderState::OverlayHeptar* last) {
    m_overlayManager->UpdateModels(first, last);
}

float SceneRenderManager::RoundSplitFactor(float factor) {
    return std::round(factor * 5.0f) * 0.2f;
}

// The steps are tied together by the view's pass stack and the renderers' gathered drawables, so
// their order matters: a pass pushed for one step is popped before it can take part in an
// unrelated one. A null scene draws nothing.
void SceneRenderManager::RenderView(Scene* scene, render::RenderTargets* targets,
                                    const shared_ptr<render::RenderTargets>& gBuffer, uint32_t frame,
                                    const ::tvk::graphics::ViewTransforms& transforms, const render::Viewport& viewport,
                                    ::tvk::graphics::EffectManager& effects) {
    TVK_ASSERT_MSG(scene != nullptr, "scene");
    if (scene == nullptr) return;
    ::tvk::graphics::GraphRoot& root = scene->GetSceneGraphRoot();

    // 1. The view: the camera's classic-relative transforms taken into world
    // space through the root.
    ::tvk::graphics::SceneViewData view;
    view.GetRenderTargetViewports().push_back(viewport);
    ::tvk::math::Matrix44T<float> rootInverse;
    if (::tvk::graphics::GraphNode* node = root.GetRoot())
        ::tvk::math::Matrix44Inverse<float>(rootInverse, nullptr, node->GetWorldTransformationMatrix());
    // Vectors multiply from the left, so a world point first loses the root's offset and then
    // meets the camera's own matrix. With the root at x 1280, a camera at classic-relative x 100
    // stands at world x 1380.
    view.SetTransforms(rootInverse * transforms.GetViewMatrix(), transforms.GetProjMatrix());
    view.SetOcclusionTestEnabled(true);
    view.SetMinOcclusionDrawableRadius(MIN_OCCLUSION_DRAWABLE_RADIUS);
    view.SetMinOcclusionDrawableAxisLength(MIN_OCCLUSION_DRAWABLE_AXIS_LENGTH);
    view.GetStippleNearClipParams() = {0.0f, 50.0f};
    view.GetStippleFarClipParams() = {1750.0f, 1250.0f};
    view.SetRenderFlags(0);

    // 2. Multisampling follows the targets.
    const render::Texture* firstColour = targets != nullptr && !targets->GetColourTargetTextures().empty()
                                             ? targets->GetColourTargetTextures()[0]
                                             : nullptr;
    // Set anew for each view, so the effect goes off again when the targets have a single sample
    // or there is no colour target.
    effects.EnableEffect(::tvk::graphics::MSAA, firstColour != nullptr && firstColour->GetDesc().m_SampleCount >= 2);

    // 3. What the main view sees.
    ::tvk::graphics::GraphEntityList visible;
    // This list serves twice, for the G-buffer and again for the highlights in step 16.
    root.VisibilityTest(visible, frame, view.GetViewFrustum(), MAIN_VIEW_SLOT, MAIN_VIEW_SLOT, m_defaultVisTest,
                        nullptr, nullptr);

    // 4, 5.
    if (effects.IsEnabled(::tvk::graphics::VIEWPORTLOOKUPSCALE) && firstColour != nullptr) {
        // The scale relates the viewport to the size of the whole target, so it needs a colour
        // target to measure.
        effects.GetEffect<::tvk::graphics::ViewportLookupScale>(::tvk::graphics::VIEWPORTLOOKUPSCALE)
            .SetViewportLookupScale(viewport, ::tvk::math::Vector2T<float>(float(firstColour->GetDesc().m_Width),
                                                                           float(firstColour->GetDesc().m_Height)));
    }
    if (effects.IsEnabled(::tvk::graphics::LIGHT_SCATTERING)) {
        effects.GetEffect<::tvk::graphics::LightScatteringEffect>(::tvk::graphics::LIGHT_SCATTERING).Update();
    }

    MarkFrame(FrameMark::VIEW_SEEN);

    // 6.
    UpdateSunlightShadows(effects, view, 1.0f);
    MarkFrame(FrameMark::SUN_CASCADES_FITTED);

    ::tvk::graphics::ScenePasses* passes = m_mw7Core.GetScenePasses();
    if (passes == nullptr) {
        // Kept on this early way out too, so that the next view's shadow comparison is made
        // against this one.
        m_lastViewTransforms = view.GetViewTransforms();
        return;
    }
    ::tvk::graphics::GeometryPass& geometry = passes->m_geometryPass;
    ::tvk::graphics::ForwardLightingPass& forward = passes->m_forwardLightingPass;
    ::tvk::graphics::ObjectHighlightPass& highlight = passes->m_objectHighlightPass;

    // 7. The G-buffer, gathering for the forward pass at the same time.
    geometry.SetGBufferRT(gBuffer);
    // Both passes are on the stack so that both gather drawables from one walk, but the pass set
    // below lets only the geometry pass draw.
    view.RenderPassPushBack(&geometry);
    view.RenderPassPushBack(&forward);
    ::tvk::graphics::RenderPassBitSet geometryOnly;
    geometryOnly.AddRenderPass(::tvk::graphics::RenderPassType::GEOMETRY);
    // The forward drawables stay in m_sceneRenderer from here to step 15; another gathering with
    // this renderer in between would disturb them.
    m_sceneRenderer.RenderView(visible, view, &root, effects, true, geometryOnly);
    view.RenderPassPopBack();
    view.RenderPassPopBack();

    // 8.
    forward.SetAlphaBlendDepthWrite(false);
    geometry.SetOcclusionTestEnabled(true);
    forward.SetOcclusionTestEnabled(false);

    MarkFrame(FrameMark::GBUFFER_DRAWN);

    // 9, 10.
    RenderSunlightShadows(frame, 0, effects, view, &root);
    MarkFrame(FrameMark::SUN_SHADOWS_DRAWN);
    // The scene picks its lights with the world-space view, whose frustum and camera match the
    // lights' world positions.
    RenderPointLightShadows(scene->GetShadowCastingLights(view), frame, 0, effects, view, &root);
    MarkFrame(FrameMark::POINT_LIGHT_SHADOWS_DRAWN);

    // 11. The rest of the view draws into the caller's targets.
    const ::tvk::graphics::ClippingRectangle savedClip = m_mw7Core.GetClippingRectangle();
    ::tvk::graphics::RenderTargetData& viewTargets = view.GetRenderTargets();
    // Set only now: the G-buffer went to targets given to its pass, and the shadows to targets of
    // their own.
    viewTargets.m_renderTargets = targets;
    viewTargets.m_clearColour = ::tvk::math::Vector4T<float>(0.0f, 0.0f, 0.0f, 1.0f);
    viewTargets.m_clearDepth = 1.0f;
    viewTargets.m_clearValueB = 0.0f;
    viewTargets.m_flags = 0;
    // The G-buffer pass wrote the depth the forward targets share; the
    // forward pass draws against it.
    view.SetPrePass(gBuffer != nullptr);
    // Pushed already here for step 15, so the view that RenderSSAO copies carries the forward pass
    // as well.
    view.RenderPassPushBack(&forward);

    // 12.
    RenderSSAO(effects, view);
    MarkFrame(FrameMark::SSAO_DRAWN);

    // 13, 14.
    m_mw7Core.SetClippingRectangle(viewport.m_X, viewport.m_Y, viewport.m_Width, viewport.m_Height, true);
    ::tvk::graphics::SkyBoxManager& skyBoxes = m_mw7Core.GetSkyBoxManager();
    // The sky boxes take the caller's transforms, not the world-space ones of the view.
    skyBoxes.SetViewTransforms(transforms);
    skyBoxes.Render(frame, 0, effects, viewport, nullptr);
    MarkFrame(FrameMark::SKY_BOX_DRAWN);

    // 15. Forward lighting from what step 7 gathered.
    m_sceneRenderer.RenderView(view, effects, false, ::tvk::graphics::RenderPassBitSet());
    view.RenderPassPopBack();
    MarkFrame(FrameMark::FORWARD_DRAWN);

    // 16. Object highlights, gathered afresh.
    highlight.SetBlurSubPassEnabled(false);
    highlight.SetOcclusionTestEnabled(true);
    highlight.SetSilhouetteCoverPassEnabled(false);
    highlight.SetSilhouetteDepthBias(-5.0f, -10.0f);
    // The highlight pass was not on the stack in step 7, so nothing has been gathered for it; this
    // call walks the visible list again.
    view.RenderPassPushBack(&highlight);
    m_sceneRenderer.RenderView(visible, view, &root, effects, false, ::tvk::graphics::RenderPassBitSet());
    view.RenderPassPopBack();
    MarkFrame(FrameMark::HIGHLIGHTS_DRAWN);

    // 17.
    m_overlayManager->Render(frame, 0, effects, view, viewport, OverlayManager::VisibilityTest(), nullptr);

    // 18, 19.
    geometry.SetGBufferRT(shared_ptr<render::RenderTargets>());
    // The saved rectangle holds edges but the setter takes a size: left 10 and right 650 give a
    // width of 640.
    m_mw7Core.SetClippingRectangle(savedClip.m_left, savedClip.m_top, savedClip.m_right - savedClip.m_left,
                                   savedClip.m_bottom - savedClip.m_top, true);
    // Replaced only at the end, because UpdateSunlightShadows compares this view with the previous
    // one.
    m_lastViewTransforms = view.GetViewTransforms();
    MarkFrame(FrameMark::VIEW_DRAWN);
}

// True means that the effect is present, supported and switched on, not that anything was drawn:
// without SSAO targets the drawing is skipped and the result is still true.
bool SceneRenderManager::RenderSSAO(::tvk::graphics::EffectManager& effects,
                                    const ::tvk::graphics::SceneViewData& view) {
    ::tvk::graphics::ScenePasses* passes = m_mw7Core.GetScenePasses();
    if (passes == nullptr) return false;
    ::tvk::graphics::SSAOPass& ssao = passes->m_SSAOPass;
    // HasEffect comes first, so that GetEffect is not asked for an effect that is not there.
    const bool capable = effects.HasEffect(::tvk::graphics::SSAO) &&
                         effects.GetEffect<::tvk::graphics::SSAOEffect>(::tvk::graphics::SSAO).IsSupported() &&
                         effects.IsEnabled(::tvk::graphics::SSAO);
    const shared_ptr<render::RenderTargets>& ssaoTargets = m_mw7Core.GetSSAORT();
    if (capable && ssaoTargets != nullptr) {
        ssao.SetGBufferRT(m_mw7Core.GetGBufferRT());
        ssao.SetSSSAORT(ssaoTargets);
        ::tvk::graphics::SceneViewData ssaoView = view;
        // The copy keeps the camera but swaps the viewport for one that covers the whole SSAO
        // target, whose size need not be that of the view. The caller's view stays as it was.
        ssaoView.GetRenderTargetViewports().clear();
        render::Viewport full;
        full.m_Width = int32_t(ssaoTargets->GetWidth());
        full.m_Height = int32_t(ssaoTargets->GetHeight());
        ssaoView.GetRenderTargetViewports().push_back(full);
        ssaoView.RenderPassPushBack(&ssao);
        effects.GetEffect<::tvk::graphics::SSAOEffect>(::tvk::graphics::SSAO).SetSSAORT(ssaoTargets);
        ::tvk::graphics::RenderPassBitSet ssaoOnly;
        // The copied stack still holds the forward pass; this set keeps it from drawing here.
        ssaoOnly.AddRenderPass(::tvk::graphics::RenderPassType::SSAO);
        // Goes through the shadow renderer because m_sceneRenderer still holds the forward
        // drawables for step 15.
        m_shadowRenderer.RenderView(ssaoView, effects, false, ssaoOnly);
    }
    // The G-buffer is let go in any case: the pass holds no targets between views.
    ssao.SetGBufferRT(shared_ptr<render::RenderTargets>());
    return capable;
}

// Settles the sun's direction, decides whether the cascades can count as unchanged and fits them
// to the view. With sunlight shadows off it leaves all of that state as it was.
void SceneRenderManager::UpdateSunlightShadows(::tvk::graphics::EffectManager& effects,
                                               const ::tvk::graphics::SceneViewData& view, float splitFactor) {
    if (!effects.IsEnabled(::tvk::graphics::SUNLIGHT_SHADOWS)) return;
    ::tvk::graphics::DirLightCsmManager& csm =
        effects.GetEffect<::tvk::graphics::SunlightShadows>(::tvk::graphics::SUNLIGHT_SHADOWS).GetSunlightCsmManager();
    const uint64_t now = effects.TransitionTime();
    bool transitioning = false;
    // Without the direct sunlight effect m_sunDirection keeps its last value and the sun counts as
    // standing still.
    if (effects.HasEffect(::tvk::graphics::SUNLIGHT_DIRECT_LIGHTING)) {
        const auto& sun =
            effects.GetEffect<::tvk::graphics::SunlightDirectLighting>(::tvk::graphics::SUNLIGHT_DIRECT_LIGHTING);
        m_sunDirection = sun.GetDirection(now);
        // A direction that still differs from where it ends is on its way.
        transitioning = m_sunDirection != sun.GetDirection(std::numeric_limits<uint64_t>::max());
    }
    // Has to come before RenderView stores the current transforms as the last ones; after that,
    // the two would be equal and no camera movement would show.
    m_shadowsUnchanged = !ShadowsChanged(m_lastViewTransforms, view.GetViewTransforms(), transitioning);
    // The factor scales the configured base weight, so RenderView's 1.0 leaves the configuration's
    // weight as it is.
    csm.SetCascadeSplitWeight(RoundSplitFactor(splitFactor) * csm.GetConfig().m_CascadeBaseSplitWeight);
    csm.Update(view.GetViewTransforms(), m_sunDirection, m_cascadeUpdateState, m_shadowsUnchanged);
}

// Any one reason is enough: the camera moved far enough, turned far enough, or the sun is on its
// way. Reaching a limit exactly already counts as a change.
bool SceneRenderManager::ShadowsChanged(const ::tvk::graphics::ViewTransforms& last,
                                        const ::tvk::graphics::ViewTransforms& current, bool sunTransitioning) {
    const ::tvk::math::Vector3T<float> moved = current.GetCameraPos() - last.GetCameraPos();
    if (moved.Length() >= SHADOW_CAMERA_MOVE_LIMIT) return true;
    // The forward axis is the view matrix's third column.
    const ::tvk::math::Matrix44T<float>& a = last.GetViewMatrix();
    const ::tvk::math::Matrix44T<float>& b = current.GetViewMatrix();
    const ::tvk::math::Vector3T<float> fa(a.m[0].z, a.m[1].z, a.m[2].z);
    const ::tvk::math::Vector3T<float> fb(b.m[0].z, b.m[1].z, b.m[2].z);
    // The axes have unit length, so this is the cosine of the turn: the same direction gives 1 - 1
    // = 0, a turn of 60 degrees 1 - 0.5 = 0.5.
    const float dot = fa.x * fb.x + fa.y * fb.y + fa.z * fb.z;
    if (1.0f - std::fabs(dot) >= SHADOW_CAMERA_TURN_LIMIT) return true;
    return sunTransitioning;
}

// Draws the cascades into one shared atlas, each through its own viewport transforms and
// visibility slot. It relies on UpdateSunlightShadows having run for the same view. The early
// returns leave the atlas untouched and also skip the final update of the effect.
void SceneRenderManager::RenderSunlightShadows(uint32_t frame, int32_t, ::tvk::graphics::EffectManager& effects,
                                               const ::tvk::graphics::SceneViewData& view,
                                               ::tvk::graphics::GraphRoot* root) {
    if (!effects.IsEnabled(::tvk::graphics::SUNLIGHT_SHADOWS)) return;
    ::tvk::graphics::SunlightShadows& shadows =
        effects.GetEffect<::tvk::graphics::SunlightShadows>(::tvk::graphics::SUNLIGHT_SHADOWS);
    ::tvk::graphics::DirLightCsmManager& csm = shadows.GetSunlightCsmManager();
    if (csm.UpdatePaused()) return;

    ::tvk::graphics::SceneViewData atlasView;
    ::tvk::graphics::RenderTargetData& atlas = atlasView.GetRenderTargets();
    csm.GetShadowMapAtlasRenderTargetData(atlas);
    const render::Viewport atlasViewport = csm.GetShadowMapAtlasViewport();
    atlasView.GetRenderTargetViewports().push_back(atlasViewport);
    // No atlas before a shadow quality is chosen: nowhere to draw.
    if (atlas.m_renderTargets == nullptr) return;
    render::RenderContext& context = ::tvk::graphics::MW7Core::GetRenderContext();
    context.SetRenderTargets(atlas.m_renderTargets);

    // After a change the whole atlas is cleared in one go. Otherwise it is kept, because a cascade
    // that does not render this time still needs its old contents.
    if (!m_shadowsUnchanged) {
        game::ClearSunShadowAtlas(context, atlas, atlasViewport,
                                  effects.IsEnabled(::tvk::graphics::TRANSLUCENT_SHADOWS));
    }

    const unsigned count = csm.GetConfig().m_CascadeCount;
    for (unsigned i = 0; i < count; ++i) {
        ::tvk::graphics::ShadowMapCascadeBase& base = csm.GetShadowMapCascade(i);
        TVK_ASSERT_MSG(base.IsCascadePass(), "pCascade");
        // A cascade that may not render now is passed over and gets neither a clear of its own nor
        // new casters.
        if (!base.IsCascadePass() || !base.GetMayRender()) continue;
        ::tvk::graphics::ShadowMapCascade& cascade = ::tvk::graphics::ShadowMapCascade::Of(csm, i);
        // The other half of the clear above: when the atlas was kept, a cascade that does render
        // clears just its own part first.
        cascade.SetClearViewport(m_shadowsUnchanged);
        atlasView.SetTransforms(cascade.GetViewTransforms());
        atlasView.SetOcclusionTestEnabled(view.GetOcclusionTestEnabled());
        atlasView.RenderPassPushBack(&cascade);
        // The list is a member reused by each cascade, so the previous cascade's casters have to
        // go first.
        m_visibleEntities.clear();
        const int slot = int(i) + FIRST_CASCADE_SLOT;
        // The test reads these members by reference, so they must be set before the walk below;
        // cascade 2, for example, is tested with id 2 and slot 4.
        m_sunShadowCascade.m_cascadeId = int(i);
        m_sunShadowVisTestFunctor.m_cameraViewFrustum = view.GetViewFrustum();
        m_sunShadowVisTestFunctor.m_lightDirection = m_sunDirection;
        m_sunShadowVisTestFunctor.m_cascade = &m_sunShadowCascade;
        m_sunShadowVisTestFunctor.m_cascadeViewIndex = slot;
        if (root != nullptr) {
            // Casters are culled against the cascade's own caster frustum, which can take in
            // objects outside the main view whose shadows fall into it; the main view's frustum
            // goes along as well.
            root->VisibilityTest(m_visibleEntities, frame, cascade.GetCasterCullFrustum(), slot, slot,
                                 m_sunShadowVisTest, nullptr, &view.GetViewFrustum());
        }
        // Runs even with no visible entity, or with no root, so the pass still gets its turn.
        m_shadowRenderer.RenderView(m_visibleEntities, atlasView, root, effects, true,
                                    ::tvk::graphics::RenderPassBitSet());
        // Popped so that the next cascade's pass is alone on the shared atlas view.
        atlasView.RenderPassPopBack();
    }
    shadows.Update();
}

// Lends the shadow renderer and the point-light functor and test to a helper that lives only for
// this call. The test refers to that same functor, so what the helper writes into it takes effect
// in the test at once.
void SceneRenderManager::RenderPointLightShadows(std::vector<game::VisibleShadowCastingLightInfo>& lights,
                                                 uint32_t frame, int32_t, ::tvk::graphics::EffectManager& effects,
                                                 const ::tvk::graphics::SceneViewData& view,
                                                 ::tvk::graphics::GraphRoot* root) {
    const ::tvk::math::Vector3T<float> noReferencePosition(0.0f, 0.0f, 0.0f);
    game::PointLightShadowRenderer renderer(m_mw7Core, m_shadowRenderer, m_pointLightShadowVisTestFunctor,
                                            m_pointLightShadowVisTest, lights, noReferencePosition);
    renderer.RenderPointLightShadows(frame, 0, effects, view, root);
}

}  // namespace tvk::quellmark::heptar
