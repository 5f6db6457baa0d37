/*
 * Hands out equal elements of one buffer through a stack of free indices. Alloc pops an index and
 * turns it into an address, and Free turns the address back into an index and pushes it. Clear
 * rebuilds the stack for the current capacity, so it follows each TakeBuffer.
 */
#include "heap/pool_allocator.h"

#include <cstdlib>

#include "core/assert.h"

namespace tvk {

// An alignment of 0 becomes 1, which avoids a division by zero. The rounding keeps each element
// aligned: size 20 at alignment 16 becomes 32.
PoolAllocator::PoolAllocator(size_t capacity, size_t elementSize, size_t alignment)
    : m_capacity(capacity),
      m_alignment(alignment == 0 ? 1 : alignment),
      m_elementSize((elementSize + m_alignment - 1) / m_alignment * m_alignment) {
    TakeBuffer();
    Clear();
}

PoolAllocator::~PoolAllocator() { free(m_memoryBuffer); }

void PoolAllocator::TakeBuffer() {
    const size_t bytes = m_capacity * m_elementSize;
    // posix_memalign wants at least a pointer's alignment; more is harmless.
    const size_t alignment = m_alignment < sizeof(void*) ? sizeof(void*) : m_alignment;
    void* mem = nullptr;
    if (posix_memalign(&mem, alignment, bytes) != 0) mem = nullptr;
    m_memoryBuffer = static_cast<uint8_t*>(mem);
    if (m_memoryBuffer == nullptr) {
        LogFatalError("m_memoryBuffer != nullptr", __FILE__, __LINE__, 0, "Failed to allocate %zu bytes", bytes);
        InlineFatalBreak();
    }
}

void PoolAllocator::Clear() {
    m_size = 0;
    m_freeList.clear();
    m_freeList.reserve(m_capacity);
    // Pushed from highest to lowest, because Alloc takes from the back: capacity 3 gives 2, 1, 0
    // and index 0 goes out first.
    for (size_t i = m_capacity; i > 0; --i) m_freeList.push_back(static_cast<uint32_t>(i - 1));
}

// The old buffer is freed before the new one is taken, so pointers from earlier Alloc calls are
// dead afterwards.
void PoolAllocator::Reserve(size_t capacity) {
    m_capacity = capacity;
    free(m_memoryBuffer);
    m_memoryBuffer = nullptr;
    TakeBuffer();
    Clear();
}

void* PoolAllocator::Alloc(unsigned* outIndex) {
    if (m_freeList.empty()) return nullptr;
    const uint32_t index = m_freeList.back();
    m_freeList.pop_back();
    ++m_size;
    if (outIndex != nullptr) *outIndex = index;
    return m_memoryBuffer + static_cast<size_t>(index) * m_elementSize;
}

void PoolAllocator::Free(void* ptr) {
    uint8_t* const p = static_cast<uint8_t*>(ptr);
    if (!TVK_VERIFY(ptr >= m_memoryBuffer)) return;
    if (!TVK_VERIFY(reinterpret_cast<ptrdiff_t>(ptr) % m_alignment == 0)) return;
    if (!TVK_VERIFY(m_size > 0)) return;
    // The division rounds down, so a pointer into the middle of an element gives that element's
    // index.
    const size_t index = static_cast<size_t>(p - m_memoryBuffer) / m_elementSize;
    if (!TVK_VERIFY(index < m_capacity)) return;
    --m_size;
    m_freeList.push_back(static_cast<uint32_t>(index));
}

}  // namespace tvk
