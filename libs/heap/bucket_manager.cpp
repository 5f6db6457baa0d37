#include "heap/bucket_manager.h"

#include <malloc.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <unordered_set>
#include <vector>

#include "core/assert.h"
#include "hal/thread/this_thread.h"
#include "heap/heap_interface.h"
#include "heap/safe_slot_cache.h"
#include "heap/store_map.h"
#include "logger/logger.h"

namespace tvk {

namespace {

constexpr size_t ROOT_SLOT_SIZE = 256;
constexpr size_t ROOT_ALIGNMENT = 16;

struct BucketTable {
    std::unique_ptr<Bucket> buckets[BucketManager::NUMBER_OF_BUCKETS];
    // Entry s-1: the index of the smallest bucket whose slot holds s bytes.
    uint8_t smallBuckets[BucketManager::SMALL_BUCKET_LIMIT] = {};
    // The stores' ranges side by side, and the span from the lowest store to
    // the end of the highest: finding a block's owner reads one array, and a
    // block outside the span is nobody's here at once. Written before the
    // table's count publishes the new bucket; a bucket's range never changes.
    struct StoreRange {
        const void* begin = nullptr;
        const void* end = nullptr;
    };
    StoreRange ranges[BucketManager::NUMBER_OF_BUCKETS];
    // Each bucket's slot alignment and allocator beside the small-size table,
    // so that the quick allocation reads no bucket.
    size_t slotAlignments[BucketManager::NUMBER_OF_BUCKETS] = {};
    SimpleAllocator* allocators[BucketManager::NUMBER_OF_BUCKETS] = {};
    // The largest slot: a larger request is the heap's without a scan.
    size_t largestSlot = 0;
    std::atomic<uintptr_t> spanBegin{UINTPTR_MAX};
    std::atomic<uintptr_t> spanEnd{0};

    Bucket& At(size_t index) { return *buckets[index]; }

    void Place(size_t entry, std::unique_ptr<Bucket> bucket) {
        bucket->SetTable(this, entry);
        if (bucket->GetSlotSize() > largestSlot) largestSlot = bucket->GetSlotSize();
        ranges[entry] = {bucket->GetBegin(), bucket->GetEnd()};
        slotAlignments[entry] = bucket->GetSlotAlignment();
        allocators[entry] = &bucket->GetAllocator();
        const uintptr_t begin = reinterpret_cast<uintptr_t>(bucket->GetBegin());
        const uintptr_t end = reinterpret_cast<uintptr_t>(bucket->GetEnd());
        if (begin != end) {
            if (begin < spanBegin.load(std::memory_order_relaxed)) spanBegin.store(begin, std::memory_order_relaxed);
            if (end > spanEnd.load(std::memory_order_relaxed)) spanEnd.store(end, std::memory_order_relaxed);
        }
        buckets[entry] = std::move(bucket);
    }
    // The index among the first `count` of the bucket whose store holds p;
    // count when none does.
    size_t StoreOwnerIndex(const void* p, size_t count) const {
        const uintptr_t a = reinterpret_cast<uintptr_t>(p);
        if (a < spanBegin.load(std::memory_order_relaxed) || a >= spanEnd.load(std::memory_order_relaxed))
            return count;
        for (size_t i = 0; i < count; ++i)
            if (p >= ranges[i].begin && p < ranges[i].end) return i;
        return count;
    }
    // The bucket among the first `count` whose store holds p.
    Bucket* StoreOwner(const void* p, size_t count) const {
        const size_t index = StoreOwnerIndex(p, count);
        return index < count ? buckets[index].get() : nullptr;
    }
};

// A thread's table. Its owner allocates and frees without locks. Another
// thread that frees a slot of its stores marks the slot in its bucket's
// handed-back bits, without a lock; the overflow blocks the owner took, and
// those handed back, are kept under `remoteMutex`.
struct ThreadBucketTable : BucketTable {
    size_t count = 0;  // written by the owner under remoteMutex
    // The count for other threads, stored after the bucket's range.
    std::atomic<size_t> publishedCount{0};
    std::mutex remoteMutex;
    std::unordered_set<const void*> overflowBlocks;
    // overflowBlocks' size, readable without the lock: a table that never
    // overflowed is passed over without it.
    std::atomic<size_t> overflowCount{0};
    std::vector<void*> pending;  // overflow blocks handed back
    std::atomic<bool> hasPendingOverflow{false};
    // Something was handed back: store slots or overflow blocks.
    std::atomic<bool> hasPending{false};

