/*
 * Exercises the bucket tables behind BucketManager: how a request picks a bucket, what happens
 * when a bucket is full, and how a block finds its way back when it is freed late, twice or on a
 * foreign thread. Tests of a thread's own table run on a new thread, which must call Init before
 * CreateBucket and is expected to end with no block out. The safe table is shared by the whole
 * process, so it is built once by EnsureMainTables and carries over from test to test. Where two
 * threads must interleave, Stages fixes the order.
 */
#include "heap/bucket_manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <functional>
#include <latch>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "assert_capture.h"
#include "heap/bucket_allocators.h"
#include "heap/store_map.h"
#include "log_capture.h"

namespace tvk {
namespace {

// Each thread table starts empty, so each test that needs one runs on a
// thread of its own.
void OnNewThread(const std::function<void()>& body) { std::thread(body).join(); }

// A graded table like the ones the program's threads build.
void BuildThreadTable() {
    // Init has to come first: it makes the 256-byte bucket, here with 4 slots, and CreateBucket is
    // refused without it. Index 0 is therefore the 256-byte bucket, although smaller ones follow.
    BucketManager::Init(4, 0);
    BucketManager::CreateBucket(8, 16, 8);
    BucketManager::CreateBucket(16, 16, 16);
    BucketManager::CreateBucket(32, 16, 32);
    // A slot size must be a multiple of its alignment, so 48 (3 * 16) can promise only 16 and 96
    // (3 * 32) only 32. These two make some requests skip a slot that is large enough.
    BucketManager::CreateBucket(48, 16, 16);
    BucketManager::CreateBucket(64, 16, 64);
    BucketManager::CreateBucket(96, 16, 32);
    BucketManager::CreateBucket(128, 16, 64);
    BucketManager::CreateBucket(512, 4, 64);
}

// The main thread's tables, made once for the whole program.
void EnsureMainTables() {
    // A function-local static is initialised once, so each test can call this without running Init
    // again, which would assert. Safe indices follow the order of creation: 0 has 256-byte slots,
    // and 1 to 4 have 16, 32, 48 and 64.
    static const bool made = [] {
        // The second argument gives the safe table's 256-byte bucket its 16 slots; the first sizes
        // the calling thread's own table. Threads that build only a table of their own pass 0 as
        // the second.
        BucketManager::Init(8, 16);
        BucketManager::CreateSafeBucket(16, 64, 16);
        BucketManager::CreateSafeBucket(32, 64, 32);
        BucketManager::CreateSafeBucket(48, 64, 16);
        BucketManager::CreateSafeBucket(64, 64, 64);
        return true;
    }();
    (void)made;
}

// Steps of a test on two threads: one waits until the other has reached a stage.
class Stages {
public:
    void WaitFor(int s) {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Compares with >= so that a thread arriving after the stage has moved past s does not
        // wait for ever. The predicate also absorbs spurious wake-ups.
        m_cv.wait(lock, [&] { return m_stage >= s; });
    }
    void Advance(int s) {
        {
            // The stage changes under the mutex, so a waiter cannot read the old value and then
            // miss the notification. What a thread wrote before Advance is also visible to the one
            // that returns from WaitFor, which lets tests hand over plain pointers.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stage = s;
        }
        m_cv.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    int m_stage = 0;
};

// GetBucket answers with the bucket's index plus one and keeps 0 for no bucket, so 1 is taken off
// here. Callers deal with 0 first, because 0 - 1 would wrap round to the largest size_t.
size_t SlotOf(size_t index) {
    const Bucket* bucket = BucketManager::GetThreadBucket(index - 1);
    return bucket != nullptr ? bucket->GetSlotSize() : 0;
}

TEST(BucketManagerTest, InitMakesThe256ByteBucket) {
    OnNewThread([] {
        EXPECT_EQ(BucketManager::GetBucketCount(), 0u);
        BucketManager::Init(10, 0);
        ASSERT_EQ(BucketManager::GetBucketCount(), 1u);
        const Bucket* root = BucketManager::GetThreadBucket(0);
        EXPECT_EQ(root->GetSlotSize(), 256u);
        EXPECT_EQ(root->GetAllocator().GetCapacity(), 10u);
        EXPECT_EQ(root->GetAlignment(), 16u);
        // The slots lie back to back: 10 * 256 = 2560 bytes from begin to end.
        EXPECT_EQ(static_cast<const uint8_t*>(root->GetEnd()) - static_cast<const uint8_t*>(root->GetBegin()), 2560);
        // Has to exist before the second Init, whose assert it records while the test goes on.
        test::AssertCapture capture;
        BucketManager::Init(10, 0);
        ASSERT_EQ(capture.Count(), 1u);
        EXPECT_EQ(capture.Asserts()[0].expression, "m_bucketCount == 0");
    });
}

struct PickCase {
    size_t size, alignment, slot;  // slot 0: no bucket
};

TEST(BucketManagerTest, PicksTheSmallestBucketThatFitsAndIsAlignedEnough) {
    // Size and alignment must both be met. {40, 32} passes over the 48-byte slot, aligned to 16
    // only, and lands in 64; {256, 32} fits the 256-byte slot but for the same reason goes on to
    // 512. {513, 16} is larger than the largest slot and {16, 128} asks for more than the
    // strictest alignment, 64, so both give 0.
    const PickCase cases[] = {
        {1, 0, 8},     {0, 0, 8},     {8, 8, 8},      {8, 16, 16},   {9, 0, 16},    {40, 16, 48},
        {40, 32, 64},  {40, 64, 64},  {48, 16, 48},   {64, 64, 64},  {65, 16, 96},  {96, 32, 96},
        {96, 64, 128}, {100, 0, 128}, {129, 16, 256}, {256, 16, 256}, {256, 32, 512}, {300, 16, 512},
        {513, 16, 0},  {16, 128, 0},
    };
    OnNewThread([&] {
        BuildThreadTable();
        for (const PickCase& c : cases) {
            SCOPED_TRACE(testing::Message() << "size " << c.size << " alignment " << c.alignment);
            const size_t index = BucketManager::GetBucket(c.size, c.alignment);
            EXPECT_EQ(index == 0 ? 0 : SlotOf(index), c.slot);
        }
    });
}

TEST(BucketManagerTest, NoBucketsMeansTheHeap) {
    OnNewThread([] {
        EXPECT_EQ(BucketManager::GetBucket(16, 16), 0u);
        // The argument order differs between the two calls: DoAllocate takes size, alignment,
        // flags, but Allocate takes size, flags, alignment. All are integers, so a swap would
        // compile unnoticed.
        const BucketManager::DirectAllocation a = BucketManager::DoAllocate(40, 64, 0);
        EXPECT_EQ(a.m_bucket, nullptr);
        EXPECT_EQ(a.m_block.m_state, SimpleAllocator::BLOCK_OVERFLOW);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(a.m_block.m_address) % 64, 0u);
        EXPECT_FALSE(BucketManager::CheckInBucket(a.m_block.m_address));
        // Only a lower bound, since the heap may hand out more than was asked; a bucket's block
        // reports its exact slot size.
        EXPECT_GE(BucketManager::GetAllocationSize(a.m_block.m_address), 40u);
        BucketManager::DirectDeAllocate(a);
        BucketManager::DeAllocate(BucketManager::Allocate(8, 0, 0));
        BucketManager::DeAllocate(nullptr);
        EXPECT_EQ(BucketManager::GetAllocationSize(nullptr), 0u);
    });
}

TEST(BucketManagerTest, BlocksAreAlignedAsAsked) {
    OnNewThread([] {
        BuildThreadTable();
        std::vector<void*> blocks;
        // The requests overrun the table on purpose. 400 bytes takes a 512-byte slot at each of
        // the six alignments, and 200 bytes does so at 32 and 64 because the 256-byte slot is
        // aligned to 16: 8 requests for 4 slots. 1000 bytes fits no slot at all. The checks
        // therefore cover store, overflow and plain heap blocks alike.
        for (size_t alignment : {0u, 1u, 8u, 16u, 32u, 64u}) {
            for (size_t size : {1u, 8u, 12u, 24u, 40u, 48u, 72u, 96u, 120u, 200u, 400u, 1000u}) {
                void* p = BucketManager::Allocate(size, 0, alignment);
                ASSERT_NE(p, nullptr);
                if (alignment > 1) {
                    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignment, 0u) << size;
                }
                EXPECT_GE(BucketManager::GetAllocationSize(p), size);
                // Writes each requested byte, so a block shorter than asked would spill into its
                // neighbour.
                memset(p, 0x5A, size);
                blocks.push_back(p);
            }
        }
        for (void* p : blocks) BucketManager::DeAllocate(p);
        // size() counts a bucket's overflow blocks as well as its slots, so zero means both kinds
        // came back.
        for (size_t i = 0; i < BucketManager::GetBucketCount(); ++i)
            EXPECT_EQ(BucketManager::GetThreadBucket(i)->GetAllocator().size(), 0u);
    });
}

TEST(BucketManagerTest, FullBucketOverflowsToTheHeapAndTakesItBack) {
    OnNewThread([] {
        BucketManager::Init(1, 0);
        BucketManager::CreateBucket(32, 2, 32);
        void* a = BucketManager::Allocate(30, 0, 16);
        void* b = BucketManager::Allocate(30, 0, 16);
        // The first two blocks hold both slots, so this one comes from the heap but is still
        // charged to the bucket. That is why m_bucket is set and CheckInBucket says yes, while
        // InStore, which looks at the slots' own memory, says no.
        const BucketManager::DirectAllocation c = BucketManager::DoAllocate(30, 16, 0);
        const Bucket* bucket = BucketManager::GetThreadBucket(1);
        ASSERT_EQ(c.m_bucket, bucket);
        EXPECT_EQ(c.m_block.m_state, SimpleAllocator::BLOCK_OVERFLOW);
        EXPECT_FALSE(bucket->InStore(c.m_block.m_address));
        EXPECT_TRUE(BucketManager::CheckInBucket(c.m_block.m_address));
        // An overflow block reports the slot size, 32, and not the 30 bytes asked for, just as a
        // block in a slot does.
        EXPECT_EQ(BucketManager::GetAllocationSize(c.m_block.m_address), 32u);
        EXPECT_EQ(BucketManager::GetAllocationSize(a), 32u);
        BucketManager::DeAllocate(c.m_block.m_address);
        EXPECT_FALSE(bucket->CheckOverflow(c.m_block.m_address));
        BucketManager::DeAllocate(a);
        BucketManager::DeAllocate(b);
        EXPECT_EQ(bucket->GetAllocator().size(), 0u);
        // The overflow count is a running total: it stays at 1 after the block has gone back,
        // unlike size().
        EXPECT_EQ(bucket->GetAllocator().GetOverflowCount(), 1u);
    });
}

// The quick paths (a free-listed slot out, a store slot back) keep the full
// path's rules: a freed slot reads 0xDD throughout, the free list's first
// entry is handed out first, and a second free of a block is refused without the
// slot going out twice. For the thread's own table and for the safe table.
TEST(BucketManagerTest, QuickPathsFillFreedSlotsAndRefuseADoubleFree) {
    // The safe table must exist before the new thread asks for SAFE blocks, and it has to be made
    // here, on the main thread.
    EnsureMainTables();
    OnNewThread([] {
        BuildThreadTable();
        for (const uint32_t flags : {0u, BucketManager::SAFE}) {
            for (const size_t size : {16u, 40u, 64u}) {
                SCOPED_TRACE(testing::Message() << "flags " << flags << ", " << size << " bytes");
                void* warm = BucketManager::Allocate(size, flags, 16);
                void* first = BucketManager::Allocate(size, flags, 16);
                // The order of these two frees matters: the block freed first is expected out
                // first, so the next allocation must return warm and leave first on the free list
                // for the second free below.
                BucketManager::DeAllocate(warm);
                BucketManager::DeAllocate(first);
                const size_t slot = BucketManager::GetAllocationSize(first);
                ASSERT_GE(slot, size);
                const auto* bytes = static_cast<const uint8_t*>(first);
                // Checks the whole slot and not just the request: 40 bytes sit in a 48-byte slot,
                // and the 8 spare bytes must be filled too.
                for (size_t i = 0; i < slot; ++i) ASSERT_EQ(bytes[i], 0xDD) << i;
                void* again = BucketManager::Allocate(size, flags, 16);
                EXPECT_EQ(again, warm);
                {
                    test::AssertCapture capture;
                    BucketManager::DeAllocate(first);
                    EXPECT_EQ(capture.Count(), 1u);
                }
                // Had the refused free put the slot on the list a second time, two of these three
                // live blocks would share an address.
                void* a = BucketManager::Allocate(size, flags, 16);
                void* b = BucketManager::Allocate(size, flags, 16);
                EXPECT_NE(a, b);
                EXPECT_NE(a, again);
                EXPECT_NE(b, again);
                for (void* p : {again, a, b}) BucketManager::DeAllocate(p);
            }
        }
        for (size_t i = 0; i < BucketManager::GetBucketCount(); ++i)
            EXPECT_EQ(BucketManager::GetThreadBucket(i)->GetAllocator().size(), 0u) << i;
    });
}

TEST(BucketManagerTest, CreateBucketChecksItsArguments) {
    OnNewThread([] {
        test::AssertCapture capture;
        BucketManager::CreateBucket(16, 4, 16);
        ASSERT_EQ(capture.Count(), 1u);
        EXPECT_EQ(capture.LastMessage(), "Ensure that Bucket::Init() is called before calling CreateBucket()");
        BucketManager::Init(1, 0);
        // Drops the assert from the call before Init, so that the indices below start at the three
        // bad calls.
        capture.Clear();
        BucketManager::CreateBucket(0, 4, 16);
        // Each call breaks just one rule. 12 divides 24 but is no power of two (12 & 11 = 8); 16
        // is a power of two but leaves 24 % 16 = 8.
        BucketManager::CreateBucket(24, 4, 12);
        BucketManager::CreateBucket(24, 4, 16);
        ASSERT_EQ(capture.Count(), 3u);
        EXPECT_EQ(capture.Asserts()[0].expression, "slotSize");
        EXPECT_EQ(capture.Asserts()[1].expression, "alignment == 0 || (alignment & (alignment - 1)) == 0");
        EXPECT_EQ(capture.Asserts()[2].expression, "alignment == 0 || slotSize % alignment == 0");
        // The refused calls add nothing, so only the bucket made by Init is there.
        EXPECT_EQ(BucketManager::GetBucketCount(), 1u);
    });
}

TEST(BucketManagerTest, TableHoldsAtMost256Buckets) {
    OnNewThread([] {
        BucketManager::Init(1, 0);
        // Starts at 1 because Init has already made one bucket: 255 more bring the table to 256,
        // and the next one is refused.
        for (size_t i = 1; i < BucketManager::NUMBER_OF_BUCKETS; ++i) BucketManager::CreateBucket(16, 1, 16);
        EXPECT_EQ(BucketManager::GetBucketCount(), 256u);
        test::AssertCapture capture;
        BucketManager::CreateBucket(16, 1, 16);
        ASSERT_EQ(capture.Count(), 1u);
        EXPECT_EQ(capture.LastMessage(), "Bucket Capacity of: 256 exceeded");
        EXPECT_EQ(BucketManager::GetBucketCount(), 256u);
    });
}

TEST(BucketManagerTest, SafeBucketsServeEveryThread) {
    EnsureMainTables();
    ASSERT_EQ(BucketManager::GetSafeBucketCount(), 5u);
    EXPECT_EQ(BucketManager::GetSafeBucketAt(0)->GetSlotSize(), 256u);
    EXPECT_EQ(BucketManager::GetSafeBucketAt(0)->GetAllocator().GetCapacity(), 16u);
    constexpr int THREADS = 4;
    std::atomic<int> bad{0};
    std::vector<std::thread> threads;
    // Makes the overflow certain instead of a matter of timing. Each thread reaches round 29
    // holding 29 blocks, and 4 * 29 = 116 is more than the 64 slots of the 48-byte bucket,
    // whichever way the threads are scheduled. Each thread arrives once, as a latch cannot be used
    // again.
    std::latch allHolding(THREADS);
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([&, t] {
            std::vector<uint32_t*> held;
            for (int round = 0; round < 3000; ++round) {
                if (round == 29) allHolding.arrive_and_wait();  // all hold 29: more than the bucket
                auto* p = static_cast<uint32_t*>(BucketManager::Allocate(40, BucketManager::SAFE, 16));
                // Holds for overflow blocks as well, which still belong to their bucket.
                if (!BucketManager::CheckInBucket(p)) ++bad;
                *p = static_cast<uint32_t>(t);
                held.push_back(p);
                if (held.size() == 30) {
                    for (uint32_t* h : held) {
                        // Each thread writes its own number into its blocks, so a block handed to
                        // two threads at once would show a foreign number here.
                        if (*h != static_cast<uint32_t>(t)) ++bad;
                        BucketManager::DeAllocate(h);
                    }
                    held.clear();
                }
            }
            for (uint32_t* h : held) BucketManager::DeAllocate(h);
        });
    }
    for (std::thread& th : threads) th.join();
    EXPECT_EQ(bad, 0);
    const Bucket* bucket48 = BucketManager::GetSafeBucketAt(3);
    ASSERT_EQ(bucket48->GetSlotSize(), 48u);
    // Valid only after the joins: a slot that a live thread keeps for itself still counts as in
    // use, and goes back when the thread ends.
    EXPECT_EQ(bucket48->GetAllocator().size(), 0u);
    EXPECT_GT(bucket48->GetAllocator().GetOverflowCount(), 0u);
    // The 48-byte slot is large enough for 40 bytes but aligned to 16, so alignment 32 moves the
    // request on to 64.
    const size_t aligned32 = BucketManager::GetSafeBucket(40, 32);
    ASSERT_NE(aligned32, 0u);
    EXPECT_EQ(BucketManager::GetSafeBucketAt(aligned32 - 1)->GetSlotSize(), 64u);
}

