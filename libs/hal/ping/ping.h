#pragma once
// Round-trip times to IPv4 hosts, measured with ICMP echo requests on up to 16
// "Ping %d" threads. Get never blocks: it answers from the last result or
// starts a measurement and returns false, so callers poll. Idle threads retire
// after a quiet spell; each keeps the pinger alive while it runs, so create it
// with tvk::make_shared.
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

#include "hal/network/ip_address.h"
#include "hal/thread/thread.h"
#include "tvl/shared_ptr.h"

namespace tvk::network {

struct PingResult {
    IPAddress address;
    int32_t ms = -1;  // -1 when the ping failed
    bool failed = false;
};

class Ping : public enable_shared_from_this<Ping> {
public:
    static constexpr int MAX_THREADS = 16;
    static constexpr std::chrono::milliseconds DEFAULT_IDLE_RETIRE_TIME{5000};

    // timeoutMS bounds one echo request. A thread that finds nothing to do for
    // idleRetireTime (steady clock) ends.
    explicit Ping(int timeoutMS, std::chrono::milliseconds idleRetireTime = DEFAULT_IDLE_RETIRE_TIME);
    virtual ~Ping();
    Ping(const Ping&) = delete;
    Ping& operator=(const Ping&) = delete;

    // True with the latest finished result for the address (kept, and still
    // returned while a refresh measures it again); otherwise starts a ping and
    // returns false. Always false after shut-down.
    bool Get(PingResult& out, const IPAddress& address);
    // Queues the address unless it is queued or known already.
    void StartPing(const IPAddress& address);
    // Measures every known address again.
    void Refresh();
    // Whether every known address has a result of the latest round.
    bool AllFinished();
    bool IsQueued(const IPAddress& address);
    bool IsRunning(const IPAddress& address);

    // Asks the threads to end after their current ping.
    void Shutdown();
    // The same, then waits until no thread runs.
    void ShutdownThreads();

    int GetRunningThreads() const { return m_runningThreads.load(); }
    int GetWaitingThreads() const { return m_waitingThreads.load(); }

    // The next echo sequence number of the process; wraps from 65535 to 0.
    static uint16_t TakeICMPSequence();
    static std::atomic<uint16_t> nextICMPSequence;

protected:
    // One echo to the address on the calling thread: milliseconds or -1.
    virtual int32_t DoPing(const IPAddress& address);

private:
    struct Result {
        bool claimed = false;
        bool done = false;  // a result has been stored
        bool failed = false;
        int32_t ms = 0;
        int32_t inFlight = 0;  // pings of this address now running
    };
    using Entry = std::pair<IPAddress, Result>;

    struct ThreadInfo {
        bool inUse = false;
        int index = 0;
        Thread thread;
        shared_ptr<Ping> owner;
    };

    static void InitialiseLibrary() {}
    static void ShutdownLibrary() {}

    // Under m_resultsLock.
    Entry* Find(const IPAddress& address);
    Entry& FindOrInsert(const IPAddress& address);
    // Under m_wakeLock.
    void NeedThreadsLocked(int n);
    void NeedThreads(int n);
    void ThreadFunc(int slot);

    int32_t m_timeoutMS;
    std::chrono::milliseconds m_idleRetireTime;
    // Slots are only touched under m_wakeLock.
    std::array<ThreadInfo, MAX_THREADS> m_threads;
    std::atomic<int32_t> m_runningThreads{0};
    std::atomic<int32_t> m_waitingThreads{0};
    // Idle threads wait on it; a thread holds it from its last look for work
    // until its wait begins, so a wake-up sent under it cannot be missed.
    std::mutex m_wakeLock;
    std::condition_variable m_wakeCondition;
    std::atomic<bool> m_shutdown{false};
    // Lock order: m_wakeLock, then m_queueLock, then m_resultsLock.
    std::mutex m_resultsLock;
    std::vector<Entry> m_results;  // sorted by address
    std::mutex m_queueLock;
    std::deque<IPAddress> m_queue;  // addresses waiting for a first ping
};

}  // namespace tvk::network
