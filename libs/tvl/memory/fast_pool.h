/*
 * Hands out entries of one aligned array and tracks them with two index arrays that are inverses
 * of each other, so that both a pointer and a list position lead to the entry to free without a
 * search. A pool needs a non-zero capacity, from the constructor or resize(), before allocate()
 * can succeed. The caller constructs the object after allocate() and destroys it before
 * deallocate(). Nothing here locks, so use from several threads needs synchronisation outside.
 */
#pragma once
// Fixed-capacity pool of T slots with O(1) allocate and free. The slot list
// keeps the live slots in its first size() entries, so operator[] over
// 0..size()-1 visits exactly the live objects. allocate() hands out raw,
// unconstructed storage; deallocate() does not run the destructor.
#include <cstddef>
#include <type_traits>
#include <utility>

#include "core/assert.h"
#include "tvl/memory/aligned_storage_alloc.h"

namespace tvk {

template <class T, class IndexT = unsigned long>
class FastPool {
    static_assert(std::is_integral_v<IndexT>, "slot indexes are integers");

public:
    using ENTITY = T;

    FastPool() = default;
    FastPool(size_t capacity, size_t alignment) { resize(capacity, alignment); }
    ~FastPool() {
        // Must precede FreeArrays(), which releases the memory without running destructors.
        clear();
        FreeArrays();
    }

    FastPool(const FastPool&) = delete;
    FastPool& operator=(const FastPool&) = delete;
    FastPool(FastPool&& other) noexcept { TakeFrom(other); }
    FastPool& operator=(FastPool&& other) noexcept {
        // Without this test, a self-move would destroy the live objects and free the very arrays
        // it is about to take.
        if (this != &other) {
            clear();
            FreeArrays();
            TakeFrom(other);
        }
        return *this;
    }

    void resize(size_t capacity, size_t alignment) {
        // Resizing does not preserve contents: live objects are destroyed even if the capacity
        // stays the same. With an unchanged or zero capacity the existing arrays are kept, and the
        // alignment argument is ignored.
        clear();
        if (capacity != 0 && capacity != static_cast<size_t>(m_capacity)) {
            FreeArrays();
            TVK_ASSERT_MSG(alignment >= __alignof(ENTITY), "Using less strict alignment than that of the entity?");
            TVK_ASSERT_MSG(alignment >= memory::NEW_ALIGNMENT, "Using less strict alignment than the global alignment");
            // If execution continues after the assertions, the alignment is raised to the stricter
            // of the two minimums: a request of 8 for a T aligned to 32 becomes 32, and for a T
            // aligned to 4 it becomes 16.
            if (alignment < __alignof(ENTITY)) {
                alignment = __alignof(ENTITY);
            }
            if (alignment < memory::NEW_ALIGNMENT) {
                alignment = memory::NEW_ALIGNMENT;
            }
            m_entities = static_cast<T*>(memory::AlignedAlloc(capacity * sizeof(T), alignment));
            TVK_FATAL_IF(m_entities == nullptr, "Out of memory for a pool of %zu entries", capacity);
            // Stored only now because FreeArrays() above still needed the alignment of the old
            // block.
            m_alignment = alignment;
            m_slots = new IndexT[capacity];
            m_positions = new IndexT[capacity];
            m_capacity = static_cast<IndexT>(capacity);
        }
        // The new index arrays hold indeterminate values until this fills them, and it loops up to
        // m_capacity, so the capacity has to be set first.
        Reset();
    }

    // Every slot free, in index order; live objects are forgotten, not destroyed.
    void Reset() {
        for (IndexT i = 0; i < m_capacity; ++i) {
            m_slots[i] = i;
            m_positions[i] = i;
        }
        m_numAllocated = 0;
    }

    // Destroys the live objects, then frees every slot.
    void clear() {
        if constexpr (!std::is_trivially_destructible_v<T>) {
            // Runs the destructor on every allocated entry, so a slot from allocate() must hold a
            // constructed object by the time of clear(), resize() or the pool's destruction.
            for (IndexT i = 0; i < m_numAllocated; ++i) {
                m_entities[m_slots[i]].~T();
            }
        }
        Reset();
    }

