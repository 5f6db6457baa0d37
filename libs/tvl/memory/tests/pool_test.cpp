/*
 * Tests the shared and unique object pools and the registry that names them. The pools are reached
 * through static functions of their template instantiations, so capacity and peak carry over from
 * one test to the next, while live counts are expected to return to zero when a test ends. Objects
 * count their own constructions and destructions, which the tests set against the number of
 * occupied slots; bytes left unwritten show the fill patterns. The registry tests then read the
 * lists by display name and check naming, sorting, logging and the report about objects left at
 * shutdown.
 */
#include "tvl/memory/make_shared_pool.h"
#include "tvl/memory/make_unique_pool.h"
#include "tvl/memory/pool_debug.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <strings.h>
#include <thread>
#include <vector>

#include "assert_capture.h"
#include "log_capture.h"

// Pool types live in the root namespace, as the program's do, so their
// registry names show the prefix being dropped.
namespace tvk {

struct MemoryPoolTestPacket {
    // Counts objects, whereas the pool's size counts occupied slots. The two differ while a weak
    // pointer holds the slot of a destroyed object.
    static inline std::atomic<int> s_live{0};
    explicit MemoryPoolTestPacket(int v = 0) : value(v) { ++s_live; }
    ~MemoryPoolTestPacket() { --s_live; }
    int value;
    unsigned char untouched[24];  // left for the slot fill to show through
};

// Its own pool, so that growth under the threads test does not change the
// capacities another test expects of the packet pool.
struct MemoryPoolTestBurst {
    // Atomic because four threads construct and destroy these at the same time.
    static inline std::atomic<int> s_live{0};
    explicit MemoryPoolTestBurst(int v) : value(v) { ++s_live; }
    ~MemoryPoolTestBurst() { --s_live; }
    int value;
};

// Its pool serves one test alone, so the entry count of 1 in the shutdown message is exact.
struct MemoryPoolTestLeak {
    int value = 0;
};

struct MemoryPoolTestFrame {
    explicit MemoryPoolTestFrame(int v) : value(v) {}
    int value;
    // The constructor does not write these bytes, so they show what the slot held before
    // construction.
    unsigned char untouched[12];
};

// Kept in an iterable pool: its live objects can be visited.
struct MemoryPoolTestVisited {
    explicit MemoryPoolTestVisited(int v) : value(v) {}
    std::atomic<int> value;
    // Raised on the visitor thread and read by the test once that thread has been joined.
    std::atomic<int> visits{0};
};

// Never made through MakeShared, so only the test below registers it.
struct MemoryPoolTestLogged {
    int value = 0;
};

namespace memorypooltest {
// The inner namespace leaves a qualifier in the registry name after the root prefix is dropped,
// which gives "memorypooltest::Nested".
struct Nested {
    int value = 0;
};
}  // namespace memorypooltest

}  // namespace tvk

