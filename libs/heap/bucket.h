#pragma once
// One bucket of a bucket table: a slot allocator of fixed-size slots and the
// address range of its store, so that a table can tell which bucket owns a
// block. The store is aligned to at least 16 bytes; it is whole pages of its
// own, entered in the store map once the bucket belongs to a table.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "heap/simple_allocator.h"

namespace tvk {

class Bucket {
public:
    enum Flags : uint32_t { THREAD_SAFE = 0x04 };

    Bucket(size_t slotSize, size_t count, size_t alignment, uint32_t flags);
    ~Bucket();
    Bucket(const Bucket&) = delete;
    Bucket& operator=(const Bucket&) = delete;

    SimpleAllocator& GetAllocator() { return m_allocator; }
    const SimpleAllocator& GetAllocator() const { return m_allocator; }

    SimpleAllocator::AllocatedBlock Allocate();
    void DeAllocate(void* address) { m_allocator.DeAllocate(address); }
    void DirectDeAllocation(const SimpleAllocator::AllocatedBlock& block) { m_allocator.DeAllocate(block); }
    bool CheckOverflow(const void* address) const { return m_allocator.CheckOverflow(address); }
    bool InStore(const void* address) const { return address >= m_begin && address < m_end; }

    size_t GetSlotSize() const { return m_slotSize; }
    // The store's alignment (at least 16).
    size_t GetAlignment() const { return m_alignment; }
    // The alignment every slot has: the store's, unless the slot size is a
    // smaller power-of-two multiple.
    size_t GetSlotAlignment() const { return m_slotAlignment; }
    uint32_t GetFlags() const { return m_flags; }
    const void* GetBegin() const { return m_begin; }
    const void* GetEnd() const { return m_end; }

    // The table the bucket belongs to, as its manager names it, and the
    // bucket's index there. Joining a table enters the store in the map.
    const void* GetTable() const { return m_table; }
    size_t GetIndex() const { return m_index; }
    void SetTable(const void* table, size_t index);

    // A thread-safe bucket's slots handed out to their users, one byte per
    // slot beside the allocator's bitmap: a slot that a thread keeps for its
    // own next allocation is taken in the bitmap but not live, so that a
    // second free of it is still refused. Set by the one thread that hands
    // the slot out; cleared by exactly one free.
    void MarkLive(size_t slot) { m_live[slot].store(1, std::memory_order_relaxed); }
    bool ClearLive(size_t slot) { return m_live[slot].exchange(0, std::memory_order_acq_rel) != 0; }

    // Slots of a thread's bucket freed on another thread, for the owner to
    // release: one bit per slot, set without a lock. HandBack answers false,
    // changing nothing, for a slot already handed back. TakeHandedBack calls
    // release(slot) for every slot handed back since the last call; only the
    // owner calls it.
    bool HandBack(size_t slot);
    bool HasHandedBack() const { return m_handedBackAny.load(std::memory_order_acquire); }
    template <class Release>
    void TakeHandedBack(Release release) {
        if (!m_handedBackAny.exchange(false, std::memory_order_acq_rel)) return;
        for (size_t w = 0; w < m_handedBackWords; ++w) {
            if (m_handedBack[w].load(std::memory_order_relaxed) == 0) continue;
            uint32_t bits = m_handedBack[w].exchange(0, std::memory_order_acquire);
            while (bits != 0) {
                release(w * 32 + static_cast<size_t>(__builtin_ctz(bits)));
                bits &= bits - 1;
            }
        }
    }

    void ResetMetrics() { m_allocator.ResetMetrics(); }
    void PrintMetrics() const { m_allocator.PrintMetrics(); }
    void PrintAllocations(bool verbose) const { m_allocator.PrintAllocations(verbose); }

private:
    SimpleAllocator m_allocator;
    const uint8_t* m_begin;
    const uint8_t* m_end;
    size_t m_slotSize;
    size_t m_alignment;
    uint32_t m_flags;
    size_t m_slotAlignment;
    const void* m_table = nullptr;
    size_t m_index = 0;
    std::unique_ptr<std::atomic<uint8_t>[]> m_live;
    std::unique_ptr<std::atomic<uint32_t>[]> m_handedBack;
    size_t m_handedBackWords = 0;
    std::atomic<bool> m_handedBackAny{false};
};

}  // namespace tvk
