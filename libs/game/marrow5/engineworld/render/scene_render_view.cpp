// One view through its passes: the pre-pass and ambient-occlusion choice,
// the cull, the lights, the auxiliary passes, the forward pass and the
// highlight and query passes, then what the next view compares against.
#include <memory>

#include "core/assert.h"
#include "game/marrow5/engineworld/lights/point_light_shadow_renderer.h"
#include "game/marrow5/engineworld/render/scene_render_manager.h"
#include "game/marrow5/engineworld/world/world.h"
#include "graphics/marrow7/effects/refraction/refraction.h"
#include "graphics/marrow7/effects/shadows/deferred_shadows.h"
#include "graphics/marrow7/effects/skybox/sky_box.h"
#include "graphics/marrow7/effects/skybox/sky_box_manager.h"
#include "graphics/marrow7/effects/viewportmap/viewport_map_effect.h"
#include "graphics/marrow7/gui/gui_manager.h"
#include "graphics/marrow7/materials/effects/effect_manager.h"
#include "graphics/marrow7/materials/effects/viewport_lookup_scale.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/renderer/renderpasses/scene_passes.h"
#include "graphics/marrow7/renderer/scene_view_data.h"
#include "hal/render/targets/render_targets.h"
#include "hal/render/textures/texture.h"
#include "hal/render/utils/format.h"

