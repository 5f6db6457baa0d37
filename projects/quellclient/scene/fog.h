#pragma once
// The distance fog of the 3-D view: a start distance in tiles and an
// intensity, each moving to a new value over a short transition, and an
// enabled factor that fades the whole effect in and out. Handed to the
// pixel toolkit once a frame; logic thread only.
#include <cstdint>

#include "math/easing/transitionable.h"

namespace tvk::quellmark {

namespace graphics {
class VYRPixToolkit;
}

class Fog {
public:
    static constexpr int32_t TRANSITION_MS = 600;
    static constexpr float DEFAULT_DISTANCE = 7.0f;

    void SetPixToolkit(graphics::VYRPixToolkit* toolkit) { m_toolkit = toolkit; }
    // Fades the effect in or out over the transition.
    void SetEnabled(bool enabled, uint64_t nowMs);
    bool IsEnabled() const { return m_enabled; }
    // The integer form counts hundred-thousandths.
    void SetFogIntensity(int32_t intensity, uint64_t nowMs) { SetFogIntensity(float(intensity) * 0.00001f, nowMs); }
    void SetFogIntensity(float intensity, uint64_t nowMs) { m_intensity.SetValue(intensity, TRANSITION_MS, nowMs); }
    void SetFogDistance(int32_t tiles, uint64_t nowMs) { SetFogDistance(float(tiles), nowMs); }
    void SetFogDistance(float tiles, uint64_t nowMs) { m_distance.SetValue(tiles, TRANSITION_MS, nowMs); }
    // The intensity that thins the view to 95 % at the fog distance over the
    // draw distance (in tiles) plus a margin.
    void UpdateFogViaDrawDistance(int32_t drawDistance, uint64_t nowMs);
    // The toolkit gets (enabled factor x intensity, distance in fine units).
    void UpdateFog(uint64_t nowMs);

    float GetIntensity(uint64_t nowMs) const { return m_intensity.GetValue(nowMs); }
    float GetDistance(uint64_t nowMs) const { return m_distance.GetValue(nowMs); }
    float GetIntensityTarget() const { return m_intensity.GetTarget(); }
    float GetDistanceTarget() const { return m_distance.GetTarget(); }

private:
    graphics::VYRPixToolkit* m_toolkit = nullptr;
    bool m_enabled = false;
    math::Transitionable<float> m_enabledFactor {0.0f};
    math::Transitionable<float> m_distance {DEFAULT_DISTANCE};
    math::Transitionable<float> m_intensity {0.0f};
    int32_t m_drawDistanceOffset = 10;
    int32_t m_transitionMs = TRANSITION_MS;
};

}  // namespace tvk::quellmark
