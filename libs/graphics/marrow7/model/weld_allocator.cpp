#include "graphics/marrow7/model/weld_allocator.h"

#include <memory>

#include "core/assert.h"

namespace tvk::graphics {

SimpleAllocator& GetThreadWeldAllocator(WeldNodeList list, size_t blockSize) {
    // Owned by the thread: no other thread ever frees into these lists, so
    // they need no lock, and they go when the thread goes.
    thread_local std::unique_ptr<SimpleAllocator> t_lists[2];
    const unsigned index = static_cast<unsigned>(list);
    TVK_ASSERT(index < 2);
    std::unique_ptr<SimpleAllocator>& own = t_lists[index & 1];
    if (!own) {
        own = std::make_unique<SimpleAllocator>(WeldAllocatorLayout::BLOCK_COUNT, blockSize, 0u,
                                                WeldAllocatorLayout::ALIGNMENT);
    }
    return *own;
}

}  // namespace tvk::graphics
