// The client's per-frame passes over its projectiles and map animations.
#include "quellclient/client/client.h"

namespace tvk::quellmark {

void Client::DrawDynamicObjects(int32_t currentLevel, const SceneEntities& entities, DynamicObjectSink& scene) {
    const int32_t now = m_loopCycle;
    const int32_t ticks = m_ticksSinceDraw;
    RunDynamicPass(m_projectiles,
                   [&](ClientProj& proj) { return proj.DrawPass(currentLevel, now, ticks, entities, scene); });
    RunDynamicPass(m_mapSpotAnims, [&](MapSpotAnim& anim) { return anim.DrawPass(currentLevel, now, ticks, scene); });
}

}  // namespace tvk::quellmark
