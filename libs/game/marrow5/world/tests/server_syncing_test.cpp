#include "game/marrow5/world/server_syncing.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "cask/store/cask_archive.h"
#include "cask/store/cask_empty_resource_provider.h"
#include "game/marrow5/config/config_provider.h"
#include "hal/thread/this_thread.h"
#include "heap/heap_allocator_proxy.h"
#include "log_capture.h"

namespace tvk::game {
namespace {

class Participant final : public ServerSyncingUser {
public:
    explicit Participant(const char* name, ServerSyncingPriority priority = 0)
        : ServerSyncingUser(priority), m_name(name) {}
    std::string GetDescription() const override { return m_name; }

private:
    std::string m_name;
};

class ServerSyncingTest : public ::testing::Test {
protected:
    void SetUp() override {
        this_thread::SetMainThread(true);
        new ServerSyncing();
        m_sync = ServerSyncing::InstancePtr();
        m_sync->Reset(10);
    }
    void TearDown() override { ServerSyncing::Destroy(); }

    ServerSyncing* m_sync = nullptr;
};

TEST(ServerSyncingAbsentTest, WithoutTheRegistryEveryoneIsReady) {
    ASSERT_EQ(ServerSyncing::InstancePtr(), nullptr);
    Participant p("alone");
    p.Sync();
    EXPECT_EQ(p.GetSyncHandle(), -1);
    EXPECT_TRUE(p.CanBuild());
    EXPECT_TRUE(p.IsCycleReady(1));
}

// Two participants of cycle 10: neither starts while the cycle is open or
// while one is not ready; once both are, both start on the next frame.
TEST_F(ServerSyncingTest, ACycleStartsTogether) {
    Participant a("a"), b("b");
    a.Sync();
    b.Sync();
    EXPECT_TRUE(m_sync->IsSynced(a));
    EXPECT_EQ(a.GetSyncCycle(), 10u);
    EXPECT_NE(a.GetSyncHandle(), b.GetSyncHandle());
    EXPECT_FALSE(a.IsCycleReady(1));  // cycle 10 is still being received
    m_sync->NewCycle();
    a.SetReady(true);
    EXPECT_FALSE(a.IsCycleReady(2));  // b is not ready
    b.SetReady(true);
    EXPECT_FALSE(a.IsCycleReady(3));  // complete now: everyone on the next frame
    EXPECT_FALSE(b.IsCycleReady(3));
    EXPECT_TRUE(a.IsCycleReady(4));
    EXPECT_TRUE(b.IsCycleReady(4));
    EXPECT_EQ(m_sync->GetFirstReadyCycle(), 11u);
    a.UnSync();
    b.UnSync();
    EXPECT_EQ(m_sync->GetCycleCount(), 0u);  // the last one out drops the cycle
}

TEST_F(ServerSyncingTest, ALoneParticipantStartsAtOnce) {
    Participant a("a");
    a.Sync();
    m_sync->NewCycle();
    a.SetReady(true);
    EXPECT_TRUE(a.IsCycleReady(5));
}

// A later cycle waits for an earlier one.
TEST_F(ServerSyncingTest, CyclesCompleteInOrder) {
    Participant early("early"), late("late");
    early.Sync();
    m_sync->NewCycle();
    late.Sync();
    m_sync->NewCycle();
    late.SetReady(true);
    EXPECT_FALSE(late.IsCycleReady(5));
    early.SetReady(true);
    EXPECT_TRUE(early.IsCycleReady(6));
    EXPECT_TRUE(late.IsCycleReady(7));
}

TEST_F(ServerSyncingTest, PrioritiesOrderBuildingAndWaiting) {
    Participant low("low", 0), high("high", 1);
    low.Sync();
    high.Sync();
    EXPECT_FALSE(low.CanBuild());
    EXPECT_TRUE(high.CanBuild());
    m_sync->NewCycle();
    high.SetReady(true);
    // The high participant waits only for its own priority and above.
    EXPECT_FALSE(high.IsCycleReady(2));
    EXPECT_FALSE(low.IsCycleReady(2));
    EXPECT_TRUE(high.IsCycleReady(3));
}

TEST_F(ServerSyncingTest, OldSourceCyclesAreNotSynced) {
    m_sync->Reset(20);
    Participant old("old"), recent("recent");
    old.Sync(15);
    recent.Sync(16);
    EXPECT_EQ(old.GetSyncHandle(), -1);
    EXPECT_TRUE(old.IsCycleReady(1));
    EXPECT_TRUE(m_sync->IsSynced(recent));
    // An older cycle joins in front of the later ones.
    Participant current("current");
    current.Sync();
    Participant between("between");
    between.Sync(18);
    ASSERT_EQ(m_sync->GetCycleCount(), 3u);
    EXPECT_NE(m_sync->FindCycle(18), nullptr);
}

TEST_F(ServerSyncingTest, ACycleThatNeverCompletesIsDroppedLater) {
    Participant first("first"), stuck("stuck");
    first.Sync();
    m_sync->NewCycle();
    first.SetReady(true);
    ASSERT_TRUE(first.IsCycleReady(1));  // records the first ready cycle (11)
    first.UnSync();
    m_sync->NewCycle();  // 12
    stuck.Sync();
    Participant later("later");
    m_sync->NewCycle();  // 13
    later.Sync();
    later.SetReady(true);
    for (int i = 0; i < 15; ++i) m_sync->NewCycle();
    EXPECT_EQ(m_sync->GetCurrentCycle(), 28u);
    EXPECT_NE(m_sync->FindCycle(12), nullptr);  // not yet more than 16 behind
    m_sync->NewCycle();
    EXPECT_EQ(m_sync->FindCycle(12), nullptr);
    EXPECT_TRUE(later.IsCycleReady(2));
    stuck.UnSync();
}

// 32 open cycles, one of them with 32 participants, fit the room inside the
// registry and its cycles: joining, reporting, starting and leaving them all
// allocates nothing.
TEST_F(ServerSyncingTest, ThirtyTwoCyclesAndEntriesAllocateNothing) {
    constexpr size_t CYCLES = ServerSyncing::INLINE_CYCLES;
    constexpr size_t USERS = ServerSyncingCycle::INLINE_USERS;
    std::vector<std::unique_ptr<Participant>> crowd, singles;
    for (size_t i = 0; i < USERS; ++i) crowd.push_back(std::make_unique<Participant>("c"));
    for (size_t i = 0; i + 1 < CYCLES; ++i) singles.push_back(std::make_unique<Participant>("s"));

    for (int round = 0; round < 2; ++round) {  // the second round reuses the room the first one left
        m_sync->Reset(10);
        const uint64_t before = HeapAllocatorMonitorProxy::GetAllocationCount();
        for (auto& p : crowd) p->Sync();
        for (auto& p : singles) {
            m_sync->NewCycle();
            p->Sync();
        }
        m_sync->NewCycle();
        const size_t openCycles = m_sync->GetCycleCount();
        const size_t crowdEntries = m_sync->FindCycle(10)->GetUserCount();
        for (auto& p : crowd) p->SetReady(true);
        for (auto& p : singles) p->SetReady(true);
        uint32_t frame = 1;
        const bool crowdWaits = crowd[0]->IsCycleReady(frame);  // completes: everyone on the next frame
        ++frame;
        bool allStarted = true;
        for (auto& p : crowd) allStarted = p->IsCycleReady(frame) && allStarted;
        for (auto& p : singles) allStarted = p->IsCycleReady(frame) && allStarted;
        for (auto& p : crowd) p->UnSync();
        for (auto& p : singles) p->UnSync();
        const uint64_t allocations = HeapAllocatorMonitorProxy::GetAllocationCount() - before;

        EXPECT_EQ(openCycles, CYCLES);
        EXPECT_EQ(crowdEntries, USERS);
        EXPECT_FALSE(crowdWaits);
        EXPECT_TRUE(allStarted);
        EXPECT_EQ(m_sync->GetCycleCount(), 0u);
        EXPECT_FALSE(m_sync->GetCycles().has_overflowed());
        EXPECT_EQ(allocations, 0u) << "round " << round;
    }
}

// Leaving a cycle that was already dropped as stale finds (and makes) it
// again, drops it, and leaves the participant unsynced.
TEST_F(ServerSyncingTest, LeavingADroppedCycleLeavesTheParticipantUnsynced) {
    Participant a("a"), b("b");
    a.Sync();
    m_sync->NewCycle();
    b.Sync();
    b.UnSync();  // cycle 11 gone
    m_sync->Reset(30);  // every cycle dropped, a still names cycle 10
    EXPECT_FALSE(m_sync->IsSynced(a));
    a.UnSync();
    EXPECT_EQ(a.GetSyncHandle(), -1);
    EXPECT_EQ(a.GetSyncCycle(), 0u);
    EXPECT_EQ(m_sync->GetCycleCount(), 0u);
}

// Handles stay sorted when participants leave out of order, so each one
// still finds its own entry.
TEST_F(ServerSyncingTest, EntriesAreFoundAfterOthersLeave) {
    Participant a("a"), b("b"), c("c");
    a.Sync();
    b.Sync();
    c.Sync();
    b.UnSync();
    EXPECT_TRUE(m_sync->IsSynced(a));
    EXPECT_FALSE(m_sync->IsSynced(b));
    EXPECT_TRUE(m_sync->IsSynced(c));
    m_sync->NewCycle();
    c.SetReady(true);
    EXPECT_FALSE(c.IsCycleReady(1));  // a is not ready
    a.SetReady(true);
    EXPECT_FALSE(a.IsCycleReady(2));
    EXPECT_TRUE(c.IsCycleReady(3));
}

TEST(ConfigProviderSyncingTest, EnablingMakesOneRegistryThatTheProviderEnds) {
    CaskArchive::Initialise(nullptr);
    {
        CaskEmptyResourceProvider empty;
        configtype::ConfigTypeListContainerStrategyArray strategies{};
        ConfigProvider config(empty, &Language::EN, &ModeGame::QUELLMARK, true, nullptr, strategies, false);
        EXPECT_EQ(config.GetServerSyncing(), nullptr);
        ServerSyncing* sync = config.EnableServerSyncing();
        ASSERT_NE(sync, nullptr);
        EXPECT_EQ(config.EnableServerSyncing(), sync);
        EXPECT_EQ(ServerSyncing::InstancePtr(), sync);
    }
    EXPECT_EQ(ServerSyncing::InstancePtr(), nullptr);
    CaskArchive::Destroy();
}

}  // namespace
}  // namespace tvk::game
