#pragma once
// Fetches and decodes every emitter and effector record of the particle
// config archive for the particle manager, one step per frame until both
// groups have arrived. Each kind is fetched once per filling: after a
// partial success only the kind still missing is asked for again.
#include <cstdint>
#include <vector>

#include "graphics/marrow7/particles/particle_effector_raw.h"
#include "graphics/marrow7/particles/particle_emitter_raw.h"

namespace tvk {
class CaskArchiveSettings;
class CaskResourceProvider;
}  // namespace tvk

namespace tvk::graphics {

class ParticleRawLoader {
public:
    void Initialise(CaskResourceProvider* provider, const CaskArchiveSettings* archive, uint32_t emitterGroup,
                    uint32_t effectorGroup);
    // One loading step; true once both kinds are held.
    bool MainLogic();
    // Back to the empty state.
    void Destruct();

    uint32_t GetEmitterCount() const { return m_emitterCount; }
    // One past the highest emitter file id; the array holds one more.
    uint32_t GetMaxEmitterID() const { return m_maxEmitterID; }
    const std::vector<ParticleEmitterRaw>& GetEmitterTypes() const { return m_emitters; }
    uint32_t GetEffectorCount() const { return m_effectorCount; }
    uint32_t GetMaxEffectorID() const { return m_maxEffectorID; }
    const std::vector<ParticleEffectorRaw>& GetEffectorTypes() const { return m_effectors; }

private:
    // Sizes `records` from the group's index and decodes each file present;
    // false while the group has not arrived.
    template <class Record, class DecodeFn>
    bool LoadGroup(uint32_t group, uint32_t& count, uint32_t& maxID, std::vector<Record>& records, DecodeFn decode);

    CaskResourceProvider* m_resourceProvider = nullptr;
    const CaskArchiveSettings* m_archive = nullptr;
    uint32_t m_emitterGroup = 0;
    uint32_t m_effectorGroup = 0;
    uint32_t m_emitterCount = 0;
    uint32_t m_maxEmitterID = 0;
    std::vector<ParticleEmitterRaw> m_emitters;
    uint32_t m_effectorCount = 0;
    uint32_t m_maxEffectorID = 0;
    std::vector<ParticleEffectorRaw> m_effectors;
};

}  // namespace tvk::graphics
