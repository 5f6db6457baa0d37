/*
 * Builds NPC body and head models through two caches of the NPC's list, one for each model type,
 * by the same steps. A call first lets the cache update its loading list, then looks for the key
 * among loading and built models, and only then starts a job. That job is listed in the cache as
 * loading, so other requests for the same key wait for it instead of building a second model.
 * Callers repeat the call with their request while they get NOTLOADED.
 */
#include "game/marrow5/assetbuilder/jobs/buildmodel/npc_models.h"

#include "cask/store/cask_archive.h"
#include "game/marrow5/assetbuilder/asset_builder.h"
#include "game/marrow5/assetbuilder/build_request.h"
#include "game/marrow5/assetbuilder/jobs/buildmodel/build_model.h"
#include "game/marrow5/assetbuilder/jobs/buildmodel/model_files.h"
#include "game/marrow5/config/config_provider.h"
#include "game/marrow5/defaults/game_defaults.h"
#include "game/marrow5/types/npc_type_customisation.h"
#include "graphics/marrow7/model/model.h"
#include "logger/logger.h"

namespace tvk::game {

namespace {

constexpr uint32_t UPDATE_LIMIT = 5;

// The player's identity-kit colours over the graphics defaults' tables.
void SetPlayerColours(BuildModelMain& job, const NPCTypeCustomisation& customisation, const ConfigProvider* provider) {
    const GraphicsDefaults* defaults = provider != nullptr ? provider->GetGraphicsDefaults() : nullptr;
    // Without the defaults' tables no player colours are set, and the job keeps the recolours it
    // already has.
    if (defaults == nullptr) return;
    const auto& sources = defaults->GetPlayerRecolSource();
    const auto& palettes = defaults->GetPlayerRecolDest();
    // ToArray converts a single level, so the nested tables are copied by hand: two levels for the
    // sources, three for the palettes.
    Array<Array<uint16_t>> sourceTable(sources.size());
    for (size_t i = 0; i < sources.size(); ++i) sourceTable[i] = Array<uint16_t>(sources[i].begin(), sources[i].end());
    Array<Array<Array<uint16_t>>> paletteTable(palettes.size());
    for (size_t i = 0; i < palettes.size(); ++i) {
        paletteTable[i] = Array<Array<uint16_t>>(palettes[i].size());
        for (size_t j = 0; j < palettes[i].size(); ++j) paletteTable[i][j] = ToArray(palettes[i][j]);
    }
    job.SetPlayerRecolor(ToArray(customisation.GetPlayerIdkColour()), sourceTable, paletteTable);
}

// Must run before the job is submitted. With a null customisation the record's values are used
// throughout, and an empty recolour or rematerial destination list in a customisation falls back
// to the record's too.
void Configure(BuildModelMain& job, const NPCType& npc, NPCType::ModelType type,
               const NPCTypeCustomisation* customisation, const ConfigProvider* provider) {
    const bool body = type == NPCType::ModelType::BODY;
    if (customisation != nullptr) {
        // Placements belong to the body: a head is built without them, even when the customisation
        // has some.
        if (body) {
            job.SetScale(customisation->GetModelScaleList());
            job.SetRotation(customisation->GetModelRotationList());
            job.SetTranslation(customisation->GetModelTranslationList());
        }
        job.SetModelRecolour(customisation->GetModelRecolourList());
        job.SetModelRematerial(customisation->GetModelRematerialList());
    }
    if (body) {
        job.SetOffset(npc.GetBodyModelOffsets());
        job.SetResize(npc.GetResize());
    }
    // The sources come from the record in both branches. With sources {10, 20} and custom
    // destinations {30, 40}, the job gets that pair through SetCustomRecolor and the record's
    // destinations are not used.
    if (customisation != nullptr && !customisation->GetRecolourDest().empty()) {
        job.SetCustomRecolor(ToArray(npc.GetRecolourSource()), ToArray(customisation->GetRecolourDest()));
    } else {
        job.SetRecolor(ToArray(npc.GetRecolourSource()), ToArray(npc.GetRecolourDest()));
    }
    job.SetRecolorPalette(ToArray(npc.GetRecolourPalette()));
    if (customisation != nullptr && customisation->UsesPlayerColours()) SetPlayerColours(job, *customisation, provider);
    const bool customMaterials = customisation != nullptr && !customisation->GetRematerialDest().empty();
    job.SetRematerial(ToArray(npc.GetRematerialSource()),
                      ToArray(customMaterials ? customisation->GetRematerialDest() : npc.GetRematerialDest()));
    job.SetAmbientAdjust(npc.GetAmbientAdjustment());
    const std::array<int32_t, 4>& tint = npc.GetTint();
    // The first three values are narrowed to signed bytes and the fourth to an unsigned one, so
    // they must lie in -128 to 127 and 0 to 255 to arrive unchanged.
    job.SetTint(int8_t(tint[0]), int8_t(tint[1]), int8_t(tint[2]), uint8_t(tint[3]));
    job.SetExternalID(npc.GetMyID());
}

template <class Cache>
const DataStatus* Build(Cache& cache, NPCType& npc, NPCType::ModelType type, graphics::MW7Core* core,
                        AssetBuilder& builder, ModelBuildRequest& request, const std::vector<int32_t>& models,
                        const NPCTypeCustomisation* customisation, const ConfigProvider* provider) {
    // The key is made without the model type, so body and head models must stay in separate
    // caches, or one would be found as the other.
    const uint64_t key = NPCType::ModelKey(npc.GetMyID(), customisation);
    cache.UpdateLoadingAssetList(UPDATE_LIMIT);
    // This holds for the request that started the job as well: it waits here until the cache no
    // longer lists the key as loading.
    if (cache.IsLoadingAsset(key)) return &DataStatus::NOTLOADED;
    if (const shared_ptr<graphics::Model>& built = cache.Find(key); built != nullptr) {
        request.SetConstructedObj(built);
    }
    // A failed job empties the request here, and it builds anew below.
    const bool done = !request.IsEmpty() && request.IsTaskDone();
    if (!done && !request.IsEmpty()) return &DataStatus::NOTLOADED;
    if (request.IsEmpty()) {
        if (!graphics::Model::IsReadyToConstruct(core)) return &DataStatus::NOTLOADED;
        // A customisation's list replaces the record's whole list, and -1 entries are dropped: {5,
        // -1, 8} becomes {5, 8}.
        const std::vector<int32_t>& ids =
            customisation != nullptr && !customisation->GetModelList().empty() ? customisation->GetModelList() : models;
        std::vector<int> sources;
        for (int32_t id : ids) {
            if (id != -1) sources.push_back(id);
        }
        // READY with the request still empty: callers must allow for there being no model.
        if (sources.empty()) return &DataStatus::READY;
        CaskResourceProvider* resources = builder.GetResourceProvider();
        // Goes on past a missing file, so each missing model of the NPC is logged in one call.
        const DataStatus* files = ModelFilesReady(resources, sources, false, "NPC", npc.GetMyID());
        if (files != &DataStatus::READY) return files;
        shared_ptr<graphics::Model> model;
        auto job = MakeModelJob(*resources, sources, graphics::ModelConstructedState::DATA_MAT_ATLAS_AND_LOAD, core,
                                model);
        Configure(*job, npc, type, customisation, provider);
        builder.SubmitJob(job);
        cache.AddLoadingAsset(key, job);
        request.SetObjAndTask(model, job);
        if (!request.IsTaskDone()) return &DataStatus::NOTLOADED;
    }
    TVK_ASSERT_MSG(request.GetObj() != nullptr && request.GetObj()->IsLoaded(), "model.GetAsset()->IsLoaded()");
    return &DataStatus::READY;
}

}  // namespace

const DataStatus* BuildNPCModel(NPCType& npc, NPCType::ModelType type, graphics::MW7Core* core, AssetBuilder& builder,
                                ModelBuildRequest& request, const std::vector<int32_t>& models,
                                const NPCTypeCustomisation* customisation, const ConfigProvider* provider) {
    NPCTypeList* list = npc.GetNPCTypeList();
    TVK_ASSERT_MSG(list != nullptr, "an NPC builds its models through its list's caches");
    if (list == nullptr) return &DataStatus::MISSING;
    if (type == NPCType::ModelType::BODY) {
        return Build(list->GetBodyModelCache(), npc, type, core, builder, request, models, customisation, provider);
    }
    return Build(list->GetHeadModelCache(), npc, type, core, builder, request, models, customisation, provider);
}

}  // namespace tvk::game
