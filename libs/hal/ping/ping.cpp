#include "hal/ping/ping.h"

#include <algorithm>
#include <cstdio>

#include "core/assert.h"
#include "hal/ping/icmp_echo.h"
#include "hal/thread/this_thread.h"
#include "logger/logger.h"

namespace tvk::network {

std::atomic<uint16_t> Ping::nextICMPSequence{0};

uint16_t Ping::TakeICMPSequence() {
    // The 16-bit counter wraps from 65535 to 0 by itself.
    return nextICMPSequence.fetch_add(1);
}

Ping::Ping(int timeoutMS, std::chrono::milliseconds idleRetireTime)
    : m_timeoutMS(timeoutMS), m_idleRetireTime(idleRetireTime) {
    InitialiseLibrary();
    for (int i = 0; i < MAX_THREADS; ++i) {
        m_threads[i].index = i;
    }
}

// Every running thread holds a shared pointer to the pinger, so by now none
// runs (the last one may be executing this after leaving its slot).
Ping::~Ping() {
    ShutdownThreads();
    ShutdownLibrary();
}

Ping::Entry* Ping::Find(const IPAddress& address) {
    auto it = std::lower_bound(m_results.begin(), m_results.end(), address,
                               [](const Entry& entry, const IPAddress& key) { return entry.first < key; });
    if (it == m_results.end() || address < it->first) {
        return nullptr;
    }
    TVK_FATAL_IF(!(it->first == address), "found->first == ipAddress");
    return &*it;
}

Ping::Entry& Ping::FindOrInsert(const IPAddress& address) {
    if (Entry* entry = Find(address)) {
        return *entry;
    }
    auto it = std::lower_bound(m_results.begin(), m_results.end(), address,
                               [](const Entry& entry, const IPAddress& key) { return entry.first < key; });
    return *m_results.insert(it, Entry(address, Result()));
}

bool Ping::Get(PingResult& out, const IPAddress& address) {
    if (m_shutdown.load()) {
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(m_resultsLock);
        const Entry* entry = Find(address);
        if (entry != nullptr && entry->second.done) {
            out.address = address;
            out.failed = entry->second.failed;
            out.ms = entry->second.failed ? -1 : entry->second.ms;
            return true;
        }
    }
    StartPing(address);
    return false;
}

void Ping::StartPing(const IPAddress& address) {
    {
        // The queue lock is held across both looks: a thread moves an address
        // from the queue to the results under it, so the address is never
        // seen in neither.
        std::lock_guard<std::mutex> queueLock(m_queueLock);
        if (std::find(m_queue.begin(), m_queue.end(), address) != m_queue.end()) {
            return;
        }
        {
            std::lock_guard<std::mutex> resultsLock(m_resultsLock);
            if (Find(address) != nullptr) {
                return;
            }
        }
        m_queue.push_back(address);
    }
    std::lock_guard<std::mutex> wakeLock(m_wakeLock);
    if (m_waitingThreads.load() == 0) {
        NeedThreadsLocked(1);
    } else {
        m_wakeCondition.notify_one();
    }
}

void Ping::NeedThreads(int n) {
    std::lock_guard<std::mutex> wakeLock(m_wakeLock);
    NeedThreadsLocked(n);
}

void Ping::NeedThreadsLocked(int n) {
    for (int i = 0; i < n; ++i) {
        if (m_runningThreads.load() >= MAX_THREADS || m_waitingThreads.load() > 0 || m_shutdown.load()) {
            return;
        }
        auto slot = std::find_if(m_threads.begin(), m_threads.end(), [](const ThreadInfo& t) { return !t.inUse; });
        if (slot == m_threads.end()) {
            return;
        }
        shared_ptr<Ping> self = shared_from_this();
        if (!TVK_VERIFY_MSG(self, "Ping must be owned by a shared_ptr")) {
            return;
        }
        // Counted as waiting from now until it runs, so callers wake it
        // instead of starting more threads.
        ++m_runningThreads;
        ++m_waitingThreads;
        slot->inUse = true;
        slot->owner = std::move(self);
        char name[32];
        std::snprintf(name, sizeof(name), "Ping %d", slot->index);
        const int index = slot->index;
        // m_wakeLock is held, so the thread cannot reach its slot before the
        // handle is stored.
        if (slot->thread.Start(name, nullptr, [this, index] { ThreadFunc(index); }) != 0) {
            LOG_ERROR("Cannot start ping thread");
            slot->inUse = false;
            slot->owner.reset();
            --m_runningThreads;
            --m_waitingThreads;
            return;
        }
    }
}

void Ping::Refresh() {
    int count = 0;
    {
        std::lock_guard<std::mutex> lock(m_resultsLock);
        for (Entry& entry : m_results) {
            entry.second.claimed = false;
        }
        count = static_cast<int>(m_results.size());
    }
    std::lock_guard<std::mutex> wakeLock(m_wakeLock);
    NeedThreadsLocked(count);
    // Idle threads only wake for new work; the refreshed entries are new work.
    m_wakeCondition.notify_all();
}

bool Ping::AllFinished() {
    std::lock_guard<std::mutex> lock(m_resultsLock);
    return std::all_of(m_results.begin(), m_results.end(), [](const Entry& entry) {
        return entry.second.claimed && entry.second.done && entry.second.inFlight == 0;
    });
}

bool Ping::IsQueued(const IPAddress& address) {
    std::lock_guard<std::mutex> lock(m_queueLock);
    return std::find(m_queue.begin(), m_queue.end(), address) != m_queue.end();
}

bool Ping::IsRunning(const IPAddress& address) {
    std::lock_guard<std::mutex> lock(m_resultsLock);
    return Find(address) != nullptr;
}

void Ping::Shutdown() {
    std::lock_guard<std::mutex> wakeLock(m_wakeLock);
    m_shutdown = true;
    m_wakeCondition.notify_all();
}

void Ping::ShutdownThreads() {
    Shutdown();
    while (m_runningThreads.load() > 0) {
        {
            std::lock_guard<std::mutex> wakeLock(m_wakeLock);
            m_wakeCondition.notify_all();
        }
        this_thread::Sleep(1);
    }
}

void Ping::ThreadFunc(int slotIndex) {
    --m_waitingThreads;
    using Clock = std::chrono::steady_clock;
    // Idle time is wall time: a waiting thread uses no processor time, so by
    // the process clock it would never retire.
    Clock::time_point idleSince = Clock::now();
    std::unique_lock<std::mutex> wakeLock(m_wakeLock);
    while (!m_shutdown.load()) {
        IPAddress address;
        bool found = false;
        {
            std::lock_guard<std::mutex> queueLock(m_queueLock);
            std::lock_guard<std::mutex> resultsLock(m_resultsLock);
            if (!m_queue.empty()) {
                address = m_queue.front();
                m_queue.pop_front();
                found = true;
            } else {
                auto it = std::find_if(m_results.begin(), m_results.end(),
                                       [](const Entry& entry) { return !entry.second.claimed; });
                if (it != m_results.end()) {
                    address = it->first;
                    found = true;
                }
            }
            if (found) {
                // Claimed before the queue lock goes, so StartPing sees it.
                // A refreshed entry keeps its last time until the new one is in.
                Result& result = FindOrInsert(address).second;
                result.claimed = true;
                ++result.inFlight;
            }
        }
        if (found) {
            wakeLock.unlock();
            const int32_t ms = DoPing(address);
            {
                std::lock_guard<std::mutex> resultsLock(m_resultsLock);
                Result& result = FindOrInsert(address).second;
                result.ms = ms;
                result.failed = ms == -1;
                result.done = true;
                --result.inFlight;
            }
            idleSince = Clock::now();
            wakeLock.lock();
            continue;
        }
        const auto idle = Clock::now() - idleSince;
        if (idle > m_idleRetireTime) {
            break;
        }
        ++m_waitingThreads;
        m_wakeCondition.wait_for(wakeLock, m_idleRetireTime - idle + std::chrono::milliseconds(1));
        --m_waitingThreads;
    }
    ThreadInfo& slot = m_threads[slotIndex];
    shared_ptr<Ping> owner = std::move(slot.owner);
    slot.thread.Detach();
    slot.inUse = false;
    --m_runningThreads;
    wakeLock.unlock();
    // May destroy the pinger; nothing of it is touched after this.
    owner.reset();
}

int32_t Ping::DoPing(const IPAddress& address) {
    if (address.isV6()) {
        LOG_WARN("IPv6 ping not implemented");
        return -1;
    }
    return icmp::UnixPing(address, m_timeoutMS);
}

}  // namespace tvk::network
