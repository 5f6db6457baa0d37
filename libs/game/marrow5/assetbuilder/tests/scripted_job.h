#pragma once
// A job kind for the builder's tests: its owner-side answers and its
// worker's answers are scripted, and the worker can be held at a gate, so a
// test decides when each step happens. Every run is recorded (thread index,
// thread name, the worker's bucket count) for the test to read.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "game/marrow5/assetbuilder/asset_builder.h"
#include "game/marrow5/assetbuilder/asset_job.h"
#include "hal/thread/this_thread.h"
#include "heap/bucket_manager.h"
#include "tvl/memory/bucket_make_shared.h"

namespace tvk::game::test {

// The builder hands its providers only to its jobs' RunFirst, and the jobs
// of these tests read neither: two distinct addresses stand in for them.
inline void InitialiseWithStandIns(AssetBuilder& builder) {
    static char standIns[2];
    builder.Initialise(reinterpret_cast<CaskResourceProvider*>(&standIns[0]),
                       reinterpret_cast<ConfigProvider*>(&standIns[1]));
}

// Holds workers until opened.
class Gate {
public:
    void Open() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_condition.notify_all();
    }
    void Pass() {
        std::unique_lock<std::mutex> lock(m_mutex);
        ++m_waiting;
        m_condition.wait(lock, [this] { return m_open; });
    }
    int Waiting() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_waiting;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_condition;
    bool m_open = false;
    int m_waiting = 0;
};

struct WorkerRun {
    int job = -1;  // the script's tag
    int threadIndex = -1;
    std::string threadName;
    size_t buckets = 0;
};

// What every scripted job of a test writes into.
struct Journal {
    void Add(const WorkerRun& run) {
        std::lock_guard<std::mutex> lock(mutex);
        runs.push_back(run);
    }
    std::vector<WorkerRun> Runs() {
        std::lock_guard<std::mutex> lock(mutex);
        return runs;
    }
    std::mutex mutex;
    std::vector<WorkerRun> runs;
    std::atomic<int> workersMade{0};
};

struct Script {
    int tag = 0;
    // RunFirst's answers in order; the last repeats.
    std::deque<const DataStatus*> first{&DataStatus::READY};
    bool setRequestData = true;
    // The worker's answers in order; the last repeats.
    std::deque<const DataStatus*> worker{&DataStatus::READY};
    bool workerGivesResult = true;
    bool decodeGivesResult = true;
    Gate* gate = nullptr;  // the worker waits here first
};

struct ScriptedResult {
    int tag = 0;
};

class ScriptedWorker final : public AssetWorker {
public:
    ScriptedWorker(Script& script, Journal& journal) : m_script(script), m_journal(journal) {}
    AssetJobType GetWorkerJobType() const override { return 99; }
    const DataStatus* Service(int threadIndex) override {
        if (m_script.gate != nullptr) m_script.gate->Pass();
        m_journal.Add({m_script.tag, threadIndex, this_thread::GetThreadName(), BucketManager::GetBucketCount()});
        ++m_requestDataSeen[GetRequestData() != nullptr ? 1 : 0];
        const DataStatus* answer = m_script.worker.front();
        if (m_script.worker.size() > 1) m_script.worker.pop_front();
        if (answer == &DataStatus::READY && m_script.workerGivesResult) {
            // Result records come from a pool: any thread may release them.
            SetResult(tvk::make_shared<ScriptedResult>(ScriptedResult{m_script.tag}));
        }
        return answer;
    }
    int m_requestDataSeen[2] = {0, 0};

private:
    Script& m_script;
    Journal& m_journal;
};

class ScriptedJob final : public AssetJob {
public:
    ScriptedJob(Script& script, Journal& journal, AssetJobPriority priority = 1, int wantedThread = -1)
        : AssetJob(99, priority, wantedThread), m_script(script), m_journal(journal) {}

    const DataStatus* RunFirst(CaskResourceProvider*, ConfigProvider*) override {
        ++m_firstAsked;
        const DataStatus* answer = m_script.first.front();
        if (m_script.first.size() > 1) m_script.first.pop_front();
        if (answer == &DataStatus::READY && m_script.setRequestData) {
            SetJobRequestData(bucket_make_shared<int>(m_script.tag));
        }
        return answer;
    }
    shared_ptr<AssetWorker> CreateWorker() override {
        ++m_journal.workersMade;
        m_worker = bucket_make_shared<ScriptedWorker>(m_script, m_journal);
        return m_worker;
    }
    shared_ptr<void> DecodeResult(const shared_ptr<void>& workerResult) override {
        ++m_decoded;
        return m_script.decodeGivesResult ? workerResult : shared_ptr<void>();
    }
    shared_ptr<void> GetRequestData() const override { return GetJobRequestData(); }

    // For BuildRequest.
    bool IsAssetConstructed() const { return GetFinalResult() != nullptr; }
    shared_ptr<ScriptedResult> GetConstructedAsset() const {
        return static_pointer_cast<ScriptedResult>(GetFinalResult());
    }

    int m_firstAsked = 0;
    int m_decoded = 0;
    // Owner thread only, read once the job is finished.
    shared_ptr<ScriptedWorker> m_worker;

private:
    Script& m_script;
    Journal& m_journal;
};

}  // namespace tvk::game::test
