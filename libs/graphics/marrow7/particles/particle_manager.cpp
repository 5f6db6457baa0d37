/*
 * Loads the particle templates and runs the per-frame update of the registered particle systems.
 * UpdateParticleSystems is the hub: it drives the raw loader until the classic templates can be
 * built, spreads the classic and then the modular systems over the thread pool, waits for the
 * tasks and counts. Modular templates take another path: the config provider calls the decoder set
 * in Initialise, and RegisterSystem later builds systems from the stored result. The tasks read
 * the system lists through raw pointers, so a list must not change between its split and
 * WaitForParticleSystemUpdate.
 */
#include "graphics/marrow7/particles/particle_manager.h"

#include <algorithm>

#include "bytepacking/packet_view.h"
#include "core/assert.h"
#include "game/marrow5/config/config_decoder_info.h"
#include "graphics/marrow7/materials/material_manager.h"
#include "graphics/marrow7/model/vfxattachments/vfx_attachment_info.h"
#include "graphics/marrow7/particles/modular_particle_system.h"
#include "graphics/marrow7/particles/modular_particle_system_template.h"
#include "graphics/marrow7/particles/modules/flow_module.h"
#include "graphics/marrow7/particles/modules/motion_modules.h"
#include "graphics/marrow7/particles/particle_system.h"
#include "hal/thread/thread_pool.h"
#include "logger/logger.h"
#include "tweaky/container_group.h"

