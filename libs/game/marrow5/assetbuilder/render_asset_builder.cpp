#include "game/marrow5/assetbuilder/render_asset_builder.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "framework/base_app.h"
#include "hal/render/device/render_device.h"
#include "hal/thread/this_thread.h"

namespace tvk::game {

namespace {

constexpr std::chrono::nanoseconds kPollInterval(500);
constexpr unsigned kWorkerAffinity = 4;

}  // namespace

bool RenderAssetBuilder::SecondaryContextCreate() {
    std::atomic<bool> created{true};
    std::atomic<unsigned> finished{0};
    RunFunctionOnAllThreads([&created, &finished] {
        if (!render::RenderDevice::Instance().CreateSecondaryRenderContext()) created = false;
        this_thread::SetAffinity(kWorkerAffinity);
        ++finished;
    });
    while (finished.load() < GetThreadCount()) {
        if (BaseApp* app = BaseApp::GetAppInstance()) app->ExecuteMainThreadEvents();
        std::this_thread::sleep_for(kPollInterval);
    }
    return created.load();
}

void RenderAssetBuilder::SecondaryContextDestroy() {
    std::atomic<unsigned> finished{0};
    RunFunctionOnAllThreads([&finished] {
        render::RenderDevice::Instance().DestroySecondaryRenderContext();
        ++finished;
    });
    while (finished.load() < GetThreadCount()) std::this_thread::sleep_for(kPollInterval);
}

}  // namespace tvk::game
