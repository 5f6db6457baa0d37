#pragma once
// Fixed-size slots from one preallocated store, found through a free list of
// recently freed slots and a bitmap scan; when the store is full, blocks come
// from the heap (the overflow set) unless NO_OVERFLOW is set. A freed slot is
// filled with 0xDD. Without THREAD_SAFE an allocator belongs to the first
// thread that allocates from it.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_set>

namespace tvk {

class SimpleAllocator {
public:
    enum Flags : uint32_t {
        NEW = 0x01,                 // set by buckets on their allocators (whole-page stores); refused by New
        NOT_SHARED = 0x02,          // never handed out by New to another asker
        THREAD_SAFE = 0x04,
        NO_OVERFLOW = 0x08,
        UNALIGNED_OVERFLOW = 0x10,  // overflow blocks use the heap's unaligned path
    };

    enum BlockState : uint32_t {
        BLOCK_NONE = 0,
        BLOCK_STORE = 1,
        BLOCK_OVERFLOW = 2,
    };

    struct AllocatedBlock {
        uint32_t m_state = BLOCK_NONE;
        void* m_address = nullptr;
        size_t m_slot = 0;  // overflow blocks: capacity + overflow blocks before it
    };

    struct FreeListEntry {
        AllocatedBlock m_block;
        int32_t* m_user = nullptr;
    };

    static constexpr size_t NUMBER_OF_ALLOCATORS = 256;
    static constexpr size_t NUMBER_OF_THREADLOCAL_ALLOCATORS = 32;
    static constexpr unsigned FLAG_UINT = 5;
    static constexpr unsigned FLAG_MASK = 31;

    SimpleAllocator();
    SimpleAllocator(size_t capacity, size_t entrySize, uint32_t flags, size_t alignment);
    ~SimpleAllocator();
    SimpleAllocator(const SimpleAllocator&) = delete;
    SimpleAllocator& operator=(const SimpleAllocator&) = delete;

    // The allocator shared by everyone asking for this entry size: from the
    // process table on the main thread, from the thread's own table elsewhere.
    static SimpleAllocator* New(size_t capacity, size_t entrySize, uint32_t flags, size_t alignment);
    // Clears the bound-to-thread flag of every allocator of the process table.
    static void ResetThreadContentionTracking();
    // Store, bitmap and free-list bytes of the allocators made on this thread.
    static size_t GetTotalSize();
    static size_t GetTotalSlotSize();

    AllocatedBlock Allocate();
    // A block of state BLOCK_NONE when size exceeds the entry size.
    AllocatedBlock Allocate(size_t size);
    void DeAllocate(void* address);
    void DeAllocate(const AllocatedBlock& block);

    // The quick paths of an allocator that only its own thread touches (a
    // bucket of a thread's table): no lock and no thread check. Allocation
    // takes a slot from the free list and answers null when the full path
    // must run (no free-listed slot); freeing releases a slot of the store
    // exactly as DeAllocate does, and answers false for any other address.
    void* AllocateOwned() {
        if (m_flags & THREAD_SAFE) return nullptr;
        return AllocateFromFreeList();
    }
    bool DeAllocateOwned(void* address) {
        if (m_flags & THREAD_SAFE) return false;
        return DeAllocateStoreSlot(address);
    }
    // The same for an address the caller knows to lie in the store.
    bool DeAllocateOwnedInStore(const void* address) { return ReleaseStoreSlot(SlotAt(OffsetOf(address))); }
    // The quick paths of a thread-safe allocator (only for one made
    // THREAD_SAFE), under its lock: a slot from the free list (null when the
    // full path must run), and the release of store slots in use (any that
    // is not is left alone and counted in the answer).
    void* AllocateShared(size_t& slot) {
        std::lock_guard<std::mutex> lock(*m_mutex);
        if (m_freeCount == 0) return nullptr;
        slot = TakeFirstFree();
        return TakeSlot(slot).m_address;
    }
    size_t ReleaseShared(const uint32_t* slots, size_t count) {
        size_t refused = 0;
        std::lock_guard<std::mutex> lock(*m_mutex);
        for (size_t i = 0; i < count; ++i)
            if (slots[i] >= m_storeSize || !ReleaseStoreSlot(slots[i])) ++refused;
        return refused;
    }

