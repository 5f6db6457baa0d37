#pragma once
// The single-location job (type 12): one placed location's model fitted to
// the ground under its footprint. The worker deep-copies the source model and
// either bends the copy to the ground or, for a location that keeps its
// shape, computes a tilt matrix for it; where the device lets worker threads
// manage buffers the copy is uploaded there, otherwise on the owner thread.
#include <cstdint>

#include "constants/rotation90.h"
#include "game/marrow5/assetbuilder/asset_job.h"
#include "graphics/marrow7/model/model.h"
#include "math/matrix/matrix44.h"
#include "tvl/containers/array.h"
#include "tvl/memory/make_shared_pool.h"

namespace tvk::game {

class LocType;

// What a placed location submits with.
constexpr AssetJobPriority SINGLE_LOCATION_PRIORITY = 8192;

struct BuildSingleLocationRequestData {
    BuildSingleLocationRequestData(const shared_ptr<LocType>& type, const shared_ptr<LocType>& footprintType,
                                   const shared_ptr<graphics::Model>& model, Rotation90 rotation, int hillParameter,
                                   Array<Array<int>>&& hillHeights, Array<Array<int>>&& hillHeights2)
        : m_type(type),
          m_footprintType(footprintType),
          m_model(model),
          m_rotation(rotation),
          m_hillParameter(hillParameter),
          m_hillHeights(std::move(hillHeights)),
          m_hillHeights2(std::move(hillHeights2)) {}

    shared_ptr<LocType> m_type;           // whose hill change applies
    shared_ptr<LocType> m_footprintType;  // whose footprint size applies
    shared_ptr<graphics::Model> m_model;  // the source; only read
    Rotation90 m_rotation;
    int32_t m_hillParameter;
    Array<Array<int>> m_hillHeights;
    Array<Array<int>> m_hillHeights2;
    // Filled by RunFirst on the owner thread.
    int32_t m_footprintWidth = 0;   // tiles x 128
    int32_t m_footprintLength = 0;  // tiles x 128
    int32_t m_hillChange = 0;       // graphics::HillChange; 0 = none
    int32_t m_hillChangeParameter = 0;
};

struct BuildSingleLocationResultData {
    using Pool = MakeSharedPool<BuildSingleLocationResultData, 160>;
    shared_ptr<graphics::Model> m_model;
    bool m_hillRotated = false;
    math::Matrix44T<float> m_hillRotateMatrix;  // identity unless hill-rotated
};

class BuildSingleLocationWorker;

class BuildSingleLocationMain final
    : public TypedAssetJob<BuildSingleLocationMain, BuildSingleLocationWorker, BuildSingleLocationRequestData,
                           BuildSingleLocationResultData> {
public:
    BuildSingleLocationMain(AssetJobPriority priority, const shared_ptr<LocType>& type,
                            const shared_ptr<LocType>& footprintType, const shared_ptr<graphics::Model>& model,
                            Rotation90 rotation, int hillParameter, Array<Array<int>>&& hillHeights,
                            Array<Array<int>>&& hillHeights2);

    const DataStatus* RunFirst(CaskResourceProvider* resources, ConfigProvider* configs) override;

    void PostDecodeResultSetup(BuildSingleLocationResultData& result);
};

class BuildSingleLocationWorker final : public AssetWorker {
public:
    AssetJobType GetWorkerJobType() const override { return ASSET_JOB_SINGLE_LOCATION; }
    const DataStatus* Service(int threadIndex) override;
};

}  // namespace tvk::game
