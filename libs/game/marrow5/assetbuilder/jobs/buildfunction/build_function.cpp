/*
 * The request shares ownership of the callable, so it outlives the caller's own pointer until
 * Service has run it on the worker's thread.
 */
#include "game/marrow5/assetbuilder/jobs/buildfunction/build_function.h"

namespace tvk::game {

BuildFunctionMain::BuildFunctionMain(AssetJobPriority priority, const shared_ptr<BuildFunction>& function,
                                     int wantedThread)
    : TypedAssetJob(ASSET_JOB_FUNCTION, priority, wantedThread, bucket_make_shared<BuildFunctionRequestData>()) {
    if (m_request != nullptr) m_request->m_function = function;
}

const DataStatus* BuildFunctionWorker::Service(int) {
    if (GetRequestData() == nullptr) return EndWithoutResult();
    const auto& request = *static_pointer_cast<BuildFunctionRequestData>(GetRequestData());
    shared_ptr<BuildFunctionResultData> result = BuildFunctionResultData::Pool::MakeShared();
    // A null pointer or an empty std::function, whose call would throw, is skipped, and the job
    // still gets its memberless result and returns READY.
    if (request.m_function != nullptr && *request.m_function) (*request.m_function)();
    SetResult(result);
    return &DataStatus::READY;
}

}  // namespace tvk::game
