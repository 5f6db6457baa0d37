#pragma once
// One bucket of a bucket table: a slot allocator of fixed-size slots and the
// address range of its store, so that a table can tell which bucket owns a
// block. The store is aligned to at least 16 bytes.
#include <cstddef>
#include <cstdint>

#include "heap/simple_allocator.h"

namespace tvk {

class Bucket {
public:
    enum Flags : uint32_t { THREAD_SAFE = 0x04 };

    Bucket(size_t slotSize, size_t count, size_t alignment, uint32_t flags);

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
};

}  // namespace tvk
