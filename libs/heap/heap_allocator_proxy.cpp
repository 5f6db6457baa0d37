#include "heap/heap_allocator_proxy.h"

namespace tvk {

std::atomic<uint64_t> HeapAllocatorMonitorProxy::m_allocations{0};
std::atomic<uint64_t> HeapAllocatorMonitorProxy::m_frees{0};

HeapAllocatorProxy::HeapAllocatorProxy(uint32_t callStackGrabDepth) { SetCallStackGrabDepth(callStackGrabDepth); }

uint32_t HeapAllocatorProxy::SetCallStackGrabDepth(uint32_t depth) {
    const uint32_t previous = m_callStackGrabDepth;
    m_callStackGrabDepth = depth;
    m_grabCallStack = depth != 0;
    return previous;
}

void HeapAllocatorMonitorProxy::CountAllocation() { m_allocations.fetch_add(1, std::memory_order_relaxed); }
void HeapAllocatorMonitorProxy::CountFree() { m_frees.fetch_add(1, std::memory_order_relaxed); }
uint64_t HeapAllocatorMonitorProxy::GetAllocationCount() { return m_allocations.load(std::memory_order_relaxed); }
uint64_t HeapAllocatorMonitorProxy::GetFreeCount() { return m_frees.load(std::memory_order_relaxed); }

}  // namespace tvk
