/*
 * Steps asset jobs from submission to finished result, sharing the work between one owner thread
 * and a pool of workers. The owner's Service prepares each pending job, queues a worker for it
 * and, on a later pass, decodes what came back, while the workers loop over a shared queue. The
 * job's state carries the handover: queued, awaiting a slot, awaiting a reply, in worker service,
 * done, finished. Processed entries go back through a second list for the owner to release. Both
 * providers must be set before the first Service.
 */
#include "game/marrow5/assetbuilder/asset_builder.h"

#include <atomic>
#include <cstdio>

#include "core/assert.h"
#include "game/marrow5/assetbuilder/config_sprite_requests.h"
#include "game/marrow5/assetbuilder/jobs/buildanimation/seq_animation.h"
#include "game/marrow5/assetbuilder/jobs/buildanimation/seq_sources.h"
#include "game/marrow5/assetbuilder/jobs/buildfunction/build_function.h"
#include "game/marrow5/assetbuilder/jobs/buildmodel/config_models.h"
#include "game/marrow5/assetbuilder/jobs/buildmodel/idk_models.h"
#include "game/marrow5/assetbuilder/jobs/buildmodel/npc_models.h"
#include "game/marrow5/assetbuilder/jobs/buildmodel/obj_models.h"
#include "hal/thread/this_thread.h"
#include "heap/bucket_manager.h"
#include "logger/logger.h"