    T* allocate() {
        if (m_numAllocated >= m_capacity) {
            TVK_ASSERT_ALWAYS("Run out of pool capacity for allocate()");
            return nullptr;
        }
        // Entries from m_numAllocated onwards are the free slots, so the next one is taken by
        // moving the boundary. The slot freed last is therefore the first to be reused.
        const IndexT slot = m_slots[m_numAllocated];
        m_positions[slot] = m_numAllocated;
        ++m_numAllocated;
        return m_entities + slot;
    }

    void deallocate(T* entity) {
        if (!TVK_VERIFY(is_owner(entity))) {
            return;
        }
        deallocate(m_positions[entity - m_entities]);
    }

    // allocatedEntityIndex is a position in the slot list, not a slot number.
    void deallocate(IndexT allocatedEntityIndex) {
        if (!CheckIndex(allocatedEntityIndex, __FILE__, __LINE__)) {
            return;
        }
        if (!TVK_VERIFY(m_numAllocated > 0)) {
            return;
        }
        // Swaps the freed entry with the last live one to keep the live part gapless. With slots
        // {0, 1, 2} live, freeing position 0 gives {2, 1, 0} and a size of 2. The object in slot 2
        // keeps its address but is now at position 0, so a loop that frees while counting upwards
        // must visit the same position again.
        const IndexT last = m_numAllocated - 1;
        const IndexT freed = m_slots[allocatedEntityIndex];
        const IndexT moved = m_slots[last];
        m_slots[allocatedEntityIndex] = moved;
        m_positions[moved] = allocatedEntityIndex;
        m_slots[last] = freed;
        m_positions[freed] = last;
        m_numAllocated = last;
    }

    bool is_owner(const T* entity) const {
        return m_entities != nullptr && entity >= m_entities && entity < m_entities + m_capacity;
    }

    // The object in slot-list entry allocatedEntityIndex.
    T& operator[](IndexT allocatedEntityIndex) {
        CheckIndex(allocatedEntityIndex, __FILE__, __LINE__);
        return m_entities[m_slots[allocatedEntityIndex]];
    }
    const T& operator[](IndexT allocatedEntityIndex) const {
        CheckIndex(allocatedEntityIndex, __FILE__, __LINE__);
        return m_entities[m_slots[allocatedEntityIndex]];
    }

    size_t size() const { return static_cast<size_t>(m_numAllocated); }
    size_t capacity() const { return static_cast<size_t>(m_capacity); }
    bool full() const { return m_numAllocated >= m_capacity; }
    static constexpr size_t GetTotalSize(size_t count) { return count * sizeof(T); }

private:
    bool CheckIndex(IndexT allocatedEntityIndex, const char* file, int line) const {
        bool inRange = allocatedEntityIndex < m_capacity;
        // The lower bound matters only for a signed IndexT; an unsigned index is never below zero.
        if constexpr (std::is_signed_v<IndexT>) {
            inRange = inRange && allocatedEntityIndex >= 0;
        }
        if (!inRange) {
            LogAssert("allocatedEntityIndex >= 0 && allocatedEntityIndex < m_capacity", file, line, nullptr);
            TVK_DEBUG_TRAP();
        }
        return inRange;
    }

    void FreeArrays() {
        if (m_entities != nullptr) {
            memory::AlignedDealloc(m_entities, m_alignment);
        }
        delete[] m_slots;
        delete[] m_positions;
        m_entities = nullptr;
        m_slots = nullptr;
        m_positions = nullptr;
        m_capacity = 0;
        m_numAllocated = 0;
    }

    // Overwrites the members without freeing them, so this pool must own no arrays beforehand.
    // Objects keep their addresses, and the other pool is left with capacity 0 until it is
    // resized.
    void TakeFrom(FastPool& other) {
        m_entities = std::exchange(other.m_entities, nullptr);
        m_slots = std::exchange(other.m_slots, nullptr);
        m_positions = std::exchange(other.m_positions, nullptr);
        m_numAllocated = std::exchange(other.m_numAllocated, 0);
        m_capacity = std::exchange(other.m_capacity, 0);
        m_alignment = other.m_alignment;
    }

    T* m_entities = nullptr;
    // A permutation of all slot numbers, with the live ones first.
    IndexT* m_slots = nullptr;
    // The inverse of m_slots: m_positions[m_slots[i]] == i. Code that changes one array has to
    // update the other.
    IndexT* m_positions = nullptr;
    IndexT m_numAllocated = 0;
    IndexT m_capacity = 0;
    size_t m_alignment = memory::NEW_ALIGNMENT;
};

}  // namespace tvk
