/*
 * Forwards heap requests to the proxy that is on top for the calling thread, adding that thread's
 * current heap state and warning mask, and offers free functions that also work before a heap
 * exists. SetInstance must run before Instance is used; the free functions ask IsInitialised first
 * and otherwise fall back to the C library. The warning and leak checks read the same per-thread
 * state, but no forwarding method calls them. A failed allocation in the free functions is logged
 * and then stops the process.
 */
#include "heap/heap_interface.h"

#include <atomic>
#include <cstdlib>

#include "core/assert.h"
#include "logger/logger.h"

namespace tvk {

HeapInterface* HeapInterface::g_pHeapInterface = nullptr;
// Priority 102: after the heap installer's 101 and before every constructor of
// default priority, whatever the order in which the program is linked.
__attribute__((init_priority(102))) StaticInitTest HeapInterface::g_staticInitTest;

namespace {
// Set while the "not initialised" report is being written, so that an
// allocation made by the report itself does not report again.
std::atomic<bool> g_reportingUninitialised{false};
}  // namespace

HeapInterface::HeapInterface(HeapAllocatorProxy* proxy, unsigned long alignment)
    : m_stateStack(HEAP_STATE_LOW), m_alignmentStack(alignment), m_proxyStack(proxy), m_warningStack(0) {}

// The first heap stays: a second call fails the verification and changes nothing, so ClearInstance
// has to come before another heap can be set.
void HeapInterface::SetInstance(HeapInterface* heap) {
    if (!TVK_VERIFY_MSG(g_pHeapInterface == nullptr, "g_pHeapInterface should only be initialized once!")) return;
    g_pHeapInterface = heap;
}

void HeapInterface::ClearInstance() { g_pHeapInterface = nullptr; }

HeapInterface* HeapInterface::Instance() {
    TVK_ASSERT_MSG(g_pHeapInterface, "We should initialise the g_pHeapInterface first!");
    return g_pHeapInterface;
}

bool HeapInterface::IsInitialised() {
    if (__builtin_expect(g_pHeapInterface != nullptr, 1)) return true;
    // The exchange lets one caller at a time write the report. Others arriving meanwhile, on this
    // thread or another, just get false and take their fallback. Before g_staticInitTest has run,
    // nothing is reported at all.
    if (g_staticInitTest.m_initialised && !g_reportingUninitialised.exchange(true)) {
        TVK_ASSERT_MSG(!g_staticInitTest.m_initialised || g_pHeapInterface,
                       "HeapInterface (%x) not initialised before static constructors", 0);
        // Reopens the report, so a later call that still finds no heap reports again.
        g_reportingUninitialised.store(false);
    }
    return false;
}

void* HeapInterface::Alloc(size_t size) {
    return GetAllocatorProxy()->Alloc(size, m_stateStack.Get(), m_warningStack.Get());
}

void* HeapInterface::AlignedAlloc(size_t size, size_t alignment) {
    return GetAllocatorProxy()->AlignedAlloc(size, m_stateStack.Get(), alignment, m_warningStack.Get());
}

void* HeapInterface::ZeroedAlloc(size_t size) {
    return GetAllocatorProxy()->ZeroedAlloc(size, m_stateStack.Get(), m_warningStack.Get());
}

void HeapInterface::Free(void* p) { GetAllocatorProxy()->Free(p, m_warningStack.Get()); }
void HeapInterface::AlignedFree(void* p) { GetAllocatorProxy()->AlignedFree(p, m_warningStack.Get()); }

size_t HeapInterface::GetUsed() { return GetAllocatorProxy()->GetUsed(); }
size_t HeapInterface::GetFree() { return GetAllocatorProxy()->GetFree(); }
void HeapInterface::PushLeakTrackingContext() { GetAllocatorProxy()->PushLeakTrackingContext(); }
void HeapInterface::PopLeakTrackingContext() { GetAllocatorProxy()->PopLeakTrackingContext(); }
bool HeapInterface::AreItemsAllocated() { return GetAllocatorProxy()->AreItemsAllocated(); }
void HeapInterface::PrintUsageList() { GetAllocatorProxy()->PrintUsageList(); }
void* HeapInterface::GetZoneContext() { return GetAllocatorProxy()->GetZoneContext(); }
void HeapInterface::PushZoneContext(void* context, void* user) { GetAllocatorProxy()->PushZoneContext(context, user); }
void HeapInterface::PopZoneContext() { GetAllocatorProxy()->PopZoneContext(); }
void* HeapInterface::GetZone() { return GetAllocatorProxy()->GetZone(); }
void HeapInterface::PushZone(const char* name) { GetAllocatorProxy()->PushZone(name); }
void HeapInterface::PopZone() { GetAllocatorProxy()->PopZone(); }
void HeapInterface::SaveMemoryUsageToXML(const MemoryReportWriter& writer) {
    GetAllocatorProxy()->SaveMemoryUsageToXML(writer);
}
void HeapInterface::SaveMemoryUsageToConsole() { GetAllocatorProxy()->SaveMemoryUsageToConsole(); }
void HeapInterface::SaveMemoryUsageBottomUpToConsole() { GetAllocatorProxy()->SaveMemoryUsageBottomUpToConsole(); }

// Adds an entry to the state stack rather than changing the top one, so each call needs a matching
// PopHeapState.
void HeapInterface::PushToggleHeapState() {
    PushHeapState(GetHeapState() == HEAP_STATE_LOW ? HEAP_STATE_HIGH : HEAP_STATE_LOW);
}

void HeapInterface::CheckAllocWarnings() {
    const unsigned mask = GetWarnings();
    const HeapState state = GetHeapState();
    // Remembers whether any warning was logged, because HEAP_WARN_FATAL does nothing alone. With
    // mask 0x22 (fatal and alloc low) an allocation in state LOW logs and stops the process, while
    // one in state HIGH passes silently.
    bool warned = false;
    if (state == HEAP_STATE_LOW && (mask & HEAP_WARN_ALLOC_LOW)) {
        LOG_WARN("Warn on alloc low\n");
        warned = true;
    }
    if (state == HEAP_STATE_HIGH && (mask & HEAP_WARN_ALLOC_HIGH)) {
        LOG_WARN("Warn on alloc high\n");
        warned = true;
    }
    if (mask & HEAP_WARN_ALLOC) {
        LOG_WARN("Warn on alloc\n");
        warned = true;
    }
    if ((mask & HEAP_WARN_FATAL) && warned) {
        LogAssertAlways(__FILE__, __LINE__, "WARN_FATAL on alloc!!");
        InlineFatalBreak();
    }
}

void HeapInterface::CheckFreeWarnings() {
    const unsigned mask = GetWarnings();
    if (mask & HEAP_WARN_FREE) {
        LOG_WARN("Warn on free\n");
        // A negated string literal is false, so the assertion fails whenever it is reached and
        // shows the text in its message.
        if (mask & HEAP_WARN_FATAL) TVK_ASSERT(!"WARN_FATAL on free!!");
    }
}

// Returns quietly when the proxy reports nothing allocated, which is also the default answer of a
// proxy without leak tracking. Otherwise the usage list is printed before the break, since nothing
// runs after it.
void HeapInterface::AssertOnMemoryLeaks() {
    if (!AreItemsAllocated()) return;
    LOG_PRINTF("**** DETECTED MEMORY LEAKS!!! ****");
    LOG_PRINTF("**** START MEMORY LEAK DUMP ****");
    PrintUsageList();
    LOG_PRINTF("**** END MEMORY LEAK DUMP ****");
    LogAssertAlways(__FILE__, __LINE__, "Memory leak(s) detected - see above for details");
    InlineFatalBreak();
}

// Takes the size first, unlike the C library function of the same name. Before installation the
// alignment must suit posix_memalign, a power of two and a multiple of the pointer size; any other
// value makes it fail and ends in the fatal error below.
void* aligned_alloc(size_t size, size_t alignment) {
    void* mem = nullptr;
    if (HeapInterface::IsInitialised()) {
        mem = HeapInterface::Instance()->AlignedAlloc(size, alignment);
    } else if (posix_memalign(&mem, alignment, size) != 0) {
        mem = nullptr;
    }
    if (__builtin_expect(mem == nullptr, 0)) {
        LogFatalError("pMem", __FILE__, __LINE__, 0, "Failed to allocate %llu bytes with alignment %llu",
                      static_cast<unsigned long long>(size), static_cast<unsigned long long>(alignment));
        InlineFatalBreak();
    }
    return mem;
}

// The route is chosen by whether a heap is installed now, not when the block was taken. A block
// from posix_memalign or calloc that is freed after installation therefore reaches the proxy's
// AlignedFree, which has to accept it.
void aligned_dealloc(void* p) {
    if (p == nullptr) return;
    if (HeapInterface::IsInitialised())
        HeapInterface::Instance()->AlignedFree(p);
    else
        free(p);
}

void* zeroed_alloc(size_t size) {
    // Both routes give memory that is already zero, so nothing is cleared here.
    void* mem = HeapInterface::IsInitialised() ? HeapInterface::Instance()->ZeroedAlloc(size) : calloc(1, size);
    if (__builtin_expect(mem == nullptr, 0)) {
        LogFatalError("pMem", __FILE__, __LINE__, 0, "Failed to allocate %llu zeroed bytes",
                      static_cast<unsigned long long>(size));
        InlineFatalBreak();
    }
    return mem;
}

void print_physical_memory(const char* /*label*/) {}

}  // namespace tvk
