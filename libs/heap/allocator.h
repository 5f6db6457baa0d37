#pragma once
// A small polymorphic allocator with allocation counts, and two of its kinds:
// HeapAllocator (aligned blocks from the C library) and LinearAllocator (a
// bump pointer through one buffer; nothing is freed until the allocator goes).
#include <cstddef>
#include <cstdint>

#include "tvl/array.h"

namespace tvk {

class Allocator {
public:
    explicit Allocator(size_t defaultAlignment) : m_defaultAlignment(defaultAlignment) {}
    virtual ~Allocator() = default;
    Allocator(const Allocator&) = delete;
    Allocator& operator=(const Allocator&) = delete;

    void* Alloc(size_t size, uint32_t flags = 0) { return AlignedAlloc(size, m_defaultAlignment, flags); }
    void* AlignedAlloc(size_t size, size_t alignment, uint32_t flags = 0);
    void Free(void* p, uint32_t flags = 0) { AlignedFree(p, flags); }
    void AlignedFree(void* p, uint32_t flags = 0);

    size_t GetDefaultAlignment() const { return m_defaultAlignment; }
    uint64_t GetAllocationCount() const { return m_numAllocations; }
    size_t GetLiveCount() const { return m_numAllocated; }

protected:
    virtual void* AllocImpl(size_t size, size_t alignment) = 0;
    virtual void FreeImpl(void* p, size_t size) = 0;

private:
    size_t m_defaultAlignment;
    uint64_t m_numAllocations = 0;
    size_t m_numAllocated = 0;
};

class HeapAllocator final : public Allocator {
public:
    explicit HeapAllocator(size_t alignment = 16) : Allocator(alignment) {}

protected:
    // Failing to get memory is fatal.
    void* AllocImpl(size_t size, size_t alignment) override;
    void FreeImpl(void* p, size_t size) override;
};

class LinearAllocator final : public Allocator {
public:
    LinearAllocator(size_t capacity, size_t alignment);

    // Bytes handed out so far, padding included.
    size_t GetUsed() const { return static_cast<size_t>(m_Pointer - m_Buffer.data()); }
    const uint8_t* GetBuffer() const { return m_Buffer.data(); }

protected:
    // A request past the end of the buffer fails its check and returns null.
    void* AllocImpl(size_t size, size_t alignment) override;
    // Always a fatal error: blocks come back only with the allocator.
    void FreeImpl(void* p, size_t size) override;

private:
    Array<uint8_t> m_Buffer;
    uint8_t* m_Pointer;
};

}  // namespace tvk
