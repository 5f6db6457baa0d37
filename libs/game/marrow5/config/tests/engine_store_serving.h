#pragma once
// The newer engine's store on the test world over loopback, without a test
// framework (benchmarks build on it too). Every fixed archive has an index
// and one small group, the defaults archive the groups the defaults loader
// asks for; a caller changes the archives it needs, serves them, and gets a
// network resource provider and a config provider with the given list
// strategies.
#include <map>
#include <memory>
#include <string>

#include "cachegen/cask_pack_encoder.h"
#include "cask/store/cask_archive.h"
#include "cask/store/cask_constants.h"
#include "cask/store/cask_net_worker_thread.h"
#include "cask/store/cask_resource_provider.h"
#include "game/marrow5/config/config_provider.h"
#include "game/marrow5/config/config_provider_batch_loaders.h"
#include "hal/settings/system_settings.h"
#include "testworld/world.h"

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

}  // namespace tvk::test