TEST(BucketManagerTest, SafeTableIsMadeOnlyOnce) {
    EnsureMainTables();
    test::AssertCapture capture;
    BucketManager::Init(8, 16);
    // Pins down only the first assert, the one of the calling thread's own table.
    ASSERT_GE(capture.Count(), 1u);
    EXPECT_EQ(capture.Asserts()[0].expression, "m_bucketCount == 0");
}

// A block of one thread's table freed on another thread goes back to its
// owner, which puts it back in its store; it must not reach the heap.
TEST(BucketManagerTest, BlockFreedOnAnotherThreadReturnsToItsOwner) {
    Stages stages;
    void* slotBlock = nullptr;
    void* overflowBlock = nullptr;

    std::thread owner([&] {
        BucketManager::Init(1, 0);
        // With a single slot, the first block fills the store and the second must overflow, so one
        // test covers the return of both kinds.
        BucketManager::CreateBucket(32, 1, 32);
        const Bucket* bucket = BucketManager::GetThreadBucket(1);
        slotBlock = BucketManager::Allocate(32, 0, 32);
        overflowBlock = BucketManager::Allocate(32, 0, 32);
        EXPECT_TRUE(bucket->InStore(slotBlock));
        EXPECT_TRUE(bucket->CheckOverflow(overflowBlock));
        stages.Advance(1);
        // The owner has to stay alive here, since its table goes with it and the other thread is
        // about to free two of its blocks.
        stages.WaitFor(2);
        // Handed back but not yet released: the owner releases at its next call.
        EXPECT_EQ(bucket->GetAllocator().size(), 2u);
        void* again = BucketManager::Allocate(32, 0, 32);
        EXPECT_EQ(again, slotBlock);  // the slot came back to the store
        EXPECT_FALSE(bucket->CheckOverflow(overflowBlock));
        // Only the new block is left: this one allocation released both blocks that were handed
        // back, the slot and the overflow block.
        EXPECT_EQ(bucket->GetAllocator().size(), 1u);
        BucketManager::DeAllocate(again);
        EXPECT_EQ(bucket->GetAllocator().size(), 0u);
    });
    std::thread other([&] {
        BucketManager::Init(1, 0);  // a table of its own that does not own the block
        stages.WaitFor(1);
        // CheckInBucket asks about the calling thread's own table and the safe one, so a foreign
        // block gives false. GetAllocationSize still finds the owner's slot size from here.
        EXPECT_FALSE(BucketManager::CheckInBucket(slotBlock));
        EXPECT_EQ(BucketManager::GetAllocationSize(slotBlock), 32u);
        BucketManager::DeAllocate(slotBlock);
        BucketManager::DeAllocate(overflowBlock);
        stages.Advance(2);
    });
    other.join();
    owner.join();
}

