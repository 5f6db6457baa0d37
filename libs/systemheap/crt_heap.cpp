#include "systemheap/crt_heap.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/assert.h"
#include "hal/system/callstack/callstack.h"
#include "heap/heap_interface.h"
#include "heap/out_of_memory_handler.h"

namespace tvk::systemheap {

CrtHeapAllocatorProxy* passThroughProxy = nullptr;

void* CrtHeapAllocatorProxy::Alloc(size_t size, HeapState /*state*/, unsigned /*warnings*/) {
    void* p = malloc(size);
    if (__builtin_expect(p == nullptr, 0)) callstack::OutOfMemoryHandler::OutOfMemoryTrap(size);
    m_monitor.CountAllocation();
    return p;
}

void* CrtHeapAllocatorProxy::AlignedAlloc(size_t size, HeapState /*state*/, size_t alignment, unsigned /*warnings*/) {
    void* p = nullptr;
    if (__builtin_expect(posix_memalign(&p, alignment, size) != 0 || p == nullptr, 0))
        callstack::OutOfMemoryHandler::OutOfMemoryTrap(size);
    m_monitor.CountAllocation();
    return p;
}

void* CrtHeapAllocatorProxy::ZeroedAlloc(size_t size, HeapState /*state*/, unsigned /*warnings*/) {
    static_assert(alignof(std::max_align_t) >= DEFAULT_ZEROED_ALIGNMENT);
    void* p = calloc(1, size);
    if (__builtin_expect(p == nullptr, 0)) callstack::OutOfMemoryHandler::OutOfMemoryTrap(size);
    m_monitor.CountAllocation();
    return p;
}

void CrtHeapAllocatorProxy::Free(void* p, unsigned /*warnings*/) {
    m_monitor.CountFree();
    free(p);
}

void CrtHeapAllocatorProxy::AlignedFree(void* p, unsigned warnings) { Free(p, warnings); }

void CrtHeapAllocatorProxy::GrabCallStack(uint64_t* pFirstFrame, unsigned skipFrames) {
    if (!TVK_VERIFY(pFirstFrame)) return;
    uint64_t* frames = pFirstFrame;
    if (m_grabCallStack) {
        static_assert(sizeof(unsigned long) == sizeof(uint64_t));
        callstack::capture_stack_back_trace(skipFrames, m_callStackGrabDepth, reinterpret_cast<unsigned long*>(frames));
    } else {
        memset(frames, 0, sizeof(uint64_t) * m_callStackGrabDepth);
    }
}

}  // namespace tvk::systemheap

namespace tvk {

using systemheap::CrtHeapAllocatorProxy;
using systemheap::passThroughProxy;

void CRTHeapCreate() {
    void* proxyBlock = malloc(sizeof(CrtHeapAllocatorProxy));
    if (proxyBlock == nullptr) callstack::OutOfMemoryHandler::OutOfMemoryTrap(sizeof(CrtHeapAllocatorProxy));
    passThroughProxy = ::new (proxyBlock) CrtHeapAllocatorProxy(24);
    void* heapBlock = malloc(sizeof(HeapInterface));
    if (heapBlock == nullptr) callstack::OutOfMemoryHandler::OutOfMemoryTrap(sizeof(HeapInterface));
    HeapInterface::SetInstance(::new (heapBlock) HeapInterface(passThroughProxy, 16));
}

void CRTHeapDestroy() {
    HeapInterface* heap = HeapInterface::Instance();
    if (heap == nullptr) return;
    heap->AssertOnMemoryLeaks();
    HeapAllocatorProxy* current = heap->GetAllocatorProxy();
    if (current != passThroughProxy) {
        current->PopLeakTrackingContext();
        heap->PopAllocatorProxy();
        delete current;
    }
    passThroughProxy->~CrtHeapAllocatorProxy();
    free(passThroughProxy);
    passThroughProxy = nullptr;
    heap->~HeapInterface();
    free(heap);
    HeapInterface::ClearInstance();
}

}  // namespace tvk
