#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "hal/thread/cpu_topology.h"
#include "hal/thread/fence.h"
#include "hal/thread/thread_pool.h"
#include "hal/thread/this_thread.h"
#include "log_capture.h"

namespace tvk {
namespace {

using Groups = std::vector<std::pair<unsigned, unsigned>>;

TEST(ThreadPool, WorkGroupsSplitItemsIntoContiguousRanges) {
    struct Case {
        unsigned threads, total, maxGroups;
        Groups expected;
    };
    const Case cases[] = {
        {4, 10, 0, {{0, 3}, {3, 6}, {6, 8}, {8, 10}}},
        {4, 2, 0, {{0, 1}, {1, 2}}},
        {4, 0, 0, {}},
        {4, 8, 0, {{0, 2}, {2, 4}, {4, 6}, {6, 8}}},
        {4, 5, 0, {{0, 2}, {2, 3}, {3, 4}, {4, 5}}},
        {4, 10, 2, {{0, 5}, {5, 10}}},
        {2, 7, 3, {{0, 4}, {4, 7}}},  // maxGroups above the thread count is ignored
        {1, 3, 0, {{0, 3}}},
    };
    for (const Case& c : cases) {
        ThreadPool pool(c.threads, "Groups");
        EXPECT_EQ(pool.InitialiseWorkGroups(c.total, c.maxGroups), c.expected)
            << c.threads << " threads, " << c.total << " items, max " << c.maxGroups;
    }
}

TEST(ThreadPool, WorkersAreNamedAfterThePoolAndTasksReturnTheirResults) {
    char name[] = "Pool";
    ThreadPool pool(3, name);
    memcpy(name, "XXXX", 4);  // the pool keeps its own copy of the name
    std::vector<std::future<std::string>> names;
    for (int i = 0; i < 12; ++i) {
        names.push_back(pool.AddTask("name", [] { return std::string(this_thread::GetThreadName()); }));
    }
    std::set<std::string> seen;
    for (auto& name : names) {
        seen.insert(name.get());
    }
    for (const std::string& name : seen) {
        EXPECT_TRUE(name == "Pool-0" || name == "Pool-1" || name == "Pool-2") << name;
    }
    EXPECT_EQ(pool.AddTask("sum", [](int a, int b) { return a + b; }, 2, 40).get(), 42);
    EXPECT_EQ(pool.GetNumberOfThreads(), 3u);
}

TEST(ThreadPool, RunOnceOnAllThreadsRunsOncePerWorker) {
    ThreadPool pool(4, "Once");
    std::mutex lock;
    std::vector<uint64_t> ids;
    pool.RunOnceOnAllThreads("collect", [&] {
        std::lock_guard<std::mutex> guard(lock);
        ids.push_back(this_thread::GetThreadID());
    });
    EXPECT_EQ(ids.size(), 4u);
    EXPECT_EQ(std::set<uint64_t>(ids.begin(), ids.end()).size(), 4u);
    pool.SetAffinity(0xF);  // nothing on this platform, but must reach every worker and return
}

// Holds every worker of a pool inside a job until released one by one.
struct Gates {
    std::mutex lock;
    std::condition_variable changed;
    std::set<std::string> open;
    int waiting = 0;

