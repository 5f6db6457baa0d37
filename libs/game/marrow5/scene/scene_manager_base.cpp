/*
 * Forwards the current frame delta and given tick to the shared highlight state.
 */
#include "game/marrow5/scene/scene_manager_base.h"

#include "hal/time/frame_time.h"

namespace tvk::game {

void SceneManagerBase::UpdateEntityHighlightGlobalState(uint32_t tick) {
    m_entityHighlightGlobalState.Update(FrameTime::GetFrameDelta(), tick);
}

}  // namespace tvk::game
