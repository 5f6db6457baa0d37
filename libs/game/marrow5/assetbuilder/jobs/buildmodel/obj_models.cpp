/*
 * Builds item models through one polled routine, BuildInto, whose cache may be null. BuildObjModel
 * picks the cache from the model kind, the customisation and the player. BuildInto looks there
 * first and, without a hit, checks the files, configures a job and leaves it in the request. The
 * inventory model is built as far as upload, the worn ones to data and materials. Callers repeat
 * the call with the same request while they get NOTLOADED.
 */
#include "game/marrow5/assetbuilder/jobs/buildmodel/obj_models.h"

#include "game/marrow5/assetbuilder/asset_builder.h"
#include "game/marrow5/assetbuilder/build_request.h"
#include "game/marrow5/assetbuilder/jobs/buildmodel/model_files.h"
#include "game/marrow5/characters/player_model.h"
#include "game/marrow5/types/obj_type_customisation.h"
#include "graphics/marrow7/model/model.h"

namespace tvk::game {

namespace {

using graphics::ModelConstructedState;

constexpr uint32_t UPDATE_LIMIT = 5;

// The files of a worn model: the first, the second when set, the third
// only with the second.
std::vector<int> WornFiles(const ObjAppearanceData& look, ObjType::ModelKind kind) {
    // Body files 10, -1 and 30 give just {10}, as the third is looked at inside the test of the
    // second.
    std::vector<int> ids;
    if (kind == ObjType::ModelKind::BODY) {
        if (look.wearModel1 == -1) return ids;
        ids.push_back(look.wearModel1);
        if (look.wearModel2 != -1) {
            ids.push_back(look.wearModel2);
            if (look.wearModel3 != -1) ids.push_back(look.wearModel3);
        }
    } else {
        if (look.headModel1 == -1) return ids;
        ids.push_back(look.headModel1);
        if (look.headModel2 != -1) ids.push_back(look.headModel2);
    }
    return ids;
}

void ConfigureWorn(BuildModelMain& job, const ObjType& item, const ObjAppearanceData& look, size_t files,
                   const ObjTypeCustomisation* customisation, uint16_t ambient, const PlayerModel* player) {
    // The look has one offset but the job takes a list, so it is repeated per file: two files give
    // two equal entries.
    job.SetOffset(std::vector<BuildModelMain::Vec3>(files, look.offset));
    if (customisation != nullptr && !customisation->GetRecolourDest().empty()) {
        job.SetCustomRecolor(ToArray(item.GetRecolourSource()), ToArray(customisation->GetRecolourDest()));
    } else {
        job.SetRecolor(ToArray(item.GetRecolourSource()), ToArray(item.GetRecolourDest()));
    }
    const bool customMaterials = customisation != nullptr && !customisation->GetRematerialDest().empty();
    job.SetRematerial(ToArray(item.GetRematerialSource()),
                      ToArray(customMaterials ? customisation->GetRematerialDest() : item.GetRematerialDest()));
    if (player != nullptr) SetPlayerEdits(job, *player);
    // The sum is cut to 16 bits: an ambient of 64 with an adjustment of 10 gives 74, while a sum
    // past 65535 wraps round.
    job.SetAmbientAdjust(uint16_t(ambient + item.GetAmbientAdjustment()));
}

// Cache is the item list's shared cache or a player's recoloured one.
template <class Cache>
const DataStatus* BuildInto(Cache* cache, const ObjType& item, ObjType::ModelKind kind, graphics::MW7Core* core,
                            AssetBuilder& builder, ModelBuildRequest& request, bool female,
                            const ObjTypeCustomisation* customisation, uint16_t ambient, const PlayerModel* player) {
    const bool inventory = kind == ObjType::ModelKind::INVENTORY;
    const ModelConstructedState target =
        inventory ? ModelConstructedState::DATA_MAT_ATLAS_AND_LOAD : ModelConstructedState::DATA_AND_MAT;
    // The key names neither customisation nor player, so a worn model that depends on either must
    // not go into the item list's cache. BuildObjModel sees to that by its choice of cache.
    const uint64_t key = ObjType::ModelKey(item.GetMyID(), kind, female, ambient);
    if (cache != nullptr) {
        cache->UpdateLoadingAssetList(UPDATE_LIMIT);
        // A job for this key is under way, perhaps started by another request, so no second one is
        // made.
        if (cache->IsLoadingAsset(key)) return &DataStatus::NOTLOADED;
        if (const shared_ptr<graphics::Model>& built = cache->Find(key); built != nullptr) {
            request.SetConstructedObj(built);
        }
    }
    // Emptiness is tested again after this poll, since a failed job empties the request and the
    // item is then built anew.
    const bool done = !request.IsEmpty() && request.IsTaskDone();
    if (!done && !request.IsEmpty()) return &DataStatus::NOTLOADED;
    if (request.IsEmpty()) {
        if (!graphics::Model::IsReadyToConstruct(core)) return &DataStatus::NOTLOADED;
        const ObjAppearanceData& look = item.GetAppearance(female, customisation);
        std::vector<int> ids;
        if (inventory) {
            ids.push_back(item.GetModel());
        } else {
            ids = WornFiles(look, kind);
            // READY with the request still empty: an item with nothing to wear here has no model,
            // and callers must allow for that.
            if (ids.empty()) return &DataStatus::READY;
        }
        CaskResourceProvider* resources = builder.GetResourceProvider();
        const DataStatus* files = ModelFilesReady(resources, ids, true, "item", item.GetMyID());
        if (files != &DataStatus::READY) return files;
        shared_ptr<graphics::Model> model;
        auto job = MakeModelJob(*resources, ids, target, core, model);
        if (inventory) {
            // The inventory model takes its edits from the item alone. The customisation and the
            // ambient argument are not applied, so an adjustment of 10 gives 74 whatever ambient
            // the caller passed.
            if (item.IsResizeSet()) job->SetResize(item.GetResize());
            job->SetRecolor(ToArray(item.GetRecolourSource()), ToArray(item.GetRecolourDest()));
            job->SetRematerial(ToArray(item.GetRematerialSource()), ToArray(item.GetRematerialDest()));
            job->SetAmbientAdjust(uint16_t(item.GetAmbientAdjustment() + 64));
        } else {
            ConfigureWorn(*job, item, look, ids.size(), customisation, ambient, player);
        }
        builder.SubmitJob(job);
        if (cache != nullptr) cache->AddLoadingAsset(key, job);
        request.SetObjAndTask(model, job);
        if (!request.IsTaskDone()) return &DataStatus::NOTLOADED;
    }
    // The comparison lets a model built further than the target pass, which relies on the states
    // being declared in building order.
    TVK_ASSERT_MSG(request.GetObj() != nullptr && request.GetObj()->GetConstructedState() >= target,
                   inventory ? "model.GetAsset()->IsLoaded()"
                             : "model.GetAsset()->GetConstructedState() == graphics::ModelConstructedState::DATA_AND_MAT");
    return &DataStatus::READY;
}

}  // namespace

const DataStatus* BuildObjModel(const ObjType& item, ObjType::ModelKind kind, graphics::MW7Core* core,
                                AssetBuilder& builder, ModelBuildRequest& request, bool female,
                                const ObjTypeCustomisation* customisation, uint16_t ambient, PlayerModel* player) {
    const bool inventory = kind == ObjType::ModelKind::INVENTORY;
    // Heads are never cached; nor is a customised worn model. The inventory
    // model never takes a player's colours.
    const bool cached = kind != ObjType::ModelKind::HEAD && (inventory || customisation == nullptr);
    // Clearing the pointer sends the inventory model to the item list's cache below, where it is
    // shared between characters.
    if (inventory) player = nullptr;
    if (player != nullptr) {
        return BuildInto(cached ? &player->GetRecolouredModelsCache() : nullptr, item, kind, core, builder, request,
                         female, customisation, ambient, player);
    }
    ObjTypeList* list = item.GetObjTypeList();
    return BuildInto(cached && list != nullptr ? &list->GetModelCache() : nullptr, item, kind, core, builder, request,
                     female, customisation, ambient, player);
}

}  // namespace tvk::game