namespace {

using PacketPool = tvk::MakeSharedPool<tvk::MemoryPoolTestPacket, 4>;
using BurstPool = tvk::MakeSharedPool<tvk::MemoryPoolTestBurst, 4>;
using LeakPool = tvk::MakeSharedPool<tvk::MemoryPoolTestLeak, 8>;
using FramePool = tvk::MakeUniquePool<tvk::MemoryPoolTestFrame, 2>;
using NestedPool = tvk::MakeSharedPool<tvk::memorypooltest::Nested, 3>;
using VisitedPool = tvk::MakeSharedPool<tvk::MemoryPoolTestVisited, 2, true>;

// Compares whole names and returns the first match, or null if there is none. The result points
// into the list, so it must not be used after the list is gone or changed.
const tvk::shareduniquedebug::SharedPoolInfo* FindPool(const tvk::shareduniquedebug::PoolInfoList& list,
                                                        const char* name) {
    for (size_t i = 0; i < list.size(); ++i) {
        if (std::strcmp(list[i].m_name, name) == 0) {
            return &list[i];
        }
    }
    return nullptr;
}

// Reads the object representation byte by byte, which unsigned char permits for any type. With n
// equal to 0 the result is true.
bool AllBytesAre(const void* p, size_t n, unsigned char value) {
    const unsigned char* bytes = static_cast<const unsigned char*>(p);
    return std::all_of(bytes, bytes + n, [value](unsigned char b) { return b == value; });
}

TEST(MakeSharedPoolTest, MakeSharedUsesSlotsAndReturnsThemOnRelease) {
    {
        tvk::shared_ptr<tvk::MemoryPoolTestPacket> p = PacketPool::MakeShared(11);
        // ASSERT leaves the test here on an empty pointer; the lines below dereference it.
        ASSERT_TRUE(p);
        EXPECT_EQ(p->value, 11);
        EXPECT_TRUE(p.unique());
        // The constructor never wrote here, so 0xCD can only come from a fill made before
        // construction.
        EXPECT_TRUE(AllBytesAre(p->untouched, sizeof(p->untouched), 0xCD));
        EXPECT_EQ(PacketPool::GetPool().size(), 1u);
        // is_owner wants the address of the slot, not of the object inside it. Stepping back by
        // the offset of m_data finds it: with an offset of 16, an object at 0x1010 would belong to
        // the slot at 0x1000.
        EXPECT_TRUE(PacketPool::GetPool().is_owner(reinterpret_cast<PacketPool::RefCounterAndData*>(
            reinterpret_cast<unsigned char*>(p.get()) - offsetof(PacketPool::RefCounterAndData, m_data))));
    }
    // The only owner ended with the scope above, so the slot must be back and the destructor must
    // have run.
    EXPECT_EQ(PacketPool::GetPool().size(), 0u);
    EXPECT_EQ(tvk::MemoryPoolTestPacket::s_live.load(), 0);
}

TEST(MakeSharedPoolTest, ReleasedSlotIsFilledWithDD) {
    tvk::shared_ptr<tvk::MemoryPoolTestPacket> p = PacketPool::MakeShared(1);
    // Worked out before the reset, because p no longer knows the address afterwards.
    auto* slot = reinterpret_cast<const unsigned char*>(p.get()) - offsetof(PacketPool::RefCounterAndData, m_data);
    // No weak pointer exists, so this one call both destroys the object and gives the slot back.
    p.reset();
    // The pool's storage stays mapped, so the freed slot can be inspected.
    EXPECT_TRUE(AllBytesAre(slot, sizeof(PacketPool::RefCounterAndData), 0xDD));
}

TEST(MakeSharedPoolTest, WeakPointerKeepsTheSlotUntilItGoes) {
    tvk::shared_ptr<tvk::MemoryPoolTestPacket> p = PacketPool::MakeShared(2);
    tvk::weak_ptr<tvk::MemoryPoolTestPacket> weak = p;
    // Ends the object but not its slot: the control block shares that slot and the weak pointer
    // still needs it. Hence s_live is 0 below while the pool's size is still 1.
    p.reset();
    EXPECT_EQ(tvk::MemoryPoolTestPacket::s_live.load(), 0);
    EXPECT_TRUE(weak.expired());
    EXPECT_FALSE(weak.lock());
    EXPECT_EQ(PacketPool::GetPool().size(), 1u);
    weak.reset();
    EXPECT_EQ(PacketPool::GetPool().size(), 0u);
}

TEST(MakeSharedPoolTest, GrowsByDoublingAndReportsStatistics) {
    std::vector<tvk::shared_ptr<tvk::MemoryPoolTestPacket>> live;
    // Five objects are one more than the first block of 4 can hold, which forces the pool to grow
    // once.
    for (int i = 0; i < 5; ++i) {
        live.push_back(PacketPool::MakeShared(i));
    }
    tvk::shareduniquedebug::SharedPoolInfo info;
    PacketPool::GetSharedPoolInfo(info);
    // Byte figures are counted in whole slots, control block included, so sizeof the packet alone
    // would be too small.
    const uint64_t slot = sizeof(PacketPool::RefCounterAndData);
    EXPECT_EQ(info.m_numLive, 5u);
    // The capacity goes from 4 to 8 by doubling, not to the 5 that are needed.
    EXPECT_EQ(info.m_capacity, 8u);
    // A lower bound, since the peak belongs to the pool and is not reset between tests.
    EXPECT_GE(info.m_peak, 5u);
    EXPECT_EQ(info.m_reserved, 0u);
    EXPECT_EQ(info.m_firstPoolCapacity, 4u);
    EXPECT_EQ(info.m_liveBytes, 5 * slot);
    EXPECT_EQ(info.m_capacityBytes, 8 * slot);
    EXPECT_EQ(info.m_firstPoolBytes, 4 * slot);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(live[i]->value, i);
    }
    // Gives the slots back but not the blocks: the live count falls to 0 while capacity stays at 8
    // and the peak is kept.
    live.clear();
    PacketPool::GetSharedPoolInfo(info);
    EXPECT_EQ(info.m_numLive, 0u);
    EXPECT_EQ(info.m_capacity, 8u);
    EXPECT_GE(info.m_peak, 5u);
}

