/*
 * Holds the participants of a server cycle back until those they wait for are ready, then lets
 * them start on a common frame. A participant joins through Sync, reports through SetReady and
 * polls IsCycleReady; the registry then walks its cycles from the oldest to the participant's own
 * and stops at the first that is not ready. A participant keeps only a cycle number and a handle
 * and its entry is looked up anew each time, so a cycle may move in memory or be dropped while
 * participants still name it.
 */
#include "game/marrow5/world/server_syncing.h"

#include <algorithm>

#include "core/assert.h"
#include "framework/graphicsapp/graphics_app.h"
#include "hal/thread/this_thread.h"

namespace tvk::game {

namespace {

uint32_t LogicTick() {
    const GraphicsApp* app = GraphicsApp::Instance();
    return app != nullptr ? app->GetLogicTick() : 0;
}

// Frame counts come from the application; one from the future is a
// programming error.
void CheckFrame(uint32_t frameCount) {
    const GraphicsApp* app = GraphicsApp::Instance();
    if (app != nullptr) {
        TVK_ASSERT_MSG(app->GetFrameCount() >= frameCount, "GraphicsApp::Instance()->GetFrameCount() >= frameCount");
    }
}

}  // namespace

#define SYNC_LOG(level, ...) \
    ::tvk::logger::default_logger().Log(false, LOGGER_SYNCING, (level), __FILE__, __LINE__, __VA_ARGS__)

// ---- Cycle ----

ServerSyncingCycle::HandleEntry* ServerSyncingCycle::Find(int32_t handle) {
    // The binary search needs the entries sorted by handle. Handles start at 1, so the -1 of an
    // unsynced user finds nothing; looking for 2 among 1 and 3 stops at 3, and the comparison
    // below turns that into null.
    HandleEntry* at = std::lower_bound(m_users.begin(), m_users.end(), handle,
                                       [](const HandleEntry& e, int32_t h) { return e.handle < h; });
    return at != m_users.end() && at->handle == handle ? at : nullptr;
}

const ServerSyncingCycle::HandleEntry* ServerSyncingCycle::Find(int32_t handle) const {
    return const_cast<ServerSyncingCycle*>(this)->Find(handle);
}

void ServerSyncingCycle::Add(ServerSyncingUser& user) {
    TVK_ASSERT(this_thread::IsMainThread());
    TVK_ASSERT_MSG(user.m_syncCycle == 0 && user.m_syncHandle == -1, "the user is already in a syncing cycle");
    user.m_syncCycle = m_cycle;
    user.m_syncHandle = m_nextHandle++;
    m_users.push_back({user.m_syncHandle, {user.m_priority, false}});
}

void ServerSyncingCycle::Remove(ServerSyncingUser& user) {
    TVK_ASSERT(this_thread::IsMainThread());
    if (const HandleEntry* found = Find(user.m_syncHandle)) m_users.erase(found);
    // Cleared even when no entry was found, so that a user whose cycle was dropped still ends up
    // unsynced.
    user.m_syncHandle = -1;
    user.m_syncCycle = 0;
}

bool ServerSyncingCycle::CanBuild(const ServerSyncingUser& user) const {
    TVK_ASSERT(this_thread::IsMainThread());
    // Readiness plays no part: a user of higher priority blocks the lower ones for as long as it
    // stays in the cycle, while equals do not block each other.
    return std::none_of(m_users.begin(), m_users.end(),
                        [&](const HandleEntry& e) { return e.entry.priority > user.m_priority; });
}

void ServerSyncingCycle::SetReady(const ServerSyncingUser& user, bool ready) {
    TVK_ASSERT(this_thread::IsMainThread());
    TVK_ASSERT_MSG(user.m_syncCycle != 0 && user.m_syncHandle != -1, "the user was never added to the syncing cycle");
    HandleEntry* found = Find(user.m_syncHandle);
    if (found == nullptr) {
        TVK_LOG(logger::LOGLEVEL_WARN, "Did not find ServerSyncingUser in cycle %d", int(user.m_syncCycle));
        return;
    }
    found->entry.ready = ready;
}

bool ServerSyncingCycle::Has(const ServerSyncingUser& user) const { return Find(user.m_syncHandle) != nullptr; }

bool ServerSyncingCycle::AllReady() const {
    return std::all_of(m_users.begin(), m_users.end(), [](const HandleEntry& e) { return e.entry.ready; });
}

bool ServerSyncingCycle::IsReady(uint32_t frameCount, int32_t priority) {
    TVK_ASSERT(this_thread::IsMainThread());
    CheckFrame(frameCount);
    // m_completed starts at 99 and falls with each completion, so a priority at or above it needs
    // no look at the entries, only at the frame.
    if (priority >= m_completed) return m_completedFrame < frameCount;
    for (const HandleEntry& e : m_users) {
        if (e.entry.priority >= priority && !e.entry.ready) return false;
    }
    TVK_ASSERT_MSG(m_completed != priority, "this priority was already completed");
    m_completed = priority;
    if (priority < 1) {
        SYNC_LOG(logger::LOGLEVEL_DEBUG, "ServerSyncing: Everything (%u users) in cycle %u is ready on frame %u",
                 unsigned(m_users.size()), m_cycle, frameCount);
    } else {
        SYNC_LOG(logger::LOGLEVEL_DEBUG,
                 "ServerSyncing: Everything (%u users) in cycle %u is ready at priority %d on frame %u",
                 unsigned(m_users.size()), m_cycle, priority, frameCount);
    }
    // With nobody to wait for, a lone user starts now. Storing the frame before keeps the answer
    // the same if asked again: completed on frame 5, it stores 4, and 4 < 5.
    if (m_users.size() == 1) {
        m_completedFrame = frameCount - 1;
        return true;
    }
    // Users polled earlier in this frame were already told no, so this one must be too. Completed
    // on frame 3, the test above fails for 3 < 3 and passes on frame 4.
    m_completedFrame = frameCount;
    return false;
}

// ---- Registry ----

void ServerSyncing::Reset(uint32_t cycle) {
    m_currentCycle = cycle;
    m_cycles.clear();
    m_firstReadyCycle = 0;
}

void ServerSyncing::NewCycle() {
    ++m_currentCycle;
    CheckForStaleCycles();
}

const ServerSyncingCycle* ServerSyncing::FindCycle(uint32_t cycle) const {
    for (const ServerSyncingCycle& c : m_cycles) {
        if (c.GetCycle() == cycle) return &c;
    }
    return nullptr;
}

// Creates the cycle when it is not listed. The reference points into m_cycles, so use it only
// until a cycle is added or erased.
ServerSyncingCycle& ServerSyncing::GetSyncFrame(uint32_t cycle) {
    if (cycle == m_currentCycle) {
        if (!m_cycles.empty() && m_cycles.back().GetCycle() == cycle) return m_cycles.back();
        SYNC_LOG(logger::LOGLEVEL_DEBUG, "Creating cycle %u [current]", cycle);
        return m_cycles.emplace_back(cycle);
    }
    for (ServerSyncingCycle& c : m_cycles) {
        if (c.GetCycle() == cycle) return c;
    }
    if (!m_cycles.empty() && cycle < m_cycles.back().GetCycle()) {
        SYNC_LOG(logger::LOGLEVEL_DEBUG, "Creating cycle %u [insert]", cycle);
        // Appended, then swapped forward to its place: 18 joining 16 and 20 passes 20, stops at 16
        // and ends at index 1. IsReady relies on this order.
        m_cycles.emplace_back(cycle);
        size_t at = m_cycles.size() - 1;
        while (at > 0 && m_cycles[at - 1].GetCycle() > cycle) {
            std::swap(m_cycles[at - 1], m_cycles[at]);
            --at;
        }
        return m_cycles[at];
    }
    SYNC_LOG(logger::LOGLEVEL_DEBUG, "Creating cycle %u [tail]", cycle);
    return m_cycles.emplace_back(cycle);
}

void ServerSyncing::AddTo(ServerSyncingUser& user, uint32_t cycle) {
    GetSyncFrame(cycle).Add(user);
    SYNC_LOG(logger::LOGLEVEL_DEBUG, "ServerSyncing[%4u/%4u]: Added %s", LogicTick(), m_currentCycle,
             user.GetDescription().c_str());
}

void ServerSyncing::Add(ServerSyncingUser& user) {
    if (m_currentCycle == 0) return;
    AddTo(user, m_currentCycle);
}

void ServerSyncing::Add(ServerSyncingUser& user, uint32_t sourceServerCycle) {
    TVK_ASSERT_MSG(sourceServerCycle != 0, "sourceServerCycle");
    if (sourceServerCycle == 0) return;
    // Adding on the left avoids an unsigned difference that would wrap for a source ahead of the
    // current cycle. At cycle 20, source 15 gives 19 < 20 and is ignored, while 16 gives 20 and
    // joins.
    if (sourceServerCycle + 4 < m_currentCycle) {
        SYNC_LOG(logger::LOGLEVEL_DEBUG, "ServerSyncing[%4u/%4u]: Ignoring %s because of age", LogicTick(),
                 m_currentCycle, user.GetDescription().c_str());
        return;
    }
    AddTo(user, sourceServerCycle);
}

void ServerSyncing::Remove(ServerSyncingUser& user) {
    if (user.GetSyncCycle() == 0) return;
    const uint32_t cycle = user.GetSyncCycle();
    ServerSyncingCycle& frame = GetSyncFrame(cycle);
    SYNC_LOG(logger::LOGLEVEL_DEBUG, "ServerSyncing[%4u/%4u]: Erased %s", LogicTick(), m_currentCycle,
             user.GetDescription().c_str());
    frame.Remove(user);
    if (frame.GetUserCount() == 0) {
        SYNC_LOG(logger::LOGLEVEL_DEBUG, "ServerSyncing[%4u/%4u]: Erasing server cycle %u", LogicTick(), m_currentCycle,
                 cycle);
        m_cycles.erase(&frame);
    }
}

bool ServerSyncing::CanBuild(const ServerSyncingUser& user) {
    if (user.GetSyncCycle() == 0) return true;
    return GetSyncFrame(user.GetSyncCycle()).CanBuild(user);
}

void ServerSyncing::SetReady(const ServerSyncingUser& user, bool ready) {
    if (user.GetSyncCycle() == 0) return;
    GetSyncFrame(user.GetSyncCycle()).SetReady(user, ready);
}

bool ServerSyncing::IsSynced(const ServerSyncingUser& user) {
    if (user.GetSyncCycle() == 0) return false;
    const ServerSyncingCycle* cycle = FindCycle(user.GetSyncCycle());
    return cycle != nullptr && cycle->Has(user);
}

bool ServerSyncing::IsReady(uint32_t frameCount, const ServerSyncingUser& user) {
    CheckFrame(frameCount);
    const uint32_t own = user.GetSyncCycle();
    if (own == 0) return true;
    if (own == m_currentCycle) return false;
    if (m_cycles.empty()) return true;
    for (ServerSyncingCycle& cycle : m_cycles) {
        // Passing the place of the user's own cycle means that it was dropped, so nothing is left
        // to wait for.
        if (cycle.GetCycle() > own) return true;
        const bool ready = cycle.IsReady(frameCount, user.GetPriority());
        if (cycle.GetCycle() == own) {
            // Keeps the cycle that is current at the first start, not the one that started: cycle
            // 10 starting during 11 stores 11.
            if (ready && m_firstReadyCycle == 0) m_firstReadyCycle = m_currentCycle;
            return ready;
        }
        if (!ready) return false;
    }
    return false;
}

// Drops at most one cycle a call, because erasing invalidates the iterators. Only cycles in front
// of the first all-ready one are looked at: without such a cycle, no complete one is being held
// up.
void ServerSyncing::CheckForStaleCycles() {
    const auto firstAllReady =
        std::find_if(m_cycles.begin(), m_cycles.end(), [](const ServerSyncingCycle& c) { return c.AllReady(); });
    if (firstAllReady == m_cycles.end() || firstAllReady->GetCycle() == 0) return;
    for (auto it = m_cycles.begin(); it != firstAllReady; ++it) {
        const bool empty = it->GetUserCount() == 0;
        if (empty && it->GetCycle() != m_currentCycle) {
            m_cycles.erase(it);
            return;
        }
        // With 11 as the first ready cycle, a stuck cycle 12 stays at 28, since 28 > 28 fails, and
        // goes at 29.
        if (!it->AllReady() && m_firstReadyCycle != 0 && m_currentCycle > it->GetCycle() + 16 &&
            it->GetCycle() > m_firstReadyCycle) {
            m_cycles.erase(it);
            return;
        }
    }
}

// ---- Participant ----

void ServerSyncingUser::Sync() {
    ServerSyncing* registry = ServerSyncing::InstancePtr();
    if (registry == nullptr) return;
    m_cycleReady = false;
    m_readySent = false;
    registry->Add(*this);
}

void ServerSyncingUser::Sync(uint32_t cycle) {
    ServerSyncing* registry = ServerSyncing::InstancePtr();
    if (registry == nullptr) return;
    TVK_ASSERT_MSG(!registry->IsSynced(*this), "!ServerSyncing::Instance().IsSynced(*this)");
    m_cycleReady = false;
    m_readySent = false;
    registry->Add(*this, cycle);
}

// Leaving twice does no harm, as the handle is -1 after the first time. The destructor calls this
// too, and there GetDescription is the base class's empty one.
void ServerSyncingUser::UnSync() {
    ServerSyncing* registry = ServerSyncing::InstancePtr();
    if (m_syncHandle == -1) return;
    if (registry != nullptr) {
        registry->Remove(*this);
    } else {
        m_syncHandle = -1;
        m_syncCycle = 0;
    }
}

bool ServerSyncingUser::CanBuild() {
    if (m_syncHandle == -1) return true;
    ServerSyncing* registry = ServerSyncing::InstancePtr();
    return registry == nullptr || registry->CanBuild(*this);
}

void ServerSyncingUser::SetReady(bool ready) {
    ServerSyncing* registry = ServerSyncing::InstancePtr();
    if (m_readySent || m_syncHandle == -1 || registry == nullptr) return;
    // Set whatever the value, so a call with false also uses up the one report of this sync.
    m_readySent = true;
    registry->SetReady(*this, ready);
    const GraphicsApp* app = GraphicsApp::Instance();
    SYNC_LOG(logger::LOGLEVEL_DEBUG, "ServerSyncing[%4u/%4u] %s is now ready on frame %u", LogicTick(),
             registry->GetCurrentCycle(), GetDescription().c_str(), app != nullptr ? app->GetFrameCount() : 0u);
}

bool ServerSyncingUser::IsCycleReady(uint32_t frameCount) {
    // The answer is kept because the cycle's completed frame moves when a lower priority
    // completes, and a user that has started must not be held back again.
    if (m_cycleReady) return true;
    ServerSyncing* registry = ServerSyncing::InstancePtr();
    m_cycleReady = registry == nullptr || registry->IsReady(frameCount, *this);
    if (m_cycleReady && m_syncHandle != -1 && registry != nullptr) {
        SYNC_LOG(logger::LOGLEVEL_DEBUG, "ServerSyncing[%4u/%4u] %s now running cycle on frame %u", LogicTick(),
                 registry->GetCurrentCycle(), GetDescription().c_str(), frameCount);
    }
    return m_cycleReady;
}

}  // namespace tvk::game