    // The store slot holding an address; false for one outside the store.
    // Reads only what never changes, so it needs no lock.
    bool SlotOf(const void* address, size_t& slot) const { return StoreSlotOf(address, slot); }
    // Overflow blocks that allocators of buckets hold, over the whole
    // process: while there are none, a block that is in no bucket's store is
    // nobody's, and its free needs to ask no bucket.
    static size_t BucketOverflowBlocks() { return s_bucketOverflowBlocks.load(std::memory_order_acquire); }

    bool CheckOverflow(const void* address) const;
    AllocatedBlock GetBlock(const void* address) const;
    AllocatedBlock GetAllocatedBlock(size_t slot) const;
    bool IsAllocated(const AllocatedBlock& block) const;

    size_t size() const;
    size_t GetOverflowCount() const;
    size_t GetAllocationCountFromFlags() const;
    void ResetMetrics();
    void PrintMetrics() const;
    void PrintAllocations(bool /*verbose*/) const {}

    size_t GetCapacity() const { return m_storeSize; }
    size_t GetEntrySize() const { return m_entrySize; }
    size_t GetCeiling() const { return m_ceiling; }
    size_t GetOverflowAllocationCount() const { return m_overflowAllocationCount; }
    size_t GetFreeListSize() const { return m_freeCount; }
    uint32_t GetFlags() const { return m_flags; }
    size_t GetAlignment() const { return m_alignment; }
    void* GetStore() const { return m_aligned; }

private:
    void* AllocateFromFreeList() {
        if (m_freeCount == 0) return nullptr;
        const size_t slot = TakeFirstFree();
        return TakeSlot(slot).m_address;
    }
    // The store slot of an address; false for an address outside the store
    // (or an allocator that must divide). Reads only what never changes, so
    // it needs no lock.
    bool StoreSlotOf(const void* address, size_t& slot) const {
        const uint64_t offset = OffsetOf(address);
        if (offset >= m_storeBytes) return false;
        slot = SlotAt(offset);
        return true;
    }
    uint64_t OffsetOf(const void* address) const {
        return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(m_aligned));
    }
    size_t SlotAt(uint64_t offset) const {
        if (m_slotReciprocal != 0)
            return static_cast<size_t>((static_cast<unsigned __int128>(m_slotReciprocal) * offset) >> 64);
        if (m_slotPowerOfTwo) return static_cast<size_t>(offset >> m_slotShift);
        return static_cast<size_t>(offset / m_entrySize);
    }
    // Releases a store slot in use; false, changing nothing, for one that is
    // not (the full path then refuses it, logged).
    bool ReleaseStoreSlot(size_t slot) {
        uint32_t& word = m_allocationFlags[slot >> FLAG_UINT];
        const uint32_t bit = 1u << (slot & FLAG_MASK);
        if ((word & bit) == 0) return false;
        PushFree(slot);
        word &= ~bit;
        --m_used;
        FillFreed(m_aligned + slot * m_entrySize, m_entrySize);
        return true;
    }
    bool DeAllocateStoreSlot(void* address) {
        size_t slot = 0;
        return StoreSlotOf(address, slot) && ReleaseStoreSlot(slot);
    }

public:
    static constexpr uint8_t FREED_FILL = 0xDD;
    // Slots are mostly a multiple of 16 bytes, up to 128: those are filled
    // by 16-byte stores from both ends (overlapping where the size is not a
    // power of two), without a loop the compiler would turn back into a
    // memset call.
    static void FillFreed(uint8_t* p, size_t bytes) {
        if ((bytes & 15) != 0 || bytes > 128 || bytes == 0) {
            std::memset(p, FREED_FILL, bytes);
            return;
        }
        struct Sixteen {
            uint64_t low, high;
        };
        constexpr uint64_t FILL = 0x0101010101010101ull * FREED_FILL;
        constexpr Sixteen SIXTEEN {FILL, FILL};
        auto put = [&](size_t at) { std::memcpy(p + at, &SIXTEEN, sizeof(SIXTEEN)); };
        put(0);
        put(bytes - 16);
        if (bytes <= 32) return;
        put(16);
        put(bytes - 32);
        if (bytes <= 64) return;
        put(32);
        put(48);
        put(bytes - 48);
        put(bytes - 64);
    }

private:

