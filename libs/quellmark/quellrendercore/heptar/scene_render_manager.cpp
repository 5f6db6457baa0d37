#include "quellmark/quellrendercore/heptar/scene_render_manager.h"

#include <cmath>

#include "graphics/marrow7/materials/effects/effect_manager.h"
#include "graphics/marrow7/mw7_core.h"
#include "quellmark/quellrendercore/heptar/overlay_manager.h"
#include "quellmark/quellrendercore/heptar/scene.h"

namespace tvk::quellmark::heptar {

namespace {
graphics::DrawableQueue::ConfigList ShadowPasses() {
    graphics::DrawableQueue::ConfigList configs;
    configs.push_back({graphics::RenderPassType::SUN_SHADOW_CASCADE, 768, graphics::DrawableSortKeyType(0)});
    return configs;
}

graphics::DrawableQueue::ConfigList ScenePasses() {
    graphics::DrawableQueue::ConfigList configs;
    configs.push_back({graphics::RenderPassType::GEOMETRY, 1024, graphics::DrawableSortKeyType(0)});
    configs.push_back({graphics::RenderPassType::FORWARD_LIGHTING, 1024, graphics::DrawableSortKeyType(2)});
    configs.push_back({graphics::RenderPassType::OBJECT_HIGHLIGHT, 256, graphics::DrawableSortKeyType(5)});
    return configs;
}
}  // namespace

SceneRenderManager::SceneRenderManager(graphics::MW7Core& core, size_t drawablesToReserve,
                                       size_t drawableListsToReserve)
    : m_mw7Core(core),
      m_defaultVisTest(m_defaultVisTestFunctor),
      m_sunShadowVisTestFunctor(math::Frustum(), math::Vector3T<float>(0.0f, -1.0f, 0.0f), nullptr),
      m_sunShadowVisTest(std::ref(m_sunShadowVisTestFunctor)),
      m_pointLightShadowVisTestFunctor(math::Sphere(), math::Frustum()),
      m_pointLightShadowVisTest(std::ref(m_pointLightShadowVisTestFunctor)),
      m_shadowRenderer(core, ShadowPasses(), drawablesToReserve, drawableListsToReserve),
      m_sceneRenderer(core, ScenePasses(), drawablesToReserve, drawableListsToReserve),
      m_overlayManager(std::make_unique<OverlayManager>(core)) {
    m_sunShadowVisTestFunctor.m_cascadeViewIndex = -1;
}

SceneRenderManager::~SceneRenderManager() = default;

void SceneRenderManager::ProcessOverlayUpdates(const RenderState::OverlayHeptar* first,
                                               const RenderState::OverlayHeptar* last) {
    m_overlayManager->UpdateModels(first, last);
}

float SceneRenderManager::RoundSplitFactor(float factor) { return std::round(factor * 5.0f) * 0.2f; }

void SceneRenderManager::RenderView(Scene*, render::RenderTargets*, const shared_ptr<render::RenderTargets>&,
                                    uint32_t, const graphics::ViewTransforms& transforms, const render::Viewport&,
                                    graphics::EffectManager&) {
    m_lastViewTransforms = transforms;
}

void SceneRenderManager::UpdateSunlightShadows(graphics::EffectManager&, const graphics::SceneViewData&, float) {}

void SceneRenderManager::RenderSunlightShadows(uint32_t, int32_t, graphics::EffectManager&,
                                               const graphics::SceneViewData&, graphics::GraphRoot*) {}

void SceneRenderManager::RenderPointLightShadows(std::vector<game::VisibleShadowCastingLightInfo>&, uint32_t, int32_t,
                                                 graphics::EffectManager&, const graphics::SceneViewData&,
                                                 graphics::GraphRoot*) {}

}  // namespace tvk::quellmark::heptar
