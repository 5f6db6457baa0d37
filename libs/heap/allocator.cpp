/*
 * Counts allocations in the base class and leaves the memory itself to the AllocImpl and FreeImpl
 * of each kind. The heap kind stops the program when memory runs out, while the linear kind
 * refuses a request and returns null, which AlignedAlloc passes on uncounted.
 */
#include "heap/allocator.h"

#include <cstdlib>

#include "core/assert.h"

namespace tvk {

namespace {
// Division rather than a bit mask lets the alignment be other than a power of two; 20 at 16 gives
// 35 / 16 * 16 = 32.
uintptr_t RoundUp(uintptr_t value, size_t alignment) {
    if (alignment <= 1) return value;
    return (value + alignment - 1) / alignment * alignment;
}
}  // namespace

void* Allocator::AlignedAlloc(size_t size, size_t alignment, uint32_t /*flags*/) {
    void* p = AllocImpl(size, alignment);
    if (p == nullptr) return nullptr;
    ++m_numAllocations;
    ++m_numAllocated;
    return p;
}

void Allocator::AlignedFree(void* p, uint32_t /*flags*/) {
    if (p == nullptr) return;
    // With no live block the free is refused before FreeImpl runs, so the unsigned count cannot
    // wrap below zero.
    if (!TVK_VERIFY(m_numAllocated > 0)) return;
    FreeImpl(p, 0);
    --m_numAllocated;
}

void* HeapAllocator::AllocImpl(size_t size, size_t alignment) {
    // posix_memalign wants at least a pointer's alignment; more is harmless.
    if (alignment < sizeof(void*)) alignment = sizeof(void*);
    void* mem = nullptr;
    if (posix_memalign(&mem, alignment, size) != 0) mem = nullptr;
    if (mem == nullptr) {
        LogFatalError("mem != nullptr", __FILE__, __LINE__, 0, "Failed to allocate %zu bytes", size);
        InlineFatalBreak();
    }
    return mem;
}

void HeapAllocator::FreeImpl(void* p, size_t /*size*/) { free(p); }

LinearAllocator::LinearAllocator(size_t capacity, size_t alignment) : Allocator(alignment), m_Buffer(capacity) {
    m_Pointer = m_Buffer.data();
}

void* LinearAllocator::AllocImpl(size_t size, size_t alignment) {
    uint8_t* const base = m_Buffer.data();
    const uintptr_t start = RoundUp(reinterpret_cast<uintptr_t>(m_Pointer), alignment);
    // The end is rounded up as well: from an aligned start, 20 bytes at alignment 16 use 32. A
    // request can thus be refused for its padding alone.
    const uintptr_t next = RoundUp(start + size, alignment);
    const uintptr_t limit = reinterpret_cast<uintptr_t>(base) + m_Buffer.max_size();
    // Checked before the pointer moves, so a refused request leaves it as it was.
    if (next > limit) {
        LogAssert("m_Pointer <= m_Buffer.data() + m_Buffer.max_size()", __FILE__, __LINE__, nullptr);
        TVK_DEBUG_TRAP();
        return nullptr;
    }
    m_Pointer = base + (next - reinterpret_cast<uintptr_t>(base));
    return base + (start - reinterpret_cast<uintptr_t>(base));
}

void LinearAllocator::FreeImpl(void* /*p*/, size_t /*size*/) {
    LogAssertAlways(__FILE__, __LINE__, "You may not free from a LinearAllocator");
    InlineFatalBreak();
}

}  // namespace tvk
