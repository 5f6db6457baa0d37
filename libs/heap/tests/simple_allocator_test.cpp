/*
 * Exercises a fixed-slot allocator through its public calls: blocks come from a store of equal
 * entries, spill into overflow blocks when the store is full, and go back either by address or by
 * block. Constructor arguments run slot count, entry size, flags, alignment. Refusals are observed
 * through an assert capture, which has to be alive before the refused call. The later tests cover
 * thread binding, concurrent use, the instances returned by New and the byte totals.
 */
#include "heap/simple_allocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <latch>
#include <thread>
#include <vector>

#include "assert_capture.h"
#include "log_capture.h"

namespace tvk {
namespace {

using Block = SimpleAllocator::AllocatedBlock;

bool AllBytesAre(const void* p, size_t n, uint8_t value) {
    const uint8_t* bytes = static_cast<const uint8_t*>(p);
    for (size_t i = 0; i < n; ++i)
        if (bytes[i] != value) return false;
    return true;
}

TEST(SimpleAllocatorTest, ThirtyThreeSlotsThenOverflow) {
    // The flags take one bit per slot in 32-bit words (see ThreadCountsStoreBytes), so the last of
    // 33 slots is the first one in a second word.
    SimpleAllocator allocator(33, 16, 0, 16);
    std::vector<Block> blocks;
    for (size_t i = 0; i < 33; ++i) {
        blocks.push_back(allocator.Allocate());
        ASSERT_EQ(blocks.back().m_state, SimpleAllocator::BLOCK_STORE);
        EXPECT_EQ(blocks.back().m_slot, i);
        // Slots lie back to back: slot 2 starts 32 bytes into the store.
        EXPECT_EQ(blocks.back().m_address, static_cast<uint8_t*>(allocator.GetStore()) + i * 16);
    }
    const Block overflow = allocator.Allocate();
    ASSERT_EQ(overflow.m_state, SimpleAllocator::BLOCK_OVERFLOW);
    // Overflow numbering carries on from the store, so the first overflow block gets the slot
    // count itself.
    EXPECT_EQ(overflow.m_slot, 33u);
    EXPECT_NE(overflow.m_address, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(overflow.m_address) % 16, 0u);
    EXPECT_TRUE(allocator.CheckOverflow(overflow.m_address));
    EXPECT_TRUE(allocator.IsAllocated(overflow));
    EXPECT_EQ(allocator.size(), 34u);
    EXPECT_EQ(allocator.GetOverflowCount(), 1u);
    EXPECT_EQ(allocator.GetOverflowAllocationCount(), 1u);
    // The flags cover store slots alone, which is why this is 33 while size() is 34.
    EXPECT_EQ(allocator.GetAllocationCountFromFlags(), 33u);

    allocator.DeAllocate(overflow.m_address);
    EXPECT_FALSE(allocator.CheckOverflow(overflow.m_address));
    EXPECT_EQ(allocator.size(), 33u);
    EXPECT_EQ(allocator.GetOverflowCount(), 1u);  // the ceiling remembers
    for (const Block& b : blocks) allocator.DeAllocate(b);
    EXPECT_EQ(allocator.size(), 0u);
    // The peaks are reset after the last block has gone back, so both read 0 afterwards.
    allocator.ResetMetrics();
    EXPECT_EQ(allocator.GetOverflowCount(), 0u);
    EXPECT_EQ(allocator.GetCeiling(), 0u);
}

TEST(SimpleAllocatorTest, FreeListHandsOutFirstFreedAndMovesLastToFront) {
    SimpleAllocator allocator(8, 32, 0, 0);
    std::vector<Block> blocks;
    for (int i = 0; i < 8; ++i) blocks.push_back(allocator.Allocate());
    // Reuse is oldest first: slot 3 must return before slot 5, where a last-in, first-out list
    // would give 5.
    allocator.DeAllocate(blocks[3].m_address);
    allocator.DeAllocate(blocks[5].m_address);
    const Block first = allocator.Allocate();
    EXPECT_EQ(first.m_address, blocks[3].m_address);
    EXPECT_EQ(first.m_slot, 3u);
    EXPECT_EQ(allocator.GetFreeListSize(), 1u);
    const Block second = allocator.Allocate();
    EXPECT_EQ(second.m_address, blocks[5].m_address);
    // Both freed slots are taken again, so a ninth live block cannot come from the eight-slot
    // store.
    EXPECT_EQ(allocator.Allocate().m_state, SimpleAllocator::BLOCK_OVERFLOW);
}

TEST(SimpleAllocatorTest, BitmapScanFindsSlotsFreedBeyondTheFreeList) {
    // With the free list used up, the scan finds the lowest clear bit.
    SimpleAllocator allocator(70, 8, 0, 0);
    // 70 slots need three 32-bit flag words; slot 40 falls in the second and slot 68 in the third.
    std::vector<Block> blocks;
    for (int i = 0; i < 70; ++i) blocks.push_back(allocator.Allocate());
    allocator.DeAllocate(blocks[40]);
    allocator.DeAllocate(blocks[68]);
    EXPECT_EQ(allocator.Allocate().m_slot, 40u);
    EXPECT_EQ(allocator.Allocate().m_slot, 68u);
    EXPECT_EQ(allocator.GetAllocationCountFromFlags(), 70u);
}

TEST(SimpleAllocatorTest, FreedSlotReadsDDInEveryByte) {
    SimpleAllocator allocator(4, 48, 0, 16);
    const Block b = allocator.Allocate();
    // A different pattern goes in first, so the 0xDD bytes found below must have been written by
    // the free.
    memset(b.m_address, 0x11, 48);
    allocator.DeAllocate(b.m_address);
    // The slot's memory is part of the store, which lives as long as the allocator, so it can
    // still be read after the free.
    EXPECT_TRUE(AllBytesAre(b.m_address, 48, 0xDD));
    EXPECT_FALSE(allocator.IsAllocated(b));
}

TEST(SimpleAllocatorTest, RequestLargerThanTheEntryGetsNoBlock) {
    SimpleAllocator allocator(4, 16, 0, 0);
    const Block b = allocator.Allocate(17);
    EXPECT_EQ(b.m_state, SimpleAllocator::BLOCK_NONE);
    EXPECT_EQ(b.m_address, nullptr);
    EXPECT_EQ(allocator.size(), 0u);
    // The limit is inclusive: a request equal to the entry size fits.
    const Block fits = allocator.Allocate(16);
    EXPECT_EQ(fits.m_state, SimpleAllocator::BLOCK_STORE);
    allocator.DeAllocate(fits);
}

TEST(SimpleAllocatorTest, DoubleFreeIsRefusedAndTheSlotIsNotHandedOutTwice) {
    SimpleAllocator allocator(4, 16, 0, 0);
    const Block a = allocator.Allocate();
    allocator.DeAllocate(a.m_address);
    // Capturing starts after the valid first free, so the one assert counted belongs to the
    // second.
    test::AssertCapture capture;
    allocator.DeAllocate(a.m_address);
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.LastMessage(), "Attempting to free up an invalid slot");
    // Had the slot been listed twice, this would be 2 and the next two allocations could return
    // the same address.
    EXPECT_EQ(allocator.GetFreeListSize(), 1u);
    const Block b = allocator.Allocate();
    const Block c = allocator.Allocate();
    EXPECT_NE(b.m_address, c.m_address);
}

TEST(SimpleAllocatorTest, ForeignAddressIsAnInvalidSlot) {
    SimpleAllocator allocator(4, 16, 0, 0);
    // A stack variable lies in neither the store nor an overflow block.
    int outside = 0;
    test::AssertCapture capture;
    allocator.DeAllocate(&outside);
    EXPECT_EQ(capture.Count(), 1u);
    EXPECT_EQ(allocator.GetFreeListSize(), 0u);
}

TEST(SimpleAllocatorTest, NoOverflowFlagRefusesWhenFull) {
    SimpleAllocator allocator(2, 16, SimpleAllocator::NO_OVERFLOW, 0);
    const Block a = allocator.Allocate();
    const Block b = allocator.Allocate();
    test::AssertCapture capture;
    const Block c = allocator.Allocate();
    EXPECT_EQ(c.m_state, SimpleAllocator::BLOCK_NONE);
    ASSERT_EQ(capture.Count(), 1u);
    // This compares the source text of the assert condition, so rewording that condition in the
    // allocator fails the test.
    EXPECT_EQ(capture.Asserts()[0].expression, "!(m_flags & NO_OVERFLOW)");
    allocator.DeAllocate(a);
    allocator.DeAllocate(b);
}

TEST(SimpleAllocatorTest, StoreAndOverflowHonourTheAlignment) {
    for (size_t alignment : {16u, 64u, 256u}) {
        // With a single slot the second block must overflow, so both sources are checked at the
        // same alignment.
        SimpleAllocator allocator(1, alignment, 0, alignment);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(allocator.GetStore()) % alignment, 0u);
        const Block a = allocator.Allocate();
        const Block b = allocator.Allocate();
        ASSERT_EQ(b.m_state, SimpleAllocator::BLOCK_OVERFLOW);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(b.m_address) % alignment, 0u);
        allocator.DeAllocate(a);
        allocator.DeAllocate(b);
    }
}

