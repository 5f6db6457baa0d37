#include "hal/thread/thread_pool.h"

#include <cstdio>
#include <thread>

#include "heap/bucket_manager.h"
#include "logger/logger.h"

namespace tvk {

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
    m_queues[queue].push_back(std::move(task));
    ++m_queuedCount;
}

void ThreadPool::WakeWorkers(bool all) {
    // Taking the wait lock orders the count change before any worker's
    // predicate test, so no worker can miss the wake-up.
    { std::lock_guard<std::mutex> lock(m_workLock); }
    if (all) {
        m_workAvailable.notify_all();
    } else {
        m_workAvailable.notify_one();
    }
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
    unsigned cursor = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(m_workLock);
            m_workAvailable.wait(lock, [this] { return m_stop || m_queuedCount.load() != 0; });
            if (m_stop && m_queuedCount.load() == 0) {
                return;
            }
        }
        TaskInfo task;
        bool taken = false;
        {
            std::lock_guard<std::mutex> lock(m_queueLocks[index]);
            std::deque<TaskInfo>& queue = m_queues[index];
            if (!queue.empty()) {
                task = std::move(queue.front());
                queue.pop_front();
                --m_queuedCount;
                taken = true;
            } else {
                if (cursor != index) {
                    taken = TrySteal(task, cursor);
                }
                cursor = (cursor + 1) % count;
            }
        }
        if (taken) {
            task.job();
        } else {
            // Work exists but is not ours to take yet; let its owner run.
            std::this_thread::yield();
        }
    }
}

bool ThreadPool::TrySteal(TaskInfo& out, unsigned victim) {
    std::unique_lock<std::mutex> lock(m_queueLocks[victim], std::try_to_lock);
    if (!lock.owns_lock()) {
        return false;
    }
    std::deque<TaskInfo>& queue = m_queues[victim];
    if (queue.empty() || !queue.back().stealable) {
        return false;
    }
    out = std::move(queue.back());
    queue.pop_back();
    --m_queuedCount;
    return true;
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
