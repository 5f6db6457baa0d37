#pragma once
// The sky of a map square's environment as the renderer takes it: the sky
// box's cube map and model, and the reflection cube map. Each answers
// MISSING for identifier -1 (or a sky box without that part), NOTLOADED
// while the sky box record, the texture or the model is on its way (ask
// again), READY with `out` set. The sky box record and the model's build
// are kept in the sky settings between calls.
#include "constants/constants.h"
#include "tvl/shared_ptr.h"

namespace tvk::render {
class TextureCube;
}
namespace tvk::graphics {
class MW7Core;
class Model;
}  // namespace tvk::graphics

namespace tvk::game {

class AssetBuilder;
class ConfigProvider;
struct EnvSkySettings;

const DataStatus* GetSkyBoxCubeMap(EnvSkySettings& sky, shared_ptr<render::TextureCube>& out, graphics::MW7Core& core,
                                   const ConfigProvider& configProvider);
const DataStatus* GetSkyBoxModel(EnvSkySettings& sky, shared_ptr<graphics::Model>& out, graphics::MW7Core& core,
                                 const ConfigProvider& configProvider, AssetBuilder& assetBuilder);
// The material's cube map; -1 (the map defaults' environment is the
// caller's to choose) is MISSING.
const DataStatus* GetEnvironmentCubeMap(shared_ptr<render::TextureCube>& out, graphics::MW7Core& core,
                                        int32_t materialID);

}  // namespace tvk::game
