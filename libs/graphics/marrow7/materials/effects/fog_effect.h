#pragma once
// Distance fog as far as drawables ask it: the fog's near and far distances,
// eased towards what the world's environment sets, and whether a draw lies
// beyond the near distance and so needs the fog switch at all. The shader
// constants of the fog are not kept here.
#include <utility>

#include "graphics/marrow7/materials/effects/effect.h"
#include "math/easing/transitionable.h"
#include "math/vector/vector2.h"

namespace tvk::graphics {

class FogEffect : public Effect {
public:
    static constexpr float FOGDISTANCE_DEFAULT_NEAR = 100000.0f;
    static constexpr float FOGDISTANCE_DEFAULT_FAR = 100000.0f;

    // Eases towards (near / 64, far / 64) over `durationMs` from `nowMs`.
    void SetFogDistance(const std::pair<float, float>& nearFar, int64_t durationMs, uint64_t nowMs);
    // World start and end distances in tiles to the fog's planes: the end
    // capped by `limit` when that is above 0; both scaled by 64.
    static void CalculateFogNearFarPlane(float& nearOut, float& farOut, float start, float end, float limit);
    // The distances at `nowMs` become current.
    void Update(uint64_t nowMs);

    // The current near distance is nearer than the squared distance given.
    bool WithinFoggedArea(float squaredDistance) const {
        return m_currentFogDistance.x * m_currentFogDistance.x < squaredDistance;
    }
    const math::Vector2T<float>& GetCurrentFogDistance() const { return m_currentFogDistance; }

private:
    math::Transitionable<math::Vector2T<float>> m_fogDistance{
        math::Vector2T<float>(FOGDISTANCE_DEFAULT_NEAR, FOGDISTANCE_DEFAULT_FAR)};
    math::Vector2T<float> m_currentFogDistance{FOGDISTANCE_DEFAULT_NEAR, FOGDISTANCE_DEFAULT_FAR};
};

}  // namespace tvk::graphics
