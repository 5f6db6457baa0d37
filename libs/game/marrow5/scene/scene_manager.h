#pragma once
// The owner of the version-7 scene. So far it keeps the highlight state that
// all of its world's entities share, and advances it once a logic tick,
// before the entities' logic reads it.
#include <cstdint>

#include "game/marrow5/scene/entities/components/visual/entity_highlight_global_state.h"

namespace tvk::game {

class SceneManager {
public:
    EntityHighlightGlobalState& GetEntityHighlightGlobalState() { return m_entityHighlightGlobalState; }
    const EntityHighlightGlobalState& GetEntityHighlightGlobalState() const { return m_entityHighlightGlobalState; }
    // Once a logic tick, with the frame's delta.
    void UpdateEntityHighlightGlobalState(uint32_t tick);

private:
    EntityHighlightGlobalState m_entityHighlightGlobalState;
};

}  // namespace tvk::game
