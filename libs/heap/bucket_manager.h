#pragma once
// Small blocks from tables of buckets of graded slot sizes: one table per
// thread (no locks) and one thread-safe table for the process. A request goes
// to the smallest bucket that holds it and is aligned enough; a request no
// bucket fits comes from the heap. Every thread that allocates from buckets
// calls Init at its start and then creates its buckets in increasing slot
// size. A block's bucket is found from its address through the store map,
// whichever table it belongs to. A block of one thread's table freed on
// another thread is handed back to its owner without a lock, and the owner
// releases it at its next bucket call or at exit. A thread keeps the slots of
// the safe table it frees for its own next allocations (see safe_slot_cache.h).
#include <cstddef>
#include <cstdint>

#include "heap/bucket.h"

namespace tvk {

class BucketManager {
public:
    static constexpr size_t NUMBER_OF_BUCKETS = 256;
    static constexpr size_t SMALL_BUCKET_LIMIT = 256;
    // Allocation flag: take the block from the thread-safe table.
    static constexpr uint32_t SAFE = 0x04;

    struct DirectAllocation {
        SimpleAllocator::AllocatedBlock m_block;
        Bucket* m_bucket = nullptr;  // null for a block from the heap
        uint64_t m_spare = 0;
    };

    // The calling thread's bucket 0 (256-byte slots, `count` of them); on the
    // main thread also the safe table's bucket 0 (`safeCount` slots).
    static void Init(size_t count, size_t safeCount);
    static size_t CreateBucket(size_t slotSize, size_t count, size_t alignment);
    static size_t CreateSafeBucket(size_t slotSize, size_t count, size_t alignment);
    static void CreateGenericBuckets();

    // 1-based bucket index, 0 when no bucket fits.
    static size_t GetBucket(size_t size, size_t alignment);
    static size_t GetSafeBucket(size_t size, size_t alignment);

    static void* Allocate(size_t size, uint32_t flags, size_t alignment);
    static DirectAllocation DoAllocate(size_t size, size_t alignment, uint32_t flags);
    static void DeAllocate(void* p);
    static void DeAllocate(void* p, size_t /*size*/) { DeAllocate(p); }
    static void DirectDeAllocate(const DirectAllocation& allocation);

    // Whether a bucket of this thread or of the safe table owns the block.
    static bool CheckInBucket(const void* p);
    // The owning bucket's slot size, else the C library's usable size; 0 for null.
    static size_t GetAllocationSize(const void* p);

    static size_t GetBucketCount();
    static size_t GetSafeBucketCount();
    // By 0-based index; null past the count.
    static Bucket* GetThreadBucket(size_t index);
    static Bucket* GetSafeBucketAt(size_t index);

    static void PrintBuckets();
    static void PrintMetrics();
    static void ResetMetrics();
    static void PrintBucketAllocations(bool /*verbose*/) {}
    static void PrintBucketUsage(const char* /*fileName*/, bool /*verbose*/) {}

private:
    [[gnu::noinline]] static void DeAllocateSlowly(void* p);
};

}  // namespace tvk