namespace tvk::graphics {

ParticleManager::ParticleManager(IConfigProvider* configProvider, int initialCapacity, ThreadPool* pThreadPool)
    : m_configProvider(configProvider), m_threadPool(pThreadPool) {
    TVK_ASSERT_MSG(pThreadPool != nullptr, "pThreadPool");
    // A negative capacity would turn into a huge size_t, hence the test before the casts.
    if (initialCapacity > 0) {
        m_systems.reserve(size_t(initialCapacity));
        m_modularSystems.reserve(size_t(initialCapacity));
    }
    particlemodules::Noise::PrecalculateNoise();
}

ParticleManager::~ParticleManager() {
    // A task still running would read the system lists that die with this object.
    TVK_ASSERT_MSG(m_pendingUpdateTasks.empty(), "m_pendingUpdateTasks.empty()");
    Destroy();
}

void ParticleManager::Initialise(CaskResourceProvider* provider, const CaskArchiveSettings* particleArchive,
                                 const CaskArchiveSettings* vfxArchive, const MaterialManager* materialManager,
                                 int emitterGroup, int effectorGroup) {
    m_materialManager = materialManager;
    m_rawLoader.Initialise(provider, particleArchive, uint32_t(emitterGroup), uint32_t(effectorGroup));
    if (m_configProvider != nullptr && vfxArchive != nullptr) {
        ConfigDecoderInfo info;
        // The decoder captures this, so the provider must not call it once the manager is gone. It
        // uses just the packet and the group, which becomes the template id; a failure is logged
        // and goes no further.
        info.decode = [this](uint32_t, uint32_t group, uint32_t, uint32_t, const shared_ptr<Packet>& packet,
                             const std::vector<shared_ptr<Packet>>*) {
            DecodeModularParticleSystemTemplate(group, packet);
        };
        m_configProvider->SetDecoder(vfxArchive, std::move(info));
    }
    CreateRenderingResources();
}

// Keeps the templates and both system lists. With m_materialManager null, UpdateParticleSystems no
// longer tries to load templates. The raw loader may already have been destructed after the load,
// so its Destruct has to accept a second call.
void ParticleManager::Destroy() {
    DestroyRenderingResources();
    m_rawLoader.Destruct();
    m_materialManager = nullptr;
}

// GetMaxEmitterID serves as a count here: a value of 3 builds templates 0, 1 and 2.
void ParticleManager::LoadEmitters() {
    m_numEmitterTemplates = m_rawLoader.GetMaxEmitterID();
    m_emitterTemplates = Array<ParticleEmitterTemplate>(m_numEmitterTemplates);
    for (uint32_t i = 0; i < m_numEmitterTemplates; ++i)
        m_emitterTemplates[i].Initialise(int32_t(i), m_rawLoader.GetEmitterTypes()[i]);
}

void ParticleManager::LoadEffectors() {
    const uint32_t count = m_rawLoader.GetMaxEffectorID();
    m_effectorTemplates = Array<ParticleEffectorTemplate>(count);
    for (uint32_t i = 0; i < count; ++i)
        m_effectorTemplates[i].Initialise(int32_t(i), m_rawLoader.GetEffectorTypes()[i]);
}

// The caller must keep the returned pointer: once the manager's own is the last one, a later
// update drops the system.
shared_ptr<ModularParticleSystem> ParticleManager::RegisterSystem(const shared_ptr<VFXAttachmentInfo>& attachmentInfo) {
    TVK_ASSERT_MSG(attachmentInfo != nullptr, "attachmentInfo != nullptr");
    if (attachmentInfo == nullptr) return {};
    const uint32_t id = attachmentInfo->GetID();
    const shared_ptr<ModularParticleSystemTemplate>& systemTemplate = GetModularParticleSystemTemplate(int(id));
    if (systemTemplate == nullptr) {
        LOG_ERROR("Missing particle system template %u", id);
        return {};
    }
    shared_ptr<ModularParticleSystem> system = make_shared<ModularParticleSystem>(systemTemplate, attachmentInfo);
    if (!system->InitEmitters()) {
        LOG_ERROR("Could not initialise particle system using template %u", id);
        return {};
    }
    m_modularSystems.push_back(system);
    return system;
}

const shared_ptr<ModularParticleSystemTemplate>& ParticleManager::GetModularParticleSystemTemplate(int id) const {
    // Lets the method return a reference on a miss too; find, unlike operator[], adds no empty
    // entry.
    static const shared_ptr<ModularParticleSystemTemplate> none;
    auto found = m_modularTemplates.find(id);
    return found == m_modularTemplates.end() ? none : found->second;
}

void ParticleManager::SetModularParticleSystemTemplate(int id,
                                                       const shared_ptr<ModularParticleSystemTemplate>& systemTemplate) {
    m_modularTemplates[id] = systemTemplate;
}

bool ParticleManager::DecodeModularParticleSystemTemplate(uint32_t group, const shared_ptr<Packet>& packet) {
    if (packet == nullptr) {
        LOG_ERROR("Could not decode VFX %u (%s)", group, "<Unknown>");
        return false;
    }
    shared_ptr<ModularParticleSystemTemplate> systemTemplate = make_shared<ModularParticleSystemTemplate>();
    PacketView view(packet);
    if (!systemTemplate->LoadFromPacket(view)) {
        // The name as far as it was read.
        LOG_ERROR("Could not decode VFX %u (%s)", group, systemTemplate->GetName().c_str());
        return false;
    }
    // Stored after a full load, so a failed decode leaves the group's earlier template in place.
    m_modularTemplates[int(group)] = std::move(systemTemplate);
    return true;
}

void ParticleManager::FlushModularParticleSystems() {
    TVK_ASSERT_MSG(m_pendingUpdateTasks.empty(), "m_pendingUpdateTasks.empty()");
    // A system that someone else still holds lives on, but the manager no longer updates it.
    m_modularSystems.clear();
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
    // A system listed twice would be updated twice per frame, perhaps by two threads at once. The
    // pointer is not owned, so the system has to be unregistered before it dies.
    if (std::find(m_systems.begin(), m_systems.end(), pSystem) == m_systems.end()) m_systems.push_back(pSystem);
}

void ParticleManager::UnregisterSystem(ParticleSystem* pSystem) {
    TVK_ASSERT_MSG(pSystem != nullptr, "pSystem");
    if (pSystem == nullptr) return;
    auto found = std::find(m_systems.begin(), m_systems.end(), pSystem);
    if (found == m_systems.end()) return;
    *found = m_systems.back();
    // The last entry has filled the gap, which avoids shifting the list but changes its order.
    m_systems.pop_back();
}

// n - 1 holds back at least one system for the caller, and n == 0 leaves first because the
// subtraction would wrap around. With 4 work items, 10 systems give 4 items of 2 and leave 2; 3
// systems give 2 items of 1 and leave 1; a single system makes no task. workItems must not be 0.
std::pair<unsigned, size_t> ParticleManager::SplitWork(size_t n, unsigned workItems) {
    if (n == 0) return {0, 0};
    const size_t chunk = std::max((n - 1) / workItems, size_t(1));
    const unsigned items = unsigned(std::min(size_t(workItems), n - 1));
    return {items, chunk};
}

// Each task gets a contiguous range of its own and copies of the data pointer and of update, so it
// can outlive this call's locals but not a reallocation of the list.
template <class T, class F>
void ParticleManager::SplitUpdates(const std::vector<T>& systems, unsigned workItems, F update) {
    const size_t n = systems.size();
    const auto [items, chunk] = SplitWork(n, workItems);
    size_t i = 0;
    const T* data = systems.data();
    for (unsigned item = 0; item < items; ++item) {
        const size_t end = i + chunk;
        TVK_ASSERT_MSG(end < n, "indexMax < systemCount");
        m_pendingUpdateTasks.push_back(m_threadPool->AddTask("ParticleSystem", [data, i, end, update] {
            for (size_t s = i; s < end; ++s) update(*data[s]);
        }));
        i = end;
    }
    // The caller always keeps the rest, at least the last system.
    for (; i < n; ++i) update(*data[i]);
}

void ParticleManager::UpdateParticleSystems(float dt) {
    // Freezing also holds back template loading, the removal of finished systems and the metrics.
    if (m_freezeUpdates) return;
    const float step = dt * m_updateSpeedMultiplier;
    // Nothing to load before Initialise named the archive.
    if (m_materialManager != nullptr && m_emitterTemplates.empty() && m_effectorTemplates.empty() &&
        m_rawLoader.MainLogic() && m_materialManager->MaterialsReady()) {
        // While both arrays are empty, the condition calls MainLogic on each unfrozen update and
        // asks MaterialsReady only when that returns true. Once either array has entries, this
        // branch stays closed.
        LoadEmitters();
        LoadEffectors();
        // Both loads above read the raw records, so these are released last.
        m_rawLoader.Destruct();
        LOG_DEBUG("ParticleManager: Loaded %u particle emitter templates from pack!",
                  unsigned(m_emitterTemplates.size()));
        LOG_DEBUG("ParticleManager: Loaded %u particle effector templates from pack!",
                  unsigned(m_effectorTemplates.size()));
    }
    const unsigned workItems = std::max(unsigned(m_threadPool->GetNumberOfThreads()), MIN_WORK_ITEMS);
    // Each of the two lists adds at most workItems tasks.
    m_pendingUpdateTasks.reserve(2 * workItems);
    SplitUpdates(m_systems, workItems, [step](ParticleSystem& system) { system.Update(step); });
    // Systems nobody else holds, and finished ones, go before the split.
    m_modularSystems.erase(std::remove_if(m_modularSystems.begin(), m_modularSystems.end(),
                                          [](const shared_ptr<ModularParticleSystem>& system) {
                                              // A count of 1 is the manager's own reference. A
                                              // finished system leaves the list even when others
                                              // hold it. No task reads this list yet, as the
                                              // classic ones work on m_systems.
                                              return system.use_count() == 1 || system->IsFinished();
                                          }),
                           m_modularSystems.end());
    SplitUpdates(m_modularSystems, workItems, [step](ModularParticleSystem& system) { system.Update(step); });
    // The metrics read particle counts after the updates, and callers may alter the lists once
    // this method returns, so the wait has to come first.
    WaitForParticleSystemUpdate();
    UpdateMetrics();
}

void ParticleManager::WaitForParticleSystemUpdate() {
    for (std::future<void>& task : m_pendingUpdateTasks) {
        if (task.valid()) task.wait();
    }
    m_pendingUpdateTasks.clear();
}

void ParticleManager::RegisterTweaks(tweak::ContainerGroup& group) {
    shared_ptr<tweak::Container> particles = group.AddPage("Particles");
    particles->AddCheckBox("Enable frame interpolation", Particle::m_enableFrameInterpolation);
    particles->AddCheckBox("Enable metrics ", m_enableMetrics);
    particles->AddCheckBox("Freeze updates", m_freezeUpdates);
    // The slider stops at 0.01, so a full halt needs the freeze switch.
    particles->AddSlider("Speed Multiplier", 0.01f, 5.0f, 0.01f, &m_updateSpeedMultiplier);
    particles->AddSlider("Spawn Multiplier", 0.01f, 2.0f, 0.01f, &particlemodules::Flow::m_particleCountMultiplier);
    shared_ptr<tweak::Container> disabled = particles->AddGroup("Module Disabled");
    for (size_t type = 0; type < particlemodules::MODULE_TYPE_COUNT; ++type) {
        disabled->AddCheckBox(particlemodules::ModuleTypeIdNames[type], particlemodules::Module::m_debugDisabled[type]);
    }
    shared_ptr<tweak::Container> debug = particles->AddGroup("Module Debug");
    for (size_t type = 0; type < particlemodules::MODULE_TYPE_COUNT; ++type) {
        debug->AddCheckBox(particlemodules::ModuleTypeIdNames[type], particlemodules::Module::m_debugRender[type]);
    }
}

void ParticleManager::UpdateMetrics() {
    // Switched off, the figures of the last count stay in place.
    if (!m_enableMetrics) return;
    m_metrics.m_numClassicSystems = uint16_t(m_systems.size());
    m_metrics.m_numModularSystems = uint16_t(m_modularSystems.size());
    // These three are summed up below and so start from 0, while the system counts above are
    // assigned outright. The 16-bit counts wrap past 65535.
    m_metrics.m_numModularEmitters = 0;
    m_metrics.m_numModules = 0;
    m_metrics.m_numLiveParticles = 0;
    for (const ParticleSystem* system : m_systems) m_metrics.m_numLiveParticles += system->GetParticleCount();
    for (const shared_ptr<ModularParticleSystem>& system : m_modularSystems) {
        m_metrics.m_numLiveParticles += system->GetParticleCount();
        m_metrics.m_numModularEmitters = uint16_t(m_metrics.m_numModularEmitters + system->GetEmitters().size());
        for (const ModularParticleEmitter& emitter : system->GetEmitters())
            m_metrics.m_numModules = uint16_t(m_metrics.m_numModules + emitter.GetTemplate().GetModules().size());
    }
}

}  // namespace tvk::graphics
