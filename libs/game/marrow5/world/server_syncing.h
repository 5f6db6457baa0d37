#pragma once
// Server syncing: things the game server starts in the same server cycle (a
// spot animation, an animation asked of a model) load their assets at
// different speeds; syncing holds them back until everything of that cycle is
// ready and then starts them on the same frame, cycle after cycle in order.
// The registry exists once the config provider enables it; without it every
// participant is ready at once. Main thread only.
#include <cstdint>
#include <string>

#include "game/shared/client_keys.h"
#include "logger/logger.h"
#include "tvl/containers/fixed_vector.h"
#include "tvl/functional/singleton.h"

namespace tvk::game {

using ServerSyncingPriority = int32_t;

class ServerSyncingUser;

// One server cycle's participants. A participant of priority p waits for
// those of priority p or above. The entries live inside the cycle (room for
// INLINE_USERS before they spill to the heap), sorted by handle: handles only
// grow, so a join appends.
class ServerSyncingCycle {
public:
    static constexpr size_t INLINE_USERS = 32;

    struct SyncUserEntry {
        int32_t priority;
        bool ready;
    };
    struct HandleEntry {
        int32_t handle;
        SyncUserEntry entry;
    };
    using Entries = fixed_vector<HandleEntry, INLINE_USERS>;

    explicit ServerSyncingCycle(uint32_t cycle) : m_cycle(cycle) {}
    bool operator==(const ServerSyncingCycle& other) const { return m_cycle == other.m_cycle; }

    void Add(ServerSyncingUser& user);
    void Remove(ServerSyncingUser& user);
    bool CanBuild(const ServerSyncingUser& user) const;
    void SetReady(const ServerSyncingUser& user, bool ready);
    bool Has(const ServerSyncingUser& user) const;
    // Complete at p once every entry of priority p or above is ready; with
    // more than one entry, everyone starts on the next frame together.
    bool IsReady(uint32_t frameCount, int32_t priority);
    bool AllReady() const;

    uint32_t GetCycle() const { return m_cycle; }
    size_t GetUserCount() const { return m_users.size(); }
    const Entries& GetEntries() const { return m_users; }

private:
    HandleEntry* Find(int32_t handle);
    const HandleEntry* Find(int32_t handle) const;

    uint32_t m_cycle;
    int32_t m_nextHandle = 1;
    Entries m_users;
    int32_t m_completed = 99;
    uint32_t m_completedFrame = 0;
};

// The open cycles live inside the registry (room for INLINE_CYCLES before
// they spill to the heap), so syncing in the common case allocates nothing.
class ServerSyncing final : public Singleton<ServerSyncing> {
public:
    static constexpr size_t INLINE_CYCLES = 32;
    using Cycles = fixed_vector<ServerSyncingCycle, INLINE_CYCLES>;

    ServerSyncing() = default;

    void Reset(uint32_t cycle);
    void NewCycle();
    uint32_t GetCurrentCycle() const { return m_currentCycle; }
    uint32_t GetFirstReadyCycle() const { return m_firstReadyCycle; }
    void Add(ServerSyncingUser& user);
    // A source cycle more than 4 behind is ignored: its participant starts
    // at once.
    void Add(ServerSyncingUser& user, uint32_t sourceServerCycle);
    void Remove(ServerSyncingUser& user);
    bool CanBuild(const ServerSyncingUser& user);
    void SetReady(const ServerSyncingUser& user, bool ready);
    bool IsSynced(const ServerSyncingUser& user);
    bool IsReady(uint32_t frameCount, const ServerSyncingUser& user);
    size_t GetCycleCount() const { return m_cycles.size(); }
    const Cycles& GetCycles() const { return m_cycles; }
    // Null when the cycle is not listed.
    const ServerSyncingCycle* FindCycle(uint32_t cycle) const;

private:
    ServerSyncingCycle& GetSyncFrame(uint32_t cycle);
    void AddTo(ServerSyncingUser& user, uint32_t cycle);
    void CheckForStaleCycles();

    // Ascending cycle order.
    Cycles m_cycles;
    uint32_t m_currentCycle = 0;
    uint32_t m_firstReadyCycle = 0;
};

// The part of a thing that takes part in syncing.
class ServerSyncingUser {
public:
    explicit ServerSyncingUser(ServerSyncingPriority priority = 0) : m_priority(priority) {}
    virtual ~ServerSyncingUser() { UnSync(); }
    ServerSyncingUser(const ServerSyncingUser&) = delete;
    ServerSyncingUser& operator=(const ServerSyncingUser&) = delete;

    // Joins the current cycle, or the given one.
    void Sync();
    void Sync(uint32_t cycle);
    void UnSync();
    bool CanBuild();
    // Reported once a sync.
    void SetReady(bool ready);
    // Once true, true until the next Sync.
    bool IsCycleReady(uint32_t frameCount);
    virtual std::string GetDescription() const { return std::string(); }

    ServerSyncingPriority GetPriority() const { return m_priority; }
    int32_t GetSyncHandle() const { return m_syncHandle; }
    uint32_t GetSyncCycle() const { return m_syncCycle; }

private:
    friend class ServerSyncingCycle;

    ServerSyncingPriority m_priority;
    int32_t m_syncHandle = -1;
    uint32_t m_syncCycle = 0;
    bool m_cycleReady = false;
    bool m_readySent = false;
};

}  // namespace tvk::game
