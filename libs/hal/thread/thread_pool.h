#pragma once
// A fixed set of named worker threads with one job queue per worker. Work is
// handed out round-robin; a worker serves its own queue from the front and,
// when that is empty, steals from the back of the others. Destroying the pool
// runs every job still queued before the workers end. A worker with nothing it
// may take spins briefly, then sleeps; a producer wakes one sleeper when none
// is looking, and a worker that takes a job while more wait wakes the next.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/assert.h"
#include "hal/thread/thread.h"
#include "tvl/fixed_function.h"
#include "tvl/fixed_string.h"
#include "tvl/singleton.h"

namespace tvk {

namespace threading {
constexpr unsigned MAX_HARDWARE_THREAD_LIMIT = 16;
// min(hardware threads, 16).
unsigned GetMaxHardwareThreads();
}  // namespace threading

class ThreadPool {
public:
    enum TaskPriority : uint32_t { TASK_PRIORITY_LOW = 0, TASK_PRIORITY_NORMAL = 1, TASK_PRIORITY_HIGH = 2 };

    struct TaskInfo {
        // A job of no arguments held inside the record, moved and never
        // copied: a queued task costs no allocation of its own beyond its
        // packaged task.
        class Job {
        public:
            static constexpr size_t STORAGE_SIZE = 48;

            Job() = default;
            template <class F>
                requires(!std::is_same_v<std::decay_t<F>, Job>)
            Job(F&& callable) : m_ops(&OPS<std::decay_t<F>>) {
                using Stored = std::decay_t<F>;
                static_assert(sizeof(Stored) <= STORAGE_SIZE && alignof(Stored) <= alignof(std::max_align_t),
                              "a pool job's callable must fit its inline storage");
                ::new (static_cast<void*>(m_storage)) Stored(std::forward<F>(callable));
            }
            Job(Job&& other) noexcept : m_ops(other.m_ops) {
                if (m_ops != nullptr) m_ops->relocate(other.m_storage, m_storage);
                other.m_ops = nullptr;
            }
            Job& operator=(Job&& other) noexcept {
                if (this != &other) {
                    Clear();
                    m_ops = other.m_ops;
                    if (m_ops != nullptr) m_ops->relocate(other.m_storage, m_storage);
                    other.m_ops = nullptr;
                }
                return *this;
            }
            Job(const Job&) = delete;
            Job& operator=(const Job&) = delete;
            ~Job() { Clear(); }

            // Calling an empty job is outside the contract.
            void operator()() { m_ops->call(m_storage); }
            explicit operator bool() const { return m_ops != nullptr; }
            void Clear() {
                if (m_ops != nullptr) m_ops->destroy(m_storage);
                m_ops = nullptr;
            }

        private:
            struct Ops {
                void (*call)(void*);
                // Moves the callable to `to` and ends it at `from`.
                void (*relocate)(void* from, void* to);
                void (*destroy)(void*);
            };
            template <class F>
            static constexpr Ops OPS = {
                [](void* p) { (*static_cast<F*>(p))(); },
                [](void* from, void* to) {
                    ::new (to) F(std::move(*static_cast<F*>(from)));
                    static_cast<F*>(from)->~F();
                },
                [](void* p) { static_cast<F*>(p)->~F(); },
            };

            const Ops* m_ops = nullptr;
            alignas(std::max_align_t) unsigned char m_storage[STORAGE_SIZE];
        };

        TaskInfo() = default;
        TaskInfo(Job&& j, const char* n, TaskPriority p = TASK_PRIORITY_NORMAL, bool s = true)
            : job(std::move(j)), priority(p), stealable(s), name(n != nullptr ? n : "") {}
        Job job;
        TaskPriority priority = TASK_PRIORITY_NORMAL;  // kept, not used for ordering
        bool stealable = true;
        fixed_string<64> name;
    };

    // `name` names the workers "<name>-<index>"; the pool keeps a copy.
    ThreadPool(unsigned count, const char* name);
    virtual ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // Queues f(args...) on the next queue in turn; any idle worker may steal it.
    template <class F, class... Args>
    auto AddTask(const char* name, F&& f, Args&&... args) -> std::future<std::invoke_result_t<F, Args...>> {
        using R = std::invoke_result_t<F, Args...>;
        std::packaged_task<R()> task(
            [f = std::forward<F>(f), ... a = std::forward<Args>(args)]() mutable { return f(a...); });
        std::future<R> result = task.get_future();
        const unsigned q = m_nextQueue.fetch_add(1, std::memory_order_relaxed) % GetNumberOfThreads();
        Enqueue(q, TaskInfo([task = std::move(task)]() mutable { task(); }, name, TASK_PRIORITY_NORMAL, true));
        WakeWorkers(false);
        return result;
    }

    // Runs f exactly once on every worker and waits for all of them. Calling it
    // from a worker of the same pool deadlocks.
    template <class F>
    void RunOnceOnAllThreads(const char* name, F&& f) {
        std::vector<std::future<void>> done = RunOnceOnAllThreadsAsync(name, std::forward<F>(f));
        for (std::future<void>& future : done) {
            future.wait();
        }
    }