// Slots of one thread's buckets freed on another thread are marked for the
// owner without its lock; a second free of the same slot before the owner's
// next call is refused, and the owner releases each slot once, filled.
TEST(BucketManagerTest, SlotsFreedOnAnotherThreadAreReleasedOnceByTheirOwner) {
    OnNewThread([] {
        BucketManager::Init(1, 0);
        BucketManager::CreateBucket(16, 64, 16);
        BucketManager::CreateBucket(48, 64, 16);
        const Bucket* b16 = BucketManager::GetThreadBucket(1);
        const Bucket* b48 = BucketManager::GetThreadBucket(2);
        std::vector<void*> blocks;
        // Odd i go to the 16-byte bucket and even i, asking for 40, to the 48-byte one: 20 blocks
        // each, well within 64 slots, so none overflows.
        for (int i = 0; i < 40; ++i) blocks.push_back(BucketManager::Allocate(i % 2 ? 16 : 40, 0, 16));
        size_t refused = 0;
        std::thread([&] {
            BucketManager::Init(1, 0);
            // The last block inside its slot: the slot is found from any byte of it.
            for (size_t i = 0; i < blocks.size(); ++i)
                BucketManager::DeAllocate(static_cast<uint8_t*>(blocks[i]) + (i == 39 ? 15 : 0));
            // Made after the first round of frees, so it counts only the two repeated ones:
            // blocks[0] from the 48-byte bucket and blocks[1] from the 16-byte one.
            test::AssertCapture capture;
            BucketManager::DeAllocate(blocks[0]);
            BucketManager::DeAllocate(blocks[1]);
            refused = capture.Count();
        }).join();
        EXPECT_EQ(refused, 2u);
        EXPECT_EQ(b16->GetAllocator().size() + b48->GetAllocator().size(), 40u);  // not yet released
        // One allocation releases the marked slots of both buckets, not just of the one it takes
        // from: the 16-byte bucket is left with this block and the 48-byte bucket with none.
        void* next = BucketManager::Allocate(16, 0, 16);
        EXPECT_EQ(b16->GetAllocator().size(), 1u);
        EXPECT_EQ(b48->GetAllocator().size(), 0u);
        for (size_t i = 0; i < blocks.size(); ++i) {
            // A slot that has been handed out again is in use, so its fill is not checked.
            if (blocks[i] == next) continue;
            const auto* bytes = static_cast<const uint8_t*>(blocks[i]);
            const size_t slot = i % 2 ? 16 : 48;
            for (size_t k = 0; k < slot; ++k) ASSERT_EQ(bytes[k], 0xDD) << i << " byte " << k;
        }
        BucketManager::DeAllocate(next);
        EXPECT_EQ(b16->GetAllocator().size(), 0u);
    });
}

