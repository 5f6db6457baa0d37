/*
 * Builds an identity kit's model over repeated calls, with the caller's request as the one memory
 * between them. A call with an empty request gathers the model ids, checks their files, then
 * submits a job and stores it with its model in the request. Later calls find the request filled
 * and poll that job. NOTLOADED means the call must be repeated with the same request.
 */
#include "game/marrow5/assetbuilder/jobs/buildmodel/idk_models.h"

#include "game/marrow5/assetbuilder/asset_builder.h"
#include "game/marrow5/assetbuilder/build_request.h"
#include "game/marrow5/assetbuilder/jobs/buildmodel/model_files.h"
#include "graphics/marrow7/model/model.h"

namespace tvk::game {

const DataStatus* BuildKitModel(const IDKType& kit, const std::vector<int32_t>& models, graphics::MW7Core* core,
                                AssetBuilder& builder, ModelBuildRequest& request, uint16_t ambient,
                                PlayerModel* player) {
    // The poll empties a request whose job failed, so emptiness is tested again below and the kit
    // is then built anew.
    const bool done = !request.IsEmpty() && request.IsTaskDone();
    if (!done && !request.IsEmpty()) return &DataStatus::NOTLOADED;
    if (request.IsEmpty()) {
        if (!graphics::Model::IsReadyToConstruct(core)) return &DataStatus::NOTLOADED;
        std::vector<int> ids;
        for (int32_t id : models) {
            if (id != -1) ids.push_back(id);
        }
        CaskResourceProvider* resources = builder.GetResourceProvider();
        // Stops at the first missing file, as a kit is not built from part of its models.
        const DataStatus* files = ModelFilesReady(resources, ids, true, "kit", kit.GetMyID());
        if (files != &DataStatus::READY) return files;
        // A kit with no model of this kind adds nothing to the player.
        if (ids.empty()) return &DataStatus::READY;
        shared_ptr<graphics::Model> model;
        auto job = MakeModelJob(*resources, ids, graphics::ModelConstructedState::DATA_AND_MAT, core, model);
        job->SetRecolor(ToArray(kit.GetRecolourSources()), ToArray(kit.GetRecolourDestinations()));
        job->SetRematerial(ToArray(kit.GetRematerialSources()), ToArray(kit.GetRematerialDestinations()));
        if (player != nullptr) SetPlayerEdits(*job, *player);
        job->SetAmbientAdjust(ambient);
        builder.SubmitJob(job);
        request.SetObjAndTask(model, job);
        // A job that is already done by now gives READY within this same call.
        if (!request.IsTaskDone()) return &DataStatus::NOTLOADED;
    }
    TVK_ASSERT_MSG(request.GetObj() != nullptr &&
                       request.GetObj()->GetConstructedState() == graphics::ModelConstructedState::DATA_AND_MAT,
                   "model.GetAsset()->GetConstructedState() == graphics::ModelConstructedState::DATA_AND_MAT");
    return &DataStatus::READY;
}

}  // namespace tvk::game
