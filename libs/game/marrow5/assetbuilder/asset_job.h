#pragma once
// One piece of heavy asset work in two halves: the job itself, which lives on
// the builder's owner thread (it gathers the inputs, makes the worker and
// turns the worker's product into the finished asset), and its worker, which
// runs on one of the builder's threads. The state is the hand-over between
// the two: each setter writes its fields first and the state last, so a
// thread that reads a state also sees what came with it.
#include <atomic>
#include <cstdint>
#include <utility>

#include "constants/constants.h"
#include "tvl/memory/bucket_make_shared.h"
#include "tvl/shared_ptr.h"

namespace tvk {
class CaskResourceProvider;
}

namespace tvk::game {

class ConfigProvider;

using AssetJobType = int32_t;
using AssetJobPriority = int32_t;
using AssetJobResult = int32_t;

// The kinds of job, by type id.
enum : AssetJobType {
    ASSET_JOB_ANIMATION = 0,
    ASSET_JOB_COMBINED_LOCATION = 10,
    ASSET_JOB_SINGLE_LOCATION = 12,
    ASSET_JOB_TERRAIN = 30,
    ASSET_JOB_MODEL = 50,
    ASSET_JOB_FUNCTION = 60,
};

enum : AssetJobResult {
    ASSET_JOB_RESULT_NONE = -1,
    ASSET_JOB_RESULT_SUCCESS = 0,
    ASSET_JOB_RESULT_FAILED = 1,
    ASSET_JOB_RESULT_MISSING_DATA = 2,
};

// The worker half: reads only the request data it was given and leaves its
// product in its result.
class AssetWorker {
public:
    virtual ~AssetWorker() = default;
    virtual AssetJobType GetWorkerJobType() const = 0;
    // READY: done (a result means success, none failure); NOTLOADED: run me
    // again later; MISSING: the job ends with missing data.
    virtual const DataStatus* Service(int threadIndex) = 0;

    void SetRequestData(const shared_ptr<void>& data) { m_requestData = data; }
    const shared_ptr<void>& GetRequestData() const { return m_requestData; }
    const shared_ptr<void>& GetResult() const { return m_result; }

protected:
    void SetResult(const shared_ptr<void>& result) { m_result = result; }
    void ClearResult() { m_result.reset(); }
    // Ends a service with no result: the job fails.
    const DataStatus* EndWithoutResult() {
        ClearResult();
        return &DataStatus::READY;
    }

private:
    shared_ptr<void> m_requestData;
    shared_ptr<void> m_result;
};

class AssetJob {
public:
    // Life-cycle states (see the builder for who moves a job between them).
    enum State : int32_t {
        STATE_CREATED = 0,
        STATE_QUEUED = 1,
        STATE_AWAIT_WORKER_SLOT = 2,
        STATE_AWAIT_WORKER_REPLY = 3,
        STATE_AWAIT_WORKER_SERVICE = 4,
        STATE_WORKER_DONE = 5,
        STATE_FINISHED = 6,
    };
    // Ids run 0 to 65535, then start again.
    static constexpr int32_t ID_LIMIT = 65535;

    // wantedThread: the only worker thread allowed to run the job; -1 any.
    AssetJob(AssetJobType type, AssetJobPriority priority, int wantedThread);
    virtual ~AssetJob() = default;
    AssetJob(const AssetJob&) = delete;
    AssetJob& operator=(const AssetJob&) = delete;

    // Owner thread, once per builder Service while queued: NOTLOADED asks
    // again next time, MISSING ends the job with missing data, READY goes on
    // (having set the request data; without it the job fails).
    virtual const DataStatus* RunFirst(CaskResourceProvider* resources, ConfigProvider* configs) = 0;
    virtual shared_ptr<AssetWorker> CreateWorker() = 0;
    // Owner thread, successful jobs only; must give a result.
    virtual shared_ptr<void> DecodeResult(const shared_ptr<void>& workerResult) { return workerResult; }
    // The kind's own request record; the builder never asks for it.
    virtual shared_ptr<void> GetRequestData() const = 0;

