/*
 * Fits one placed location's model to the ground in two steps across threads. RunFirst checks the
 * request on the owner thread and fills in its footprint and hill fields. Service then copies the
 * source model on a worker and either deforms the copy or works out a tilt matrix. The upload
 * happens on the worker when the device and its context permit, and PostDecodeResultSetup catches
 * the copies that come back not loaded. The source model is shared through the request and is
 * never altered here.
 */
#include "game/marrow5/assetbuilder/jobs/buildlocation/build_single_location.h"

#include <mutex>

#include "game/marrow5/types/loc_type.h"
#include "graphics/marrow7/model/location_helpers.h"
#include "hal/render/device/render_device.h"
#include "tvl/memory/bucket_make_shared.h"

namespace tvk::game {

using graphics::Model;

namespace {

// Footprints are handed to the hill functions in world units.
constexpr int32_t TILE_UNITS = 128;

// Byte `index` of the parameter, lowest first.
int ParamByte(int32_t parameter, int index) { return int((uint32_t(parameter) >> (8 * index)) & 0xFF); }

}  // namespace

// The height arrays are moved into the request, while the types and the model are held by shared
// pointer for as long as the request lives. The footprint and hill change fields keep their zero
// defaults until RunFirst sets them.
BuildSingleLocationMain::BuildSingleLocationMain(AssetJobPriority priority, const shared_ptr<LocType>& type,
                                                 const shared_ptr<LocType>& footprintType,
                                                 const shared_ptr<Model>& model, Rotation90 rotation, int hillParameter,
                                                 Array<Array<int>>&& hillHeights, Array<Array<int>>&& hillHeights2)
    : TypedAssetJob(
          ASSET_JOB_SINGLE_LOCATION, priority, -1,
          bucket_make_shared<BuildSingleLocationRequestData>(type, footprintType, model, rotation, hillParameter,
                                                             std::move(hillHeights), std::move(hillHeights2))) {}

// Everything the worker needs from the two location types is reduced to plain integers here, so
// Service never touches a LocType.
const DataStatus* BuildSingleLocationMain::RunFirst(CaskResourceProvider*, ConfigProvider*) {
    if (m_request == nullptr || m_request->m_model == nullptr || m_request->m_type == nullptr ||
        m_request->m_footprintType == nullptr) {
        return &DataStatus::MISSING;
    }
    BuildSingleLocationRequestData& request = *m_request;
    // Size comes from the footprint type and hill behaviour from the type itself, and the two may
    // be different objects. A footprint 3 tiles wide and 2 long gives 384 by 256 units.
    request.m_footprintWidth = request.m_footprintType->GetGridWidth(request.m_rotation) * TILE_UNITS;
    request.m_footprintLength = request.m_footprintType->GetGridLength(request.m_rotation) * TILE_UNITS;
    request.m_hillChange = request.m_type->GetHillChangeType();
    request.m_hillChangeParameter = request.m_type->GetHillChangeParam();
    return HandOverRequest();
}

void BuildSingleLocationMain::PostDecodeResultSetup(BuildSingleLocationResultData& result) {
    // The worker uploads only where the device allows it; otherwise here.
    if (result.m_model == nullptr || result.m_model->IsLoaded()) return;
    // The copy was made without its atlas references, so they have to be taken from the source
    // before the upload. Service follows the same order.
    result.m_model->SetTextureAtlasReferences(m_request->m_model->GetTextureAtlasReferences());
    result.m_model->ConstructFinishAndUpload();
}

const DataStatus* BuildSingleLocationWorker::Service(int) {
    const shared_ptr<void>& data = GetRequestData();
    if (data == nullptr || static_pointer_cast<BuildSingleLocationRequestData>(data)->m_model == nullptr) {
        return EndWithoutResult();
    }
    const BuildSingleLocationRequestData& request = *static_pointer_cast<BuildSingleLocationRequestData>(data);
    const Model& source = *request.m_model;
    // A private copy lets other placements go on using the same source while this one is bent.
    shared_ptr<Model> copy = graphics::ModelPool::MakeShared(source, graphics::ModelCopyType::COPY_WITHOUT_ATLAS);
    math::Matrix44T<float> matrix;
    bool hillRotated = false;
    // With no heights at all, or with a hill change of NONE, both branches are skipped and the
    // result is a plain copy with m_hillRotated false.
    const bool hasHeights = !request.m_hillHeights.empty() || !request.m_hillHeights2.empty();
    const auto hillChange = graphics::HillChange(request.m_hillChange);
    if (hasHeights && hillChange != graphics::HillChange::NONE) {
        if (hillChange == graphics::HillChange::KEEP) {
            // The shape stays; the location is tilted as a whole instead.
            hillRotated = true;
            const int32_t p = request.m_hillChangeParameter;
            // Each byte of the parameter is scaled by 4, so a value of 0x04030201 passes 4, 8, 12
            // and 16, and the largest possible argument is 1020. The copy's vertices are not
            // changed on this path; the tilt travels only in the matrix.
            graphics::LocationHelpers::CalculateHillRotateMatrix(matrix, 4 * ParamByte(p, 0), 4 * ParamByte(p, 1),
                                                                4 * ParamByte(p, 2), 4 * ParamByte(p, 3),
                                                                request.m_rotation, request.m_hillHeights,
                                                                request.m_hillParameter);
        } else {
            copy->StartTransform();
            copy->HillChange(hillChange, request.m_hillChangeParameter, request.m_footprintWidth,
                             request.m_footprintLength, request.m_rotation, request.m_hillHeights,
                             request.m_hillHeights2, request.m_hillParameter);
            copy->EndTransform(true);
        }
    }
    render::RenderDevice& device = render::RenderDevice::Instance();
    if (device.GetDeviceCaps().m_MultithreadedBufferManagement) {
        render::RenderContext* context = device.GetCurrentThreadRenderContext();
        // A worker without its own context, or a copy of a model already on the
        // card, leaves the upload to the owner thread.
        if (context != nullptr && !copy->IsLoaded()) {
            // The context stays locked through both the atlas assignment and the upload, and is
            // released before the result is put together.
            std::lock_guard<render::RenderContext> contextLock(*context);
            copy->SetTextureAtlasReferences(source.GetTextureAtlasReferences());
            copy->ConstructFinishAndUpload();
        }
    }
    shared_ptr<BuildSingleLocationResultData> result = BuildSingleLocationResultData::Pool::MakeShared();
    result->m_model = copy;
    // The matrix is stored in either case; m_hillRotated tells the owner whether it holds a
    // computed tilt.
    result->m_hillRotateMatrix = matrix;
    result->m_hillRotated = hillRotated;
    SetResult(result);
    return &DataStatus::READY;
}

}  // namespace tvk::game
