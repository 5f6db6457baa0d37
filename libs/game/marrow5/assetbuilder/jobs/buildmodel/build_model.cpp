/*
 * Builds one model from a list of stored records, split between the owner thread and a worker.
 * RunFirst holds the job back until models can be constructed, then Service decodes each record,
 * edits it and appends it to the target model in the request. Service then runs the whole-model
 * stages, going as far as the requested constructed state and the device allow.
 * PostDecodeResultSetup completes the remaining stages on the owner thread, using the same state
 * thresholds as the worker. Both sides work on the same Model object, which the caller supplied.
 */
#include "game/marrow5/assetbuilder/jobs/buildmodel/build_model.h"

#include <algorithm>
#include <mutex>

#include "core/assert.h"
#include "graphics/marrow7/mw7_core.h"
#include "hal/render/renderstats/gpu_memory_zone.h"
#include "hal/render/device/render_device.h"
#include "logger/logger.h"
#include "math/vector/quaternion.h"
#include "tvl/memory/bucket_make_shared.h"

namespace tvk::game {

using graphics::Model;
using graphics::ModelConstructedState;

namespace {

// Exact comparison is enough, as this only detects edits left at zero; a tiny nonzero vector
// merely costs one more transform.
bool IsZero(const math::Vector3T<float>& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

// Each (source, destination) pair with neither side -1.
template <class Apply>
void ForEachPair(const std::vector<std::vector<int32_t>>& perPart, size_t part, Apply apply) {
    // A part with no entry in the list gets no edits, so the outer list may be shorter than the
    // number of parts.
    if (part >= perPart.size()) return;
    const std::vector<int32_t>& pairs = perPart[part];
    // Stepping by two while k + 1 is in range drops an unpaired last value. For {10, 20, -1, 30,
    // 5} only 10 to 20 is applied: the second pair has a -1 and the 5 has no partner.
    for (size_t k = 0; k + 1 < pairs.size(); k += 2) {
        if (pairs[k] == -1 || pairs[k + 1] == -1) continue;
        apply(uint16_t(pairs[k] & 0xFFFF), uint16_t(pairs[k + 1] & 0xFFFF));
    }
}

// The tables come from the defaults record and the choices from the
// server: a table or choice list shorter than the ten slots edits only the
// slots all three have.
template <class Apply>
void ForEachPlayerEdit(const BuildModelPlayerEdit& edit, Apply apply) {
    // With 12 indices, 10 source lists and 3 palette lists, only slots 0 to 2 are edited.
    const size_t slots = std::min({BuildModelPlayerEdit::SLOTS, size_t(edit.m_indices.size()),
                                   size_t(edit.m_sources.size()), size_t(edit.m_palettes.size())});
    for (size_t slot = 0; slot < slots; ++slot) {
        const Array<uint16_t>& sources = edit.m_sources[slot];
        const size_t count = std::min(size_t(sources.size()), size_t(edit.m_palettes[slot].size()));
        for (size_t k = 0; k < count; ++k) {
            const Array<uint16_t>& palette = edit.m_palettes[slot][k];
            // One index serves every source of the slot, each looking it up in its own palette. An
            // index past the end of a palette leaves that source unedited, so palettes of unequal
            // length are accepted.
            if (edit.m_indices[slot] < palette.size()) apply(sources[k], palette[edit.m_indices[slot]]);
        }
    }
}

// The edits of part `i`, inside the part's own transform bracket.
void EditPart(Model& part, const BuildModelRequestData& request, size_t i) {
    // The order of the steps below matters because transforms do not commute: scale, rotation and
    // translation place the part, then come the mirror, the offset and the resize. The per-part
    // lists may be shorter than the part count, and a missing entry means no change.
    if (i < request.m_scale.size() && request.m_scale[i] != 1.0f) {
        const float s = request.m_scale[i];
        part.Scale(math::Vector3T<float>(s, s, s));
    }
    if (i < request.m_rotation.size() && !IsZero(request.m_rotation[i])) {
        const math::Vector3T<float>& r = request.m_rotation[i];
        math::QuaternionT<float> q;
        q.FromYawPitchRoll(r.x, r.y, r.z);
        part.Rotate(q, true);
    }
    if (i < request.m_translation.size() && !IsZero(request.m_translation[i])) part.Translate(request.m_translation[i]);
    ForEachPair(request.m_modelRecolour, i, [&](uint16_t from, uint16_t to) { part.RecolourSingle(from, to); });
    ForEachPair(request.m_modelRematerial, i, [&](uint16_t from, uint16_t to) { part.RematerialSingle(from, to); });
    if (request.m_mirror) part.MirrorZ();
    // Applied after the mirror, so the offset is not mirrored, but before the resize, so it is
    // scaled by it.
    if (i < request.m_offset.size() && !IsZero(request.m_offset[i])) part.Translate(request.m_offset[i]);
    const math::Vector3T<float>& resize = request.m_resize;
    if (resize.x != 1.0f || resize.y != 1.0f || resize.z != 1.0f) part.Scale(resize);
    if (request.m_recolourSource.size() != 0) {
        if (!request.m_customRecolour && request.m_recolourPalette.size() != 0) {
            TVK_FATAL("BuildModelWorker: We have a recolourDestPalette, but haven't implemented that yet!");
        }
        if (request.m_recolourDestination.size() != 0) {
            part.Recolour(request.m_recolourSource, request.m_recolourDestination);
        }
    }
    if (request.m_rematerialSource.size() != 0) {
        part.Rematerial(request.m_rematerialSource, request.m_rematerialDestination);
    }
    // Player edits come after the general recolour and rematerial, so their sources are matched
    // against what those steps left behind.
    ForEachPlayerEdit(request.m_playerRecolour, [&](uint16_t from, uint16_t to) { part.RecolourSingle(from, to); });
    ForEachPlayerEdit(request.m_playerRematerial,
                      [&](uint16_t from, uint16_t to) { part.RematerialSingle(from, to); });
    // An amount of 0 turns the tint off whatever the three components hold, which is why their -1
    // defaults never reach the model in an untouched request.
    if (request.m_tintAmount != 0) {
        part.TintAdjust(request.m_tint[0], request.m_tint[1], request.m_tint[2], request.m_tintAmount);
    }
    if (request.m_ambientAdjust != 0) part.AmbientAdjust(request.m_ambientAdjust);
}

}  // namespace

BuildModelMain::BuildModelMain(AssetJobPriority priority, ModelConstructedState constructAmount, bool combineBatches,
                               graphics::MW7Core* core, fixed_vector<PacketView, 1>&& modelData,
                               const shared_ptr<Model>& model)
    : TypedAssetJob(ASSET_JOB_MODEL, priority, -1),
      m_constructAmount(constructAmount),
      m_mw7Core(core),
      m_model(model) {
    // A null core is tolerated here and yields null managers; RunFirst asserts on the core before
    // the worker can use them.
    graphics::TextureManager* textures = core != nullptr ? &core->GetTextureManager() : nullptr;
    graphics::MaterialManager* materials = core != nullptr ? &core->GetMaterialManager() : nullptr;
    m_request = bucket_make_shared<BuildModelRequestData>(textures, materials, std::move(modelData), combineBatches,
                                                          constructAmount, model);
}

const DataStatus* BuildModelMain::RunFirst(CaskResourceProvider*, ConfigProvider*) {
    if (m_request == nullptr) return &DataStatus::MISSING;
    TVK_ASSERT_MSG(m_mw7Core != nullptr, "m_mw7Core != nullptr");
    // NOTLOADED is returned without handing over the request, so nothing reaches the worker until
    // the core is ready.
    if (!Model::IsReadyToConstruct(m_mw7Core)) return &DataStatus::NOTLOADED;
    return HandOverRequest();
}

shared_ptr<void> BuildModelMain::DecodeResult(const shared_ptr<void>& workerResult) {
    render::ScopedGPUMemoryZone zone("BuildModelMainDecodeResult");
    return TypedAssetJob::DecodeResult(workerResult);
}

void BuildModelMain::PostDecodeResultSetup(BuildModelResultData& result) {
    m_model = result.m_model;
    if (m_model == nullptr) return;
    // The worker may already have reached the requested state, in which case nothing is repeated.
    // Otherwise a request for DATA_MAT_AND_ATLAS gets the bake alone, and one for
    // DATA_MAT_ATLAS_AND_LOAD gets the bake and then the upload.
    if (m_model->GetConstructedState() < m_constructAmount) {
        if (m_constructAmount > ModelConstructedState::DATA_AND_MAT) {
            m_model->BakeMaterialInfoAndTextureMetaAndHSLColors(*m_request->m_materialManager,
                                                               *m_request->m_textureManager, false);
            if (m_constructAmount > ModelConstructedState::DATA_MAT_AND_ATLAS) m_model->ConstructFinishAndUpload();
        }
    }
    TVK_ASSERT_MSG(m_model->GetConstructedState() >= m_constructAmount,
                   "m_model->GetConstructedState() >= m_constructAmount");
}

// m_model is the caller's target from construction onwards, so a non-null pointer alone does not
// mean the build has finished; the state has to be compared as well.
bool BuildModelMain::IsAssetConstructed() const {
    return m_model != nullptr && m_model->GetConstructedState() >= m_constructAmount;
}

const DataStatus* BuildModelWorker::Service(int) {
    if (GetRequestData() == nullptr) return EndWithoutResult();
    BuildModelRequestData& request = *static_pointer_cast<BuildModelRequestData>(GetRequestData());
    // Held until Service returns, as the target model is changed in place throughout.
    std::lock_guard<std::mutex> lock(request.m_lock);
    if (request.m_model == nullptr) return EndWithoutResult();
    Model& model = *request.m_model;
    // The target's own transform bracket stays open across all the appends and the material
    // stages, and closes after the global translation. Each part has a separate, shorter bracket
    // inside it.
    model.StartTransform();
    size_t appended = 0;
    for (size_t i = 0; i < request.m_modelData.size(); ++i) {
        Model part;
        if (!part.LoadDataFromModelRawMW7(PacketView(request.m_modelData[i]))) {
            // Stored data: the part is left out, the rest still builds.
            LOG_WARN("model part %u does not read; it is left out", unsigned(i));
            // The per-part edit lists are indexed by record, not by appended part, so leaving one
            // out does not shift the edits of those after it.
            continue;
        }
        part.StartTransform();
        EditPart(part, request, i);
        part.EndTransform(false);
        part.UpdateAABB();
        model.Append(std::move(part));
        ++appended;
    }
    // Welding joins batches between parts, so it needs at least two that were really appended;
    // three records with two unreadable ones skip it.
    if (Model::m_DoModelWelding && appended > 1) model.WeldTouchingBatches();
    // A request for DATA alone stops short of materials, so the material manager is not used for
    // it.
    if (request.m_constructAmount > ModelConstructedState::DATA) {
        model.SetShareLightBatches(request.m_shareLight);
        model.SetUseUncompressedTextures(request.m_useUncompressedTextures);
        model.SetupInitialMaterials(*request.m_materialManager);
        if (request.m_combineBatches) model.CombineBatches(*request.m_textureManager);
        model.SortSections();
        model.BakeHSLColors(*request.m_materialManager);
    }
    // Applied once to the assembled model, after every part has had its own resize, so this
    // translation is not scaled by it.
    model.Translate(request.m_globalTranslation);
    model.EndTransform(false);
    model.CalculateLabelCentres();
    model.SetExternalID(request.m_externalID, false);
    if (request.m_constructAmount > ModelConstructedState::DATA_AND_MAT &&
        render::RenderDevice::Instance().GetDeviceCaps().m_MultithreadedBufferManagement) {
        render::RenderContext* context = render::RenderDevice::Instance().GetCurrentThreadRenderContext();
        TVK_ASSERT_MSG(context != nullptr, "render::RenderDevice::Instance().GetCurrentThreadRenderContext()");
        // Without a context the bake and upload are skipped here, and the lower constructed state
        // makes PostDecodeResultSetup do them on the owner thread.
        if (context != nullptr) {
            std::lock_guard<render::RenderContext> contextLock(*context);
            model.BakeMaterialInfoAndTextureMetaAndHSLColors(*request.m_materialManager, *request.m_textureManager,
                                                            false);
            if (request.m_constructAmount > ModelConstructedState::DATA_MAT_AND_ATLAS) model.ConstructFinishAndUpload();
        }
    }
    shared_ptr<BuildModelResultData> result = BuildModelResultData::Pool::MakeShared();
    result->m_model = request.m_model;
    SetResult(result);
    return &DataStatus::READY;
}

}  // namespace tvk::game