TEST(MakeSharedPoolTest, ConcurrentMakeAndReleaseBalance) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            std::vector<tvk::shared_ptr<tvk::MemoryPoolTestBurst>> mine;
            for (int i = 0; i < 2000; ++i) {
                // With i below 2000, the factor 10000 keeps the values of different threads apart,
                // so an object handed to two threads would show up as a wrong value.
                mine.push_back(BurstPool::MakeShared(t * 10000 + i));
                if (mine.size() > 16) {
                    // The window first exceeds 16 at i = 16, when the front element is the one
                    // made at i = 0. In general the front was made 16 steps ago.
                    EXPECT_EQ(mine.front()->value, t * 10000 + i - 16);
                    mine.erase(mine.begin());
                }
            }
        });
    }
    // The vectors are local to the threads and release their last 16 objects as the threads end,
    // so the counts mean nothing before the joins.
    for (std::thread& t : threads) {
        t.join();
    }
    EXPECT_EQ(BurstPool::GetPool().size(), 0u);
    EXPECT_EQ(tvk::MemoryPoolTestBurst::s_live.load(), 0);
}

TEST(MakeSharedPoolTest, AnIterablePoolVisitsExactlyItsLiveObjects) {
    tvk::shared_ptr<tvk::MemoryPoolTestVisited> a = VisitedPool::MakeShared(1);
    tvk::shared_ptr<tvk::MemoryPoolTestVisited> b = VisitedPool::MakeShared(2);
    tvk::shared_ptr<tvk::MemoryPoolTestVisited> c = VisitedPool::MakeShared(3);  // past the first block
    tvk::weak_ptr<tvk::MemoryPoolTestVisited> gone = b;
    b.reset();  // released, its slot still held by the weak pointer
    // Slots are counted here: a, c and the one the weak pointer holds for the destroyed b.
    EXPECT_EQ(VisitedPool::GetPool().size(), 3u);
    EXPECT_EQ(VisitedPool::GetLiveCount(), 2u);
    std::vector<int> seen;
    VisitedPool::ForEachLive([&](tvk::MemoryPoolTestVisited& v) { seen.push_back(v.value); });
    // Sorted so that the test does not depend on the order of the visit.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<int>{1, 3}));
    // The visitor may drop the last owner of what it visits: the object goes
    // once the visit is over, and the list keeps the rest.
    VisitedPool::ForEachLive([&](tvk::MemoryPoolTestVisited& v) {
        // Here a is the last strong owner, so the object being visited loses it in the middle of
        // the walk.
        if (v.value == 1) a.reset();
    });
    EXPECT_FALSE(a);
    seen.clear();
    VisitedPool::ForEachLive([&](tvk::MemoryPoolTestVisited& v) { seen.push_back(v.value); });
    EXPECT_EQ(seen, std::vector<int>{3});
    c.reset();
    // Gives back the slot that b once used. Without this the pool's size would stay at 1.
    gone.reset();
    EXPECT_EQ(VisitedPool::GetLiveCount(), 0u);
    EXPECT_EQ(VisitedPool::GetPool().size(), 0u);
}

