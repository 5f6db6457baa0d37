/*
 * Turns location, sky box and effect definitions into models read from the model archive. The
 * location and sky functions are polled: a call returns NOTLOADED while data is downloading or a
 * job is running, and the ModelBuildRequest carries the model and its job from one call to the
 * next. Both submit a BuildModelMain job, and the sky path also shares finished models through its
 * list's cache. The effect path submits no job: once its file is available it builds and uploads
 * the model within the call, then caches it.
 */
#include "game/marrow5/assetbuilder/jobs/buildmodel/config_models.h"

#include <vector>

#include "cask/store/cask_archive.h"
#include "cask/store/cask_resource_provider.h"
#include "core/assert.h"
#include "game/marrow5/assetbuilder/asset_builder.h"
#include "game/marrow5/assetbuilder/build_request.h"
#include "game/marrow5/assetbuilder/jobs/buildmodel/build_model.h"
#include "game/marrow5/types/effect_anim_type.h"
#include "game/marrow5/types/loc_type.h"
#include "game/marrow5/types/skybox_type.h"
#include "graphics/marrow7/mw7_core.h"
#include "hal/render/renderstats/gpu_memory_zone.h"
#include "tvl/memory/bucket_make_shared.h"

namespace tvk::game {

namespace {

using graphics::Model;
using graphics::ModelConstructedState;

// Sky jobs go ahead of the scene's models.
constexpr AssetJobPriority kSkyPriority = 16384;
// Finished sky jobs handed to the cache per call.
constexpr uint32_t kSkyHandOverLimit = 5;

// Copies the values, so a job keeps its own arrays and does not depend on the config type's
// vectors while it runs.
template <class T>
Array<T> ToArray(const std::vector<T>& values) {
    return Array<T>(values.begin(), values.end());
}

// Widening through int64_t keeps the sign, so an id of -1 becomes the key with all 64 bits set
// rather than 0xFFFFFFFF.
uint64_t KeyOf(int32_t id) { return uint64_t(int64_t(id)); }

}  // namespace

const DataStatus* BuildLocModels(const LocType& loc, graphics::MW7Core* core, AssetBuilder& builder,
                                 ModelBuildRequest& request, LocShape shape, tvk::Rotation90 rotation, bool mirror,
                                 const LocTypeCustomisation* customisation, AssetJobPriority priority) {
    if (loc.GetShapes().empty()) return &DataStatus::MISSING;
    shape = LocType::ModelShape(shape);
    // A running job is waited for before anything else is looked at; once it has finished, the
    // request is no longer empty and control drops to the final check.
    if (request.IsTaskRunning()) return &DataStatus::NOTLOADED;
    if (request.IsEmpty()) {
        if (!Model::IsReadyToConstruct(core)) return &DataStatus::NOTLOADED;
        const int index = loc.FindShapeIndex(shape);
        if (index < 0 || size_t(index) >= loc.GetModelList().size()) return &DataStatus::MISSING;
        // A customisation with its own model list replaces the whole list for the shape, but the
        // shape must still exist in the location, as the index is checked first.
        const std::vector<int32_t>& ids = customisation != nullptr && !customisation->GetModelList().empty()
                                              ? customisation->GetModelList()
                                              : loc.GetModelList()[size_t(index)];
        // The list's own store is preferred, with the builder's as the fallback for a location
        // that belongs to no list.
        const LocTypeList* list = static_cast<const LocTypeList*>(loc.GetList());
        CaskResourceProvider* store = list != nullptr ? &list->GetResourceProvider() : builder.GetResourceProvider();
        TVK_ASSERT_MSG(store != nullptr, "a location's models need its list's store or the builder's");
        // Every group is asked for, so that all of a set download together.
        bool any = false, ready = true;
        for (int32_t id : ids) {
            if (id == -1) continue;
            any = true;
            const DataStatus* status = store->GroupReady(*CaskArchive::CASK_MODELSMW7, uint32_t(id), &Priority::HIGH, true);
            // One missing group fails the whole set at once, whereas one still loading only clears
            // the flag so that the loop goes on to request the rest. For groups that are ready,
            // loading and ready, the call ends in NOTLOADED with all three asked for.
            if (status == &DataStatus::MISSING) return &DataStatus::MISSING;
            if (status == &DataStatus::NOTLOADED) ready = false;
        }
        // A list holding nothing but -1 counts as complete: READY is returned with the request
        // still empty, so a caller has to allow for there being no model.
        if (!any) return &DataStatus::READY;
        if (!ready) return &DataStatus::NOTLOADED;
        fixed_vector<PacketView, 1> views;
        std::vector<int> sourceIds;
        for (int32_t id : ids) {
            if (id == -1) continue;
            shared_ptr<Packet> file;
            // A file that cannot be fetched yet abandons this attempt before any model or job is
            // made, and the next call starts again from an empty request.
            if (store->GetFile(file, *CaskArchive::CASK_MODELSMW7, uint32_t(id), 0, &Priority::HIGH, true, false,
                               false) != &DataStatus::READY) {
                return &DataStatus::NOTLOADED;
            }
            views.push_back(PacketView(file));
            sourceIds.push_back(id);
        }
        shared_ptr<Model> model = graphics::ModelPool::MakeShared();
        model->SetSourceModelIDs(sourceIds);
        // The state asked for stops before the upload, and the check at the end of the function
        // expects exactly that state.
        auto job = bucket_make_shared<BuildModelMain>(priority, ModelConstructedState::DATA_MAT_AND_ATLAS, true, core,
                                                      std::move(views), model);
        // The two flags are combined with or, so a mirrored placement of a mirrored location is
        // mirrored once and the flags do not cancel out.
        job->SetMirror(mirror || loc.IsMirrored());
        // A customisation supplies only the destinations; the sources still come from the
        // location, so the two lists are matched by position. Recolour and rematerial are decided
        // separately, and one may be customised without the other.
        if (customisation != nullptr && !customisation->GetRecolourDest().empty()) {
            job->SetCustomRecolor(ToArray(loc.GetRecolourSource()), ToArray(customisation->GetRecolourDest()));
        } else {
            job->SetRecolor(ToArray(loc.GetRecolourSource()), ToArray(loc.GetRecolourDest()));
        }
        job->SetRecolorPalette(ToArray(loc.GetRecolourPalette()));
        if (customisation != nullptr && !customisation->GetRematerialDest().empty()) {
            job->SetRematerial(ToArray(loc.GetRematerialSource()), ToArray(customisation->GetRematerialDest()));
        } else {
            job->SetRematerial(ToArray(loc.GetRematerialSource()), ToArray(loc.GetRematerialDest()));
        }
        job->SetAmbientAdjust(uint16_t(loc.GetAmbientAdjustment()));
        const std::array<int32_t, 4>& tint = loc.GetTint();
        // The tint values are narrowed to bytes, so a component is expected within -128 to 127 and
        // the amount within 0 to 255. An amount of 0 leaves the model untinted.
        job->SetTint(int8_t(tint[0]), int8_t(tint[1]), int8_t(tint[2]), uint8_t(tint[3]));
        job->SetShareLight(loc.GetShareLight());
        using math::operator-;
        using math::operator*;
        // The placement's rotation enters the job only through the offset and the resize; no
        // per-part rotation is set here.
        job->SetGlobalTranslation(loc.GetOffset() - rotation);
        job->SetResize(loc.GetResize() * rotation);
        builder.SubmitJob(job);
        request.SetObjAndTask(model, job);
        // A job that is already done after submission falls through to the check below and is
        // reported READY in this same call.
        if (!request.IsTaskDone()) return &DataStatus::NOTLOADED;
    }
    TVK_ASSERT_MSG(request.GetObj() != nullptr &&
                       request.GetObj()->GetConstructedState() == ModelConstructedState::DATA_MAT_AND_ATLAS,
                   "model.GetAsset()->GetConstructedState() == graphics::ModelConstructedState::DATA_MAT_AND_ATLAS");
    return &DataStatus::READY;
}

const DataStatus* BuildSkyModel(const SkyBoxType& sky, graphics::MW7Core* core, AssetBuilder& builder,
                                ModelBuildRequest& request) {
    SkyBoxTypeList* list = static_cast<SkyBoxTypeList*>(sky.GetList());
    TVK_ASSERT_MSG(list != nullptr, "a sky box builds through its list");
    SkyBoxTypeList::ModelCache& cache = list->GetModelCache();
    const uint64_t key = KeyOf(sky.GetMyID());
    // Done before the lookups, so a sky whose job has just finished can be found in the cache by
    // this same call. At most five are handed over each time.
    cache.UpdateLoadingAssetList(kSkyHandOverLimit);
    // Another request may have started this sky; waiting for it avoids a second job for the same
    // key.
    if (cache.IsLoadingAsset(key)) return &DataStatus::NOTLOADED;
    if (const shared_ptr<Model>& cached = cache.Find(key)) {
        TVK_ASSERT_MSG(cached->IsLoaded(), "cachedModel->IsLoaded()");
        // The request takes over the shared cached model, so later callers for the same sky id
        // submit no job.
        request.SetConstructedObj(cached);
    }
    if (!request.IsTaskDone() && !request.IsEmpty()) return &DataStatus::NOTLOADED;
    if (request.IsEmpty()) {
        if (!Model::IsReadyToConstruct(core)) return &DataStatus::NOTLOADED;
        CaskResourceProvider& store = list->GetResourceProvider();
        const uint32_t group = uint32_t(sky.GetModelID());
        const DataStatus* status = store.FileReady(*CaskArchive::CASK_MODELSMW7, group, 0, &Priority::HIGH, true);
        // The store's status is passed on unchanged, so a missing model file ends as MISSING and
        // not as an endless wait.
        if (status != &DataStatus::READY) return status;
        shared_ptr<Packet> file;
        if (store.GetFile(file, *CaskArchive::CASK_MODELSMW7, group, 0, &Priority::HIGH, true, false, false) !=
            &DataStatus::READY) {
            return &DataStatus::NOTLOADED;
        }
        fixed_vector<PacketView, 1> views;
        views.push_back(PacketView(file));
        shared_ptr<Model> model = graphics::ModelPool::MakeShared();
        model->SetSourceModelIDs(sky.GetModelID());
        // Unlike a location, a sky is requested through to the upload, which is what the IsLoaded
        // checks in this function rely on.
        auto job = bucket_make_shared<BuildModelMain>(kSkyPriority, ModelConstructedState::DATA_MAT_ATLAS_AND_LOAD,
                                                      false, core, std::move(views), model);
        job->SetUseUncompressedTextures(true);
        builder.SubmitJob(job);
        // Registering the job under the sky's id is what makes other requests for that id wait at
        // the IsLoadingAsset test.
        cache.AddLoadingAsset(key, job);
        request.SetObjAndTask(model, job);
        if (!request.IsTaskDone()) return &DataStatus::NOTLOADED;
    }
    TVK_ASSERT_MSG(request.GetObj() != nullptr && request.GetObj()->IsLoaded(), "model.GetAsset()->IsLoaded()");
    return &DataStatus::READY;
}

const shared_ptr<Model>& BuildEffectModel(const EffectAnimType& effect, const DataStatus*& status,
                                          graphics::MW7Core* core) {
    // The function returns a reference, so its empty result has to outlive the call; a static null
    // pointer provides that.
    static const shared_ptr<Model> kNullModel;
    render::ScopedGPUMemoryZone zone("EffectModel");
    EffectAnimTypeList* list = static_cast<EffectAnimTypeList*>(effect.GetList());
    if (list == nullptr) return kNullModel;
    EffectAnimTypeList::ModelCache& cache = list->GetModelCache();
    const uint64_t key = KeyOf(effect.GetMyID());
    if (const shared_ptr<Model>& cached = cache.Find(key)) {
        status = &DataStatus::READY;
        return cached;
    }
    // status is not written on this return, so whatever the caller put there beforehand still
    // stands.
    if (!Model::IsReadyToConstruct(core)) return kNullModel;
    shared_ptr<Packet> file;
    status = list->GetResourceProvider().GetFile(file, *CaskArchive::CASK_MODELSMW7, uint32_t(effect.GetModelID()), 0,
                                                 &Priority::HIGH, true, false, false);
    if (status != &DataStatus::READY) return kNullModel;
    shared_ptr<Model> model = graphics::ModelPool::MakeShared();
    model->SetSourceModelIDs(effect.GetModelID());
    if (!model->LoadDataFromModelRawMW7(PacketView(file))) {
        // The file is there but unreadable: asking again cannot help.
        status = &DataStatus::MISSING;
        return kNullModel;
    }
    model->StartTransform();
    const float horizontal = effect.GetHorizontalScale(), vertical = effect.GetVerticalScale();
    // The horizontal scale serves both x and z: 2.0 horizontal with 0.5 vertical scales by (2.0,
    // 0.5, 2.0).
    if (horizontal != 1.0f || vertical != 1.0f) model->Scale({horizontal, vertical, horizontal});
    if (!effect.GetRecolourSources().empty()) {
        model->Recolour(ToArray(effect.GetRecolourSources()), ToArray(effect.GetRecolourDestinations()));
    }
    if (!effect.GetRematerialSources().empty()) {
        model->Rematerial(ToArray(effect.GetRematerialSources()), ToArray(effect.GetRematerialDestinations()));
    }
    model->AmbientAdjust(uint16_t(effect.GetAmbient()));
    // Materials are set up after the recolour and rematerial edits, so they reflect the final
    // values, and before the batches are combined and baked.
    model->SetupInitialMaterials(core->GetMaterialManager());
    model->CombineBatches(core->GetTextureManager());
    model->BakeMaterialInfoAndTextureMetaAndHSLColors(core, true);
    model->EndTransform(false);
    model->UpdateAABB();
    model->CalculateLabelCentres();
    model->ConstructFinishAndUpload();
    // The model enters the cache only after its upload, so a later hit can be returned as READY
    // straight away.
    return cache.Put(model, 1, key);
}

}  // namespace tvk::game
