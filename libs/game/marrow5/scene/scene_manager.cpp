/*
 * Hands the frame delta and the caller's tick to the shared highlight state.
 */
#include "game/marrow5/scene/scene_manager.h"

#include "hal/time/frame_time.h"

namespace tvk::game {

void SceneManager::UpdateEntityHighlightGlobalState(uint32_t tick) {
    m_entityHighlightGlobalState.Update(FrameTime::GetFrameDelta(), tick);
}

}  // namespace tvk::game