TEST(MakeSharedPoolTest, VisitsRaceNeitherMakingNorReleasing) {
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t) {
        threads.emplace_back([t] {
            // Keeps at most 8 objects per thread, so slots are taken and released throughout the
            // run.
            std::vector<tvk::shared_ptr<tvk::MemoryPoolTestVisited>> mine;
            for (int i = 0; i < 3000; ++i) {
                mine.push_back(VisitedPool::MakeShared(t));
                if (mine.size() > 8) mine.erase(mine.begin());
            }
        });
    }
    // Made before the visitor starts and kept until it has been joined, so every pass must meet
    // this object.
    tvk::shared_ptr<tvk::MemoryPoolTestVisited> kept = VisitedPool::MakeShared(-1);
    std::thread visitor([&] {
        // The body comes before the test of stop, so one full pass happens even if the makers
        // finish before this thread gets to run.
        do {
            VisitedPool::ForEachLive([](tvk::MemoryPoolTestVisited& v) { ++v.visits; });
        } while (!stop.load());
    });
    // The makers are joined before stop is set, so the visitor keeps walking the list for as long
    // as they change it.
    for (std::thread& t : threads) t.join();
    stop = true;
    visitor.join();
    EXPECT_GT(kept->visits.load(), 0);
    kept.reset();
    EXPECT_EQ(VisitedPool::GetLiveCount(), 0u);
    EXPECT_EQ(VisitedPool::GetPool().size(), 0u);
}

TEST(MakeUniquePoolTest, DeleterDestroysFillsAndReturnsTheSlot) {
    // Declared before the pointers, so it is destroyed after them.
    FramePool owner;
    FramePool::unique_ptr a = FramePool::MakeUnique(1);
    FramePool::unique_ptr b = FramePool::MakeUnique(2);
    FramePool::unique_ptr c = FramePool::MakeUnique(3);  // grows past the first pool
    EXPECT_EQ(a->value + b->value + c->value, 6);
    EXPECT_TRUE(AllBytesAre(c->untouched, sizeof(c->untouched), 0xCD));
    EXPECT_EQ(FramePool::GetPool().size(), 3u);
    // Three frames do not fit the first pool of 2, so the capacity doubles to 4.
    EXPECT_EQ(FramePool::GetPool().capacity(), 4u);

    // Taken before the reset clears b. Unlike in the shared pool, the check starts at the object's
    // own address, with no control block to step back over.
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(b.get());
    b.reset();
    EXPECT_TRUE(AllBytesAre(bytes, sizeof(tvk::MemoryPoolTestFrame), 0xDD));
    EXPECT_EQ(FramePool::GetPool().size(), 2u);

    // A null pointer is accepted and leaves the number of occupied slots as it was.
    FramePool::UniquePoolDeleter()(nullptr);
    EXPECT_EQ(FramePool::GetPool().size(), 2u);

    tvk::shareduniquedebug::SharedPoolInfo info;
    FramePool::GetUniquePoolInfo(info);
    EXPECT_EQ(info.m_numLive, 2u);
    // Exact, because no other test makes frames: three were live together before b went.
    EXPECT_EQ(info.m_peak, 3u);
    EXPECT_EQ(info.m_firstPoolCapacity, 2u);
    a.reset();
    c.reset();
    EXPECT_EQ(FramePool::GetPool().size(), 0u);
}

TEST(MakeUniquePoolTest, RegistersOnceHoweverManyOwners) {
    FramePool first;
    FramePool second;
    tvk::shareduniquedebug::PoolInfoList list;
    tvk::shareduniquedebug::GetUniquePoolList(list);
    size_t entries = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        // Counts every match, where FindPool would stop at the first and hide a second
        // registration.
        entries += std::strcmp(list[i].m_name, "MemoryPoolTestFrame") == 0 ? 1 : 0;
    }
    EXPECT_EQ(entries, 1u);
}

