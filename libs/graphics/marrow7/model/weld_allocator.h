#pragma once
// Where the nodes of the welding maps come from. A weld inserts one node per
// distinct position of a model and drops them all a moment later, on the
// thread that runs the build job; two free lists of this thread (one for each
// map) hand those nodes out and take them back without the heap or a lock.
// Bucket arrays, and a node too large for a block, still go to the heap; so
// do nodes once a thread's store is in use up to its last block.
#include <cstddef>
#include <memory>

#include "heap/simple_allocator.h"

namespace tvk::graphics {

enum class WeldNodeList : unsigned {
    BONES = 0,
    SKINS = 1,
};

struct WeldAllocatorLayout {
    static constexpr size_t BLOCK_COUNT = 4352;
    static constexpr size_t BLOCK_SIZE = 24;
    static constexpr size_t ALIGNMENT = 16;
};

// This thread's free list for one map, made on its first use with
// BLOCK_COUNT blocks of blockSize bytes. Later calls return it whatever
// they ask.
SimpleAllocator& GetThreadWeldAllocator(WeldNodeList list, size_t blockSize);

template <class T, WeldNodeList LIST, size_t BLOCK = WeldAllocatorLayout::BLOCK_SIZE>
class WeldNodeAllocator {
public:
    using value_type = T;
    template <class U>
    struct rebind {
        using other = WeldNodeAllocator<U, LIST, BLOCK>;
    };

    WeldNodeAllocator() noexcept = default;
    template <class U>
    WeldNodeAllocator(const WeldNodeAllocator<U, LIST, BLOCK>&) noexcept {}

    T* allocate(size_t n) {
        if (!IsNode(n)) return std::allocator<T>().allocate(n);
        SimpleAllocator& list = GetThreadWeldAllocator(LIST, BLOCK);
        // A freed block first; the full path scans the store and, once the
        // store is used up, takes the heap itself.
        if (void* p = list.AllocateOwned()) return static_cast<T*>(p);
        const SimpleAllocator::AllocatedBlock block = list.Allocate(sizeof(T));
        if (block.m_state == SimpleAllocator::BLOCK_NONE) return std::allocator<T>().allocate(n);
        return static_cast<T*>(block.m_address);
    }
    void deallocate(T* p, size_t n) noexcept {
        if (!IsNode(n)) {
            std::allocator<T>().deallocate(p, n);
            return;
        }
        SimpleAllocator& list = GetThreadWeldAllocator(LIST, BLOCK);
        if (!list.DeAllocateOwned(p)) list.DeAllocate(p);
    }

    template <class U>
    bool operator==(const WeldNodeAllocator<U, LIST, BLOCK>&) const noexcept {
        return true;
    }

private:
    static constexpr bool IsNode(size_t n) {
        return n == 1 && sizeof(T) <= BLOCK && alignof(T) <= WeldAllocatorLayout::ALIGNMENT;
    }
};

}  // namespace tvk::graphics
