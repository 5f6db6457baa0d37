#pragma once
// A fixed number of equal elements in one aligned buffer, addressed by index.
// Elements are handed out from index 0 upwards and a freed index is the next
// one handed out. Reserve changes the capacity and drops the contents.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tvk {

class PoolAllocator {
public:
    // The element size is rounded up to a multiple of the alignment. Failing
    // to get the buffer is fatal.
    PoolAllocator(size_t capacity, size_t elementSize, size_t alignment);
    ~PoolAllocator();
    PoolAllocator(const PoolAllocator&) = delete;
    PoolAllocator& operator=(const PoolAllocator&) = delete;

    void Clear();
    void Reserve(size_t capacity);
    // Null when every element is in use; outIndex (optional) receives the index.
    void* Alloc(unsigned* outIndex = nullptr);
    void Free(void* ptr);

    size_t GetCapacity() const { return m_capacity; }
    size_t GetSize() const { return m_size; }
    size_t GetElementSize() const { return m_elementSize; }
    size_t GetAlignment() const { return m_alignment; }

private:
    void TakeBuffer();

    size_t m_capacity;
    size_t m_size = 0;
    size_t m_alignment;
    size_t m_elementSize;
    uint8_t* m_memoryBuffer = nullptr;
    std::vector<uint32_t> m_freeList;
};

}  // namespace tvk
