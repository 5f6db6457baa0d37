#include "hal/thread/thread_pool.h"

#include <algorithm>
#include <cstdio>
#include <thread>

#include "heap/bucket_manager.h"
#include "logger/logger.h"

namespace tvk {

namespace {
// Turns an idle worker spins before it sleeps: a few microseconds (a pause
// is about ten nanoseconds here). Longer spins took the cores that the
// producer and the busy workers needed on a loaded machine.
constexpr unsigned kIdleSpins = 256;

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
    m_queues.reset(new WorkerQueue[count]);
    m_queueCount = count;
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
    WorkerQueue& q = m_queues[queue];
    std::lock_guard<std::mutex> lock(q.lock);
    TVK_FATAL_IF(m_stop, "Cannot add tasks to the threadpool after stopping it");
    const bool stealable = task.stealable;
    q.jobs.PushBack(std::move(task));
    q.size.fetch_add(1);
    if (stealable) q.stealable.fetch_add(1);
}

void ThreadPool::WakeWorkers(bool all) {
    // The counts changed (sequentially consistent) before this test, and a
    // worker counts itself as sleeping before it tests for work: either it
    // sees the new work or we see it sleeping. Taking the wait lock then
    // orders the wake-up after its test, so none is missed.
    if (m_sleeping.load() == 0) return;
    if (all) {
        NotifySleepers(true);
        return;
    }
    WakeOne();
}

void ThreadPool::WakeOne() {
    // A spinning worker sees the job itself. A worker woken and not yet
    // looking counts as one too: a burst of small jobs then costs one
    // wake-up, and the woken worker wakes the next if work is left when it
    // takes a job. The flag is cleared by every worker that tests for work
    // before it sleeps or after it wakes, and by every worker that takes a
    // job, so it never outlives the wake-up.
    if (m_spinning.load() != 0) return;
    if (m_wakePending.exchange(true)) return;
    NotifySleepers(false);
}

void ThreadPool::NotifySleepers(bool all) {
    { std::lock_guard<std::mutex> lock(m_workLock); }
    if (all) {
        m_workAvailable.notify_all();
    } else {
        m_workAvailable.notify_one();
    }
}

bool ThreadPool::HasStealableWork() const {
    for (unsigned i = 0; i < m_queueCount; ++i)
        if (m_queues[i].stealable.load() != 0) return true;
    return false;
}

bool ThreadPool::HasWorkFor(unsigned index) const {
    return m_queues[index].size.load() != 0 || HasStealableWork();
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
    // Rounds in a row that saw work and could take none.
    unsigned missed = 0;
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
            // A wake-up on its way has done its part once any worker takes a
            // job (a notice that found nobody waiting must not block later
            // ones). More waiting than this worker takes: the next sleeper
            // joins in.
            if (m_wakePending.load(std::memory_order_relaxed)) m_wakePending.store(false);
            if (m_sleeping.load() != 0 && HasStealableWork()) WakeOne();
            missed = 0;
            task.job();
            continue;
        }
        if (HasWorkFor(index)) {
            // Work is there, but behind queue locks that were held. Their
            // holder may be waiting for a core: now and then this worker
            // gives its own up rather than spinning on the locks.
            if (++missed % 8 == 0) {
                std::this_thread::yield();
            } else {
                CpuRelax();
            }
            continue;
        }
        missed = 0;
        // A short spin on the counts first (a pause per turn, no yield): a
        // worker that stays awake through a burst of small jobs spares the
        // producer a wake-up for each.
        m_spinning.fetch_add(1);
        for (unsigned turn = 0; turn < kIdleSpins && !m_stop && !HasWorkFor(index); ++turn) CpuRelax();
        m_spinning.fetch_sub(1);
        if (HasWorkFor(index)) continue;
        std::unique_lock<std::mutex> lock(m_workLock);
        m_sleeping.fetch_add(1);
        m_workAvailable.wait(lock, [&] {
            m_wakePending.store(false);
            return m_stop || HasWorkFor(index);
        });
        m_sleeping.fetch_sub(1);
        if (m_stop && !HasWorkFor(index)) {
            return;  // what is left belongs to other workers' queues
        }
    }
}

