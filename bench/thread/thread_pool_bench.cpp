// Cost of handing small jobs to the pool and of a round over every worker.
// The per-task cost runs beside a plain pool (one mutex, one condition
// variable, one queue of standard functions, a packaged task and a future per
// job) with as many workers, both timed by the wall clock in the same rounds.
#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "hal/thread/thread_pool.h"
#include "support/baseline.h"

namespace {

constexpr int kTasks = 256;

class PlainPool {
public:
    explicit PlainPool(unsigned count) {
        for (unsigned i = 0; i < count; ++i) m_threads.emplace_back([this] { Run(); });
    }
    ~PlainPool() {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_stop = true;
        }
        m_ready.notify_all();
        for (std::thread& t : m_threads) t.join();
    }
    template <class F>
    std::future<void> AddTask(F&& f) {
        auto task = std::make_shared<std::packaged_task<void()>>(std::forward<F>(f));
        std::future<void> result = task->get_future();
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_jobs.emplace_back([task] { (*task)(); });
        }
        m_ready.notify_one();
        return result;
    }

private:
    void Run() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock<std::mutex> lock(m_lock);
                m_ready.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
                if (m_jobs.empty()) return;
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            job();
        }
    }

    std::mutex m_lock;
    std::condition_variable m_ready;
    std::deque<std::function<void()>> m_jobs;
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};

template <class Pool>
void AddBatchAndWait(Pool& pool, std::atomic<int>& counter, std::vector<std::future<void>>& futures) {
    futures.clear();
    for (int i = 0; i < kTasks; ++i) futures.push_back(pool.AddTask([&] { counter.fetch_add(1, std::memory_order_relaxed); }));
    for (auto& future : futures) future.wait();
}

struct OwnPool {
    tvk::ThreadPool pool;
    explicit OwnPool(unsigned count) : pool(count, "Bench") {}
    template <class F>
    std::future<void> AddTask(F&& f) {
        return pool.AddTask("inc", std::forward<F>(f));
    }
};

// Batches through one pool against batches through the other, same rounds.
template <class Pool, class BaselinePool>
void CompareBatches(benchmark::State& state, Pool& pool, BaselinePool& baseline) {
    std::atomic<int> counter{0};
    std::vector<std::future<void>> futures;
    futures.reserve(kTasks);
    tvk::bench::CompareWithBaseline(
        state, [&] { AddBatchAndWait(pool, counter, futures); }, [&] { AddBatchAndWait(baseline, counter, futures); },
        tvk::bench::RoundClock::Wall);
    state.SetItemsProcessed(state.iterations() * kTasks);
}

// Against the plain pool with as many workers.
void BM_AddTaskAndWait(benchmark::State& state) {
    const unsigned workers = static_cast<unsigned>(state.range(0));
    OwnPool own(workers);
    PlainPool plain(workers);
    CompareBatches(state, own, plain);
}
BENCHMARK(BM_AddTaskAndWait)->Arg(1)->Arg(4)->UseManualTime();

// Four workers against the same pool's one worker.
void BM_AddTaskAndWaitFourAgainstOne(benchmark::State& state) {
    OwnPool four(4);
    OwnPool one(1);
    CompareBatches(state, four, one);
}
BENCHMARK(BM_AddTaskAndWaitFourAgainstOne)->UseManualTime();

void BM_RunOnceOnAllThreads(benchmark::State& state) {
    tvk::ThreadPool pool(static_cast<unsigned>(state.range(0)), "Bench");
    for (auto _ : state) {
        pool.RunOnceOnAllThreads("Flush", [] {});
    }
}
BENCHMARK(BM_RunOnceOnAllThreads)->Arg(4)->UseRealTime();

}  // namespace
