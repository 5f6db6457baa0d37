#include "game/marrow5/engineworld/world/world.h"
#include "graphics/marrow7/effects/ambientocclusion/ssao_effect.h"
#include "graphics/marrow7/effects/skybox/sky_box.h"
#include "graphics/marrow7/materials/effects/effect_manager.h"
#include "graphics/marrow7/mw7_core.h"

namespace tvk::game {

bool World::IsEnvironmentReadyToShow() const {
    return GetCurrentEnvironmentSettings() != nullptr && (m_skyBox == nullptr || m_skyBox->IsReady());
}

bool World::MainDraw(render::RenderTargets& targets, uint32_t tick, const graphics::ViewTransforms& transforms,
                     float nearClip, float farClip, const render::Viewport& viewport, const CoordFine& focus,
                     int maxRenderLevel, int viewParameter, uint32_t flags) {
    if (m_mw7Core == nullptr) return false;
    // The probes and the lights' upload go on while the centre square is
    // still missing, so both are current once it stands.
    UpdateLightProbeSH();
    PointLightsMainDraw();
    if (!m_centreSquare) return false;

    SetMainSceneDrawn(true);
    SetMaxRenderLevel(maxRenderLevel);
    SetWorldFocusLevel(focus.level);
    if ((flags & MAIN_DRAW_KEEP_ENVIRONMENT) == 0 || !GetCurrentEnvironmentSettings()) {
        CheckEnvironmentParameters(focus.position, nearClip, farClip);
    }
    // A sky still waiting for its texture would flash the clear colour
    // behind the ground for a frame: nothing is drawn until it is there.
    if (!IsEnvironmentReadyToShow()) return false;

    graphics::EffectManager& effects = m_mw7Core->GetEffectManager();
    if (effects.IsEnabled(graphics::SSAO) && effects.HasEffect(graphics::SSAO)) {
        effects.GetEffect<graphics::SSAOEffect>(graphics::SSAO).SetSSAORT(m_mw7Core->GetSSAORT());
    }
    m_sceneRenderManager.RenderView(&targets, m_mw7Core->GetGBufferRT(), *this, tick, viewParameter, effects,
                                    transforms, viewport, flags);
    if ((flags & SceneRenderManager::VIEW_DEBUG_RENDER) != 0) RenderDebug(viewport);
    return true;
}

}  // namespace tvk::game
