#pragma once
// For tests that serve their records from the test world's store: the
// archives a config provider waits for before it reaches its loaded stage
// (every fixed archive with one placeholder group, the defaults archive with
// its eight empty records), which a test then fills with its own groups, and
// a resource provider connected to the store.
#include <map>
#include <memory>

#include "cachegen/cask_pack_encoder.h"
#include "cask/store/cask_archive.h"
#include "cask/store/cask_net_worker_thread.h"
#include "cask/store/cask_resource_provider.h"
#include "game/marrow5/config/config_provider_batch_loaders.h"
#include "hal/settings/system_settings.h"
#include "testworld/world.h"

namespace tvk::test {

inline std::map<uint8_t, cachegen::CaskFixtureArchive> ConfigStageArchives() {
    std::map<uint8_t, cachegen::CaskFixtureArchive> archives;
    for (uint32_t a = 0; a < CaskConstants::NUM_FIXED_ARCHIVES; ++a) {
        cachegen::CaskFixtureGroup g;
        g.files = {{uint8_t(a), 0xAA}};
        archives[uint8_t(a)].groups = {g};
    }
    const uint32_t defaults = CaskArchive::CASK_DEFAULTS->GetArchiveID();
    archives[uint8_t(defaults)].groups.clear();
    for (game::DefaultsGroup d : game::ConfigProviderDefaultsLoader::GROUPS) {
        cachegen::CaskFixtureGroup g;
        g.id = uint32_t(d);
        g.files = {{0}};
        archives[uint8_t(defaults)].groups.push_back(g);
    }
    return archives;
}

inline std::unique_ptr<CaskResourceProvider> ConnectToWorldStore(testworld::World& world, SystemSettings& settings) {
    Packet hello(5);
    hello.p1(15);
    hello.p4(930);
    return std::make_unique<CaskResourceProvider>("store", world.Store().Address(), world.StoreHttpBase(), &settings,
                                                  hello, 0, *CaskArchive::CASK_ARCHIVESET, false, nullptr, nullptr,
                                                  world.Store().Address());
}

// The test world's store over the engine's archive table, which this makes
// (so a test can name archives) and destroys: Serve hands the world its
// archives and connects a resource provider; the provider goes first.
class WorldStoreHarness {
public:
    WorldStoreHarness() {
        CaskArchive::Initialise(nullptr);
        CaskNetWorkerThread::Install();
        m_world = std::make_unique<testworld::World>(cachegen::StoredContainers{}, [](const std::string&) {});
    }
    ~WorldStoreHarness() {
        m_store.reset();
        CaskWorkerThread::SetFactory({});
        m_world.reset();
        CaskArchive::Destroy();
    }
    WorldStoreHarness(const WorldStoreHarness&) = delete;
    WorldStoreHarness& operator=(const WorldStoreHarness&) = delete;

    CaskResourceProvider& Serve(const std::map<uint8_t, cachegen::CaskFixtureArchive>& archives) {
        m_world->Store().ServeArchives(archives);
        m_store = ConnectToWorldStore(*m_world, m_settings);
        return *m_store;
    }
    testworld::World& World() { return *m_world; }
    CaskResourceProvider& Store() { return *m_store; }

private:
    std::unique_ptr<testworld::World> m_world;
    SystemSettings m_settings;
    std::unique_ptr<CaskResourceProvider> m_store;
};

}  // namespace tvk::test
