/*
 * Loads two groups of records through a provider that may answer before the data has arrived, so
 * MainLogic has to be called after Initialise and repeated until it returns true. Both groups go
 * through the LoadGroup template, which is handed the decoder for its record type. A non-empty
 * record array marks its group as done; Destruct empties both, and the next MainLogic then loads
 * them again.
 */
#include "graphics/marrow7/particles/particle_raw_loader.h"

#include "bytepacking/packet_view.h"
#include "cask/store/cask_resource_provider.h"
#include "core/assert.h"

namespace tvk::graphics {

void ParticleRawLoader::Initialise(CaskResourceProvider* provider, const CaskArchiveSettings* archive,
                                   uint32_t emitterGroup, uint32_t effectorGroup) {
    m_resourceProvider = provider;
    m_archive = archive;
    m_emitterGroup = emitterGroup;
    m_effectorGroup = effectorGroup;
}

template <class Record, class DecodeFn>
bool ParticleRawLoader::LoadGroup(uint32_t group, uint32_t& count, uint32_t& maxID, std::vector<Record>& records,
                                  DecodeFn decode) {
    if (m_resourceProvider->GroupReady(*m_archive, group, &Priority::HIGH, true) != &DataStatus::READY) return false;
    const CaskIndex* index = nullptr;
    m_resourceProvider->GetIndex(&index, *m_archive);
    TVK_ASSERT_MSG(index != nullptr, "particleIndex");
    if (index == nullptr) return false;
    count = 0;
    maxID = index->GetFileCount(group) == 0 ? 0 : index->GetMaximumFileID(group);
    // Records are indexed by file id, so a maxID of 5 gives six entries. An empty group still gets
    // one default record, which keeps MainLogic from asking for it again.
    records.assign(size_t(maxID) + 1, Record());
    for (uint32_t i = 0; i < records.size(); ++i) {
        if (!index->DoesFileExist(group, i)) continue;
        shared_ptr<Packet> file;
        const DataStatus* status =
            m_resourceProvider->GetFile(file, *m_archive, group, i, &Priority::HIGH, true, false, false);
        TVK_ASSERT_MSG(status != &DataStatus::NOTLOADED, "status != DataStatus::NOTLOADED");
        // A file that is not ready keeps its default record and is not counted.
        if (status != &DataStatus::READY || !file) continue;
        PacketView view(file);
        decode(records[i], i, view);
        ++count;
    }
    return true;
}

bool ParticleRawLoader::MainLogic() {
    TVK_ASSERT_MSG(m_resourceProvider != nullptr, "m_resourceProvider");
    if (m_resourceProvider == nullptr || m_archive == nullptr) return false;
    // Both groups are requested in the same step; returning at the first failure would delay the
    // second.
    bool ready = true;
    if (m_emitters.empty() &&
        !LoadGroup(m_emitterGroup, m_emitterCount, m_maxEmitterID, m_emitters,
                   [](ParticleEmitterRaw& r, uint32_t id, PacketView& v) { r.Decode(int32_t(id), v); }))
        ready = false;
    if (m_effectors.empty() &&
        !LoadGroup(m_effectorGroup, m_effectorCount, m_maxEffectorID, m_effectors,
                   [](ParticleEffectorRaw& r, uint32_t, PacketView& v) { r.Decode(v); }))
        ready = false;
    return ready;
}

void ParticleRawLoader::Destruct() {
    m_emitterCount = 0;
    m_maxEmitterID = 0;
    m_emitters.clear();
    m_emitters.shrink_to_fit();
    m_effectorCount = 0;
    m_maxEffectorID = 0;
    m_effectors.clear();
    m_effectors.shrink_to_fit();
}

}  // namespace tvk::graphics
