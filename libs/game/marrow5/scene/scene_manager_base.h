#pragma once
// What the entities of this layer read of the owner of the version-7 scene
// (the scene manager above this layer derives from it): the highlight state that
// all of its world's entities share, and advances it once a logic tick,
// before the entities' logic reads it; and where on the screen the game
// scene is drawn and the debug cursor stands, which the host sets.
#include <cstdint>

#include "game/marrow5/scene/entities/components/visual/entity_highlight_global_state.h"
#include "math/geometry/rect.h"
#include "math/vector/vector2.h"

namespace tvk::game {

class SceneManagerBase {
public:
    EntityHighlightGlobalState& GetEntityHighlightGlobalState() { return m_entityHighlightGlobalState; }
    const EntityHighlightGlobalState& GetEntityHighlightGlobalState() const { return m_entityHighlightGlobalState; }
    // Once a logic tick, with the frame's delta.
    void UpdateEntityHighlightGlobalState(uint32_t tick);

    // Screen pixels: the scene's origin and size, zero until the host sets it.
    const math::Rect<int>& GetGameSceneRect() const { return m_gameSceneRect; }
    void SetGameSceneRect(const math::Rect<int>& rect) { m_gameSceneRect = rect; }
    const math::Vector2T<int>& GetDebugCursorPosition() const { return m_debugCursorPosition; }
    void SetDebugCursorPosition(const math::Vector2T<int>& position) { m_debugCursorPosition = position; }

private:
    EntityHighlightGlobalState m_entityHighlightGlobalState;
    math::Rect<int> m_gameSceneRect;
    math::Vector2T<int> m_debugCursorPosition{0, 0};
};

}  // namespace tvk::game
