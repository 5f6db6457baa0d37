#pragma once
// What the characters and item piles share of highlighting: the scene's
// global highlight state of a world, and how a pickable notice keeps an
// entity's highlight alive.
#include "game/marrow5/scene/entities/components/visual/entity_highlight_global_state.h"
#include "game/marrow5/scene/entities/components/visual/entity_highlight_state.h"
#include "game/marrow5/scene/scene_manager_base.h"
#include "game/marrow5/scene/world_base.h"

namespace tvk::game {

// Null without a world or a scene manager.
inline const EntityHighlightGlobalState* GlobalHighlight(const WorldBase* world) {
    const SceneManagerBase* scene = world != nullptr ? world->GetSceneManager() : nullptr;
    return scene != nullptr ? &scene->GetEntityHighlightGlobalState() : nullptr;
}

// Seen this tick, or kept a little while out of sight; a distance of -1
// leaves the last one.
inline void NoticePickable(EntityHighlightState& state, const EntityHighlightGlobalState* global, unsigned tick,
                           bool visible, float distance) {
    if (visible) {
        state.NotifyVisible(tick);
    } else {
        static const EntityHighlightGlobalState s_none;
        state.TryKeepVisible(global != nullptr ? *global : s_none, tick);
    }
    if (distance != -1.0f) state.SetDistance(distance);
}

}  // namespace tvk::game
