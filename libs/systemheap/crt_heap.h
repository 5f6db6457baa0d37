#pragma once
// The C-library-backed heap: a proxy that hands every request to malloc,
// posix_memalign, calloc (zeroed blocks) and free, counts them, and stops
// the process through the out-of-memory handler when memory cannot be had. CRTHeapCreate installs it
// under the global heap interface; the program's first static initialiser
// calls it, so every other constructor already allocates through it.
#include <cstddef>
#include <cstdint>

#include "heap/heap_allocator_proxy.h"

namespace tvk::systemheap {

class CrtHeapAllocatorProxy final : public HeapAllocatorProxy {
public:
    explicit CrtHeapAllocatorProxy(uint32_t callStackGrabDepth) : HeapAllocatorProxy(callStackGrabDepth) {}

    void* Alloc(size_t size, HeapState state, unsigned warnings) override;
    // The alignment must be a power of two and at least a pointer's size; a
    // refused alignment counts as running out of memory.
    void* AlignedAlloc(size_t size, HeapState state, size_t alignment, unsigned warnings) override;
    // calloc: a large block comes from fresh pages that are already zero.
    void* ZeroedAlloc(size_t size, HeapState state, unsigned warnings) override;
    void Free(void* p, unsigned warnings) override;
    void AlignedFree(void* p, unsigned warnings) override;
    // Captures up to the grab depth of return addresses when capture is on,
    // else zero-fills that many entries.
    void GrabCallStack(uint64_t* frames, unsigned skipFrames) override;

private:
    HeapAllocatorMonitorProxy m_monitor;
};

// The proxy CRTHeapCreate made (null before and after).
extern CrtHeapAllocatorProxy* passThroughProxy;

}  // namespace tvk::systemheap

namespace tvk {

// Builds the pass-through proxy (grab depth 24) and the heap interface in
// blocks of their own from malloc and installs the interface.
void CRTHeapCreate();
// Takes the heap back down; nothing in the program calls it.
void CRTHeapDestroy();

}  // namespace tvk
