#include "quellclient/scene/fog.h"

#include <cmath>

#include "quellmark/torvik3/graphics/toolkit/vyr_pix_toolkit.h"

namespace tvk::quellmark {

void Fog::SetEnabled(bool enabled, uint64_t nowMs) {
    m_enabled = enabled;
    m_enabledFactor.SetValue(enabled ? 1.0f : 0.0f, m_transitionMs, nowMs);
}

void Fog::UpdateFogViaDrawDistance(int32_t drawDistance, uint64_t nowMs) {
    const float distance = m_distance.GetValue(nowMs);
    const float span = float(drawDistance + m_drawDistanceOffset);
    if (distance <= 0.0f || span <= 0.0f) return;
    // -log2(0.95^(1 / D)) / span, the 95 % point spread over the view.
    const float intensity = -std::log2(std::pow(0.95f, 1.0f / distance)) / span;
    // Called every frame: a move already heading there is left to finish
    // rather than started again from where it is.
    if (intensity == m_intensity.GetTarget()) return;
    m_intensity.SetValue(intensity, m_transitionMs, nowMs);
}

void Fog::UpdateFog(uint64_t nowMs) {
    if (m_toolkit == nullptr) return;
    m_toolkit->SetFogParams(m_enabledFactor.GetValue(nowMs) * m_intensity.GetValue(nowMs),
                            m_distance.GetValue(nowMs) * 128.0f);
}

}  // namespace tvk::quellmark