    void Queued();
    void AwaitWorkerSlot() { SetState(STATE_AWAIT_WORKER_SLOT); }
    void AwaitWorkerReply() { SetState(STATE_AWAIT_WORKER_REPLY); }
    void AwaitWorkerService() { SetState(STATE_AWAIT_WORKER_SERVICE); }
    void WorkerDone(AssetJobResult result, const shared_ptr<void>& workerResult);
    void Finish(const shared_ptr<void>& finalResult);

    int32_t GetID() const { return m_id; }
    AssetJobType GetType() const { return m_type; }
    AssetJobPriority GetPriority() const { return m_priority; }
    int GetWantedThread() const { return m_wantedThread; }
    int32_t GetState() const { return m_state.load(std::memory_order_acquire); }
    AssetJobResult GetResult() const { return m_result; }
    bool IsFinished() const { return GetState() == STATE_FINISHED; }
    bool IsSuccessful() const { return m_result == ASSET_JOB_RESULT_SUCCESS; }
    bool IsMissingData() const { return m_result == ASSET_JOB_RESULT_MISSING_DATA; }

    const shared_ptr<void>& GetJobRequestData() const { return m_requestData; }
    const shared_ptr<void>& GetWorkerResult() const { return m_workerResult; }
    const shared_ptr<void>& GetFinalResult() const { return m_finalResult; }

    // The id the next submission gets.
    static int32_t PeekNextID() { return nextAssetJobID; }

protected:
    void SetJobRequestData(const shared_ptr<void>& data) { m_requestData = data; }

private:
    void SetState(int32_t state) { m_state.store(state, std::memory_order_release); }

    static inline int32_t nextAssetJobID = 0;

    int32_t m_id = -1;
    AssetJobType m_type;
    AssetJobPriority m_priority;
    std::atomic<int32_t> m_state{STATE_CREATED};
    int m_wantedThread;
    AssetJobResult m_result = ASSET_JOB_RESULT_NONE;
    shared_ptr<void> m_requestData;
    shared_ptr<void> m_workerResult;
    shared_ptr<void> m_finalResult;
};

// What every kind of job shares: one request record of the kind's own,
// handed to the worker once RunFirst has it ready, and a worker of one class
// whose result record the kind's PostDecodeResultSetup(Result&) takes up.
// The plain RunFirst hands the request over as it is (MISSING without one).
template <class Job, class Worker, class Request, class Result>
class TypedAssetJob : public AssetJob {
public:
    const DataStatus* RunFirst(CaskResourceProvider*, ConfigProvider*) override {
        if (m_request == nullptr) return &DataStatus::MISSING;
        return HandOverRequest();
    }
    shared_ptr<AssetWorker> CreateWorker() override { return bucket_make_shared<Worker>(); }
    shared_ptr<void> DecodeResult(const shared_ptr<void>& workerResult) override {
        if (workerResult != nullptr) {
            static_cast<Job*>(this)->PostDecodeResultSetup(*static_pointer_cast<Result>(workerResult));
        }
        return workerResult;
    }
    shared_ptr<void> GetRequestData() const override { return m_request; }
    const shared_ptr<Request>& GetRequest() const { return m_request; }

protected:
    TypedAssetJob(AssetJobType type, AssetJobPriority priority, int wantedThread, shared_ptr<Request> request = {})
        : AssetJob(type, priority, wantedThread), m_request(std::move(request)) {}

    // The end of a RunFirst that has the request ready.
    const DataStatus* HandOverRequest() {
        SetJobRequestData(m_request);
        return &DataStatus::READY;
    }

    shared_ptr<Request> m_request;
};

// What travels through the builder's queue: a worker and its job, ordered by
// the job's priority (the largest on top).
struct AssetWorkerJob {
    AssetWorkerJob() = default;
    AssetWorkerJob(const shared_ptr<AssetWorker>& worker, const shared_ptr<AssetJob>& job)
        : m_worker(worker), m_job(job) {}

    bool operator<(const AssetWorkerJob& other) const { return m_job->GetPriority() < other.m_job->GetPriority(); }

    shared_ptr<AssetWorker> m_worker;
    shared_ptr<AssetJob> m_job;
};

}  // namespace tvk::game
