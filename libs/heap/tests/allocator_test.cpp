/*
 * Checks the linear, heap and pool allocators through their addresses, their counters and the
 * assertions they raise. Where a call should be refused, an AssertCapture is set up first, so the
 * test can go on to compare the recorded expression and the state left behind. The linear
 * allocator's Free is fatal instead and needs a death test.
 */
#include "heap/allocator.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "assert_capture.h"
#include "heap/pool_allocator.h"

namespace tvk {
namespace {

TEST(LinearAllocatorTest, BumpsByAlignedSizesUntilTheBufferEnds) {
    LinearAllocator allocator(64, 16);
    auto* first = static_cast<uint8_t*>(allocator.Alloc(20));
    // Each 20 bytes take 32 at alignment 16, so two blocks fill the 64 exactly.
    auto* second = static_cast<uint8_t*>(allocator.Alloc(20));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, allocator.GetBuffer());
    EXPECT_EQ(second - first, 32);
    EXPECT_EQ(allocator.GetUsed(), 64u);
    test::AssertCapture capture;
    EXPECT_EQ(allocator.Alloc(20), nullptr);
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Asserts()[0].expression, "m_Pointer <= m_Buffer.data() + m_Buffer.max_size()");
    // The refused request must leave the pointer and the live count as they were.
    EXPECT_EQ(allocator.GetUsed(), 64u);
    EXPECT_EQ(allocator.GetLiveCount(), 2u);
}

TEST(LinearAllocatorTest, AlignmentOfOneIsByteExact) {
    LinearAllocator allocator(16, 1);
    auto* a = static_cast<uint8_t*>(allocator.Alloc(3));
    auto* b = static_cast<uint8_t*>(allocator.Alloc(5));
    // The first two blocks end at offset 8; this one asks for its own alignment of 8 over the
    // allocator's 1.
    auto* c = static_cast<uint8_t*>(allocator.AlignedAlloc(4, 8));
    EXPECT_EQ(b - a, 3);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(c) % 8, 0u);
    EXPECT_EQ(allocator.GetAllocationCount(), 3u);
}

TEST(LinearAllocatorDeathTest, FreeingIsFatal) {
    LinearAllocator allocator(64, 16);
    void* p = allocator.Alloc(8);
    // The statement runs in a child process, so the abort doesn't end the test run.
    EXPECT_DEATH(allocator.Free(p), "You may not free from a LinearAllocator");
}

TEST(HeapAllocatorTest, CountsLiveBlocksAndAligns) {
    HeapAllocator allocator(64);
    void* a = allocator.Alloc(100);
    void* b = allocator.AlignedAlloc(10, 4096);
    void* c = allocator.AlignedAlloc(10, 2);  // below a pointer's alignment still works
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 64, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % 4096, 0u);
    EXPECT_NE(c, nullptr);
    EXPECT_EQ(allocator.GetAllocationCount(), 3u);
    EXPECT_EQ(allocator.GetLiveCount(), 3u);
    // Freeing null must not count: three blocks are live, and the three real frees below bring
    // that to exactly zero.
    allocator.Free(nullptr);
    allocator.Free(a);
    allocator.Free(b);
    allocator.Free(c);
    EXPECT_EQ(allocator.GetLiveCount(), 0u);
    // This total counts allocations made and does not fall with frees.
    EXPECT_EQ(allocator.GetAllocationCount(), 3u);
}

TEST(HeapAllocatorTest, FreeWithNothingLiveIsRefused) {
    HeapAllocator allocator;
    int unrelated = 0;
    test::AssertCapture capture;
    // The address is a local variable's, so the count has to be checked before the heap is handed
    // the pointer.
    allocator.Free(&unrelated);
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Asserts()[0].expression, "m_numAllocated > 0");
}

TEST(PoolAllocatorTest, HandsOutIndexesUpwardsThenNull) {
    PoolAllocator pool(4, 10, 8);
    // 10 bytes round up to 16, the next multiple of the alignment 8, which is also the distance
    // between neighbours.
    EXPECT_EQ(pool.GetElementSize(), 16u);
    void* blocks[4];
    for (unsigned i = 0; i < 4; ++i) {
        // 99 is no valid index here, so an index left unwritten would show.
        unsigned index = 99;
        blocks[i] = pool.Alloc(&index);
        EXPECT_EQ(index, i);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(blocks[i]) % 8, 0u);
        if (i > 0) {
            EXPECT_EQ(static_cast<uint8_t*>(blocks[i]) - static_cast<uint8_t*>(blocks[i - 1]), 16);
        }
    }
    EXPECT_EQ(pool.Alloc(), nullptr);
    EXPECT_EQ(pool.GetSize(), 4u);
    pool.Free(blocks[2]);
    unsigned index = 99;
    // The pool was full, so the slot just freed is the one it can give out.
    EXPECT_EQ(pool.Alloc(&index), blocks[2]);
    EXPECT_EQ(index, 2u);
}

TEST(PoolAllocatorTest, ClearAndReserveStartOver) {
    PoolAllocator pool(2, 32, 32);
    pool.Alloc();
    pool.Alloc();
    pool.Clear();
    unsigned index = 99;
    pool.Alloc(&index);
    EXPECT_EQ(index, 0u);
    // One block is still live here; Reserve drops it and numbering restarts at 0.
    pool.Reserve(3);
    EXPECT_EQ(pool.GetCapacity(), 3u);
    EXPECT_EQ(pool.GetSize(), 0u);
    for (unsigned i = 0; i < 3; ++i) {
        void* p = pool.Alloc(&index);
        EXPECT_EQ(index, i);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 32, 0u);
    }
    EXPECT_EQ(pool.Alloc(), nullptr);
}

TEST(PoolAllocatorTest, FreeChecksThePointer) {
    PoolAllocator pool(2, 16, 16);
    auto* a = static_cast<uint8_t*>(pool.Alloc());
    test::AssertCapture capture;
    // The address is 4 past a 16-byte boundary, so the alignment check stops it first.
    pool.Free(a + 4);
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Asserts()[0].expression, "reinterpret_cast<ptrdiff_t>(ptr) % m_alignment == 0");
    // 64 is aligned but gives index 64 / 16 = 4, beyond the capacity of 2.
    pool.Free(a + 64);
    EXPECT_EQ(capture.Asserts()[1].expression, "index < m_capacity");
    pool.Free(a);
    EXPECT_EQ(pool.GetSize(), 0u);
    // The pointer passes both earlier checks; the empty pool is what refuses this second free.
    pool.Free(a);
    EXPECT_EQ(capture.Asserts()[2].expression, "m_size > 0");
}

}  // namespace
}  // namespace tvk
