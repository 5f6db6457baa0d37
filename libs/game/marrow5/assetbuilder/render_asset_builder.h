#pragma once
// An asset builder whose worker threads each own a secondary context of the
// render device, so that jobs can make GPU resources off the owner thread.
// It registers with the device that exists when it is made, which then has
// it create and destroy the contexts with its own pool's.
#include "game/marrow5/assetbuilder/asset_builder.h"
#include "hal/render/device/render_device_callback.h"

namespace tvk::game {

class RenderAssetBuilder final : public AssetBuilder, public render::RenderDeviceSecondaryContext {
public:
    explicit RenderAssetBuilder(unsigned int threadCount) : AssetBuilder(threadCount) {}

    // Owner (main) thread; returns once every worker has tried: true when
    // each has its context. Main-thread events keep running meanwhile.
    bool SecondaryContextCreate() override;
    // Owner thread; returns once every worker has let its context go.
    void SecondaryContextDestroy() override;
};

}  // namespace tvk::game