// A table that goes at its thread's end takes its stores out of the map: a
// later block at one of their addresses is the heap's, not a bucket's.
TEST(BucketManagerTest, StoresLeaveTheMapWithTheirTable) {
    const void* store = nullptr;
    OnNewThread([&] {
        BucketManager::Init(4, 0);
        BucketManager::CreateBucket(64, 256, 64);
        // Kept only as a key for Find after the thread has ended; the memory behind it is not read
        // then. The store spans 64 * 256 = 16384 bytes, and its first and last byte are both
        // looked up.
        store = BucketManager::GetThreadBucket(1)->GetBegin();
        EXPECT_EQ(storemap::Find(store), BucketManager::GetThreadBucket(1));
        EXPECT_EQ(storemap::Find(static_cast<const uint8_t*>(store) + 64 * 256 - 1), BucketManager::GetThreadBucket(1));
    });
    EXPECT_EQ(storemap::Find(store), nullptr);
    EXPECT_EQ(storemap::Find(static_cast<const uint8_t*>(store) + 64 * 256 - 1), nullptr);
}

// A thread keeps the safe slots it frees for its own next allocations; a slot
// kept there is still refused a second free, by any thread, and the thread's
// end gives its slots back to the bucket.
TEST(BucketManagerTest, SafeSlotsKeptByAThreadAreStillCheckedAndGoBackAtItsEnd) {
    EnsureMainTables();
    const Bucket* bucket = BucketManager::GetSafeBucketAt(1);
    ASSERT_EQ(bucket->GetSlotSize(), 16u);
    // Counts are compared with this value and not with zero, because the safe table outlives
    // single tests and live threads may be keeping slots.
    const size_t before = bucket->GetAllocator().size();
    void* kept = nullptr;
    Stages stages;
    std::thread keeper([&] {
        kept = BucketManager::Allocate(16, BucketManager::SAFE, 16);
        BucketManager::DeAllocate(kept);
        EXPECT_EQ(bucket->GetAllocator().size(), before + 1);  // kept, not given back
        stages.Advance(1);
        // The keeper waits so that its slot is still kept while the other thread tries to free it;
        // at the keeper's end the slot would go back to the bucket.
        stages.WaitFor(2);
        EXPECT_EQ(BucketManager::Allocate(16, BucketManager::SAFE, 16), kept);
        BucketManager::DeAllocate(kept);
    });
    std::thread([&] {
        stages.WaitFor(1);
        {
            test::AssertCapture capture;
            BucketManager::DeAllocate(kept);
            ASSERT_EQ(capture.Count(), 1u);
            EXPECT_EQ(capture.LastMessage(), "Attempting to free up an invalid slot");
        }
        // The kept slot is not on offer to other threads, so this allocation must get a different
        // one.
        void* other = BucketManager::Allocate(16, BucketManager::SAFE, 16);
        EXPECT_NE(other, kept);
        BucketManager::DeAllocate(other);
        stages.Advance(2);
    }).join();
    keeper.join();
    EXPECT_EQ(bucket->GetAllocator().size(), before);
    EXPECT_FALSE(bucket->GetAllocator().IsAllocated(bucket->GetAllocator().GetBlock(kept)));
}

