#include "game/marrow5/engineworld/environment/sky_box_loader.h"

#include "core/assert.h"
#include "game/marrow5/assetbuilder/build_request.h"
#include "game/marrow5/assetbuilder/jobs/buildmodel/build_model.h"
#include "game/marrow5/config/config_provider.h"
#include "game/marrow5/types/skybox_type.h"
#include "graphics/marrow7/effects/skybox/sky_box.h"
#include "graphics/marrow7/effects/skybox/sky_box_manager.h"
#include "graphics/marrow7/model/model.h"
#include "graphics/marrow7/mw7_core.h"

namespace tvk::game {

namespace {
constexpr int32_t ACTIVE_SKYBOX_ID = -1;
}

void SkyBoxLoader::MainLogic(ConfigProvider* configProvider, AssetBuilder* assetBuilder) {
    for (graphics::SkyBoxEntry& entry : m_core.GetSkyBoxManager().GetSkyBoxes()) {
        if (entry.m_id > ACTIVE_SKYBOX_ID && entry.m_skyBox && !entry.m_skyBox->HasModel()) {
            LoadSkyBox(entry.m_id, *entry.m_skyBox, configProvider, assetBuilder);
        }
    }
}

void SkyBoxLoader::LoadSkyBox(int32_t skyBoxID, graphics::SkyBox& skyBox, ConfigProvider* configProvider,
                              AssetBuilder* assetBuilder) {
    TVK_ASSERT_MSG(skyBoxID > ACTIVE_SKYBOX_ID, "skyBoxID > graphics::SkyBoxManager::ACTIVE_SKYBOX_ID");
    if (!configProvider || !assetBuilder) return;
    // Until the list is ready, or while the record is on its way, the box
    // waits for the next tick.
    const shared_ptr<SkyBoxType>& type = configProvider->GetConfig<SkyBoxType>(skyBoxID);
    if (!type) return;
    // A fresh request each time: the sky list's model cache carries the build
    // between ticks and hands the finished model to the next request.
    ModelBuildRequest request;
    const DataStatus* status = type->GetStaticSkyModel(&m_core, *assetBuilder, request);
    if (status == &DataStatus::NOTLOADED || status == &DataStatus::MISSING) return;
    const shared_ptr<graphics::Model>& model = request.GetObj();
    if (model && model->TexturesReady()) skyBox.SetModel(model, 0, 0);
}

}  // namespace tvk::game
