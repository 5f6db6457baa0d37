#pragma once
// Builds heavy engine assets without stalling the thread that owns it: jobs
// are submitted and advanced on the owner thread (Service, once a frame say),
// their workers run on the builder's own threads "AssetWorker-%u", taken from
// one priority queue, and the owner finishes them. Service never waits for a
// worker. Everything made in bucket memory on the owner thread is released
// there too: finished queue entries come back through the finished list.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <queue>
#include <vector>

#include "game/marrow5/assetbuilder/asset_job.h"
#include "hal/thread/thread.h"

namespace tvk::game {

class AssetBuilder {
public:
    // How long a thread that met another thread's job on top waits.
    static constexpr unsigned WRONG_THREAD_RETRY_MS = 5;

    // Starts the threads at once; from then on sequences build their
    // animations through builders.
    explicit AssetBuilder(unsigned int threadCount);
    // Finishes the jobs being worked on and joins the threads; queued entries
    // are dropped unprocessed and pending jobs never finish.
    virtual ~AssetBuilder();
    AssetBuilder(const AssetBuilder&) = delete;
    AssetBuilder& operator=(const AssetBuilder&) = delete;

    // Before the first Service.
    void Initialise(CaskResourceProvider* resources, ConfigProvider* configs);
    // Owner thread.
    void SubmitJob(const shared_ptr<AssetJob>& job);
    // Owner thread: advances every pending job as far as it goes now, then
    // releases the entries the workers have finished with.
    void Service();
    // Queues `function` once for each thread (priority 1, pinned) and returns
    // without waiting; the jobs bypass the pending list.
    void RunFunctionOnAllThreads(const std::function<void()>& function);

    unsigned int GetThreadCount() const { return unsigned(m_threads.size()); }
    CaskResourceProvider* GetResourceProvider() const { return m_resourceProvider; }
    ConfigProvider* GetConfigProvider() const { return m_configProvider; }
    size_t GetPendingJobCount() const { return m_pendingJobs.size(); }

    // Called by the destructor once the threads are told to stop, before
    // they are joined, so that a test can let a held job end exactly then;
    // none is set otherwise.
    static void SetStopHookForTesting(void (*hook)());

private:
    void ThreadBody(unsigned int index);
    void ThreadWrapper(int index);
    void AssetBuilderThread(int index);
    void ProcessJob(const shared_ptr<AssetWorker>& worker, const shared_ptr<AssetJob>& job, int index);
    // The steps of one pending job in one Service; true once it is finished.
    bool ServiceJob(const shared_ptr<AssetJob>& job);
    void Push(AssetWorkerJob&& entry);

    std::vector<Thread> m_threads;
    CaskResourceProvider* m_resourceProvider = nullptr;
    ConfigProvider* m_configProvider = nullptr;
    bool m_running = true;  // guarded by m_queueMutex
    std::vector<shared_ptr<AssetJob>> m_pendingJobs;
    std::condition_variable m_queueCondition;
    std::mutex m_queueMutex;
    std::priority_queue<AssetWorkerJob, std::vector<AssetWorkerJob>> m_queue;
    std::mutex m_finishedMutex;
    std::vector<AssetWorkerJob> m_finished;
};

}  // namespace tvk::game