namespace tvk::game {

namespace {

// Null means no hook. The destructor calls it after clearing m_running and waking the workers, but
// before joining them.
std::atomic<void (*)()> g_stopHookForTesting {nullptr};

// A worker thread's own bucket table: slot size, slots, alignment.
struct BucketShape {
    size_t slotSize;
    size_t count;
    size_t alignment;
};
// Every worker creates the whole set for itself; slot size times count over all rows comes to
// 1,382,400 bytes per thread.
constexpr BucketShape kWorkerBuckets[] = {
    {32, 4096, 32}, {64, 8192, 64}, {128, 16, 64}, {512, 8, 64}, {1024, 512, 64},
    {2048, 8, 64},  {4096, 4, 64},  {8192, 4, 64}, {16384, 4, 64}, {32768, 2, 64},
};

}  // namespace

AssetBuilder::AssetBuilder(unsigned int threadCount) {
    SeqType::SetGetAnimationHook(&BuildSeqAnimation);
    SeqTypeList::SetSourceCacheHook(&SeqSources::Make);
    NPCType::SetGetModelHook(&BuildNPCModel);
    ObjType::SetGetModelHook(&BuildObjModel);
    IDKType::SetGetModelHook(&BuildKitModel);
    ConfigModels::SetHooks({&BuildLocModels, &BuildSkyModel, &BuildEffectModel});
    ConfigSprites::SetHooks({&AddConfigSprite, &IsConfigSpriteReady});
    m_threads.reserve(threadCount);
    // The lambda copies i, since the loop variable changes while the new thread may not have read
    // it yet.
    for (unsigned int i = 0; i < threadCount; ++i) {
        m_threads.emplace_back(nullptr, [this, i] { ThreadBody(i); });
        TVK_ASSERT_MSG(m_threads.back().Joinable(), "asset worker thread %u did not start", i);
    }
}

AssetBuilder::~AssetBuilder() {
    {
        // The flag changes under the queue mutex so that a worker between testing its wait
        // condition and going to sleep cannot miss the wake-up. Entries still queued are not run.
        std::lock_guard<std::mutex> lock(m_queueMutex);
        m_running = false;
    }
    m_queueCondition.notify_all();
    if (void (*hook)() = g_stopHookForTesting.load()) hook();
    for (Thread& thread : m_threads) {
        if (thread.Joinable()) thread.Join();
    }
}

void AssetBuilder::SetStopHookForTesting(void (*hook)()) { g_stopHookForTesting = hook; }

void AssetBuilder::Initialise(CaskResourceProvider* resources, ConfigProvider* configs) {
    m_resourceProvider = resources;
    m_configProvider = configs;
}

// m_pendingJobs has no lock, so submitting and Service belong on the same thread.
void AssetBuilder::SubmitJob(const shared_ptr<AssetJob>& job) {
    m_pendingJobs.push_back(job);
    job->Queued();
}

// Wakes nobody; a caller that needs a sleeping worker must notify after this returns.
void AssetBuilder::Push(AssetWorkerJob&& entry) {
    std::lock_guard<std::mutex> lock(m_queueMutex);
    m_queue.push(std::move(entry));
}

// Returns true once the job is finished and can leave the pending list, false to be asked again on
// the next pass. One call can carry a job through several states.
bool AssetBuilder::ServiceJob(const shared_ptr<AssetJob>& job) {
    if (job->GetState() == AssetJob::STATE_QUEUED) {
        const DataStatus* status = job->RunFirst(m_resourceProvider, m_configProvider);
        // The job stays queued, so RunFirst is called again on the next pass.
        if (status == &DataStatus::NOTLOADED) return false;
        if (status == &DataStatus::MISSING) {
            // No worker is involved: the job ends here with a null result and falls through to the
            // finished check below.
            job->WorkerDone(ASSET_JOB_RESULT_MISSING_DATA, shared_ptr<void>());
            job->Finish(shared_ptr<void>());
        } else if (job->GetJobRequestData() != nullptr) {
            job->AwaitWorkerSlot();
        } else {
            job->WorkerDone(ASSET_JOB_RESULT_FAILED, shared_ptr<void>());
            job->Finish(shared_ptr<void>());
        }
    }
    if (job->GetState() == AssetJob::STATE_AWAIT_WORKER_SLOT) {
        shared_ptr<AssetWorker> worker = job->CreateWorker();
        // The state must change before the push. A worker could otherwise take the entry at once,
        // find a state ProcessJob does not handle, and drop it unserviced.
        job->AwaitWorkerReply();
        Push(AssetWorkerJob(worker, job));
        m_queueCondition.notify_one();
        return false;
    }
    const int32_t state = job->GetState();
    if (state == AssetJob::STATE_AWAIT_WORKER_REPLY || state == AssetJob::STATE_AWAIT_WORKER_SERVICE) return false;
    if (state == AssetJob::STATE_WORKER_DONE) {
        shared_ptr<void> result;
        if (job->IsSuccessful()) {
            result = job->DecodeResult(job->GetWorkerResult());
            if (result == nullptr) {
                TVK_ASSERT_ALWAYS("Asset job marked as successful but result is null");
                // Overrides the success the worker reported, so a null result is never finished as
                // a successful one.
                job->WorkerDone(ASSET_JOB_RESULT_FAILED, shared_ptr<void>());
            }
        }
        job->Finish(result);
    }
    if (job->GetState() != AssetJob::STATE_FINISHED) {
        TVK_FATAL("AssetBuilder: Job in invalid state: %i", job->GetState());
    }
    return true;
}

void AssetBuilder::Service() {
    TVK_ASSERT(m_configProvider);
    TVK_ASSERT(m_resourceProvider);
    // Compacts in place, keeping the order: with jobs A, B, C and only B finished, C moves from
    // slot 2 to slot 1 and the list shrinks to 2.
    size_t kept = 0;
    for (size_t i = 0; i < m_pendingJobs.size(); ++i) {
        // A copy: the job may be the last reference once its slot is reused.
        const shared_ptr<AssetJob> job = m_pendingJobs[i];
        if (ServiceJob(job)) continue;
        if (kept != i) m_pendingJobs[kept] = std::move(m_pendingJobs[i]);
        ++kept;
    }
    m_pendingJobs.resize(kept);
    std::vector<AssetWorkerJob> finished;
    {
        std::lock_guard<std::mutex> lock(m_finishedMutex);
        finished.swap(m_finished);
    }
    // Released here, on the owner thread, after the lock is given back.
}

// Queues one job per worker and returns without waiting for them to run. These jobs never enter
// m_pendingJobs, so the states ServiceJob would step through are set by hand here.
void AssetBuilder::RunFunctionOnAllThreads(const std::function<void()>& function) {
    for (unsigned int i = 0; i < GetThreadCount(); ++i) {
        auto callable = tvk::make_shared<BuildFunction>(function);
        auto job = bucket_make_shared<BuildFunctionMain>(1, callable, int(i));
        shared_ptr<AssetWorker> worker = job->CreateWorker();
        job->Queued();
        job->RunFirst(m_resourceProvider, m_configProvider);
        job->AwaitWorkerReply();
        Push(AssetWorkerJob(worker, job));
    }
    m_queueCondition.notify_all();
}

void AssetBuilder::ThreadBody(unsigned int index) {
    char name[32];
    snprintf(name, sizeof name, "AssetWorker-%u", index);
    this_thread::SetThreadName(name);
    // Done on the worker itself, before its first job, because the buckets are the thread's own.
    BucketManager::Init(8, 0);
    for (const BucketShape& bucket : kWorkerBuckets) {
        BucketManager::CreateBucket(bucket.slotSize, bucket.count, bucket.alignment);
    }
    ThreadWrapper(int(index));
    BucketManager::PrintMetrics();
}

void AssetBuilder::ThreadWrapper(int index) {
    const char* name = this_thread::GetThreadName();
    (void)name;
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(m_queueMutex);
            if (!m_running) return;
        }
        AssetBuilderThread(index);
    }
}