    // Another thread's question: the store ranges need no lock, the overflow
    // blocks are looked at under it only when there are any.
    bool Owns(const void* p) {
        if (BucketTable::StoreOwner(p, publishedCount.load(std::memory_order_acquire)) != nullptr) return true;
        if (overflowCount.load(std::memory_order_acquire) == 0) return false;
        std::lock_guard<std::mutex> lock(remoteMutex);
        return overflowBlocks.count(p) != 0;
    }
    Bucket* StoreOwner(const void* p) const { return BucketTable::StoreOwner(p, count); }
    bool HasOverflow() const { return overflowCount.load(std::memory_order_relaxed) != 0; }
};

struct SafeBucketTable : BucketTable {
    std::atomic<size_t> count{0};
};

// Every live thread table, for frees that arrive on another thread.
struct TableRegistry {
    std::shared_mutex mutex;
    std::vector<ThreadBucketTable*> tables;
};

TableRegistry& Registry() {
    static auto* registry = new TableRegistry();
    return *registry;
}

std::mutex m_metricsMutex;

thread_local ThreadBucketTable* t_buckets = nullptr;

void ReleaseOwn(ThreadBucketTable& table, void* p);

// Cleared before the bits are read: a slot handed back meanwhile sets it
// again and is taken at the next call.
void DrainPending(ThreadBucketTable& table) {
    table.hasPending.store(false, std::memory_order_seq_cst);
    for (size_t i = 0; i < table.count; ++i) {
        Bucket& bucket = table.At(i);
        if (!bucket.HasHandedBack()) continue;
        SimpleAllocator& allocator = bucket.GetAllocator();
        bucket.TakeHandedBack([&](size_t slot) {
            void* p = static_cast<uint8_t*>(allocator.GetStore()) + slot * allocator.GetEntrySize();
            if (!allocator.DeAllocateOwned(p)) bucket.DeAllocate(p);  // refused there, and reported
        });
    }
    if (!table.hasPendingOverflow.load(std::memory_order_acquire)) return;
    std::vector<void*> handed;
    {
        std::lock_guard<std::mutex> lock(table.remoteMutex);
        handed.swap(table.pending);
        table.hasPendingOverflow.store(false, std::memory_order_relaxed);
    }
    for (void* p : handed) ReleaseOwn(table, p);
}

inline void DrainIfPending(ThreadBucketTable* table) {
    if (table != nullptr && table->hasPending.load(std::memory_order_acquire)) DrainPending(*table);
}

void ForgetOverflow(ThreadBucketTable& table, const void* p) {
    std::lock_guard<std::mutex> lock(table.remoteMutex);
    table.overflowBlocks.erase(p);
    table.overflowCount.store(table.overflowBlocks.size(), std::memory_order_release);
}

// The thread's table at thread exit: blocks handed back are released, then
// every bucket must be empty. A table with blocks still out stays, stores
// and all, so that a late free cannot land in released memory.
struct BucketStaticDestructor {
    bool m_armed = false;
    ~BucketStaticDestructor() {
        ThreadBucketTable* table = t_buckets;
        if (table == nullptr) return;
        DrainPending(*table);
        bool empty = true;
        for (size_t i = 0; i < table->count; ++i) {
            ThreadBucketTable& m_buckets = *table;
            if (m_buckets.At(i).GetAllocator().size() != 0) {
                TVK_ASSERT(m_buckets.At(i).GetAllocator().size() == 0);
                empty = false;
            }
        }
        t_buckets = nullptr;
        if (!empty) return;
        {
            std::unique_lock<std::shared_mutex> lock(Registry().mutex);
            auto& tables = Registry().tables;
            for (size_t i = 0; i < tables.size(); ++i) {
                if (tables[i] == table) {
                    tables[i] = tables.back();
                    tables.pop_back();
                    break;
                }
            }
        }
        table->count = 0;
        delete table;
    }
};
thread_local BucketStaticDestructor m_bucketStaticDestructor;

SafeBucketTable* g_safeBuckets = nullptr;

// The safe table at process exit, under the same rule as a thread's table.
struct SafeBucketStaticDestructor {
    ~SafeBucketStaticDestructor() {
        SafeBucketTable* table = g_safeBuckets;
        if (table == nullptr) return;
        bool empty = true;
        const size_t count = table->count.load();
        for (size_t i = 0; i < count; ++i) {
            SafeBucketTable& m_safeBuckets = *table;
            if (m_safeBuckets.At(i).GetAllocator().size() != 0) {
                TVK_ASSERT(m_safeBuckets.At(i).GetAllocator().size() == 0);
                empty = false;
            }
        }
        if (!empty) return;
        table->count.store(0);
        g_safeBuckets = nullptr;
        delete table;
    }
} m_safeBucketStaticDestructor;

// This thread's caches of safe-bucket slots, by bucket index: made on first
// use, emptied into their buckets when the thread ends (on the main thread
// before the safe table's own check at exit).
thread_local SafeSlotCache* t_safeCaches[BucketManager::NUMBER_OF_BUCKETS];
// Set once the thread's caches are emptied at its end: a free after that (a
// later destructor of the thread, or of the process on the main thread) goes
// straight back to its bucket.
thread_local bool t_safeCachesClosed = false;

void FlushSafeCaches() {
    t_safeCachesClosed = true;
    SafeBucketTable* table = g_safeBuckets;
    const size_t count = table != nullptr ? table->count.load(std::memory_order_acquire) : 0;
    for (size_t i = 0; i < BucketManager::NUMBER_OF_BUCKETS; ++i) {
        SafeSlotCache* cache = t_safeCaches[i];
        if (cache == nullptr) continue;
        if (i < count) table->allocators[i]->ReleaseShared(cache->Slots(), cache->Count());
        t_safeCaches[i] = nullptr;
        cache->~SafeSlotCache();
        HeapInterface::Instance()->Free(cache);
    }
}

struct SafeCacheOwner {
    bool m_armed = false;
    ~SafeCacheOwner() { FlushSafeCaches(); }
};
thread_local SafeCacheOwner t_safeCacheOwner;

SafeSlotCache* SafeCacheFor(const Bucket& bucket) {
    SafeSlotCache*& cache = t_safeCaches[bucket.GetIndex()];
    if (cache == nullptr) {
        if (t_safeCachesClosed) return nullptr;
        void* memory = HeapInterface::Instance()->Alloc(sizeof(SafeSlotCache));
        cache = new (memory) SafeSlotCache(bucket.GetAllocator().GetCapacity());
        t_safeCacheOwner.m_armed = true;  // first use registers the flush at thread exit
    }
    return cache;
}

void ReportInvalidSlot() {
    LogAssert("m_store && slot < m_storeSize && m_allocationFlags[slot >> FLAG_UINT] & (1 << (slot & FLAG_MASK))",
              __FILE__, __LINE__, "Attempting to free up an invalid slot");
    TVK_DEBUG_TRAP();
}

// A slot of a safe bucket's store, taken from this thread's cache or else from
// the bucket's free list; null when the bucket's full path must run.
void* TakeSafeSlot(Bucket& bucket) {
    SimpleAllocator& allocator = bucket.GetAllocator();
    uint32_t cached = 0;
    if (SafeSlotCache* cache = t_safeCaches[bucket.GetIndex()]; cache != nullptr && cache->Take(cached)) {
        bucket.MarkLive(cached);
        return static_cast<uint8_t*>(allocator.GetStore()) + size_t(cached) * allocator.GetEntrySize();
    }
    size_t slot = 0;
    void* p = allocator.AllocateShared(slot);
    if (p != nullptr) bucket.MarkLive(slot);
    return p;
}

// A slot of a safe bucket's store freed: refused unless live, filled, kept in
// this thread's cache; a full cache gives its older half back to the bucket.
void ReleaseSafeSlot(Bucket& bucket, const void* p) {
    SimpleAllocator& allocator = bucket.GetAllocator();
    size_t slot = 0;
    if (!allocator.SlotOf(p, slot) || !bucket.ClearLive(slot)) {
        ReportInvalidSlot();
        return;
    }
    SimpleAllocator::FillFreed(static_cast<uint8_t*>(allocator.GetStore()) + slot * allocator.GetEntrySize(),
                               allocator.GetEntrySize());
    SafeSlotCache* cache = SafeCacheFor(bucket);
    const uint32_t freed = static_cast<uint32_t>(slot);
    if (cache == nullptr) {
        const size_t refused = allocator.ReleaseShared(&freed, 1);
        TVK_ASSERT(refused == 0);
        return;
    }
    if (cache->Put(freed)) return;
    uint32_t older[SafeSlotCache::MAX_SLOTS];
    const size_t n = cache->TakeOldestHalf(older);
    size_t refused = allocator.ReleaseShared(older, n);
    if (!cache->Put(freed)) refused += allocator.ReleaseShared(&freed, 1);
    TVK_ASSERT(refused == 0);
}

size_t SafeCount() { return g_safeBuckets != nullptr ? g_safeBuckets->count.load(std::memory_order_acquire) : 0; }

// After bucket `entry` of slot size s is made, every size up to s whose entry
// names a bucket at least as large now names the new one.
void UpdateSmallBuckets(BucketTable& table, size_t entry) {
    const size_t s = table.At(entry).GetSlotSize();
    if (s >= BucketManager::SMALL_BUCKET_LIMIT) return;
    for (size_t k = s; k >= 1; --k) {
        if (table.At(table.smallBuckets[k - 1]).GetSlotSize() < s) break;
        table.smallBuckets[k - 1] = static_cast<uint8_t>(entry);
    }
}

bool AlignedEnough(const Bucket& bucket, size_t alignment) {
    if (alignment <= 1) return true;
    if ((alignment & (alignment - 1)) == 0) return (bucket.GetSlotAlignment() & (alignment - 1)) == 0;
    return bucket.GetSlotAlignment() % alignment == 0;
}

// 1-based; the small-size table answers when its bucket is aligned enough,
// otherwise every bucket is looked at.
size_t FindBucket(BucketTable& table, size_t count, size_t size, size_t alignment) {
    if (count == 0 || size > table.largestSlot) return 0;
    if (size == 0) size = 1;
    if (size <= BucketManager::SMALL_BUCKET_LIMIT) {
        const size_t index = table.smallBuckets[size - 1];
        if (AlignedEnough(table.At(index), alignment)) return index + 1;
    }
    size_t best = 0;
    size_t bestSize = 0;
    for (size_t i = 0; i < count; ++i) {
        const Bucket& bucket = table.At(i);
        if (bucket.GetSlotSize() < size || !AlignedEnough(bucket, alignment)) continue;
        if (best == 0 || bucket.GetSlotSize() < bestSize) {
            best = i + 1;
            bestSize = bucket.GetSlotSize();
        }
    }
    return best;
}

bool ValidBucketArguments(size_t slotSize, size_t alignment) {
    bool ok = TVK_VERIFY(slotSize);
    ok = TVK_VERIFY(alignment == 0 || (alignment & (alignment - 1)) == 0) && ok;
    ok = TVK_VERIFY(alignment == 0 || slotSize % alignment == 0) && ok;
    return ok;
}

void ReleaseOwn(ThreadBucketTable& table, void* p) {
    if (Bucket* bucket = table.StoreOwner(p)) {
        bucket->DeAllocate(p);
        return;
    }
    for (size_t i = 0; table.HasOverflow() && i < table.count; ++i) {
        Bucket& bucket = table.At(i);
        if (bucket.CheckOverflow(p)) {
            // Forgotten before the heap may hand the address out again.
            ForgetOverflow(table, p);
            bucket.DeAllocate(p);
            return;
        }
    }
}

bool ReleaseSafe(void* p) {
    SafeBucketTable* table = g_safeBuckets;
    const size_t count = SafeCount();
    if (count == 0) return false;
    const size_t index = table->StoreOwnerIndex(p, count);
    if (index < count) {
        ReleaseSafeSlot(table->At(index), p);
        return true;
    }
    // Overflow tests of allocators that never overflowed take no lock.
    for (size_t i = 0; i < count; ++i) {
        if (table->At(i).CheckOverflow(p)) {
            table->At(i).DeAllocate(p);
            return true;
        }
    }
    return false;
}

// The bucket whose store holds p, of any table.
Bucket* MappedStore(const void* p) {
    Bucket* bucket = storemap::Find(p);
    return bucket != nullptr && bucket->InStore(p) ? bucket : nullptr;
}

bool IsSafe(const Bucket& bucket) { return (bucket.GetFlags() & Bucket::THREAD_SAFE) != 0; }

// A slot of another thread's bucket is marked for that thread to release.
void HandSlotToOwner(Bucket& bucket, const void* p) {
    size_t slot = 0;
    if (bucket.GetAllocator().SlotOf(p, slot) && bucket.HandBack(slot)) {
        auto* owner = static_cast<ThreadBucketTable*>(const_cast<void*>(bucket.GetTable()));
        owner->hasPending.store(true, std::memory_order_seq_cst);
        return;
    }
    ReportInvalidSlot();
}

// A block of another thread's table found the slow way (an overflow block,
// or a store the map could not hold) goes back to that thread's list.
bool HandToOwner(void* p) {
    std::shared_lock<std::shared_mutex> registryLock(Registry().mutex);
    for (ThreadBucketTable* table : Registry().tables) {
        if (table == t_buckets || !table->Owns(p)) continue;
        std::lock_guard<std::mutex> lock(table->remoteMutex);
        table->pending.push_back(p);
        table->hasPendingOverflow.store(true, std::memory_order_release);
        table->hasPending.store(true, std::memory_order_release);
        return true;
    }
    return false;
}

size_t ForeignSlotSize(const void* p) {
    if (const Bucket* bucket = MappedStore(p)) return bucket->GetSlotSize();
    if (!storemap::g_incomplete.load(std::memory_order_acquire)) return 0;
    std::shared_lock<std::shared_mutex> registryLock(Registry().mutex);
    for (ThreadBucketTable* table : Registry().tables) {
        if (table == t_buckets) continue;
        const size_t count = table->publishedCount.load(std::memory_order_acquire);
        if (Bucket* bucket = table->BucketTable::StoreOwner(p, count)) return bucket->GetSlotSize();
    }
    return 0;
}

Bucket* OwningBucket(const void* p) {
    if (Bucket* bucket = MappedStore(p)) return IsSafe(*bucket) || bucket->GetTable() == t_buckets ? bucket : nullptr;
    const bool incomplete = storemap::g_incomplete.load(std::memory_order_acquire);
    if (!incomplete && SimpleAllocator::BucketOverflowBlocks() == 0) return nullptr;
    if (ThreadBucketTable* table = t_buckets) {
        if (Bucket* bucket = table->StoreOwner(p)) return bucket;
        for (size_t i = 0; table->HasOverflow() && i < table->count; ++i)
            if (table->At(i).CheckOverflow(p)) return &table->At(i);
    }
    const size_t count = SafeCount();
    if (count == 0) return nullptr;
    if (Bucket* bucket = g_safeBuckets->StoreOwner(p, count)) return bucket;
    for (size_t i = 0; i < count; ++i)
        if (g_safeBuckets->At(i).CheckOverflow(p)) return &g_safeBuckets->At(i);
    return nullptr;
}

bool IsThreadBucket(const ThreadBucketTable* table, const Bucket* bucket) {
    return table != nullptr && bucket->GetTable() == table;
}

}  // namespace

void BucketManager::Init(size_t count, size_t safeCount) {
    const size_t m_bucketCount = t_buckets != nullptr ? t_buckets->count : 0;
    if (!TVK_VERIFY(m_bucketCount == 0)) return;
    auto* table = new ThreadBucketTable();
    table->Place(0, std::make_unique<Bucket>(ROOT_SLOT_SIZE, count, ROOT_ALIGNMENT, 0));
    table->count = 1;
    table->publishedCount.store(1, std::memory_order_release);
    t_buckets = table;
    m_bucketStaticDestructor.m_armed = true;  // first use registers the thread-exit check
    {
        std::unique_lock<std::shared_mutex> lock(Registry().mutex);
        Registry().tables.push_back(table);
    }
    if (this_thread::IsMainThread()) {
        const size_t m_safeBucketCount = SafeCount();
        if (!TVK_VERIFY(m_safeBucketCount == 0)) return;
        if (g_safeBuckets == nullptr) g_safeBuckets = new SafeBucketTable();
        g_safeBuckets->Place(0, std::make_unique<Bucket>(ROOT_SLOT_SIZE, safeCount, ROOT_ALIGNMENT, Bucket::THREAD_SAFE));
        g_safeBuckets->count.store(1, std::memory_order_release);
    }
}

size_t BucketManager::CreateBucket(size_t slotSize, size_t count, size_t alignment) {
    if (!ValidBucketArguments(slotSize, alignment)) return 0;
    ThreadBucketTable* table = t_buckets;
    const size_t m_bucketCount = table != nullptr ? table->count : 0;
    if (!TVK_VERIFY_MSG(m_bucketCount > 0, "Ensure that Bucket::Init() is called before calling CreateBucket()"))
        return 0;
    const size_t entry = table->count;
    if (!TVK_VERIFY_MSG(entry < NUMBER_OF_BUCKETS, "Bucket Capacity of: %u exceeded",
                        static_cast<unsigned>(NUMBER_OF_BUCKETS)))
        return 0;
    auto bucket = std::make_unique<Bucket>(slotSize, count, alignment, 0);
    {
        std::lock_guard<std::mutex> lock(table->remoteMutex);
        table->Place(entry, std::move(bucket));
        table->count = entry + 1;
        table->publishedCount.store(entry + 1, std::memory_order_release);
    }
    UpdateSmallBuckets(*table, entry);
    return entry;
}

size_t BucketManager::CreateSafeBucket(size_t slotSize, size_t count, size_t alignment) {
    if (!ValidBucketArguments(slotSize, alignment)) return 0;
    const size_t m_safeBucketCount = SafeCount();
    if (!TVK_VERIFY_MSG(m_safeBucketCount > 0,
                        "Ensure that BucketManager::Init() is called before calling CreateBucket()"))
        return 0;
    const size_t entry = m_safeBucketCount;
    if (!TVK_VERIFY_MSG(entry < NUMBER_OF_BUCKETS, "SafeBucket Capacity of: %u exceeded",
                        static_cast<unsigned>(NUMBER_OF_BUCKETS)))
        return 0;
    g_safeBuckets->Place(entry, std::make_unique<Bucket>(slotSize, count, alignment, Bucket::THREAD_SAFE));
    UpdateSmallBuckets(*g_safeBuckets, entry);
    g_safeBuckets->count.store(entry + 1, std::memory_order_release);
    return entry;
}

void BucketManager::CreateGenericBuckets() {
    const size_t m_safeBucketCount = SafeCount();
    const size_t m_bucketCount = t_buckets != nullptr ? t_buckets->count : 0;
    if (!TVK_VERIFY_MSG(m_safeBucketCount > 0 && m_bucketCount > 0, "BucketManager::Init() not yet called")) return;
    struct Row {
        size_t slotSize, slots, alignment;
    };
    static const Row THREAD_BUCKETS[] = {{8, 4096, 8},   {16, 4096, 16}, {32, 8192, 32}, {64, 4096, 64},
                                         {96, 4096, 32}, {128, 4096, 64}, {192, 4096, 64}};
    static const Row SAFE_BUCKETS[] = {{8, 25600, 8},   {16, 49152, 16},  {32, 114688, 32}, {64, 12288, 64},
                                       {96, 132000, 32}, {128, 32768, 64}, {192, 49152, 64}, {512, 24000, 64}};
    for (const Row& row : THREAD_BUCKETS) CreateBucket(row.slotSize, row.slots, row.alignment);
    for (const Row& row : SAFE_BUCKETS) CreateSafeBucket(row.slotSize, row.slots, row.alignment);
}

size_t BucketManager::GetBucket(size_t size, size_t alignment) {
    ThreadBucketTable* table = t_buckets;
    if (table == nullptr) return 0;
    return FindBucket(*table, table->count, size, alignment);
}

size_t BucketManager::GetSafeBucket(size_t size, size_t alignment) {
    const size_t count = SafeCount();
    if (count == 0) return 0;
    return FindBucket(*g_safeBuckets, count, size, alignment);
}

void* BucketManager::Allocate(size_t size, uint32_t flags, size_t alignment) {
    // The common case inline: a small block of this thread's table, a slot
    // waiting in its bucket's free list, nothing handed back to release.
    // The safe table likewise, under its bucket's lock.
    ThreadBucketTable* table = t_buckets;
    const bool quick = size - 1 < SMALL_BUCKET_LIMIT && alignment != 0 && (alignment & (alignment - 1)) == 0 &&
                       (table == nullptr || !table->hasPending.load(std::memory_order_acquire));
    if (quick && (flags & SAFE) == 0 && table != nullptr) {
        const size_t index = table->smallBuckets[size - 1];
        if (index < table->count && (table->slotAlignments[index] & (alignment - 1)) == 0)
            if (void* p = table->allocators[index]->AllocateOwned()) return p;
    } else if (quick && (flags & SAFE) != 0) {
        const size_t count = SafeCount();
        const size_t index = count != 0 ? g_safeBuckets->smallBuckets[size - 1] : 0;
        if (index < count && (g_safeBuckets->slotAlignments[index] & (alignment - 1)) == 0)
            if (void* p = TakeSafeSlot(g_safeBuckets->At(index))) return p;
    }
    return DoAllocate(size, alignment, flags).m_block.m_address;
}

BucketManager::DirectAllocation BucketManager::DoAllocate(size_t size, size_t alignment, uint32_t flags) {
    ThreadBucketTable* table = t_buckets;
    DrainIfPending(table);
    DirectAllocation result;
    const bool safe = (flags & SAFE) != 0;
    const size_t index = safe ? GetSafeBucket(size, alignment) : GetBucket(size, alignment);
    if (index == 0) {
        result.m_block.m_state = SimpleAllocator::BLOCK_OVERFLOW;
        result.m_block.m_address = HeapInterface::Instance()->AlignedAlloc(size, alignment > 16 ? alignment : 16);
        return result;
    }
    const size_t bucketIndex = index - 1;
    if (safe) {
        SafeBucketTable& m_safeBuckets = *g_safeBuckets;
        TVK_ASSERT_MSG(m_safeBuckets.At(bucketIndex).GetSlotSize() >= size,
                       "Selected bucket too small for allocation, ensure Bucket::Init() is called before creating "
                       "buckets");
        Bucket& bucket = m_safeBuckets.At(bucketIndex);
        result.m_bucket = &bucket;
        size_t slot = 0;
        if (void* p = TakeSafeSlot(bucket); p != nullptr && bucket.GetAllocator().SlotOf(p, slot)) {
            result.m_block = bucket.GetAllocator().GetAllocatedBlock(slot);
            return result;
        }
        result.m_block = bucket.Allocate();
        if (result.m_block.m_state == SimpleAllocator::BLOCK_STORE) bucket.MarkLive(result.m_block.m_slot);
        return result;
    }
    ThreadBucketTable& m_buckets = *table;
    TVK_ASSERT_MSG(m_buckets.At(bucketIndex).GetSlotSize() >= size,
                   "Selected bucket too small for allocation, ensure Bucket::Init() is called before creating buckets");
    result.m_bucket = &m_buckets.At(bucketIndex);
    result.m_block = result.m_bucket->Allocate();
    if (result.m_block.m_state == SimpleAllocator::BLOCK_OVERFLOW) {
        std::lock_guard<std::mutex> lock(table->remoteMutex);
        table->overflowBlocks.insert(result.m_block.m_address);
        table->overflowCount.store(table->overflowBlocks.size(), std::memory_order_release);
    }
    return result;
}

void BucketManager::DeAllocate(void* p) {
    // The commonest case inline: a slot of this thread's own stores, with
    // nothing handed back to release first.
    if (Bucket* bucket = MappedStore(p)) {
        ThreadBucketTable* table = t_buckets;
        if (bucket->GetTable() == table && !table->hasPending.load(std::memory_order_acquire) &&
            bucket->GetAllocator().DeAllocateOwnedInStore(p))
            return;
    }
    DeAllocateSlowly(p);
}

void BucketManager::DeAllocateSlowly(void* p) {
    if (p == nullptr) return;
    ThreadBucketTable* table = t_buckets;
    // The other common cases: a slot of a bucket's store, of this thread's
    // table, of the safe table or of another thread's; a block of the heap
    // while no bucket holds an overflow block.
    if (Bucket* bucket = MappedStore(p)) {
        SimpleAllocator& allocator = bucket->GetAllocator();
        if (bucket->GetTable() == table) {
            DrainIfPending(table);
            if (!allocator.DeAllocateOwned(p)) bucket->DeAllocate(p);
        } else if (IsSafe(*bucket)) {
            ReleaseSafeSlot(*bucket, p);
        } else {
            HandSlotToOwner(*bucket, p);
        }
        return;
    }
    if (SimpleAllocator::BucketOverflowBlocks() == 0 && !storemap::g_incomplete.load(std::memory_order_acquire)) {
        HeapInterface::Instance()->AlignedFree(p);
        return;
    }
    if (table != nullptr) {
        DrainIfPending(table);
        const size_t index = table->StoreOwnerIndex(p, table->count);
        if (index < table->count) {
            if (!table->allocators[index]->DeAllocateOwned(p)) table->At(index).DeAllocate(p);
            return;
        }
        for (size_t i = 0; table->HasOverflow() && i < table->count; ++i) {
            Bucket& bucket = table->At(i);
            if (bucket.CheckOverflow(p)) {
                ForgetOverflow(*table, p);
                bucket.DeAllocate(p);
                return;
            }
        }
    }
    if (ReleaseSafe(p)) return;
    if (HandToOwner(p)) return;
    HeapInterface::Instance()->AlignedFree(p);
}

void BucketManager::DirectDeAllocate(const DirectAllocation& allocation) {
    void* p = allocation.m_block.m_address;
    if (p == nullptr) return;
    Bucket* bucket = allocation.m_bucket;
    if (bucket == nullptr) {
        HeapInterface::Instance()->AlignedFree(p);
        return;
    }
    if (bucket->GetFlags() & Bucket::THREAD_SAFE) {
        if (allocation.m_block.m_state == SimpleAllocator::BLOCK_STORE)
            ReleaseSafeSlot(*bucket, p);
        else
            bucket->DirectDeAllocation(allocation.m_block);
        return;
    }
    ThreadBucketTable* table = t_buckets;
    if (!IsThreadBucket(table, bucket)) {
        DeAllocate(p);  // another thread's bucket: its owner releases it
        return;
    }
    DrainIfPending(table);
    if (allocation.m_block.m_state == SimpleAllocator::BLOCK_OVERFLOW) ForgetOverflow(*table, p);
    bucket->DirectDeAllocation(allocation.m_block);
}

bool BucketManager::CheckInBucket(const void* p) { return p != nullptr && OwningBucket(p) != nullptr; }

size_t BucketManager::GetAllocationSize(const void* p) {
    if (p == nullptr) return 0;
    if (const Bucket* bucket = OwningBucket(p)) return bucket->GetSlotSize();
    if (const size_t foreign = ForeignSlotSize(p)) return foreign;
    return malloc_usable_size(const_cast<void*>(p));
}

size_t BucketManager::GetBucketCount() { return t_buckets != nullptr ? t_buckets->count : 0; }
size_t BucketManager::GetSafeBucketCount() { return SafeCount(); }

Bucket* BucketManager::GetThreadBucket(size_t index) {
    ThreadBucketTable* table = t_buckets;
    if (table == nullptr || index >= table->count) return nullptr;
    return &table->At(index);
}

Bucket* BucketManager::GetSafeBucketAt(size_t index) {
    if (index >= SafeCount()) return nullptr;
    return &g_safeBuckets->At(index);
}

void BucketManager::PrintBuckets() { LOG_DEBUG("Thread Safe Shared Allocator Buckets:"); }

void BucketManager::PrintMetrics() {
    std::lock_guard<std::mutex> lock(m_metricsMutex);
    static const char RULE[] = "-----------------------------------------------------------------";
    LOG_PRINTF("\n\nBUCKET MANAGER: Bucket Usage Metrics (Thread: %s)", this_thread::GetThreadName());
    LOG_PRINTF("%s", RULE);
    LOG_PRINTF("Total bucket allocator heap size: %.2fMb",
               static_cast<double>(SimpleAllocator::GetTotalSize()) / (1024.0 * 1024.0));
    if (ThreadBucketTable* table = t_buckets)
        for (size_t i = 0; i < table->count; ++i) table->At(i).PrintMetrics();
    if (this_thread::IsMainThread()) {
        const size_t count = SafeCount();
        for (size_t i = 0; i < count; ++i) g_safeBuckets->At(i).PrintMetrics();
    }
    LOG_PRINTF("%s", RULE);
    LOG_PRINTF("\n");
}

void BucketManager::ResetMetrics() {
    if (ThreadBucketTable* table = t_buckets)
        for (size_t i = 0; i < table->count; ++i) table->At(i).ResetMetrics();
    if (this_thread::IsMainThread()) {
        const size_t count = SafeCount();
        for (size_t i = 0; i < count; ++i) g_safeBuckets->At(i).ResetMetrics();
    }
}

}  // namespace tvk
