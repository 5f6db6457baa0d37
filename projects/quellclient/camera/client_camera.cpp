// The exact-tile route destination, the ambient volume and the sound
// effects.
#include <cmath>

#include "core/assert.h"
#include "quellclient/client/client.h"

namespace tvk::quellmark {

movement::ExactTileDestination Client::CreateExactTileDestination(int32_t x, int32_t z) {
    m_exactTileDestination = movement::ExactTileDestination(x, z, 1, 1);
    return m_exactTileDestination;
}

int32_t Client::ComputeFinalAmbientVolume(int32_t ambientPercent, float masterVolume) {
    const int32_t ambient = ambientPercent * 127 / 100;
    return static_cast<int32_t>(std::lround(static_cast<float>(ambient) * masterVolume));
}

SoundSystem::TvkFxArray* Client::GetTvkFx() const {
    TVK_ASSERT_MSG(m_soundSystem.m_pTvkFx != nullptr, "the effects array is not created yet");
    return m_soundSystem.m_pTvkFx.get();
}

}  // namespace tvk::quellmark