TEST(SimpleAllocatorTest, DestructorReturnsOverflowBlocks) {
    // Checked by the leak checker of sanitizer builds.
    SimpleAllocator allocator(1, 32, 0, 0);
    // One slot and three live blocks leave two in overflow; none is freed here, which leaves them
    // to the destructor.
    allocator.Allocate();
    allocator.Allocate();
    allocator.Allocate();
    EXPECT_EQ(allocator.size(), 3u);
}

TEST(SimpleAllocatorTest, MetricsLineNamesTheStoreFigures) {
    SimpleAllocator plain(4, 16, 0, 0);
    std::vector<Block> blocks;
    // Five blocks from four slots give a ceiling of 5 and an overflow of 1; the single free then
    // brings the free list's peak to 1.
    for (int i = 0; i < 5; ++i) blocks.push_back(plain.Allocate());
    plain.DeAllocate(blocks[0]);
    SimpleAllocator safe(2, 8, SimpleAllocator::THREAD_SAFE, 0);
    test::LogCapture log;
    plain.PrintMetrics();
    safe.PrintMetrics();
    EXPECT_EQ(log.Count("entry size: 16, reserved capacity: 4, ceiling: 5, freelist ceiling: 1, overflowed by 1"), 1u);
    // Two allocators print but one match is expected: the one without THREAD_SAFE must not carry
    // this prefix.
    EXPECT_EQ(log.Count("ThreadSafe Store at: "), 1u);
    for (size_t i = 1; i < blocks.size(); ++i) plain.DeAllocate(blocks[i]);
}