    void Hold() {
        std::unique_lock<std::mutex> guard(lock);
        ++waiting;
        changed.notify_all();
        const std::string self = this_thread::GetThreadName();
        changed.wait(guard, [&] { return open.count(self) != 0; });
    }
    void WaitForAll(int count) {
        std::unique_lock<std::mutex> guard(lock);
        changed.wait(guard, [&] { return waiting == count; });
    }
    void Open(const std::string& name) {
        std::lock_guard<std::mutex> guard(lock);
        open.insert(name);
        changed.notify_all();
    }
    // Every one of the pool's workers held, once all are.
    std::vector<std::future<void>> HoldAll(ThreadPool& pool, int workers) {
        auto held = pool.RunOnceOnAllThreadsAsync("hold", [this] { Hold(); });
        WaitForAll(workers);
        return held;
    }
};

TEST(ThreadPool, JobsGoRoundRobinAndAnIdleWorkerStealsFromTheBack) {
    ThreadPool pool(3, "Steal");
    Gates gates;
    auto held = gates.HoldAll(pool, 3);

    std::mutex lock;
    std::vector<std::pair<int, std::string>> ran;
    std::vector<std::future<void>> jobs;
    for (int i = 0; i < 9; ++i) {
        jobs.push_back(pool.AddTask("job", [&, i] {
            std::lock_guard<std::mutex> guard(lock);
            ran.emplace_back(i, this_thread::GetThreadName());
        }));
    }
    // Only worker 0 runs: its own queue (jobs 0, 3, 6) from the front, then one
    // steal per pass from the back of queue 1, queue 2, queue 1, ...
    gates.Open("Steal-0");
    for (auto& job : jobs) {
        job.wait();
    }
    gates.Open("Steal-1");
    gates.Open("Steal-2");
    for (auto& h : held) {
        h.wait();
    }
    std::vector<int> order;
    for (const auto& [index, worker] : ran) {
        EXPECT_EQ(worker, "Steal-0");
        order.push_back(index);
    }
    EXPECT_EQ(order, (std::vector<int>{0, 3, 6, 7, 8, 4, 5, 1, 2}));
}

// A worker's queue keeps its order while it wraps round and grows: the
// worker is held inside job 5 with jobs 6 to 10 behind it, then 20 more are
// queued behind those.
TEST(ThreadPool, AQueueKeepsItsOrderAcrossWrappingAndGrowing) {
    ThreadPool pool(1, "Ring");
    std::mutex lock;
    std::vector<int> ran;
    std::promise<void> released;
    std::shared_future<void> release = released.get_future().share();
    Fence holding;
    std::vector<std::future<void>> jobs;
    auto add = [&](int i) {
        jobs.push_back(pool.AddTask("job", [&, i] {
            {
                std::lock_guard<std::mutex> guard(lock);
                ran.push_back(i);
            }
            if (i == 5) {
                holding.Signal();
                release.wait();
            }
        }));
    };
    for (int i = 1; i <= 10; ++i) add(i);
    holding.Wait();
    for (int i = 11; i <= 30; ++i) add(i);
    released.set_value();
    for (auto& job : jobs) job.wait();
    std::vector<int> expected;
    for (int i = 1; i <= 30; ++i) expected.push_back(i);
    EXPECT_EQ(ran, expected);
}

// A task may carry arguments and captures that can only be moved.
TEST(ThreadPool, TasksTakeMoveOnlyCapturesAndArguments) {
    ThreadPool pool(2, "Move");
    auto owned = std::make_unique<int>(40);
    std::future<int> sum =
        pool.AddTask("move", [p = std::move(owned)](const std::unique_ptr<int>& q) { return *p + *q; }, std::make_unique<int>(2));
    EXPECT_EQ(sum.get(), 42);
}

TEST(ThreadPool, NonStealableJobsStayWithTheirWorker) {
    ThreadPool pool(2, "Pin");
    Gates gates;
    auto held = gates.HoldAll(pool, 2);
    std::mutex lock;
    std::vector<std::string> where;
    auto pinned = pool.RunOnceOnAllThreadsAsync("pinned", [&] {
        std::lock_guard<std::mutex> guard(lock);
        where.push_back(this_thread::GetThreadName());
    });
    gates.Open("Pin-0");
    pinned[0].wait();
    this_thread::Sleep(20);  // worker 0 keeps trying; the pinned job of worker 1 must not move
    {
        std::lock_guard<std::mutex> guard(lock);
        EXPECT_EQ(where, (std::vector<std::string>{"Pin-0"}));
    }
    gates.Open("Pin-1");
    pinned[1].wait();
    EXPECT_EQ(where, (std::vector<std::string>{"Pin-0", "Pin-1"}));
}

// A job pinned to a busy worker at the back of its queue does not hide the
// stealable job before it from an idle worker.
TEST(ThreadPool, AnIdleWorkerStealsPastAPinnedJob) {
    ThreadPool pool(2, "Past");
    Gates gates;
    auto held = gates.HoldAll(pool, 2);
    auto first = pool.AddTask("first", [] { return std::string(this_thread::GetThreadName()); });   // queue 0
    auto second = pool.AddTask("second", [] { return std::string(this_thread::GetThreadName()); });  // queue 1
    auto pinned = pool.RunOnceOnAllThreadsAsync("pinned", [] {});  // behind them, one per queue
    gates.Open("Past-0");
    ASSERT_EQ(second.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(second.get(), "Past-0");
    EXPECT_EQ(first.get(), "Past-0");
    EXPECT_EQ(pinned[1].wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
    gates.Open("Past-1");
    for (auto& p : pinned) p.wait();
    for (auto& h : held) h.wait();
}

// While one worker is busy with a long job, a job queued after it is not left
// waiting for that worker: a sleeping one is woken for it, however the burst
// before it went (here: one job that holds its worker until the second runs).
TEST(ThreadPool, AJobQueuedBehindABusyWorkerWakesAnother) {
    ThreadPool pool(2, "Wake");
    for (int round = 0; round < 50; ++round) {
        std::promise<void> released;
        std::shared_future<void> release = released.get_future().share();
        std::future<bool> holder =
            pool.AddTask("hold", [release] { return release.wait_for(std::chrono::seconds(10)) == std::future_status::ready; });
        std::future<void> second = pool.AddTask("second", [&released] { released.set_value(); });
        ASSERT_EQ(second.wait_for(std::chrono::seconds(10)), std::future_status::ready) << round;
        EXPECT_TRUE(holder.get()) << round;
        // Let both workers go to sleep again before the next round.
        std::this_thread::sleep_for(std::chrono::milliseconds(round % 5 == 0 ? 5 : 0));
    }
}

TEST(ThreadPool, DestroyingThePoolRunsEveryQueuedJob) {
    std::atomic<int> done{0};
    Fence release;
    {
        ThreadPool pool(2, "Drain");
        pool.RunOnceOnAllThreadsAsync("hold", [&] { release.Wait(); });
        for (int i = 0; i < 50; ++i) {
            pool.AddTask("count", [&] { ++done; });
        }
        EXPECT_EQ(done.load(), 0);
        release.Signal();
    }
    EXPECT_EQ(done.load(), 50);
}

TEST(ThreadPoolDeath, TooManyThreadsIsFatal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH({ ThreadPool pool(threading::MAX_HARDWARE_THREAD_LIMIT + 1, "Big"); }, "");
}

TEST(ThreadPoolSingleton, CreatedWithACountOrOnFirstUseAndFlushedAtShutdown) {
    // Other tests in the same program may have made the shared pool on first use.
    ThreadPoolSingleton::FlushAndDestroy();
    ASSERT_FALSE(ThreadPoolSingleton::Exists());
    ThreadPoolSingleton& pool = ThreadPoolSingleton::Create(2);
    EXPECT_EQ(&ThreadPoolSingleton::Instance(), &pool);
    EXPECT_EQ(pool.GetNumberOfThreads(), 2u);
    EXPECT_EQ(pool.AddTask("name", [] { return std::string(this_thread::GetThreadName()).substr(0, 12); }).get(),
              "TPSingleton-");
    std::atomic<int> done{0};
    for (int i = 0; i < 20; ++i) {
        pool.AddTask("count", [&] { ++done; });
    }
    ThreadPoolSingleton::FlushAndDestroy();
    EXPECT_EQ(done.load(), 20);
    EXPECT_FALSE(ThreadPoolSingleton::Exists());
    ThreadPoolSingleton::FlushAndDestroy();  // nothing to do

    EXPECT_EQ(ThreadPoolSingleton::Instance().GetNumberOfThreads(), threading::GetMaxHardwareThreads());
    ThreadPoolSingleton::Destroy();
}

// Each end of the shared pool, however it is ended, is told to every
// listener in the order they were added, while the ending pool's workers
// still take work (and after what was queued before); a pool made later is
// told of again, a removed listener no more.
class EndRecorder final : public ThreadPoolEndListener {
public:
    EndRecorder(const char* name, std::vector<std::string>& told) : m_name(name), m_told(told) {}
    void OnThreadPoolEnding(ThreadPool& pool) override {
        std::mutex lock;
        std::set<std::string> workers;
        pool.RunOnceOnAllThreads("told", [&] {
            std::lock_guard<std::mutex> guard(lock);
            workers.insert(this_thread::GetThreadName());
        });
        m_told.push_back(m_name + ":" + std::to_string(pool.GetNumberOfThreads()) + ":" +
                         std::to_string(workers.size()));
    }

private:
    std::string m_name;
    std::vector<std::string>& m_told;
};

TEST(ThreadPoolSingleton, EachEndIsToldToItsListenersWhileTheWorkersStillRun) {
    ThreadPoolSingleton::FlushAndDestroy();
    std::vector<std::string> told;
    EndRecorder first("first", told);
    EndRecorder second("second", told);
    ThreadPoolSingleton::AddEndListener(&first);
    ThreadPoolSingleton::AddEndListener(&second);
    ThreadPoolSingleton::AddEndListener(&first);  // once is enough

    std::atomic<int> done{0};
    ThreadPoolSingleton::Create(3);
    for (int i = 0; i < 20; ++i) ThreadPoolSingleton::Instance().AddTask("count", [&] { ++done; });
    ThreadPoolSingleton::FlushAndDestroy();
    EXPECT_EQ(done.load(), 20);
    EXPECT_EQ(told, (std::vector<std::string>{"first:3:3", "second:3:3"}));

    ThreadPoolSingleton::Instance();  // made on first use
    ThreadPoolSingleton::Destroy();
    const std::string all = std::to_string(threading::GetMaxHardwareThreads());
    EXPECT_EQ(told, (std::vector<std::string>{"first:3:3", "second:3:3", "first:" + all + ":" + all,
                                              "second:" + all + ":" + all}));

    ThreadPoolSingleton::RemoveEndListener(&first);
    ThreadPoolSingleton::Create(1);
    ThreadPoolSingleton::FlushAndDestroy();
    EXPECT_EQ(told.size(), 5u);
    EXPECT_EQ(told.back(), "second:1:1");
    // Only the shared pool's end is told.
    { ThreadPool plain(2, "Plain"); }
    ThreadPoolSingleton::RemoveEndListener(&second);
    ThreadPoolSingleton::Create(2);
    ThreadPoolSingleton::Destroy();
    EXPECT_EQ(told.size(), 5u);
}

TEST(ThreadPoolSingletonDeath, CreatingTwiceIsFatal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            ThreadPoolSingleton::Create(1);
            ThreadPoolSingleton::Create(1);
        },
        "");
}

TEST(CpuTopology, CoresAreClassedByFrequencyWithTheMinimumTestedFirst) {
    struct Case {
        std::vector<uint64_t> frequencies;
        std::vector<uint32_t> classes;
        const char* line;
    };
    using namespace threading;
    const Case cases[] = {
        {{1000, 2000, 3000}, {CORE_CLASS_SLOW, CORE_CLASS_MEDIUM, CORE_CLASS_FAST}, "Med core: 1, 2000"},
        {{2000, 2000}, {CORE_CLASS_SLOW, CORE_CLASS_SLOW}, "Slow core: 1, 2000"},
        {{3000, 1000}, {CORE_CLASS_FAST, CORE_CLASS_SLOW}, "Fast core: 0, 3000"},
        {{}, {}, "Failed to read CPU topology from /sys"},
        {{1000, 0}, {}, "Failed to parse CPU topology from /sys"},
    };
    for (const Case& c : cases) {
        test::LogCapture capture;
        EXPECT_EQ(threading::internal::ClassifyCores(c.frequencies), c.classes) << c.line;
        EXPECT_TRUE(capture.Contains(c.line)) << c.line;
    }
    test::LogCapture capture;
    EXPECT_TRUE(threading::internal::GetCoreAffinities().empty());
    EXPECT_TRUE(capture.Contains("Failed to read CPU topology from /sys"));
    for (uint32_t count : GetNumCoresByAffinity()) {
        EXPECT_EQ(count, 0u);
    }
}

}  // namespace
}  // namespace tvk
