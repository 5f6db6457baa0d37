/*
 * Numbers jobs as they are queued and records the worker's and the owner's products on the way to
 * the finished state.
 */
#include "game/marrow5/assetbuilder/asset_job.h"

namespace tvk::game {

AssetJob::AssetJob(AssetJobType type, AssetJobPriority priority, int wantedThread)
    : m_type(type), m_priority(priority), m_wantedThread(wantedThread) {}

void AssetJob::Queued() {
    m_id = nextAssetJobID++;
    // Id 65535 is still given out; the job after it gets 0.
    if (m_id >= ID_LIMIT) nextAssetJobID = 0;
    SetState(STATE_QUEUED);
}

void AssetJob::WorkerDone(AssetJobResult result, const shared_ptr<void>& workerResult) {
    m_workerResult = workerResult;
    m_result = result;
    SetState(STATE_WORKER_DONE);
}

void AssetJob::Finish(const shared_ptr<void>& finalResult) {
    m_finalResult = finalResult;
    SetState(STATE_FINISHED);
}

}  // namespace tvk::game