TEST(SimpleAllocatorTest, SecondThreadTakesOverThenTheFirstIsCaught) {
    SimpleAllocator allocator(8, 16, 0, 0);
    const Block mine = allocator.Allocate();  // the constructing thread: not bound yet
    Block theirs;
    // Joining at once fixes the order: the other thread has finished allocating, and so taken over
    // the allocator, before this thread allocates again.
    std::thread([&] { theirs = allocator.Allocate(); }).join();
    test::AssertCapture capture;
    // The wrong-thread call is reported but still yields a block, which is freed below.
    const Block again = allocator.Allocate();
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_NE(capture.LastMessage().find("accessed from multiple threads"), std::string::npos);
    allocator.DeAllocate(mine);
    EXPECT_EQ(capture.Count(), 2u);  // block form checks the thread too
    allocator.DeAllocate(theirs.m_address);  // address form does not
    allocator.DeAllocate(again.m_address);
    EXPECT_EQ(capture.Count(), 2u);
    // This is a static call, so what it clears is not tied to this one allocator.
    SimpleAllocator::ResetThreadContentionTracking();
}

TEST(SimpleAllocatorTest, ThreadSafeAllocatorServesManyThreads) {
    constexpr int THREADS = 4;
    constexpr int ROUNDS = 2000;
    SimpleAllocator allocator(64, 16, SimpleAllocator::THREAD_SAFE, 16);
    std::vector<std::thread> threads;
    std::atomic<int> corrupt{0};
    std::latch allHolding(THREADS);
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([&, t] {
            std::vector<Block> held;
            for (int r = 0; r < ROUNDS; ++r) {
                // Four threads holding 23 blocks make 92 against 64 slots, so at least 28 overflow
                // whatever the scheduling. No thread frees before its 24th block, which makes the
                // last check of the test dependable.
                if (r == 23) allHolding.arrive_and_wait();  // all hold 23: more than the store
                Block b = allocator.Allocate();
                *static_cast<int*>(b.m_address) = t;
                held.push_back(b);
                if (held.size() == 24) {
                    for (const Block& h : held) {
                        // Each block carries its holder's number; a block handed to two threads at
                        // once could show the other's.
                        if (*static_cast<int*>(h.m_address) != t) ++corrupt;
                        allocator.DeAllocate(h);
                    }
                    held.clear();
                }
            }
            // 2000 rounds are 83 batches of 24 with 8 blocks left over, which go back here.
            for (const Block& h : held) allocator.DeAllocate(h);
        });
    }
    for (std::thread& th : threads) th.join();
    EXPECT_EQ(corrupt, 0);
    EXPECT_EQ(allocator.size(), 0u);
    EXPECT_GT(allocator.GetOverflowCount(), 0u);
}

