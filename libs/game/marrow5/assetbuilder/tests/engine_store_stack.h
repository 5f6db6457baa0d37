#pragma once
// The engine's services over the test world's newer store, without a test
// framework (benchmarks build on it too): the world with the archives
// served over loopback, a config provider with the list strategies given
// and the real render builder on it. The holder turns them between its
// frames (Service) and ends them with Stop, the builder's context first.
#include <memory>
#include <string>

#include "cask/store/cask_net_worker_thread.h"
#include "cask/store/cask_resource_provider.h"
#include "game/marrow5/assetbuilder/render_asset_builder.h"
#include "game/marrow5/config/config_provider.h"
#include "game/marrow5/config/tests/engine_store_serving.h"
#include "hal/settings/system_settings.h"
#include "hal/task/task_runner.h"
#include "testworld/world.h"

namespace tvk::test {

struct EngineStoreStack {
    // The world made, `prepare` run on it (to hold groups back), the
    // archives served and the provider, config and builder ready; `serve`
    // runs frames of the holder's until its argument holds. "" when all
    // are ready, else what was not.
    template <class Prepare, class Serve>
    std::string Start(const EngineArchives& archives,
                      const game::configtype::ConfigTypeListContainerStrategyArray& strategies, Prepare prepare,
                      Serve serve) {
        world = std::make_unique<testworld::World>(cachegen::StoredContainers{}, [](const std::string&) {});
        prepare(*world);
        net = ServeEngineStore(*world, archives, settings);
        config = MakeEngineConfigProvider(*net, strategies);
        if (!serve([&] { return config->Ready(); })) return "the config provider never became ready";
        builder = std::make_unique<game::RenderAssetBuilder>(2);
        builder->Initialise(net.get(), config.get());
        if (!builder->SecondaryContextCreate()) return "the builder has no secondary context";
        return "";
    }
    // One turn of the task runner, the store, the config provider and the builder.
    void Service() {
        getTaskRunner().Service();
        net->Service();
        config->MainLogic();
        if (builder) builder->Service();
    }
    void Stop() {
        if (builder) {
            builder->SecondaryContextDestroy();
            builder.reset();
        }
        config.reset();
        net.reset();
        CaskWorkerThread::SetFactory({});
        world.reset();
    }

    std::unique_ptr<testworld::World> world;
    SystemSettings settings;
    std::unique_ptr<CaskResourceProvider> net;
    std::unique_ptr<game::ConfigProvider> config;
    std::unique_ptr<game::RenderAssetBuilder> builder;
};

}  // namespace tvk::test
