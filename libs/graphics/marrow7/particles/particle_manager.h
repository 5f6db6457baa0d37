#pragma once
// The core's one particle manager: the classic emitter and effector
// templates, loaded once from the particle config archive's records; the
// lists of every live classic and modular particle system, updated once per
// frame in contiguous ranges on the immediate pool (the calling thread takes
// the last range); the modular systems made for effect attachment points;
// and the particle counts of the last update for the debug overlay.
#include <cstdint>
#include <future>
#include <map>
#include <vector>

#include "graphics/marrow7/particles/particle_effector_template.h"
#include "graphics/marrow7/particles/particle_emitter_template.h"
#include "bytepacking/packet.h"
#include "graphics/marrow7/particles/particle_raw_loader.h"
#include "tvl/containers/array.h"
#include "tvl/shared_ptr.h"

namespace tvk {
class CaskArchiveSettings;
class CaskResourceProvider;
class IConfigProvider;
class ThreadPool;
}  // namespace tvk
namespace tvk::tweak {
class ContainerGroup;
}

namespace tvk::graphics {

class MaterialManager;
class ModularParticleSystem;
class ModularParticleSystemTemplate;
class ParticleSystem;
class VFXAttachmentInfo;

// Ground heights for emitters that follow the ground; installed by the world.
class ParticleManagerHeightProvider {
public:
    virtual bool GetLevelHeights(int (&heights)[5], const float (&position)[3]) const = 0;
    virtual bool ShouldUpdateLevelHeights(const float (&previous)[3], const float (&current)[3]) const = 0;
    virtual ~ParticleManagerHeightProvider() = default;
};

class ParticleManager {
public:
    struct Metrics {
        uint16_t m_numClassicSystems = 0;
        uint16_t m_numModularSystems = 0;
        uint16_t m_numModularEmitters = 0;
        uint16_t m_numModules = 0;
        uint32_t m_numLiveParticles = 0;
    };
    // Work items per list and frame, at least.
    static constexpr unsigned MIN_WORK_ITEMS = 4;

    ParticleManager(IConfigProvider* configProvider, int initialCapacity, ThreadPool* pThreadPool);
    ~ParticleManager();
    ParticleManager(const ParticleManager&) = delete;
    ParticleManager& operator=(const ParticleManager&) = delete;

    // The raw loader fetches the two groups of the particle archive frame
    // by frame from here on.
    void Initialise(CaskResourceProvider* provider, const CaskArchiveSettings* particleArchive,
                    const CaskArchiveSettings* vfxArchive, const MaterialManager* materialManager, int emitterGroup,
                    int effectorGroup);
    void Destroy();
    void CreateRenderingResources();
    void DestroyRenderingResources();

    // Advances every system by dt x the speed multiplier; returns when all
    // are done.
    void UpdateParticleSystems(float dt);
    void WaitForParticleSystemUpdate();
    void RegisterSystem(ParticleSystem* pSystem);
    void UnregisterSystem(ParticleSystem* pSystem);
    const std::vector<ParticleSystem*>& GetSystems() const { return m_systems; }

    // A modular system for the point's effect, kept by the manager too;
    // empty (logged) when there is no usable template.
    shared_ptr<ModularParticleSystem> RegisterSystem(const shared_ptr<VFXAttachmentInfo>& attachmentInfo);
    // An empty pointer when there is none.
    const shared_ptr<ModularParticleSystemTemplate>& GetModularParticleSystemTemplate(int id) const;
    // Stores (or replaces) the effect of one archive group.
    void SetModularParticleSystemTemplate(int id, const shared_ptr<ModularParticleSystemTemplate>& systemTemplate);
    // One file of the VFX archive: the group's template when it decodes,
    // else logged and nothing stored. The config provider's decoder.
    bool DecodeModularParticleSystemTemplate(uint32_t group, const shared_ptr<Packet>& packet);
    const std::vector<shared_ptr<ModularParticleSystem>>& GetModularSystems() const { return m_modularSystems; }
    // Before shut-down: every modular system is let go.
    void FlushModularParticleSystems();

    // Classic templates, by identifier; the array's bounds check applies.
    const ParticleEmitterTemplate& GetEmitterTemplate(uint32_t id) const { return m_emitterTemplates[id]; }
    const ParticleEffectorTemplate& GetEffectorTemplate(uint32_t id) const { return m_effectorTemplates[id]; }
    // Null for an identifier past the loaded templates: a model record may
    // name one the archive lacks.
    const ParticleEmitterTemplate* FindEmitterTemplate(uint32_t id) const {
        return id < m_emitterTemplates.size() ? &m_emitterTemplates[id] : nullptr;
    }
    const ParticleEffectorTemplate* FindEffectorTemplate(uint32_t id) const {
        return id < m_effectorTemplates.size() ? &m_effectorTemplates[id] : nullptr;
    }
    uint32_t GetNumEmitterTemplates() const { return m_numEmitterTemplates; }
    uint32_t GetNumEffectorTemplates() const { return uint32_t(m_effectorTemplates.size()); }
    // Both kinds of classic template are loaded.
    bool ParticlesReady() const { return !m_emitterTemplates.empty() && !m_effectorTemplates.empty(); }
    const Metrics& GetMetrics() const { return m_metrics; }
    // A "Particles" page in the group: the update and spawn switches, and
    // one switch per module type to disable it or draw its debug view.
    void RegisterTweaks(tweak::ContainerGroup& group);
    void SetHeightProvider(const ParticleManagerHeightProvider* provider) { m_heightProvider = provider; }
    const ParticleManagerHeightProvider* GetHeightProvider() const { return m_heightProvider; }
    const MaterialManager* GetMaterialManager() const { return m_materialManager; }
    // How a list of n systems is split: (items on the pool, systems per item).
    static std::pair<unsigned, size_t> SplitWork(size_t n, unsigned workItems);

    static inline bool m_freezeUpdates = false;
    static inline float m_updateSpeedMultiplier = 1.0f;
    static inline bool m_enableMetrics = true;

private:
    void UpdateMetrics();
    void LoadEmitters();
    void LoadEffectors();
    // Splits the list into work items on the pool and updates the rest here.
    template <class T, class F>
    void SplitUpdates(const std::vector<T>& systems, unsigned workItems, F update);

    IConfigProvider* m_configProvider;
    ParticleRawLoader m_rawLoader;
    const MaterialManager* m_materialManager = nullptr;
    const ParticleManagerHeightProvider* m_heightProvider = nullptr;
    std::map<int, shared_ptr<ModularParticleSystemTemplate>> m_modularTemplates;
    uint32_t m_numEmitterTemplates = 0;
    Array<ParticleEmitterTemplate> m_emitterTemplates;
    Array<ParticleEffectorTemplate> m_effectorTemplates;
    std::vector<ParticleSystem*> m_systems;
    std::vector<shared_ptr<ModularParticleSystem>> m_modularSystems;
    std::vector<std::future<void>> m_pendingUpdateTasks;
    ThreadPool* m_threadPool;
    Metrics m_metrics;
};

}  // namespace tvk::graphics
