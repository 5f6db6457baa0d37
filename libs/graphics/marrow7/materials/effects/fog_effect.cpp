/*
 * Eases the fog distances between settings; readers see the value sampled by the last Update, so a
 * new setting shows only once that has run.
 */
#include "graphics/marrow7/materials/effects/fog_effect.h"

#include <algorithm>

namespace tvk::graphics {

void FogEffect::SetFogDistance(const std::pair<float, float>& nearFar, int64_t durationMs, uint64_t nowMs) {
    m_fogDistance.SetValue(math::Vector2T<float>(nearFar.first / 64.0f, nearFar.second / 64.0f), durationMs, nowMs);
}

void FogEffect::CalculateFogNearFarPlane(float& nearOut, float& farOut, float start, float end, float limit) {
    nearOut = start * 64.0f;
    // Start 2, end 10 and limit 5 give planes at 128 and 320; limit 0 gives 128 and 640.
    farOut = limit > 0.0f ? std::min(limit, end) : end;
    farOut *= 64.0f;
}

void FogEffect::Update(uint64_t nowMs) { m_currentFogDistance = m_fogDistance.GetValue(nowMs); }

}  // namespace tvk::graphics
