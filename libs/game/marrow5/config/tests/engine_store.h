#pragma once
// Test helper: the newer engine's store on the test world over loopback
// (engine_store_serving.h), and a fixture that serves it.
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
#include "game/marrow5/config/tests/engine_store_serving.h"
#include "hal/settings/system_settings.h"
#include "hal/task/task_runner.h"
#include "testworld/world.h"
#include "wait_for.h"

namespace tvk::test {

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
