#include "game/marrow5/assetbuilder/jobs/buildfunction/build_function.h"

namespace tvk::game {

BuildFunctionMain::BuildFunctionMain(AssetJobPriority priority, const shared_ptr<BuildFunction>& function,
                                     int wantedThread)
    : AssetJob(ASSET_JOB_FUNCTION, priority, wantedThread),
      m_request(bucket_make_shared<BuildFunctionRequestData>()) {
    if (m_request != nullptr) m_request->m_function = function;
}

const DataStatus* BuildFunctionMain::RunFirst(CaskResourceProvider*, ConfigProvider*) {
    if (m_request == nullptr) return &DataStatus::MISSING;
    SetJobRequestData(m_request);
    return &DataStatus::READY;
}

shared_ptr<AssetWorker> BuildFunctionMain::CreateWorker() { return bucket_make_shared<BuildFunctionWorker>(); }

shared_ptr<void> BuildFunctionMain::DecodeResult(const shared_ptr<void>& workerResult) {
    if (workerResult != nullptr) PostDecodeResultSetup(*static_pointer_cast<BuildFunctionResultData>(workerResult));
    return workerResult;
}

const DataStatus* BuildFunctionWorker::Service(int) {
    if (GetRequestData() == nullptr) {
        ClearResult();
        return &DataStatus::READY;
    }
    const auto& request = *static_pointer_cast<BuildFunctionRequestData>(GetRequestData());
    shared_ptr<BuildFunctionResultData> result = BuildFunctionResultData::Pool::MakeShared();
    if (request.m_function != nullptr && *request.m_function) (*request.m_function)();
    SetResult(result);
    return &DataStatus::READY;
}

}  // namespace tvk::game