// A safe block freed by a destructor that runs after the thread's caches
// were emptied goes straight back to its bucket.
struct SafeBlockHolder {
    void* block = nullptr;
    // A thread that never set block passes null, which DeAllocate accepts.
    ~SafeBlockHolder() { BucketManager::DeAllocate(block); }
};
// Each thread has its own holder, destroyed as that thread ends.
thread_local SafeBlockHolder t_holder;

TEST(BucketManagerTest, SafeBlockFreedLateInAThreadsEndGoesBackToItsBucket) {
    EnsureMainTables();
    const Bucket* bucket = BucketManager::GetSafeBucketAt(2);
    ASSERT_EQ(bucket->GetSlotSize(), 32u);
    const size_t before = bucket->GetAllocator().size();
    std::thread([] {
        t_holder.block = BucketManager::Allocate(32, BucketManager::SAFE, 16);  // destroyed last
        // Freeing at once makes the thread keep a slot. Both this slot and the holder's block must
        // be back after the join for the count to match.
        BucketManager::DeAllocate(BucketManager::Allocate(32, BucketManager::SAFE, 16));
    }).join();
    EXPECT_EQ(bucket->GetAllocator().size(), before);
}

TEST(BucketManagerTest, DirectAllocationFreedOnAnotherThreadReturnsToItsOwner) {
    OnNewThread([] {
        BucketManager::Init(1, 0);
        BucketManager::CreateBucket(64, 2, 64);
        const BucketManager::DirectAllocation a = BucketManager::DoAllocate(50, 64, 0);
        ASSERT_EQ(a.m_bucket, BucketManager::GetThreadBucket(1));
        // The foreign thread has no table of its own here; the bucket recorded in the
        // DirectAllocation leads the block back to its owner.
        std::thread([&] { BucketManager::DirectDeAllocate(a); }).join();
        EXPECT_EQ(a.m_bucket->GetAllocator().size(), 1u);
        void* next = BucketManager::Allocate(50, 0, 64);  // releases it, then takes the same slot
        EXPECT_EQ(next, a.m_block.m_address);
        BucketManager::DeAllocate(next);
        EXPECT_EQ(a.m_bucket->GetAllocator().size(), 0u);
    });
}

