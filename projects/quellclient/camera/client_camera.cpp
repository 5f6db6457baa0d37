// The player camera's angles between ticks, its zoom for the viewport, the
// exact-tile route destination, the ambient volume and the sound effects.
#include <algorithm>
#include <cmath>

#include "core/assert.h"
#include "quellclient/client/client.h"

namespace tvk::quellmark {

namespace {
constexpr int32_t PITCH_MIN = 128;
constexpr int32_t PITCH_MAX = 383;
constexpr int32_t ZOOM_LOW_HEIGHT = 334;
constexpr int32_t ZOOM_HIGH_HEIGHT = 434;
constexpr int16_t DEFAULT_ZOOM_MIN = 256;
constexpr int16_t DEFAULT_ZOOM_MAX = 320;
}  // namespace

void Client::ForcePlayerCameraPosition(int32_t pitch, int32_t yaw) {
    m_cameraPitch = pitch;
    m_cameraYaw = yaw;
    m_cameraPitchStep = 0;
    m_cameraYawStep = 0;
}

int32_t Client::GetTweenedPlayerCameraAngleX(float fraction) const {
    const auto pitch = static_cast<int32_t>(static_cast<float>(m_cameraPitch) + static_cast<float>(m_cameraPitchStep) * fraction);
    return std::clamp(pitch, PITCH_MIN, PITCH_MAX);
}

int32_t Client::GetTweenedPlayerCameraAngleY(float fraction) const {
    const auto yaw = static_cast<int32_t>(static_cast<float>(m_cameraYaw) + static_cast<float>(m_cameraYawStep) * fraction);
    return yaw & 2047;
}

int32_t Client::GetAdjustedCameraZoom(int32_t zoom, int32_t viewportHeight) const {
    const int32_t t = viewportHeight < ZOOM_LOW_HEIGHT ? 0 : std::min(viewportHeight, ZOOM_HIGH_HEIGHT) - ZOOM_LOW_HEIGHT;
    const int32_t z = m_cameraZoomMin + (m_cameraZoomMax - m_cameraZoomMin) * t / (ZOOM_HIGH_HEIGHT - ZOOM_LOW_HEIGHT);
    return static_cast<int32_t>(static_cast<int64_t>(z) * zoom / 256);
}

void Client::SetCameraZoomRange(int32_t zoomMin, int32_t zoomMax) {
    const auto low = static_cast<int16_t>(zoomMin);
    const auto high = static_cast<int16_t>(zoomMax);
    m_cameraZoomMin = low > 0 ? low : DEFAULT_ZOOM_MIN;
    m_cameraZoomMax = high > 0 ? high : DEFAULT_ZOOM_MAX;
}

movement::ExactTileDestination Client::CreateExactTileDestination(int32_t x, int32_t z) {
    m_exactTileDestination = movement::ExactTileDestination(x, z, 1, 1);
    return m_exactTileDestination;
}

int32_t Client::ComputeFinalAmbientVolume(int32_t ambientPercent, float masterVolume) {
    const int32_t ambient = ambientPercent * 127 / 100;
    return static_cast<int32_t>(std::lround(static_cast<float>(ambient) * masterVolume));
}

Client::TvkFxArray* Client::GetTvkFx() const {
    TVK_ASSERT_MSG(m_soundSystem.m_pTvkFx != nullptr, "the effects array is not created yet");
    return m_soundSystem.m_pTvkFx.get();
}

}  // namespace tvk::quellmark
