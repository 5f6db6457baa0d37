#include "hal/thread/thread_pool.h"

#include <cstdio>
#include <thread>

#include "heap/bucket_manager.h"
#include "logger/logger.h"

namespace tvk {

namespace {
// Turns an idle worker spins before it sleeps: some microseconds.
constexpr unsigned kIdleSpins = 2048;

inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}
}  // namespace

namespace threading {
unsigned GetMaxHardwareThreads() {
    const unsigned hardware = std::thread::hardware_concurrency();
    return hardware < MAX_HARDWARE_THREAD_LIMIT ? hardware : MAX_HARDWARE_THREAD_LIMIT;
}
}  // namespace threading

ThreadPool::ThreadPool(unsigned count, const char* name) { Init(count, name); }

void ThreadPool::Init(unsigned count, const char* name) {
    TVK_FATAL_IF(count > threading::MAX_HARDWARE_THREAD_LIMIT, "numThreads <= threading::MAX_HARDWARE_THREAD_LIMIT");
    if (count == 0) {
        count = 1;  // a pool without workers could never run what it is given
    }
    m_name = name != nullptr ? name : "";
    m_queueLocks.reset(new std::mutex[count]);
    m_queueSizes.reset(new std::atomic<uint32_t>[count]);
    for (unsigned i = 0; i < count; ++i) m_queueSizes[i].store(0);
    m_queuedCount = 0;
    m_queues.resize(count);
    m_threads.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        m_threads.emplace_back(nullptr, [this, i] { ThreadFunc(i); });
        TVK_FATAL_IF(!m_threads.back().Joinable(), "could not start thread pool worker %u", i);
    }
}

ThreadPool::~ThreadPool() {
    {
        std::lock_guard<std::mutex> lock(m_workLock);
        m_stop = true;
    }
    m_workAvailable.notify_all();
    for (Thread& thread : m_threads) {
        thread.Join();
    }
}

void ThreadPool::Enqueue(unsigned queue, TaskInfo&& task) {
    std::lock_guard<std::mutex> lock(m_queueLocks[queue]);
    TVK_FATAL_IF(m_stop, "Cannot add tasks to the threadpool after stopping it");
    const bool stealable = task.stealable;
    m_queues[queue].push_back(std::move(task));
    m_queueSizes[queue].fetch_add(1);
    if (stealable) m_stealableCount.fetch_add(1);
    ++m_queuedCount;
}

void ThreadPool::WakeWorkers(bool all) {
    // The counts changed (sequentially consistent) before this test, and a
    // worker counts itself as sleeping before it tests for work: either it
    // sees the new work or we see it sleeping. Taking the wait lock then
    // orders the wake-up after its test, so none is missed.
    // A spinning worker sees the job itself (it tests after it stops
    // spinning), so one job needs no wake-up while one spins.
    if (m_sleeping.load() == 0) return;
    if (!all && m_spinning.load() != 0) return;
    { std::lock_guard<std::mutex> lock(m_workLock); }
    if (all) {
        m_workAvailable.notify_all();
    } else {
        m_workAvailable.notify_one();
    }
}

bool ThreadPool::HasWorkFor(unsigned index) const {
    return m_queueSizes[index].load() != 0 || m_stealableCount.load() != 0;
}

void ThreadPool::ThreadFunc(unsigned index) {
    char threadName[80];
    snprintf(threadName, sizeof threadName, "%s-%d", m_name.c_str(), static_cast<int>(index));
    this_thread::SetThreadName(threadName);

    // Small blocks of the jobs come from this worker's own bucket table.
    BucketManager::Init(512, 0);
    BucketManager::CreateBucket(4, 16, 4);
    BucketManager::CreateBucket(8, 32, 8);
    BucketManager::CreateBucket(16, 32, 16);
    BucketManager::CreateBucket(32, 32, 32);
    BucketManager::CreateBucket(48, 8, 16);
    BucketManager::CreateBucket(64, 8, 64);
    BucketManager::CreateBucket(96, 24, 32);
    BucketManager::CreateBucket(128, 64, 64);

    const unsigned count = GetNumberOfThreads();
    // The steal cursor goes round the other queues: each steal starts at the
    // queue after the last one robbed.
    unsigned cursor = 0;
    for (;;) {
        TaskInfo task;
        bool taken = TakeOwn(index, task);
        for (unsigned k = 0; !taken && k < count; ++k) {
            const unsigned victim = (cursor + k) % count;
            if (victim != index && TrySteal(task, victim)) {
                taken = true;
                cursor = (victim + 1) % count;
            }
        }
        if (taken) {
            task.job();
            continue;
        }
        // A short spin on the counts first (a pause per turn, no yield): a
        // worker that stays awake through a burst of small jobs spares the
        // producer a wake-up for each.
        m_spinning.fetch_add(1);
        for (unsigned turn = 0; turn < kIdleSpins && !m_stop && !HasWorkFor(index); ++turn) CpuRelax();
        m_spinning.fetch_sub(1);
        if (HasWorkFor(index)) continue;
        std::unique_lock<std::mutex> lock(m_workLock);
        m_sleeping.fetch_add(1);
        m_workAvailable.wait(lock, [&] { return m_stop || HasWorkFor(index); });
        m_sleeping.fetch_sub(1);
        if (m_stop && !HasWorkFor(index)) {
            return;  // what is left belongs to other workers' queues
        }
    }
}

