#include "graphics/marrow7/particles/particle_manager.h"

#include <algorithm>

#include "core/assert.h"
#include "graphics/marrow7/particles/particle_system.h"
#include "hal/thread/thread_pool.h"

namespace tvk::graphics {

ParticleManager::ParticleManager(IConfigProvider* configProvider, int initialCapacity, ThreadPool* pThreadPool)
    : m_configProvider(configProvider), m_threadPool(pThreadPool) {
    TVK_ASSERT_MSG(pThreadPool != nullptr, "pThreadPool");
    if (initialCapacity > 0) m_systems.reserve(size_t(initialCapacity));
}

ParticleManager::~ParticleManager() {
    TVK_ASSERT_MSG(m_pendingUpdateTasks.empty(), "m_pendingUpdateTasks.empty()");
    Destroy();
}

void ParticleManager::Initialise(const MaterialManager* materialManager) {
    m_materialManager = materialManager;
    CreateRenderingResources();
}

void ParticleManager::Destroy() {
    DestroyRenderingResources();
    m_materialManager = nullptr;
}

void ParticleManager::CreateRenderingResources() {
    for (ParticleSystem* system : m_systems) TVK_ASSERT_MSG(system != nullptr, "pSystem");
}

void ParticleManager::DestroyRenderingResources() {
    for (ParticleSystem* system : m_systems) {
        TVK_ASSERT_MSG(system != nullptr, "pSystem");
        if (system != nullptr) system->DestroyRenderingResources();
    }
}

void ParticleManager::RegisterSystem(ParticleSystem* pSystem) {
    TVK_ASSERT_MSG(pSystem != nullptr, "pSystem");
    if (pSystem == nullptr) return;
    if (std::find(m_systems.begin(), m_systems.end(), pSystem) == m_systems.end()) m_systems.push_back(pSystem);
}

void ParticleManager::UnregisterSystem(ParticleSystem* pSystem) {
    TVK_ASSERT_MSG(pSystem != nullptr, "pSystem");
    if (pSystem == nullptr) return;
    auto found = std::find(m_systems.begin(), m_systems.end(), pSystem);
    if (found == m_systems.end()) return;
    *found = m_systems.back();
    m_systems.pop_back();
}

std::pair<unsigned, size_t> ParticleManager::SplitWork(size_t n, unsigned workItems) {
    if (n == 0) return {0, 0};
    const size_t chunk = std::max((n - 1) / workItems, size_t(1));
    const unsigned items = unsigned(std::min(size_t(workItems), n - 1));
    return {items, chunk};
}

void ParticleManager::UpdateParticleSystems(float dt) {
    if (m_freezeUpdates) return;
    const float step = dt * m_updateSpeedMultiplier;
    const unsigned workItems = std::max(unsigned(m_threadPool->GetNumberOfThreads()), MIN_WORK_ITEMS);
    m_pendingUpdateTasks.reserve(2 * workItems);
    const size_t n = m_systems.size();
    const auto [items, chunk] = SplitWork(n, workItems);
    size_t i = 0;
    for (unsigned item = 0; item < items; ++item) {
        const size_t end = i + chunk;
        TVK_ASSERT_MSG(end < n, "indexMax < systemCount");
        ParticleSystem* const* systems = m_systems.data();
        m_pendingUpdateTasks.push_back(m_threadPool->AddTask("ParticleSystem", [systems, i, end, step] {
            for (size_t s = i; s < end; ++s) systems[s]->Update(step);
        }));
        i = end;
    }
    // The caller always keeps the rest, at least the last system.
    for (; i < n; ++i) m_systems[i]->Update(step);
    WaitForParticleSystemUpdate();
    UpdateMetrics();
}

void ParticleManager::WaitForParticleSystemUpdate() {
    for (std::future<void>& task : m_pendingUpdateTasks) {
        if (task.valid()) task.wait();
    }
    m_pendingUpdateTasks.clear();
}

void ParticleManager::UpdateMetrics() {
    if (!m_enableMetrics) return;
    m_metrics.m_numClassicSystems = uint16_t(m_systems.size());
    m_metrics.m_numModularSystems = 0;
    m_metrics.m_numModularEmitters = 0;
    m_metrics.m_numModules = 0;
    m_metrics.m_numLiveParticles = 0;
    for (const ParticleSystem* system : m_systems) m_metrics.m_numLiveParticles += system->GetParticleCount();
}

}  // namespace tvk::graphics