    // The free list: the first entry is taken and the last moved into its
    // place; a freed slot is appended. It holds slot indexes only (the block
    // of a store slot follows from its index) and never more than the store's
    // slots, so it is one array of the store's capacity, allocated once.
    size_t TakeFirstFree() {
        const size_t slot = m_freeSlots[0];
        m_freeSlots[0] = m_freeSlots[--m_freeCount];
        return slot;
    }
    void PushFree(size_t slot) {
        if (m_freeCount < m_storeSize) m_freeSlots[m_freeCount++] = static_cast<uint32_t>(slot);
    }

    AllocatedBlock SafeAllocate();
    bool FindClearBit(size_t word, unsigned bits, size_t& slot);
    AllocatedBlock TakeSlot(size_t slot) {
        m_allocationFlags[slot >> FLAG_UINT] |= 1u << (slot & FLAG_MASK);
        ++m_used;
        if (m_used > m_ceiling) m_ceiling = m_used;
        AllocatedBlock block;
        block.m_state = BLOCK_STORE;
        block.m_address = m_aligned + slot * m_entrySize;
        block.m_slot = slot;
        return block;
    }
    AllocatedBlock AllocateOverflow();
    AllocatedBlock BlockFor(const void* address) const;
    void SafeDeAllocate(const AllocatedBlock& block);
    void* HeapAlloc() const;
    void HeapFree(void* p) const;

    void CountOverflow(bool taken) const {
        if ((m_flags & NEW) == 0) return;
        if (taken)
            s_bucketOverflowBlocks.fetch_add(1, std::memory_order_acq_rel);
        else
            s_bucketOverflowBlocks.fetch_sub(1, std::memory_order_acq_rel);
    }
    static std::atomic<size_t> s_bucketOverflowBlocks;

    uint64_t m_used = 0;
    size_t m_storeSize = 0;
    size_t m_entrySize = 0;
    size_t m_ceiling = 0;
    size_t m_overflowAllocationCount = 0;
    size_t m_searchStart = 0;
    uint8_t* m_aligned = nullptr;
    size_t m_flagWordCount = 0;
    uint32_t* m_allocationFlags = nullptr;
    uint8_t* m_store = nullptr;
    // The store's slot of a byte offset without a divide: a shift for a
    // power-of-two entry size, else a multiply by the rounded-up reciprocal
    // (exact for offsets below 2^32; larger stores divide).
    unsigned m_slotShift = 0;
    bool m_slotPowerOfTwo = false;
    uint64_t m_slotReciprocal = 0;
    uint64_t m_storeBytes = 0;
    std::unique_ptr<uint32_t[]> m_freeSlots;
    size_t m_freeCount = 0;
    std::unordered_set<const void*> m_overflow;
    // m_overflow's size, readable without the lock: most allocators never
    // overflow, and then an overflow test takes no lock.
    std::atomic<size_t> m_overflowLive{0};
    std::thread::id m_thread;
    bool m_boundToThread = false;
    std::unique_ptr<std::mutex> m_mutex;
    uint32_t m_flags = 0;
    size_t m_alignment = 0;
};

}  // namespace tvk
