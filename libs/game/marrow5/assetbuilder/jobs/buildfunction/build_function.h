#pragma once
// The function job: runs a caller's callable once on one chosen worker
// thread (type 60). The builder uses it to run one callable on every thread.
#include <functional>

#include "game/marrow5/assetbuilder/asset_job.h"
#include "tvl/memory/bucket_make_shared.h"
#include "tvl/memory/make_shared_pool.h"

namespace tvk::game {

using BuildFunction = std::function<void()>;

struct BuildFunctionRequestData {
    shared_ptr<BuildFunction> m_function;
};

struct BuildFunctionResultData {
    using Pool = MakeSharedPool<BuildFunctionResultData, 32>;
};

class BuildFunctionWorker;

class BuildFunctionMain final
    : public TypedAssetJob<BuildFunctionMain, BuildFunctionWorker, BuildFunctionRequestData, BuildFunctionResultData> {
public:
    BuildFunctionMain(AssetJobPriority priority, const shared_ptr<BuildFunction>& function, int wantedThread);

    void PostDecodeResultSetup(BuildFunctionResultData&) {}
};

class BuildFunctionWorker final : public AssetWorker {
public:
    AssetJobType GetWorkerJobType() const override { return ASSET_JOB_FUNCTION; }
    const DataStatus* Service(int threadIndex) override;
};

}  // namespace tvk::game