bool ThreadPool::TakeOwn(unsigned index, TaskInfo& out) {
    WorkerQueue& q = m_queues[index];
    if (q.size.load(std::memory_order_relaxed) == 0) return false;
    std::lock_guard<std::mutex> lock(q.lock);
    if (q.jobs.Empty()) return false;
    q.jobs.TakeFront(out);
    q.size.fetch_sub(1);
    if (out.stealable) q.stealable.fetch_sub(1);
    return true;
}

// The last stealable job of the victim's queue: normally its back; a job for
// that worker alone (RunOnceOnAllThreads) is stepped over, not waited for.
bool ThreadPool::TrySteal(TaskInfo& out, unsigned victim) {
    WorkerQueue& q = m_queues[victim];
    if (q.stealable.load(std::memory_order_relaxed) == 0) return false;
    std::unique_lock<std::mutex> lock(q.lock, std::try_to_lock);
    if (!lock.owns_lock()) {
        return false;
    }
    for (uint32_t i = q.jobs.Size(); i-- > 0;) {
        if (!q.jobs.At(i).stealable) continue;
        q.jobs.TakeAt(i, out);
        q.size.fetch_sub(1);
        q.stealable.fetch_sub(1);
        return true;
    }
    return false;
}

void ThreadPool::JobRing::PushBack(TaskInfo&& task) {
    if (m_count == m_capacity) {
        const uint32_t capacity = m_capacity != 0 ? m_capacity * 2 : 16;
        std::unique_ptr<TaskInfo[]> slots(new TaskInfo[capacity]);
        for (uint32_t i = 0; i < m_count; ++i) slots[i] = std::move(At(i));
        m_slots = std::move(slots);
        m_capacity = capacity;
        m_head = 0;
    }
    At(m_count) = std::move(task);
    ++m_count;
}

void ThreadPool::JobRing::TakeFront(TaskInfo& out) {
    out = std::move(At(0));
    m_head = (m_head + 1) & (m_capacity - 1);
    --m_count;
}

void ThreadPool::JobRing::TakeAt(uint32_t i, TaskInfo& out) {
    out = std::move(At(i));
    for (uint32_t k = i + 1; k < m_count; ++k) At(k - 1) = std::move(At(k));
    --m_count;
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

namespace {
// Kept for the process's life: a pool may end in the exit's destructors.
struct EndListeners {
    std::mutex lock;
    std::vector<ThreadPoolEndListener*> listeners;  // under lock
};
EndListeners& GetEndListeners() {
    static auto* listeners = new EndListeners();
    return *listeners;
}
}  // namespace

ThreadPoolSingleton::ThreadPoolSingleton() : ThreadPool(threading::GetMaxHardwareThreads(), "TPSingleton") {}
ThreadPoolSingleton::ThreadPoolSingleton(unsigned count) : ThreadPool(count, "TPSingleton") {}

ThreadPoolSingleton::~ThreadPoolSingleton() {
    // The workers stop in the base's destructor, after this.
    std::vector<ThreadPoolEndListener*> listeners;
    {
        EndListeners& all = GetEndListeners();
        std::lock_guard<std::mutex> lock(all.lock);
        listeners = all.listeners;
    }
    for (ThreadPoolEndListener* listener : listeners) {
        listener->OnThreadPoolEnding(*this);
    }
}

void ThreadPoolSingleton::AddEndListener(ThreadPoolEndListener* listener) {
    TVK_ASSERT(listener);
    if (listener == nullptr) return;
    EndListeners& all = GetEndListeners();
    std::lock_guard<std::mutex> lock(all.lock);
    if (std::find(all.listeners.begin(), all.listeners.end(), listener) == all.listeners.end()) {
        all.listeners.push_back(listener);
    }
}

void ThreadPoolSingleton::RemoveEndListener(ThreadPoolEndListener* listener) {
    EndListeners& all = GetEndListeners();
    std::lock_guard<std::mutex> lock(all.lock);
    all.listeners.erase(std::remove(all.listeners.begin(), all.listeners.end(), listener), all.listeners.end());
}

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
