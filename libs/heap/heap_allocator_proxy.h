#pragma once
// The allocator behind the global heap interface. Every request the interface
// forwards lands on a proxy; the optional operations (usage figures, zones,
// leak tracking, usage reports, call-stack capture) do nothing unless a proxy
// implements them.
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "tvl/fixed_function.h"

namespace tvk {

// Heap state carried with every request; the heap warnings call 1 "low".
enum HeapState : uint32_t {
    HEAP_STATE_HIGH = 0,
    HEAP_STATE_LOW = 1,
};

// Warning mask bits read by HeapInterface::CheckAllocWarnings / CheckFreeWarnings.
enum HeapWarning : uint32_t {
    HEAP_WARN_ALLOC = 0x01,
    HEAP_WARN_ALLOC_LOW = 0x02,
    HEAP_WARN_ALLOC_HIGH = 0x04,
    HEAP_WARN_FREE = 0x08,
    HEAP_WARN_FATAL = 0x20,
};

// Receives a memory report piece by piece: bytes and their count.
using MemoryReportWriter = fixedfunction::function<void(const char*, size_t), 64>;

class HeapAllocatorProxy {
public:
    explicit HeapAllocatorProxy(uint32_t callStackGrabDepth = 0);
    virtual ~HeapAllocatorProxy() = default;
    HeapAllocatorProxy(const HeapAllocatorProxy&) = delete;
    HeapAllocatorProxy& operator=(const HeapAllocatorProxy&) = delete;

    virtual void* Alloc(size_t size, HeapState state, unsigned warnings) = 0;
    virtual void* AlignedAlloc(size_t size, HeapState state, size_t alignment, unsigned warnings) = 0;
    virtual void Free(void* p, unsigned warnings) = 0;
    virtual void AlignedFree(void* p, unsigned warnings) = 0;
    // A block of size bytes, all zero, at the heap's default alignment, freed
    // like an aligned one. A proxy over an allocator that hands out fresh
    // pages already zero (calloc) passes the request on, so a large block is
    // not touched until it is written; the default clears an ordinary one.
    virtual void* ZeroedAlloc(size_t size, HeapState state, unsigned warnings);
    static constexpr size_t DEFAULT_ZEROED_ALIGNMENT = 16;

    virtual size_t GetUsed() { return 0; }
    virtual size_t GetFree() { return 0; }
    virtual void PushLeakTrackingContext() {}
    virtual void PopLeakTrackingContext() {}
    virtual bool AreItemsAllocated() { return false; }
    virtual void PrintUsageList() {}
    virtual void* GetZoneContext() { return nullptr; }
    virtual void PushZoneContext(void* /*context*/, void* /*user*/) {}
    virtual void PopZoneContext() {}
    virtual void* GetZone() { return nullptr; }
    virtual void PushZone(const char* /*name*/) {}
    virtual void PopZone() {}
    virtual void SaveMemoryUsageToXML(const MemoryReportWriter& /*writer*/) {}
    virtual void SaveMemoryUsageToConsole() {}
    virtual void SaveMemoryUsageBottomUpToConsole() {}
    virtual void GrabCallStack(uint64_t* /*frames*/, unsigned /*skipFrames*/) {}

    // Stores the depth, enables capture when it is not 0; returns the old depth.
    uint32_t SetCallStackGrabDepth(uint32_t depth);
    uint32_t GetCallStackGrabDepth() const { return m_callStackGrabDepth; }
    bool IsCallStackGrabEnabled() const { return m_grabCallStack; }

protected:
    bool m_grabCallStack = false;
    uint32_t m_callStackGrabDepth = 0;
};

// Statistics every system proxy feeds: process-wide counts of allocations
// and frees made. The counts are kept in a few cache-line-sized stripes, each
// thread adding to its own with relaxed increments, so that threads
// allocating at once do not contend for one line; a read sums the stripes.
class HeapAllocatorMonitorProxy {
public:
    static void CountAllocation() { Stripe().allocations.fetch_add(1, std::memory_order_relaxed); }
    static void CountFree() { Stripe().frees.fetch_add(1, std::memory_order_relaxed); }
    static uint64_t GetAllocationCount();
    static uint64_t GetFreeCount();
    size_t GetTotalMemory() const { return 0; }
    void PushZone(const char* /*name*/) {}
    void PopZone() {}
    void SaveMemoryUsageToConsole() {}

private:
    static constexpr unsigned STRIPES = 16;
    struct alignas(64) Counters {
        std::atomic<uint64_t> allocations{0};
        std::atomic<uint64_t> frees{0};
    };
    static Counters& Stripe() {
        static thread_local unsigned t_stripe = STRIPES;
        if (__builtin_expect(t_stripe == STRIPES, 0)) t_stripe = NextStripe();
        return m_counters[t_stripe];
    }
    static unsigned NextStripe();

    static Counters m_counters[STRIPES];
};

}  // namespace tvk
