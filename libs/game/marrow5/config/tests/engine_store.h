#pragma once
// Test helper: the newer engine's store on the test world over loopback.
// Every fixed archive has an index and one small group, the defaults
// archive the groups the defaults loader asks for; a test changes the
// archives it needs, serves them, and gets a network resource provider and
// a config provider with the given list strategies.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "cachegen/cask_pack_encoder.h"
#include "cask/store/cask_archive.h"
#include "cask/store/cask_constants.h"
#include "cask/store/cask_net_worker_thread.h"
#include "cask/store/cask_resource_provider.h"
#include "game/marrow5/config/config_provider.h"
#include "game/marrow5/config/config_provider_batch_loaders.h"
#include "hal/settings/system_settings.h"
#include "hal/task/task_runner.h"
#include "testworld/world.h"
#include "wait_for.h"

namespace tvk::test {

using EngineArchives = std::map<uint8_t, cachegen::CaskFixtureArchive>;

inline EngineArchives BaseEngineArchives() {
    EngineArchives archives;
    for (uint32_t a = 0; a < CaskConstants::NUM_FIXED_ARCHIVES; ++a) {
        cachegen::CaskFixtureArchive& archive = archives[uint8_t(a)];
        archive.groups.resize(1);
        archive.groups[0].files = {{uint8_t(a), 0xAA}};
    }
    cachegen::CaskFixtureArchive& defaults = archives[uint8_t(CaskArchive::CASK_DEFAULTS->GetArchiveID())];
    defaults.groups.clear();
    for (game::DefaultsGroup g : game::ConfigProviderDefaultsLoader::GROUPS) {
        defaults.groups.emplace_back();
        defaults.groups.back().id = uint32_t(g);
        defaults.groups.back().files = {{0}};
    }
    return archives;
}

// Serves the archives and connects a provider to them.
inline std::unique_ptr<CaskResourceProvider> ServeEngineStore(testworld::World& world, const EngineArchives& archives,
                                                              SystemSettings& settings) {
    world.Store().ServeArchives(archives);
    CaskNetWorkerThread::Install();
    Packet hello(5);
    hello.p1(15);
    hello.p4(930);
    const std::string address = world.Store().Address();
    return std::make_unique<CaskResourceProvider>("store", address, world.StoreHttpBase(), &settings, hello, 0,
                                                  *CaskArchive::CASK_ARCHIVESET, false, nullptr, nullptr, address);
}

// A config provider making only the lists of the strategies given; the
// archives other subsystems decode have no decoder here.
inline std::unique_ptr<game::ConfigProvider> MakeEngineConfigProvider(
    CaskResourceProvider& provider, const game::configtype::ConfigTypeListContainerStrategyArray& strategies) {
    auto config = std::make_unique<game::ConfigProvider>(provider, &Language::EN, &ModeGame::QUELLMARK, true, nullptr,
                                                         strategies, false);
    for (const CaskArchiveSettings* other : {CaskArchive::CASK_VFX, CaskArchive::CASK_STYLESHEETS,
                                             CaskArchive::CASK_UI_ANIMATIONS, CaskArchive::CASK_CUTSCENES2D}) {
        config->SetDecoder(other, ConfigDecoderInfo());
    }
    return config;
}

// A test over the store: OpenStore makes the engine's archive table and the
// test world and hands back the base archives to fill, ServeStore serves them
// and connects the provider, a test that needs one makes `m_config`; Serve
// turns the task runner, the provider and the config provider until done.
// The end undoes it all, the providers first.
class EngineStoreFixture : public ::testing::Test {
protected:
    void TearDown() override {
        m_config.reset();
        m_net.reset();
        CaskWorkerThread::SetFactory({});
        m_world.reset();
        CaskArchive::Destroy();
    }
    EngineArchives OpenStore() {
        CaskArchive::Initialise(nullptr);
        m_world = std::make_unique<testworld::World>(cachegen::StoredContainers{}, [](const std::string&) {});
        return BaseEngineArchives();
    }
    void ServeStore(const EngineArchives& archives) { m_net = ServeEngineStore(*m_world, archives, m_settings); }
    template <class Done>
    bool Serve(Done done) {
        return WaitFor([&] {
            getTaskRunner().Service();
            m_net->Service();
            if (m_config) m_config->MainLogic();
            return done();
        });
    }

    std::unique_ptr<testworld::World> m_world;
    SystemSettings m_settings;
    std::unique_ptr<CaskResourceProvider> m_net;
    std::unique_ptr<game::ConfigProvider> m_config;
};

}  // namespace tvk::test
