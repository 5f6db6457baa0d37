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

class BuildFunctionMain final : public AssetJob {
public:
    BuildFunctionMain(AssetJobPriority priority, const shared_ptr<BuildFunction>& function, int wantedThread);

    const DataStatus* RunFirst(CaskResourceProvider* resources, ConfigProvider* configs) override;
    shared_ptr<AssetWorker> CreateWorker() override;
    shared_ptr<void> DecodeResult(const shared_ptr<void>& workerResult) override;
    shared_ptr<void> GetRequestData() const override { return m_request; }

    void PostDecodeResultSetup(BuildFunctionResultData&) {}

private:
    shared_ptr<BuildFunctionRequestData> m_request;
};

class BuildFunctionWorker final : public AssetWorker {
public:
    AssetJobType GetWorkerJobType() const override { return ASSET_JOB_FUNCTION; }
    const DataStatus* Service(int threadIndex) override;
};

}  // namespace tvk::game
