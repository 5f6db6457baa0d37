#pragma once
// Test proxy: forwards to the C library like the system proxy and records
// what reached it, so a test can push it and see where requests go.
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "heap/heap_allocator_proxy.h"

namespace tvk::test {

class CountingProxy final : public HeapAllocatorProxy {
public:
    void* Alloc(size_t size, HeapState state, unsigned warnings) override {
        ++allocs;
        lastSize = size;
        lastState = state;
        lastWarnings = warnings;
        return size == nullForSize ? nullptr : malloc(size);
    }
    void* AlignedAlloc(size_t size, HeapState state, size_t alignment, unsigned warnings) override {
        ++alignedAllocs;
        lastSize = size;
        lastAlignment = alignment;
        lastState = state;
        lastWarnings = warnings;
        if (size == nullForSize) return nullptr;
        void* p = nullptr;
        if (posix_memalign(&p, alignment, size) != 0) return nullptr;
        // Stale bytes, as a reused block would hold.
        memset(p, 0xAB, size);
        return p;
    }
    void Free(void* p, unsigned warnings) override {
        ++frees;
        lastWarnings = warnings;
        free(p);
    }
    void AlignedFree(void* p, unsigned warnings) override {
        ++alignedFrees;
        lastWarnings = warnings;
        free(p);
    }
    size_t GetUsed() override { return used; }
    bool AreItemsAllocated() override { return itemsAllocated; }
    void SaveMemoryUsageToXML(const MemoryReportWriter& writer) override { writer("<heap/>", 7); }

    std::atomic<int> allocs{0}, alignedAllocs{0}, frees{0}, alignedFrees{0};
    size_t lastSize = 0;
    size_t lastAlignment = 0;
    HeapState lastState = HEAP_STATE_LOW;
    unsigned lastWarnings = 0;
    size_t used = 0;
    bool itemsAllocated = false;
    size_t nullForSize = SIZE_MAX;  // requests of this size fail
};

}  // namespace tvk::test