void AssetBuilder::AssetBuilderThread(int index) {
    AssetWorkerJob entry;
    {
        std::unique_lock<std::mutex> lock(m_queueMutex);
        m_queueCondition.wait(lock, [this] { return !m_queue.empty() || !m_running; });
        if (!m_running) return;
        // A wanted thread of -1 suits any worker. If the top entry wants 2 and worker 0 wakes,
        // worker 0 leaves it queued, wakes the others and sleeps briefly so that worker 2 can take
        // it.
        const int wanted = m_queue.top().m_job->GetWantedThread();
        if (wanted != -1 && wanted != index) {
            lock.unlock();
            LOG_DEBUG("Job was retrieved on wrong asset thread (wanted %i), retrying...", wanted);
            m_queueCondition.notify_all();
            this_thread::Sleep(WRONG_THREAD_RETRY_MS);
            return;
        }
        // The queue's own entry is moved out, so this thread holds the only
        // copy until it hands it to the finished list.
        entry = std::move(const_cast<AssetWorkerJob&>(m_queue.top()));
        m_queue.pop();
    }
    // Runs with no lock held, so other workers can take entries meanwhile.
    ProcessJob(entry.m_worker, entry.m_job, index);
    std::lock_guard<std::mutex> lock(m_finishedMutex);
    m_finished.push_back(std::move(entry));
}

void AssetBuilder::ProcessJob(const shared_ptr<AssetWorker>& worker, const shared_ptr<AssetJob>& job, int index) {
    // True only on the first visit. A job requeued as not loaded comes back already in worker
    // service, so its request data is handed over once.
    if (job->GetState() == AssetJob::STATE_AWAIT_WORKER_REPLY) {
        worker->SetRequestData(job->GetJobRequestData());
        job->AwaitWorkerService();
    }
    if (job->GetState() != AssetJob::STATE_AWAIT_WORKER_SERVICE) return;
    const DataStatus* status = worker->Service(index);
    if (status == &DataStatus::NOTLOADED) {
        // Back in the queue with the same request data; nobody is woken; the
        // builder keeps the entry, so this thread's copy is not the last.
        Push(AssetWorkerJob(worker, job));
    } else if (status == &DataStatus::READY) {
        // Ready without a result counts as failure, which keeps ServiceJob from decoding a null.
        if (worker->GetResult() != nullptr) {
            job->WorkerDone(ASSET_JOB_RESULT_SUCCESS, worker->GetResult());
        } else {
            job->WorkerDone(ASSET_JOB_RESULT_FAILED, shared_ptr<void>());
        }
    } else if (status == &DataStatus::MISSING) {
        job->WorkerDone(ASSET_JOB_RESULT_MISSING_DATA, shared_ptr<void>());
    }
}

}  // namespace tvk::game
