#pragma once
// Background host-name resolution with a cache: Get answers from the cache or
// starts a lookup on one of up to 8 "Host Resolver %d" threads and returns
// false, so callers poll. Threads that stay idle retire; each keeps the
// resolver alive until it ends. Entries are never removed. Create it with
// tvk::make_shared.
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

#include "hal/network/ip_address.h"
#include "hal/thread/thread.h"
#include "tvl/fixed_string.h"
#include "tvl/shared_ptr.h"

namespace tvk::network {

class HostResolution : public enable_shared_from_this<HostResolution> {
public:
    static constexpr int MAX_THREADS = 8;
    static constexpr std::chrono::milliseconds DEFAULT_IDLE_RETIRE_TIME{5000};

    // A thread with nothing to resolve for idleRetireTime (steady clock) ends.
    explicit HostResolution(std::chrono::milliseconds idleRetireTime = DEFAULT_IDLE_RETIRE_TIME);
    virtual ~HostResolution();
    HostResolution(const HostResolution&) = delete;
    HostResolution& operator=(const HostResolution&) = delete;

    // True with the addresses once the host has resolved; false while it is
    // unknown (a lookup starts), still running, or failed.
    bool Get(std::vector<IPAddress>& out, const char* host);
    void StartResolution(const char* host);
    // Whether the host is in the cache in any state.
    bool IsRunning(const char* host);
    void Shutdown();
    void ShutdownThreads();

    int GetRunningThreads() const { return m_runningThreads.load(); }
    int GetWaitingThreads() const { return m_waitingThreads.load(); }

private:
    struct Result {
        bool claimed = false;
        bool done = false;
        bool failed = false;
        std::vector<IPAddress> addresses;
    };
    using HostName = fixed_string<64>;
    using CacheEntry = std::pair<HostName, Result>;

    struct ThreadInfo {
        bool inUse = false;
        int index = 0;
        Thread thread;
        shared_ptr<HostResolution> owner;
    };

    // Both under m_cacheLock.
    CacheEntry* Find(const char* host);
    CacheEntry& Insert(const char* host);
    void ThreadFunc(int slot);

    std::array<ThreadInfo, MAX_THREADS> m_threads;
    bool m_shutdown = false;
    std::atomic<int32_t> m_runningThreads{0};
    std::atomic<int32_t> m_waitingThreads{0};
    // Guards the cache, the slots and m_shutdown; the wake-up waits on it too,
    // so a wake-up cannot fall between a thread's last look and its wait.
    std::mutex m_cacheLock;
    std::condition_variable m_wakeUp;
    std::vector<CacheEntry> m_cache;  // sorted by host name
    std::chrono::milliseconds m_idleRetireTime;
};

}  // namespace tvk::network