    // As RunOnceOnAllThreads without waiting; the futures complete per worker.
    template <class F>
    std::vector<std::future<void>> RunOnceOnAllThreadsAsync(const char* name, F&& f) {
        std::vector<std::future<void>> done;
        done.reserve(GetNumberOfThreads());
        for (unsigned i = 0; i < GetNumberOfThreads(); ++i) {
            std::packaged_task<void()> task([f]() mutable { f(); });
            done.push_back(task.get_future());
            Enqueue(i, TaskInfo([task = std::move(task)]() mutable { task(); }, name, TASK_PRIORITY_NORMAL, false));
        }
        WakeWorkers(true);
        return done;
    }

    void SetAffinity(unsigned mask);
    // Fixed before the first worker starts, so workers may read it at once.
    unsigned GetNumberOfThreads() const { return m_queueCount; }

    // Splits [0, totalItems) into at most one contiguous range per worker (or
    // per maxGroups when non-zero and smaller), the first ranges one larger.
    std::vector<std::pair<unsigned, unsigned>> InitialiseWorkGroups(unsigned totalItems, unsigned maxGroups) const;

private:
    void Init(unsigned count, const char* name);
    void ThreadFunc(unsigned index);
    bool TakeOwn(unsigned index, TaskInfo& out);
    bool TrySteal(TaskInfo& out, unsigned victim);
    // Work worker `index` may take: its own queue's, or any stealable job.
    bool HasWorkFor(unsigned index) const;
    void Enqueue(unsigned queue, TaskInfo&& task);
    void WakeWorkers(bool all);
    void WakeOne();
    void NotifySleepers(bool all);
    bool HasStealableWork() const;

    // A worker's jobs in order, in a ring that doubles when full and never
    // shrinks: once it has grown to a burst's size, queuing allocates nothing.
    class JobRing {
    public:
        uint32_t Size() const { return m_count; }
        bool Empty() const { return m_count == 0; }
        // The job `i` places behind the front.
        TaskInfo& At(uint32_t i) { return m_slots[(m_head + i) & (m_capacity - 1)]; }
        void PushBack(TaskInfo&& task);
        // Moves the front job out.
        void TakeFront(TaskInfo& out);
        // Moves job `i` out; the jobs behind it close up.
        void TakeAt(uint32_t i, TaskInfo& out);

    private:
        std::unique_ptr<TaskInfo[]> m_slots;
        uint32_t m_capacity = 0;  // a power of two
        uint32_t m_head = 0;
        uint32_t m_count = 0;
    };

    // One worker's queue on cache lines of its own: a producer and the worker
    // it feeds touch no line that the other workers touch for their jobs.
    struct alignas(64) WorkerQueue {
        std::mutex lock;
        JobRing jobs;
        // Its length and how many of its jobs may be stolen; changed under the
        // lock, read without.
        std::atomic<uint32_t> size{0};
        std::atomic<uint32_t> stealable{0};
    };

    // Set under the work lock; idle workers also read it while spinning,
    // without the lock.
    std::atomic<bool> m_stop{false};
    std::vector<Thread> m_threads;
    std::condition_variable m_workAvailable;
    std::mutex m_workLock;
    std::unique_ptr<WorkerQueue[]> m_queues;
    unsigned m_queueCount = 0;
    // Workers in (or about to enter) the wait on m_workAvailable, idle
    // workers spinning before they do, and whether a wake-up is on its way.
    alignas(64) std::atomic<uint32_t> m_sleeping{0};
    std::atomic<uint32_t> m_spinning{0};
    std::atomic<bool> m_wakePending{false};
    // Producers only.
    alignas(64) std::atomic<uint32_t> m_nextQueue{0};
    fixed_string<64> m_name;
};

// Told of the shared pool's end by the thread that ends it, while the
// workers still take work: what a listener keeps on each worker (a render
// context) goes back on that worker's own thread before the thread stops. A
// pool made later has threads of its own, with nothing of the old ones.
class ThreadPoolEndListener {
public:
    virtual void OnThreadPoolEnding(ThreadPool& pool) = 0;

protected:
    ~ThreadPoolEndListener() = default;
};

// The shared pool, "TPSingleton". Instance() creates it on first use with
// GetMaxHardwareThreads() workers; the client creates it earlier with
// Create(min(hardware threads, 4)). Destroy() ends it.
class ThreadPoolSingleton : public ThreadPool, public AutoSingleton<ThreadPoolSingleton> {
public:
    ThreadPoolSingleton();
    explicit ThreadPoolSingleton(unsigned count);
    // Tells the end listeners, in the order they were added.
    ~ThreadPoolSingleton() override;

    // Listeners of every shared pool's end (the current one's and those made
    // later), until removed. Added and removed by the thread that makes and
    // ends the pool, never from inside OnThreadPoolEnding.
    static void AddEndListener(ThreadPoolEndListener* listener);
    static void RemoveEndListener(ThreadPoolEndListener* listener);

    using AutoSingleton<ThreadPoolSingleton>::Instance;
    using AutoSingleton<ThreadPoolSingleton>::InstancePtr;
    using AutoSingleton<ThreadPoolSingleton>::Destroy;
    // Fatal when the pool exists already.
    static ThreadPoolSingleton& Create(unsigned count);
    static bool Exists() { return InstancePtr() != nullptr; }
    // The shut-down step: runs an empty "Flush" job on every worker, so that
    // everything queued before has been taken, then destroys the pool.
    static void FlushAndDestroy();
};

}  // namespace tvk
