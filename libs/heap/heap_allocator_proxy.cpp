/*
 * Gives the proxy its default zeroed allocation and call-stack depth switch, and keeps the
 * process-wide allocation counts in stripes that the readers add up with relaxed loads, so a total
 * taken while other threads allocate is approximate.
 */
#include "heap/heap_allocator_proxy.h"

#include <cstring>

namespace tvk {

HeapAllocatorMonitorProxy::Counters HeapAllocatorMonitorProxy::m_counters[HeapAllocatorMonitorProxy::STRIPES];

HeapAllocatorProxy::HeapAllocatorProxy(uint32_t callStackGrabDepth) { SetCallStackGrabDepth(callStackGrabDepth); }

void* HeapAllocatorProxy::ZeroedAlloc(size_t size, HeapState state, unsigned warnings) {
    void* p = AlignedAlloc(size, state, DEFAULT_ZEROED_ALIGNMENT, warnings);
    if (p != nullptr) std::memset(p, 0, size);
    return p;
}

uint32_t HeapAllocatorProxy::SetCallStackGrabDepth(uint32_t depth) {
    const uint32_t previous = m_callStackGrabDepth;
    m_callStackGrabDepth = depth;
    m_grabCallStack = depth != 0;
    return previous;
}

// Runs once per thread, on its first count. Stripes go round in turn: the first sixteen threads
// get 0 to 15 and the seventeenth shares stripe 0.
unsigned HeapAllocatorMonitorProxy::NextStripe() {
    static std::atomic<unsigned> next{0};
    return next.fetch_add(1, std::memory_order_relaxed) % STRIPES;
}

uint64_t HeapAllocatorMonitorProxy::GetAllocationCount() {
    uint64_t total = 0;
    for (const Counters& c : m_counters) total += c.allocations.load(std::memory_order_relaxed);
    return total;
}

uint64_t HeapAllocatorMonitorProxy::GetFreeCount() {
    uint64_t total = 0;
    for (const Counters& c : m_counters) total += c.frees.load(std::memory_order_relaxed);
    return total;
}

}  // namespace tvk
