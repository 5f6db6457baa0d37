#pragma once
// One light of a frame's visible shadow casters: the light, held weakly so a
// light that leaves the world between ranking and drawing is simply passed
// over, and its importance (larger first). The key is 64 bits wide so that
// the distance, radius and intensity terms never wrap into each other.
#include <cstdint>

#include "tvl/shared_ptr.h"

namespace tvk::game {

class LightSource;

struct VisibleShadowCastingLightInfo {
    VisibleShadowCastingLightInfo() = default;
    VisibleShadowCastingLightInfo(const weak_ptr<LightSource>& light, uint64_t key)
        : m_lightSource(light), m_importanceKey(key) {}

    weak_ptr<LightSource> m_lightSource;
    uint64_t m_importanceKey = 0;
};

}  // namespace tvk::game