namespace tvk::game {

namespace {

// Gives null both for missing targets and for targets without a colour surface, such as a
// depth-only set, so callers must test the result before reading its description. The pointer is
// borrowed from the targets.
const render::Texture* FirstColourTexture(const render::RenderTargets* targets) {
    if (targets == nullptr || !targets->HasColourTargets()) return nullptr;
    return targets->GetColourTargetTextures()[0];
}

// Builds a set holding a single pass type, used to narrow a draw call to one kind of pass even
// when more passes are pushed on the view.
graphics::RenderPassBitSet OnlyPass(graphics::RenderPassType type) {
    graphics::RenderPassBitSet set;
    set.AddRenderPass(type);
    return set;
}

// The refraction targets' depth format and the colour layers the blur of
// translucent surfaces reads.
constexpr render::Format REFRACTION_DEPTH_FORMAT = render::Format(22);
constexpr uint32_t TRANSBLURENCY_LAYERS = 4;

}  // namespace

// The overload for a world. Sky, lights and scene graph come from the world, so the light list
// stays null. The world's clear colour passed here only counts when there is no sky; with one,
// RenderViewImpl asks the sky for the colour instead.
void SceneRenderManager::RenderView(render::RenderTargets* dst, const shared_ptr<render::RenderTargets>& gbuffer,
                                    World& world, unsigned tick, int32_t viewSlot, graphics::EffectManager& effects,
                                    const graphics::ViewTransforms& transforms, const render::Viewport& viewport,
                                    unsigned flags) {
    RenderViewImpl(dst, gbuffer, &world, tick, viewSlot, effects, world.GetSkyBox().get(), nullptr, false, transforms,
                   viewport, world.GetClearColour(), render::CLEAR_COLOUR, flags);
}

void SceneRenderManager::RenderView(render::RenderTargets* dst, unsigned tick, graphics::EffectManager& effects,
                                    graphics::SkyBox* skyBox, const LightList* lights,
                                    const graphics::ViewTransforms& transforms, const render::Viewport& viewport,
                                    unsigned flags) {
    // An empty pointer stands for having no G-buffer; it is static because the parameter is a
    // reference and one instance can serve every call.
    static const shared_ptr<render::RenderTargets> noGBuffer;
    const math::Vector4T<float> white(1.0f, 1.0f, 1.0f, 1.0f);
    const math::Vector4T<float> clear = skyBox != nullptr ? skyBox->GetDesiredClearColour(white) : white;
    RenderViewImpl(dst, noGBuffer, nullptr, tick, 0, effects, skyBox, lights, false, transforms, viewport, clear,
                   render::CLEAR_COLOUR, flags);
}

// The only overload that lets the caller choose the pre-pass setting and the clear flags; the
// other two pass false and CLEAR_COLOUR. It has no world, so no entities are culled and no world
// camera is updated.
void SceneRenderManager::RenderView(render::RenderTargets* dst, const shared_ptr<render::RenderTargets>& gbuffer,
                                    unsigned tick, graphics::EffectManager& effects, graphics::SkyBox* skyBox,
                                    const LightList* lights, bool prePass, const graphics::ViewTransforms& transforms,
                                    const render::Viewport& viewport, const math::Vector4T<float>& clearColour,
                                    unsigned clearFlags, unsigned flags) {
    RenderViewImpl(dst, gbuffer, nullptr, tick, 0, effects, skyBox, lights, prePass, transforms, viewport, clearColour,
                   clearFlags, flags);
}

// Decides how depth is laid down. Both results start false and stay so if the G-buffer cannot be
// used with dst, in which case the depth-only effect is left as it was. With only the z pre-pass
// on, the geometry pass runs depth-only; with HBAO also on, it still runs but depth-only is
// switched off. With nothing on, both are off.
void SceneRenderManager::SetupGeometryPass(bool& useGeometryPass, bool& useSSAO, render::RenderTargets* dst,
                                           const shared_ptr<render::RenderTargets>& gbuffer,
                                           graphics::EffectManager& effects) {
    useGeometryPass = false;
    useSSAO = false;
    if (!graphics::MW7Core::CanUseGBuffer(dst, gbuffer.get())) return;
    useSSAO = effects.IsEnabled(graphics::SSAO) || effects.IsEnabled(graphics::HBAO) ||
              effects.IsEnabled(graphics::HBAO_PLUS);
    // Ambient occlusion implies the geometry pass, so useSSAO is never true while useGeometryPass
    // is false. The SSAO pass further down relies on this to have a G-buffer whenever it is
    // pushed.
    useGeometryPass = m_enableZPrePass || useSSAO || m_enableDeferredShadows;
    // Ambient occlusion needs the G-buffer's normals, so the pass only
    // writes depth when nothing reads more.
    effects.EnableEffect(graphics::DEPTH_ONLY_GEOMETRY_PASS, (m_enableZPrePass || m_enableDeferredShadows) && !useSSAO);
}

void SceneRenderManager::RenderViewImpl(render::RenderTargets* dst, const shared_ptr<render::RenderTargets>& gbuffer,
                                        World* world, unsigned tick, int32_t viewSlot, graphics::EffectManager& effects,
                                        graphics::SkyBox* skyBox, const LightList* lights, bool prePass,
                                        const graphics::ViewTransforms& transforms, const render::Viewport& viewport,
                                        const math::Vector4T<float>& clearColour, unsigned clearFlags, unsigned flags) {
    TVK_ASSERT_MSG(world == nullptr || world->GetCentreSquare() != nullptr, "!world || world->GetCentreSquare()");
    TVK_ASSERT_MSG(dst != nullptr, "pDstRT != nullptr");
    // Leaves before any effect, pass or member is changed, so a view that cannot be drawn keeps
    // the previous view's matrices and frustums.
    if (dst == nullptr || !HasRenderers() || m_core->GetScenePasses() == nullptr) return;
    graphics::ScenePasses& passes = *m_core->GetScenePasses();
    // Null for views without a world. The visible list then stays empty, and the renderers and
    // helpers below receive the null root.
    graphics::GraphRoot* root = world != nullptr ? &world->GetSceneGraph() : nullptr;
    const bool mainPassesOnly = (flags & VIEW_MAIN_PASSES_ONLY) != 0;
    const bool finalStep = (flags & VIEW_DEBUG_RENDER) != 0 || m_debugRender;

    bool useGeometryPass = false;
    bool useSSAO = false;
    SetupGeometryPass(useGeometryPass, useSSAO, dst, gbuffer, effects);

    graphics::SceneViewData view;
    // The view's own viewport must be the first entry: the lookup scale and the sky boxes both
    // read index 0.
    view.GetRenderTargetViewports().push_back(viewport);
    view.SetTransforms(transforms);
    // The flag is a negative one: setting it turns occlusion testing off for this view, and also
    // skips the per-pass choice made after the geometry pass.
    view.SetOcclusionTestEnabled((flags & VIEW_NO_OCCLUSION) == 0);
    view.SetMinOcclusionDrawableRadius(MIN_OCCLUSION_DRAWABLE_RADIUS);
    view.SetMinOcclusionDrawableAxisLength(MIN_OCCLUSION_DRAWABLE_AXIS_LENGTH);
    view.GetStippleNearClipParams() = {m_stencilTransparencyNearClipThreshold, m_stencilTransparencyNearClipRange};
    view.GetStippleFarClipParams() = {m_stencilTransparencyFarClipThreshold, m_stencilTransparencyFarClipRange};
    view.SetRenderFlags(flags);
    // This is only the caller's wish. When the geometry pass has run, it is overridden with true
    // just before the forward pass.
    view.SetPrePass(prePass);

    if (useGeometryPass) {
        // Needs both the setting and an existing shadow buffer. The later code that hands the
        // buffer to the effect depends on this, since an enabled effect then means a non-null
        // buffer.
        effects.EnableEffect(graphics::DEFERRED_SHADOWS,
                             m_enableDeferredShadows && m_core->GetShadowBufferRT() != nullptr);
    }
    const render::Texture* firstColour = FirstColourTexture(dst);
    // One sample per pixel counts as no multisampling, so a count of 1 turns the effect off and 4
    // turns it on. Targets without colour turn it off too.
    effects.EnableEffect(graphics::MSAA, firstColour != nullptr && firstColour->GetDesc().m_SampleCount >= 2);
    effects.EnableEffect(graphics::SKYBOX_TEXTURE_VISIBLE, skyBox != nullptr && skyBox->HasVisibleSkyTexture());

    // The list is a member that outlives the view, so it is emptied even when there is no world;
    // otherwise the passes below would draw the entities of the view before.
    m_visibleEntities.clear();
    if (root != nullptr) {
        // While culling is frozen, the test uses the frustum of the last view drawn unfrozen, but
        // the picture still uses the current transforms. That lets the camera move away and look
        // at what was culled.
        const math::Frustum& frustum = m_freezeCulling ? m_cullingFrustum : view.GetViewFrustum();
        // The slot a view without one of its own culls in is the main view's.
        const int slot = viewSlot == -1 ? 1 : viewSlot;
        root->VisibilityTest(m_visibleEntities, tick, frustum, slot, slot, m_defaultVisTest, nullptr, nullptr);
    }

    if (effects.IsEnabled(graphics::POINT_LIGHTING)) {
        // A world takes precedence over a light list. With neither, no point lights are gathered
        // for this view.
        if (world != nullptr) {
            GetVisiblePointLights(effects, view, *world);
        } else if (lights != nullptr) {
            GetVisiblePointLights(effects, view, *lights);
        }
    }

    // An effect may be enabled without being present, so HasEffect is checked before GetEffect.
    // The effect receives the viewport and the full size of the colour target, because the two
    // differ when a view fills only part of its target, say 1280 by 720 within 1920 by 1080.
    if (effects.IsEnabled(graphics::VIEWPORTLOOKUPSCALE) && effects.HasEffect(graphics::VIEWPORTLOOKUPSCALE) &&
        firstColour != nullptr) {
        effects.GetEffect<graphics::ViewportLookupScale>(graphics::VIEWPORTLOOKUPSCALE)
            .SetViewportLookupScale(
                view.GetRenderTargetViewports()[0],
                math::Vector2T<float>(float(firstColour->GetDesc().m_Width), float(firstColour->GetDesc().m_Height)));
    }

    // These updates pair with the render calls made after the geometry pass under the same flag,
    // so a main-passes-only view does neither half. Water needs a world in both places.
    if (!mainPassesOnly) {
        UpdateSunlightShadows(effects, view, world != nullptr ? world->GetPlayerCameraOffsetScale() : 1.0f);
        if (world != nullptr) {
            UpdateWaterReflection(effects, view, *world);
            UpdateWaterCaustics(effects, view);
        }
    }

    // Refraction and the sky transforms are prepared for main-passes-only views as well, since the
    // forward pass still runs for them.
    UpdateRefraction(effects, viewport);
    m_core->GetSkyBoxManager().SetViewTransforms(view.GetViewTransforms());
    if (effects.HasEffect(graphics::VIEWPORTMAP)) {
        effects.GetEffect<graphics::ViewportMapEffect>(graphics::VIEWPORTMAP).GetViewportMapManager().Update();
    }

    graphics::GeometryPass& geometry = passes.m_geometryPass;
    graphics::ForwardLightingPass& forward = passes.m_forwardLightingPass;
    if (useGeometryPass) {
        geometry.SetGBufferRT(gbuffer);
        view.RenderPassPushBack(&geometry);
        view.RenderPassPushBack(&forward);
        // Gathered once for both passes; the forward pass draws later from
        // the same queue.
        m_mainRenderer->RenderView(m_visibleEntities, view, root, effects, true,
                                   OnlyPass(graphics::RenderPassType::GEOMETRY));
        // Pops match the two pushes, leaving no pass on the view. The later sections each push
        // their own passes and count on starting from that state.
        view.RenderPassPopBack();
        view.RenderPassPopBack();
    }

    if ((flags & VIEW_NO_OCCLUSION) == 0) {
        // The occlusion buffer comes from whichever pass draws depth first.
        geometry.SetOcclusionTestEnabled(useGeometryPass);
        forward.SetOcclusionTestEnabled(!useGeometryPass);
    }

    if (!mainPassesOnly) {
        RenderSkyBoxes(tick, 0, effects, view, root);
        RenderSunlightShadows(tick, 0, effects, view, root);
        RenderPointLightShadows(tick, 0, effects, view, root);
        if (world != nullptr) {
            RenderWaterReflection(tick, 0, effects, view, root, world->GetClearColour());
            RenderWaterCaustics(tick, 0, effects, view, root);
        }
        if (useGeometryPass) {
            // Scoped to this block, so it ends before the forward pass builds its own.
            const graphics::ClippingState clipping(m_core);
            const bool deferred = effects.IsEnabled(graphics::DEFERRED_SHADOWS);
            if (deferred) view.RenderPassPushBack(&passes.m_deferredShadowPass);
            // Without deferred shadows the effect is given null targets, so it does not hold on to
            // a buffer set by an earlier view.
            if (effects.HasEffect(graphics::DEFERRED_SHADOWS)) {
                effects.GetEffect<graphics::DeferredShadows>(graphics::DEFERRED_SHADOWS)
                    .SetShadowBufferRT(deferred ? m_core->GetShadowBufferRT()
                                                : render::RenderTargets::NullRenderTargets);
            }
            m_mainRenderer->RenderView(view, effects, finalStep, graphics::RenderPassBitSet());
            if (deferred) view.RenderPassPopBack();
        }
    }

    // Taken before the clip rectangle is changed below and kept until the function ends, so it
    // spans the forward, highlight and query passes.
    const graphics::ClippingState clipping(m_core);
    graphics::RenderTargetData& targets = view.GetRenderTargets();
    targets.m_renderTargets = dst;
    // With a sky, the clearColour argument is ignored and the sky derives the colour from the
    // world's, or from opaque black when there is no world. The argument applies only without a
    // sky.
    if (skyBox != nullptr) {
        targets.m_clearColour = skyBox->GetDesiredClearColour(world != nullptr ? world->GetClearColour()
                                                                               : math::Vector4T<float>(0, 0, 0, 1));
    } else {
        targets.m_clearColour = clearColour;
    }
    targets.m_clearDepth = 1.0f;
    targets.m_clearValueB = 0.0f;
    targets.m_flags = clearFlags;
    if (useGeometryPass) {
        // The geometry pass laid the depth the forward pass now tests
        // against (read-only, less or equal), so it must stay.
        view.SetPrePass(true);
    } else {
        // Depth is cleared here only if no geometry pass wrote it. With CLEAR_COLOUR passed in,
        // the flags become colour plus whatever the depth texture calls for; after a geometry pass
        // they remain colour alone.
        targets.m_flags |= render::GetDepthTextureClearFlags(dst->GetDepthStencilTargetTexture());
    }

    graphics::SSAOPass& ssao = passes.m_SSAOPass;
    // Pushed ahead of the forward pass and popped after it, so the pushes and pops nest.
    if (useSSAO) view.RenderPassPushBack(&ssao);
    view.RenderPassPushBack(&forward);
    ssao.SetGBufferRT(useGeometryPass ? gbuffer : render::RenderTargets::NullRenderTargets);
    m_core->SetClippingRectangle(viewport.m_X, viewport.m_Y, viewport.m_Width, viewport.m_Height, true);
    // After a geometry pass the queue is already filled, so this overload takes no entities.
    // Otherwise nothing has been gathered yet and the visible list is passed in now.
    if (useGeometryPass) {
        m_mainRenderer->RenderView(view, effects, finalStep, graphics::RenderPassBitSet());
    } else {
        m_mainRenderer->RenderView(m_visibleEntities, view, root, effects, finalStep, graphics::RenderPassBitSet());
    }
    view.RenderPassPopBack();
    if (useSSAO) view.RenderPassPopBack();

    if (!mainPassesOnly) {
        if ((flags & VIEW_NO_HIGHLIGHT) == 0) {
            view.RenderPassPushBack(&passes.m_objectHighlightPass);
            m_mainRenderer->RenderView(m_visibleEntities, view, root, effects, finalStep, graphics::RenderPassBitSet());
            view.RenderPassPopBack();
        }
        if ((flags & VIEW_NO_QUERY) == 0) {
            // Two passes are pushed, but the bit set restricts this call to the query type.
            view.RenderPassPushBack(&forward);
            view.RenderPassPushBack(&passes.m_queryPass);
            m_mainRenderer->RenderView(m_visibleEntities, view, root, effects, finalStep,
                                       OnlyPass(graphics::RenderPassType::QUERY));
            view.RenderPassPopBack();
            view.RenderPassPopBack();
        }
    }

    // The pass objects belong to the core and outlive this view, so the G-buffer is taken off them
    // here rather than being carried into the next one.
    geometry.SetGBufferRT(render::RenderTargets::NullRenderTargets);
    ssao.SetGBufferRT(render::RenderTargets::NullRenderTargets);
    // Comes after the last pass, because the refraction resources made for this view are destroyed
    // here.
    UnregisterRenderTargets(effects);

    // Written only once drawing is over, so that during a view these members still describe the
    // one before it. Views without a world overwrite them too.
    m_prevViewTransforms = view.GetViewTransforms();
    m_prevViewFrustum = view.GetViewFrustum();
    if (world != nullptr) {
        // What the entities project their picking shapes with in the next
        // frame, and the frustum terrain jobs are ranked by: the view just
        // drawn, not identity.
        const graphics::ViewTransforms& drawn = view.GetViewTransforms();
        world->SetLastCameraMatrices(drawn.GetViewMatrix(), drawn.GetProjMatrix(), drawn.GetViewProjMatrix());
        world->SetLastFrustum(m_prevViewFrustum);
    }
    math::Matrix44Inverse<float>(m_invPrevViewMatrix, nullptr, view.GetViewTransforms().GetViewMatrix());
    m_currentViewFrustum = view.GetViewFrustum();
    // Skipped while frozen, which is what keeps the cull at the top using the old frustum.
    if (!m_freezeCulling) m_cullingFrustum = view.GetViewFrustum();
}

void SceneRenderManager::UpdateRefraction(graphics::EffectManager& effects, const render::Viewport& viewport) {
    const shared_ptr<render::RenderTargets>& forwardTargets = m_core->GetForwardLightingRT();
    if (!effects.IsEnabled(graphics::REFRACTION) || !effects.HasEffect(graphics::REFRACTION) ||
        forwardTargets == nullptr) {
        return;
    }
    const render::Texture* colour = FirstColourTexture(forwardTargets.get());
    const render::Texture* depth = forwardTargets->GetDepthStencilTargetTexture();
    // Only the first description is filled from the forward target; the second keeps its defaults.
    render::Texture::Desc colours[2];
    render::Texture::Desc depthDesc;
    if (colour != nullptr) colours[0] = colour->GetDesc();
    if (depth != nullptr) depthDesc = depth->GetDesc();
    // The copies take the viewport's size instead of the forward target's, so these lines must
    // follow the description copies above, which would overwrite them. The same holds for the
    // depth format.
    colours[0].m_Width = depthDesc.m_Width = uint32_t(viewport.m_Width);
    colours[0].m_Height = depthDesc.m_Height = uint32_t(viewport.m_Height);
    depthDesc.m_Format = REFRACTION_DEPTH_FORMAT;
    if (effects.IsEnabled(graphics::TRANSBLURENCY)) colours[0].m_ArraySize = TRANSBLURENCY_LAYERS;
    graphics::Refraction& refraction = effects.GetEffect<graphics::Refraction>(graphics::REFRACTION);
    // The targets of a view are let go at its end; a view that ended early
    // may have left them.
    refraction.DestroyRefractionTexture();
    // On failure both effects are disabled for the passes that follow, as they would have no
    // texture to read. Nothing in this function enables them again.
    if (!refraction.CreateRefractionTexture(colours, depthDesc)) {
        effects.DisableEffect(graphics::REFRACTION);
        effects.DisableEffect(graphics::TRANSBLURENCY);
    }
}

void SceneRenderManager::RenderSkyBoxes(unsigned tick, int32_t slot, graphics::EffectManager& effects,
                                        const graphics::SceneViewData& view, graphics::GraphRoot*) {
    m_core->GetSkyBoxManager().Render(tick, slot, effects, view.GetRenderTargetViewports()[0], &m_defaultVisTest);
}

// The slot argument is ignored and 0 is passed on. The renderer is built for this one call and
// gone afterwards, so anything that must last between views lives in the members handed to it.
void SceneRenderManager::RenderPointLightShadows(unsigned tick, int32_t, graphics::EffectManager& effects,
                                                 const graphics::SceneViewData& view, graphics::GraphRoot* root) {
    PointLightShadowRenderer renderer(*m_core, *m_auxRenderer, m_pointLightShadowFunctor, m_pointLightShadowVisTest,
                                      m_shadowCastingLightInfos, m_shadowReferencePosition);
    renderer.RenderPointLightShadows(tick, 0, effects, view, root);
}

void SceneRenderManager::UnregisterRenderTargets(graphics::EffectManager& effects) {
    m_core->GetSkyBoxManager().UnregisterRenderTargets();
    // Tests only that the effect is present, not that it is enabled, so its resources are released
    // even if refraction was switched off during the view.
    if (effects.HasEffect(graphics::REFRACTION))
        effects.GetEffect<graphics::Refraction>(graphics::REFRACTION).DestroyRenderingResources();
}

}  // namespace tvk::game