bool ThreadPool::TakeOwn(unsigned index, TaskInfo& out) {
    if (m_queueSizes[index].load(std::memory_order_relaxed) == 0) return false;
    std::lock_guard<std::mutex> lock(m_queueLocks[index]);
    std::deque<TaskInfo>& queue = m_queues[index];
    if (queue.empty()) return false;
    out = std::move(queue.front());
    queue.pop_front();
    m_queueSizes[index].fetch_sub(1);
    if (out.stealable) m_stealableCount.fetch_sub(1);
    --m_queuedCount;
    return true;
}

// The last stealable job of the victim's queue: normally its back; a job for
// that worker alone (RunOnceOnAllThreads) is stepped over, not waited for.
bool ThreadPool::TrySteal(TaskInfo& out, unsigned victim) {
    if (m_queueSizes[victim].load(std::memory_order_relaxed) == 0) return false;
    std::unique_lock<std::mutex> lock(m_queueLocks[victim], std::try_to_lock);
    if (!lock.owns_lock()) {
        return false;
    }
    std::deque<TaskInfo>& queue = m_queues[victim];
    for (auto it = queue.end(); it != queue.begin();) {
        --it;
        if (!it->stealable) continue;
        out = std::move(*it);
        queue.erase(it);
        m_queueSizes[victim].fetch_sub(1);
        m_stealableCount.fetch_sub(1);
        --m_queuedCount;
        return true;
    }
    return false;
}

void ThreadPool::SetAffinity(unsigned mask) {
    RunOnceOnAllThreads("SetAffinity", [mask] { this_thread::SetAffinity(mask); });
}

std::vector<std::pair<unsigned, unsigned>> ThreadPool::InitialiseWorkGroups(unsigned totalItems,
                                                                            unsigned maxGroups) const {
    unsigned numWorkers = GetNumberOfThreads();
    if (maxGroups != 0 && maxGroups < numWorkers) {
        numWorkers = maxGroups;
    }
    std::vector<std::pair<unsigned, unsigned>> workGroups;
    const unsigned per = totalItems / numWorkers;
    unsigned extra = totalItems % numWorkers;
    for (unsigned start = 0; start < totalItems;) {
        const unsigned left = totalItems - start;
        const unsigned size = (left < per ? left : per) + (extra > 0 ? 1 : 0);
        workGroups.emplace_back(start, start + size);
        if (extra > 0) {
            --extra;
        }
        start += size;
    }
    TVK_FATAL_IF(workGroups.size() > numWorkers, "workGroups.size() <= numWorkers");
    return workGroups;
}

ThreadPoolSingleton::ThreadPoolSingleton() : ThreadPool(threading::GetMaxHardwareThreads(), "TPSingleton") {}
ThreadPoolSingleton::ThreadPoolSingleton(unsigned count) : ThreadPool(count, "TPSingleton") {}

ThreadPoolSingleton& ThreadPoolSingleton::Create(unsigned count) {
    TVK_FATAL_IF(InstancePtr() != nullptr, "Attempting to create an AutoSingleton that has already been created.");
    new ThreadPoolSingleton(count);  // the singleton base takes ownership
    return *InstancePtr();
}

void ThreadPoolSingleton::FlushAndDestroy() {
    if (!Exists()) {
        return;
    }
    InstancePtr()->RunOnceOnAllThreads("Flush", [] {});
    Destroy();
}

}  // namespace tvk
