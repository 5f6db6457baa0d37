/*
 * Draws the world's debug output for one viewport: the scene render manager's first, then, given a
 * core, the effects'.
 */
#include "game/marrow5/engineworld/world.h"
#include "graphics/marrow7/materials/effects/effect_manager.h"
#include "graphics/marrow7/mw7_core.h"

namespace tvk::game {

void World::RenderDebug(const render::Viewport& viewport) {
    m_sceneRenderManager.RenderDebug(viewport);
    if (m_mw7Core != nullptr) m_mw7Core->GetEffectManager().RenderDebug(viewport);
}

}  // namespace tvk::game
