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
    const unsigned threads = GetThreadCount();
    bool queued = false;
    // A worker's context is made with the primary's help: its request is
    // served here, the main-thread events running meanwhile. The jobs are
    // queued once the requests are taken, so none is refused for coming
    // first.
    render::RenderDevice::Instance().ServeSecondaryContextRequestsUntil([&] {
        if (!queued) {
            queued = true;
            RunFunctionOnAllThreads([&created, &finished] {
                if (!render::RenderDevice::Instance().CreateSecondaryRenderContext()) created = false;
                this_thread::SetAffinity(kWorkerAffinity);
                ++finished;
            });
        }
        if (BaseApp* app = BaseApp::GetAppInstance()) app->ExecuteMainThreadEvents();
        return finished.load() >= threads;
    });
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