TEST(BucketManagerTest, ThreadExitWithBlocksOutIsReported) {
    void* leaked = nullptr;
    // Made outside the new thread, because the assert is raised while that thread's table is being
    // destroyed, after the body has returned.
    test::AssertCapture capture;
    OnNewThread([&] {
        BucketManager::Init(2, 0);
        // 100 bytes land in the 256-byte bucket, the only one in the table, so just one bucket
        // reports a block out.
        leaked = BucketManager::Allocate(100, 0, 16);
    });
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Asserts()[0].expression, "m_buckets.At(i).GetAllocator().size() == 0");
    // Its store stays, so a late free is still safe.
    BucketManager::DeAllocate(leaked);
}

TEST(BucketManagerTest, StandardContainersOnBuckets) {
    OnNewThread([] {
        BuildThreadTable();
        // Both containers live inside the body, so they give their blocks back before the thread's
        // table goes.
        std::vector<int, BucketAllocatorSTL<int>> values;
        for (int i = 0; i < 100; ++i) values.push_back(i);
        EXPECT_EQ(values[99], 99);
        std::map<int, double, std::less<int>, BucketAllocatorSTL<std::pair<const int, double>>> map;
        for (int i = 0; i < 20; ++i) map[i] = i * 0.5;
        // The element lies inside a larger tree node, so this also shows that an address in the
        // middle of a slot is recognised.
        EXPECT_TRUE(BucketManager::CheckInBucket(&*map.begin()));
        EXPECT_EQ(map[7], 3.5);
    });
    EnsureMainTables();
    std::vector<int, SafeBucketAllocatorSTL<int>> shared(8, 1);
    EXPECT_TRUE(BucketManager::CheckInBucket(shared.data()));
    SafeBucketAllocatorEASTL eastl;
    // The arguments are size, alignment and offset. Of the safe buckets only the 64-byte one is
    // aligned to 64, so 24 bytes take a slot there.
    void* p = eastl.allocate(24, 64, 0);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 64, 0u);
    eastl.deallocate(p, 24);
}

TEST(BucketManagerTest, MetricsNameTheThreadAndEachBucket) {
    OnNewThread([] {
        BucketManager::Init(4, 0);
        BucketManager::CreateBucket(32, 8, 32);
        test::LogCapture log;
        BucketManager::PrintMetrics();
        EXPECT_TRUE(log.Contains("BUCKET MANAGER: Bucket Usage Metrics (Thread: "));
        EXPECT_TRUE(log.Contains("Total bucket allocator heap size: "));
        // One store for the 256-byte bucket and one for the 32-byte bucket. The text is also part
        // of "ThreadSafe Store at: ", so a safe store in the output would raise this count.
        EXPECT_EQ(log.Count("Store at: "), 2u);
        EXPECT_EQ(log.Count("ThreadSafe Store at: "), 0u);  // the safe table is the main thread's to show
        log.Clear();
        BucketManager::PrintBuckets();
        EXPECT_TRUE(log.Contains("Thread Safe Shared Allocator Buckets:"));
    });
}

}  // namespace
}  // namespace tvk
