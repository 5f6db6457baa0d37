#pragma once
// Tunables of the player entity list: how many custom player models may be
// loaded at once and whether the list may choose which players get theirs.
// The custom player model count option writes the first two.
#include <cstdint>

namespace tvk {

struct PlayerEntityListProperties {
    static inline int32_t MAX_NUM_LOADED_PLAYER_MODELS = 5;
    static inline bool ALLOW_SELECTIVE_PLAYER_MODEL_LOADING = true;
    static inline uint32_t PLAYER_MODEL_PERSIST_TIME_MS = 1000;
    static inline bool ENABLE_SELECTIVE_PLAYER_MODEL_LOADING = true;
};

}  // namespace tvk
