#pragma once
// Gives the engine's registered sky boxes their models. A sky box cannot draw
// until it has one; once a logic tick every box still without a model asks its
// sky box record for the static sky model, and gets it once it is built and
// its textures are in. Keeps no state: a box is retried each tick until it
// has a model, then left alone.
#include <cstdint>

#include "tvl/shared_ptr.h"

namespace tvk::graphics {
class MW7Core;
class SkyBox;
}  // namespace tvk::graphics

namespace tvk::game {

class AssetBuilder;
class ConfigProvider;

class SkyBoxLoader {
public:
    explicit SkyBoxLoader(graphics::MW7Core& core) : m_core(core) {}
    virtual ~SkyBoxLoader() = default;

    // Every registered box without a model, in the manager's order; the
    // world's own sky (-1) gets its model elsewhere.
    void MainLogic(ConfigProvider* configProvider, AssetBuilder* assetBuilder);
    // `skyBoxID` 0 or above.
    void LoadSkyBox(int32_t skyBoxID, graphics::SkyBox& skyBox, ConfigProvider* configProvider,
                    AssetBuilder* assetBuilder);

private:
    graphics::MW7Core& m_core;
};

}  // namespace tvk::game
