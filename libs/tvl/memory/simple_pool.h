#pragma once
// A pool of at most `capacity` objects of T in one block allocated when the
// pool is made. Allocate constructs an object in a free slot (null when every
// slot is handed out), first slot first; Free destroys it and makes its slot
// the next one handed out. Slots never handed out are not touched, so a large
// pool costs no memory until it is used. The pool must be empty when it is
// destroyed.
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

#include "core/assert.h"
#include "tvl/memory/aligned_storage_alloc.h"

namespace tvk {

template <class T>
class SimplePool {
public:
    explicit SimplePool(size_t capacity) : m_capacity(capacity) {
        const size_t alignment = alignof(T) > memory::NEW_ALIGNMENT ? alignof(T) : memory::NEW_ALIGNMENT;
        m_slots = static_cast<Slot*>(memory::AlignedAlloc(sizeof(Slot) * (capacity == 0 ? 1 : capacity), alignment));
        TVK_FATAL_IF(m_slots == nullptr, "Out of memory for a pool of %zu entries", capacity);
    }
    ~SimplePool() {
        TVK_ASSERT_MSG(m_used == 0, "SimplePool destroyed with %zu live objects", m_used);
        memory::AlignedDealloc(m_slots, alignof(Slot));
    }
    SimplePool(const SimplePool&) = delete;
    SimplePool& operator=(const SimplePool&) = delete;

    template <class... Args>
    T* Allocate(Args&&... args) {
        Slot* slot = m_free;
        if (slot != nullptr) {
            m_free = slot->next;
        } else if (m_fresh < m_capacity) {
            slot = &m_slots[m_fresh++];
        } else {
            return nullptr;
        }
        ++m_used;
        return ::new (static_cast<void*>(slot->storage)) T(std::forward<Args>(args)...);
    }

    // `object` must have come from this pool's Allocate.
    void Free(T* object) {
        if (object == nullptr) return;
        if (!TVK_VERIFY_MSG(Owns(object), "Freeing an object the pool did not hand out")) return;
        object->~T();
        Slot* slot = reinterpret_cast<Slot*>(object);
        slot->next = m_free;
        m_free = slot;
        --m_used;
    }

    bool Owns(const T* object) const {
        const uintptr_t p = reinterpret_cast<uintptr_t>(object);
        const uintptr_t first = reinterpret_cast<uintptr_t>(m_slots);
        return p >= first && p < first + m_capacity * sizeof(Slot) && (p - first) % sizeof(Slot) == 0;
    }
    bool empty() const { return m_used == 0; }
    bool full() const { return m_free == nullptr && m_fresh == m_capacity; }
    size_t size() const { return m_used; }
    size_t capacity() const { return m_capacity; }

private:
    union Slot {
        Slot* next;
        alignas(T) unsigned char storage[sizeof(T)];
    };

    Slot* m_slots = nullptr;
    // Freed slots, chained through their own storage, the last freed first.
    Slot* m_free = nullptr;
    // Slots from here on have never been handed out.
    size_t m_fresh = 0;
    size_t m_capacity;
    size_t m_used = 0;
};

}  // namespace tvk
