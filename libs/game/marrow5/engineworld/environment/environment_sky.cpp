/*
 * Resolves the identifiers in the sky settings to cube maps and models by polling: a call never
 * waits, it reports how far loading has come. Both sky box functions first go through one lookup
 * that stores the record in the settings, and continue only once it is READY. Statuses are
 * compared by address, so the shared `DataStatus` constants must be returned, never copies.
 */
#include "game/marrow5/engineworld/environment/environment_sky.h"

#include "game/marrow5/assetbuilder/build_request.h"
#include "game/marrow5/assetbuilder/jobs/buildmodel/build_model.h"
#include "game/marrow5/config/config_provider.h"
#include "game/marrow5/scene/map_environment_settings.h"
#include "game/marrow5/types/skybox_type.h"
#include "graphics/marrow7/model/model.h"
#include "graphics/marrow7/mw7_core.h"

namespace tvk::game {
namespace {

// The sky box record of the identifier, kept once found. A record the
// archive does not have is MISSING rather than waited for for ever.
const DataStatus* LookUpSkyBox(EnvSkySettings& sky, const ConfigProvider& configProvider) {
    if (sky.skyBoxID == -1) return &DataStatus::MISSING;
    if (sky.skyBox) return &DataStatus::READY;
    const DataStatus* status = &DataStatus::NOTLOADED;
    const shared_ptr<SkyBoxType>& type = configProvider.GetConfig<SkyBoxType>(sky.skyBoxID, &status);
    // Without a record, every status other than MISSING is folded into NOTLOADED, so callers never
    // get READY while `sky.skyBox` is empty.
    if (!type) return status == &DataStatus::MISSING ? &DataStatus::MISSING : &DataStatus::NOTLOADED;
    sky.SetSkyBox(type);
    return &DataStatus::READY;
}

}  // namespace

const DataStatus* GetSkyBoxCubeMap(EnvSkySettings& sky, shared_ptr<render::TextureCube>& out, graphics::MW7Core& core,
                                   const ConfigProvider& configProvider) {
    const DataStatus* status = LookUpSkyBox(sky, configProvider);
    if (status != &DataStatus::READY) return status;
    const int32_t material = sky.skyBox->GetCubeMapMaterialID();
    if (material == -1) return &DataStatus::MISSING;
    return GetEnvironmentCubeMap(out, core, material);
}

const DataStatus* GetSkyBoxModel(EnvSkySettings& sky, shared_ptr<graphics::Model>& out, graphics::MW7Core& core,
                                 const ConfigProvider& configProvider, AssetBuilder& assetBuilder) {
    const DataStatus* status = LookUpSkyBox(sky, configProvider);
    if (status != &DataStatus::READY) return status;
    // Created once and kept in the settings, so later calls carry on with the same build request.
    if (!sky.modelRequest) sky.modelRequest = make_shared<ModelBuildRequest>();
    status = sky.skyBox->GetStaticSkyModel(&core, assetBuilder, *sky.modelRequest);
    if (status != &DataStatus::READY) return status;
    const shared_ptr<graphics::Model>& model = sky.modelRequest->GetObj();
    // A finished build is not enough: the model is held back until its textures are ready too, and
    // `out` keeps its old value until then.
    if (!model || !model->TexturesReady()) return &DataStatus::NOTLOADED;
    out = model;
    return &DataStatus::READY;
}

const DataStatus* GetEnvironmentCubeMap(shared_ptr<render::TextureCube>& out, graphics::MW7Core& core,
                                        int32_t materialID) {
    if (materialID == -1) return &DataStatus::MISSING;
    shared_ptr<render::TextureCube> cube = core.GetTextureManager().GetDefaultTextureCube(materialID, true);
    if (!cube) return &DataStatus::NOTLOADED;
    out = cube;
    return &DataStatus::READY;
}

}  // namespace tvk::game