TEST(PoolRegistryTest, ListsSharedPoolsWithoutRootNamespace) {
    (void)NestedPool::MakeShared();
    tvk::shareduniquedebug::PoolInfoList list;
    tvk::shareduniquedebug::GetSharedPoolList(list);
    const auto* packet = FindPool(list, "MemoryPoolTestPacket");
    ASSERT_NE(packet, nullptr);
    EXPECT_EQ(packet->m_firstPoolCapacity, 4u);
    ASSERT_NE(FindPool(list, "memorypooltest::Nested"), nullptr);
    // The full name must not be listed beside the shortened one.
    EXPECT_EQ(FindPool(list, "tvk::MemoryPoolTestPacket"), nullptr);

    // Qualified names first, then case-insensitive order.
    for (size_t i = 1; i < list.size(); ++i) {
        const bool prevQualified = std::strchr(list[i - 1].m_name, ':') != nullptr;
        const bool qualified = std::strchr(list[i].m_name, ':') != nullptr;
        // As numbers, true is 1 and false is 0, so a qualified name may stand before an
        // unqualified one (1 >= 0) but not after it (0 >= 1).
        EXPECT_TRUE(prevQualified >= qualified) << list[i - 1].m_name << " before " << list[i].m_name;
        if (prevQualified == qualified) {
            // Compared only within one group; equal names are allowed.
            EXPECT_LE(strcasecmp(list[i - 1].m_name, list[i].m_name), 0)
                << list[i - 1].m_name << " before " << list[i].m_name;
        }
    }
}

TEST(PoolRegistryTest, SortsRegisteredNames) {
    // Registered on the unique list, whose only other entries come from this file.
    auto empty = [](tvk::shareduniquedebug::SharedPoolInfo&) {};
    // Registered out of order, with and without the root prefix. These entries are not taken out
    // again, so later readers of the unique list see them too.
    tvk::shareduniquedebug::RegisterUniquePool("f() [T = tvk::zeta, CAPACITY = 1]", empty);
    tvk::shareduniquedebug::RegisterUniquePool("f() [T = tvk::Alpha, CAPACITY = 1]", empty);
    tvk::shareduniquedebug::RegisterUniquePool("f() [T = tvk::ns::Inner, CAPACITY = 1]", empty);
    tvk::shareduniquedebug::RegisterUniquePool("f() [T = beta, CAPACITY = 1]", empty);
    tvk::shareduniquedebug::PoolInfoList list;
    tvk::shareduniquedebug::GetUniquePoolList(list);
    std::vector<std::string> names;
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string name = list[i].m_name;
        // Skips other entries, such as the frame pool's, while keeping the order of the list.
        if (name == "zeta" || name == "Alpha" || name == "ns::Inner" || name == "beta") {
            names.push_back(name);
        }
    }
    // "ns::Inner" leads because it is qualified. The rest ignore case: by character code "Zeta"
    // would sort before "beta", but here only the letters count.
    EXPECT_EQ(names, (std::vector<std::string>{"ns::Inner", "Alpha", "beta", "zeta"}));
}

TEST(PoolRegistryTest, RegistrationLogsDisplayTextAndFirstPoolSize) {
    using LoggedPool = tvk::MakeSharedPool<tvk::MemoryPoolTestLogged, 64>;
    // Must exist before the registration, whose log line it is to catch.
    tvk::test::LogCapture log;
    EXPECT_TRUE(LoggedPool::RegisterThisSharedPool());
    const auto size = tvk::shareduniquedebug::DataSizeStringMB(64 * sizeof(LoggedPool::RefCounterAndData));
    // The line has three fields parted by tabs: kind, name with capacity, and size of the first
    // pool. The failure text checks for an empty log first, since back() needs at least one line.
    EXPECT_TRUE(log.Contains(std::string("SharedPool\tMemoryPoolTestLogged[64]\t") + size.c_str()))
        << (log.Lines().empty() ? std::string("(nothing logged)") : log.Lines().back());
    tvk::shareduniquedebug::PoolInfoList list;
    tvk::shareduniquedebug::GetSharedPoolList(list);
    EXPECT_NE(FindPool(list, "MemoryPoolTestLogged"), nullptr);
}

