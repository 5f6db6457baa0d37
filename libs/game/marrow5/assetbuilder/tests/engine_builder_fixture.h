#pragma once
// Test helper: the engine core on Mesa with the newer store on the test
// world over loopback, a config provider with the list strategies a test
// gives and the real render builder on it, all served between frames.
#include <gtest/gtest.h>

#include <memory>

#include "cask/store/cask_archive.h"
#include "cask/store/cask_net_worker_thread.h"
#include "cask/store/cask_resource_provider.h"
#include "game/marrow5/assetbuilder/render_asset_builder.h"
#include "game/marrow5/config/config_provider.h"
#include "game/marrow5/config/tests/engine_store.h"
#include "graphics/marrow7/batchrender/tests/renderer_fixture.h"
#include "hal/settings/system_settings.h"
#include "hal/task/task_runner.h"
#include "testworld/world.h"

namespace tvk::test {

class EngineBuilderFixture : public graphics::test::RendererFixture {
protected:
    // The archives' settings exist from here on, for the test to fill.
    void SetUp() override {
        RendererFixture::SetUp();
        if (IsSkipped()) return;
        CaskArchive::Initialise(nullptr);
    }
    void TearDown() override {
        if (m_builder) {
            m_builder->SecondaryContextDestroy();
            m_builder.reset();
        }
        m_config.reset();
        m_net.reset();
        CaskWorkerThread::SetFactory({});
        m_world.reset();
        RendererFixture::TearDown();
    }
    // The world made, `prepare` run on it (to hold groups back), the
    // archives served and the provider, config and builder ready.
    template <class Prepare>
    void StartStore(const EngineArchives& archives,
                    const game::configtype::ConfigTypeListContainerStrategyArray& strategies, Prepare prepare) {
        m_world = std::make_unique<testworld::World>(cachegen::StoredContainers{}, [](const std::string&) {});
        prepare(*m_world);
        m_net = ServeEngineStore(*m_world, archives, m_settings);
        m_config = MakeEngineConfigProvider(*m_net, strategies);
        ASSERT_TRUE(Serve([&] { return m_config->Ready(); }));
        m_builder = std::make_unique<game::RenderAssetBuilder>(2);
        m_builder->Initialise(m_net.get(), m_config.get());
        ASSERT_TRUE(m_builder->SecondaryContextCreate());
    }
    void StartStore(const EngineArchives& archives,
                    const game::configtype::ConfigTypeListContainerStrategyArray& strategies) {
        StartStore(archives, strategies, [](testworld::World&) {});
    }
    // The store, the config provider and the core served until done.
    template <class Done>
    bool Serve(Done done) {
        return FramesUntil([&] {
            getTaskRunner().Service();
            m_net->Service();
            m_config->MainLogic();
            if (m_builder) m_builder->Service();
            return done();
        });
    }

    std::unique_ptr<testworld::World> m_world;
    SystemSettings m_settings;
    std::unique_ptr<CaskResourceProvider> m_net;
    std::unique_ptr<game::ConfigProvider> m_config;
    std::unique_ptr<game::RenderAssetBuilder> m_builder;
};

}  // namespace tvk::test
