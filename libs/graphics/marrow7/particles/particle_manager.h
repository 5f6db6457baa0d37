#pragma once
// The core's one particle manager: the list of every live classic particle
// system, updated once per frame in contiguous ranges on the immediate pool
// (the calling thread takes the last range), and the particle counts of the
// last update for the debug overlay.
#include <cstdint>
#include <future>
#include <vector>

namespace tvk {
class IConfigProvider;
class ThreadPool;
}  // namespace tvk

namespace tvk::graphics {

class MaterialManager;
class ParticleSystem;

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

    void Initialise(const MaterialManager* materialManager);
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
    const Metrics& GetMetrics() const { return m_metrics; }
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

    IConfigProvider* m_configProvider;
    const MaterialManager* m_materialManager = nullptr;
    const ParticleManagerHeightProvider* m_heightProvider = nullptr;
    std::vector<ParticleSystem*> m_systems;
    std::vector<std::future<void>> m_pendingUpdateTasks;
    ThreadPool* m_threadPool;
    Metrics m_metrics;
};

}  // namespace tvk::graphics