TEST(PoolRegistryTest, SubFunctionNameTakesTheTypeArgument) {
    struct Case {
        const char* pretty;
        const char* name;
    };
    // The name is what lies between "T = " and ", CAPACITY". Only a leading root prefix is
    // dropped, so the one inside the PacketT argument stays. Text without the capacity part comes
    // back unchanged, as does empty text.
    const Case cases[] = {
        {"static bool tvk::MakeSharedPool<tvk::Packet, 64>::Register() [T = tvk::Packet, CAPACITY = 64]", "Packet"},
        {"g() [T = tvk::PacketT<tvk::Array<unsigned char> >, CAPACITY = 16192]", "PacketT<tvk::Array<unsigned char> >"},
        {"g() [T = Foreign, CAPACITY = 3]", "Foreign"},
        {"g() [with T = tvk::Packet]", "g() [with T = tvk::Packet]"},
        {"g() [T = tvk::Packet]", "g() [T = tvk::Packet]"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(std::string(tvk::shareduniquedebug::GetSubFunctionName(c.pretty).c_str()), c.name) << c.pretty;
    }
}

TEST(PoolRegistryTest, DisplayTextNamesKindTypeAndCapacity) {
    using namespace tvk::shareduniquedebug;
    const tvk::fixed_string<256> pretty =
        MakePoolPrettyName("f()", TypeSignature<tvk::MemoryPoolTestPacket>(), 16192);
    EXPECT_STREQ(pretty.c_str(), "f() [T = tvk::MemoryPoolTestPacket, CAPACITY = 16192]");
    EXPECT_STREQ(MakePoolDisplayText(pretty.c_str(), "SharedPool\t").c_str(), "SharedPool\tMemoryPoolTestPacket[16192]");
    // A type outside the root namespace gets no kind label and keeps the text in front of it; only
    // the capacity is rewritten.
    EXPECT_STREQ(MakePoolDisplayText("f() [T = Foreign, CAPACITY = 2]", "SharedPool\t").c_str(),
                 "f() [T = Foreign[2]");
}

TEST(PoolRegistryTest, DataSizeStringPicksTheUnit) {
    struct Case {
        uint64_t bytes;
        const char* text;
    };
    // A unit holds up to and including 1024 of itself: 1024 stays in bytes and 1048576 stays in
    // KB. One byte more moves up, so 1025 / 1024 = 1.00098 prints as 1.001KB.
    const Case cases[] = {
        {0, "0 bytes"},       {1024, "1024 bytes"},          {1025, "1.001KB"},
        {1048576, "1024.000KB"}, {1048577, "1.000MB"},     {3 * 1048576 + 524288, "3.500MB"},
    };
    for (const Case& c : cases) {
        tvk::fixed_string<32> out;
        tvk::shareduniquedebug::DataSizeString(out, c.bytes);
        EXPECT_STREQ(out.c_str(), c.text) << c.bytes;
    }
    // This variant does not choose a unit: half a megabyte stays 0.500MB, where DataSizeString
    // would go to KB.
    EXPECT_STREQ(tvk::shareduniquedebug::DataSizeStringMB(1048576 / 2).c_str(), "0.500MB");
}

TEST(PoolRegistryTest, ShutdownCheckReportsLeftoverObjects) {
    tvk::shared_ptr<tvk::MemoryPoolTestLeak> leak = LeakPool::MakeShared();
    tvk::test::LogCapture log;
    tvk::test::AssertCapture capture;
    tvk::shareduniquedebug::ValidatePoolsAreEmpty();
    EXPECT_TRUE(log.Contains("Pool MemoryPoolTestLeak still has 1 entries at client exit"));
    // One assertion in total also means that no other registered pool reported leftovers.
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.LastMessage(), "Pool MemoryPoolTestLeak still has 1 entries at client exit");

    leak.reset();
    // Drops the assertion from the first run, so the count below belongs to the second run alone.
    capture.Clear();
    tvk::shareduniquedebug::ValidatePoolsAreEmpty();
    EXPECT_EQ(capture.Count(), 0u);
}

}  // namespace
