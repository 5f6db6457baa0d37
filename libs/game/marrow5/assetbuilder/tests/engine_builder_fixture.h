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
#include "game/marrow5/assetbuilder/tests/engine_store_stack.h"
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
        m_stack.Stop();
        RendererFixture::TearDown();
    }
    // The world made, `prepare` run on it (to hold groups back), the
    // archives served and the provider, config and builder ready.
    template <class Prepare>
    void StartStore(const EngineArchives& archives,
                    const game::configtype::ConfigTypeListContainerStrategyArray& strategies, Prepare prepare) {
        const std::string failed = m_stack.Start(archives, strategies, prepare, [&](auto done) { return Serve(done); });
        ASSERT_EQ(failed, "");
    }
    void StartStore(const EngineArchives& archives,
                    const game::configtype::ConfigTypeListContainerStrategyArray& strategies) {
        StartStore(archives, strategies, [](testworld::World&) {});
    }
    // The store, the config provider and the core served until done.
    template <class Done>
    bool Serve(Done done) {
        return FramesUntil([&] {
            m_stack.Service();
            return done();
        });
    }

    EngineStoreStack m_stack;
    // The stack's parts under the names the tests use.
    std::unique_ptr<testworld::World>& m_world = m_stack.world;
    SystemSettings& m_settings = m_stack.settings;
    std::unique_ptr<CaskResourceProvider>& m_net = m_stack.net;
    std::unique_ptr<game::ConfigProvider>& m_config = m_stack.config;
    std::unique_ptr<game::RenderAssetBuilder>& m_builder = m_stack.builder;
};

}  // namespace tvk::test