TEST(SimpleAllocatorTest, NewSharesByEntrySizeAndFlags) {
    SimpleAllocator* a = SimpleAllocator::New(16, 4128, 0, 64);
    ASSERT_NE(a, nullptr);
    // The slot count is not part of the key: asking for 640 returns the instance made with 16.
    EXPECT_EQ(SimpleAllocator::New(640, 4128, 0, 64), a);
    EXPECT_NE(SimpleAllocator::New(16, 4128, SimpleAllocator::THREAD_SAFE, 64), a);
    SimpleAllocator* unique = SimpleAllocator::New(16, 1040, SimpleAllocator::NOT_SHARED, 0);
    // A NOT_SHARED instance is not found by a later request of the same entry size.
    EXPECT_NE(SimpleAllocator::New(16, 1040, 0, 0), unique);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a->GetStore()) % 64, 0u);

    SimpleAllocator* other = nullptr;
    SimpleAllocator* otherAgain = nullptr;
    // Sharing is per thread: another thread gets its own instance, and gets that same one again on
    // its second call.
    std::thread([&] {
        other = SimpleAllocator::New(16, 4128, 0, 64);
        otherAgain = SimpleAllocator::New(16, 4128, 0, 64);
    }).join();
    EXPECT_NE(other, a);
    EXPECT_EQ(other, otherAgain);
}

TEST(SimpleAllocatorTest, NewRefusesDeprecatedAndThreadSafeOffTheMainThread) {
    test::AssertCapture capture;
    SimpleAllocator::New(4, 24, SimpleAllocator::NEW, 0);
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.LastMessage(), "NEW flag is deprecated, instead construct an instance of SimpleAllocator directly");
    // The start value is not null, so a null result must have come from the call.
    SimpleAllocator* refused = reinterpret_cast<SimpleAllocator*>(1);
    std::thread([&] { refused = SimpleAllocator::New(4, 24, SimpleAllocator::THREAD_SAFE, 0); }).join();
    EXPECT_EQ(refused, nullptr);
    ASSERT_EQ(capture.Count(), 2u);
    EXPECT_EQ(capture.Asserts()[1].expression, "(flags & SimpleAllocator::THREAD_SAFE) == 0");
}

TEST(SimpleAllocatorTest, ThreadCountsStoreBytes) {
    size_t before = 0, after = 0, slotBytes = 0;
    std::thread([&] {
        // Totals are read before and during the allocator's life on one thread, and the
        // differences are judged after the join.
        before = SimpleAllocator::GetTotalSize();
        const size_t slotsBefore = SimpleAllocator::GetTotalSlotSize();
        SimpleAllocator allocator(64, 32, 0, 0);
        after = SimpleAllocator::GetTotalSize();
        slotBytes = SimpleAllocator::GetTotalSlotSize() - slotsBefore;
    }).join();
    EXPECT_EQ(slotBytes, 64u * 32u);
    // That is 2048 bytes of entries, 8 of flags (64 bits) and 256 for one 32-bit number per slot:
    // 2312 in total.
    EXPECT_EQ(after - before, 64u * 32u + 2 * sizeof(uint32_t) + 64 * sizeof(uint32_t));
}

}  // namespace
}  // namespace tvk
