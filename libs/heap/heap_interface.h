#pragma once
// The one global heap interface: every allocation operator, aligned allocation
// and container allocator of the program reaches the C library's allocator
// through it. A request goes to the proxy on top of the proxy stack with the
// current heap state and warning mask. It is installed by the program's first
// static initialiser (constructor priority 101, see systemheap/crt_heap.h) and
// never removed.
#include <cstddef>
#include <cstdint>

#include "heap/heap_allocator_proxy.h"
#include "heap/thread_local_state_stack.h"

namespace tvk {

// Constructed during static initialisation, right after the heap installer
// (see heap_interface.cpp); once it has run, a missing heap interface means
// something allocated without the heap. Before it, an allocation is no fault:
// shared libraries' constructors run before any of the program's, when no
// heap can exist yet. The flag is volatile so that no compiler folds the
// constructor into the program's data image, which would arm the check from
// the moment the program is loaded.
struct StaticInitTest {
    StaticInitTest() { m_initialised = true; }
    volatile bool m_initialised;
};

class HeapInterface {
public:
    static constexpr size_t STACK_DEPTH = 16;

    HeapInterface(HeapAllocatorProxy* proxy, unsigned long alignment);
    HeapInterface(const HeapInterface&) = delete;
    HeapInterface& operator=(const HeapInterface&) = delete;

    static void SetInstance(HeapInterface* heap);
    static void ClearInstance();
    static HeapInterface* Instance();
    static bool IsInitialised();

    void* Alloc(size_t size);
    void* AlignedAlloc(size_t size, size_t alignment);
    void* ZeroedAlloc(size_t size);
    void Free(void* p);
    void AlignedFree(void* p);

    size_t GetUsed();
    size_t GetFree();
    void PushLeakTrackingContext();
    void PopLeakTrackingContext();
    bool AreItemsAllocated();
    void PrintUsageList();
    void* GetZoneContext();
    void PushZoneContext(void* context, void* user);
    void PopZoneContext();
    void* GetZone();
    void PushZone(const char* name);
    void PopZone();
    void SaveMemoryUsageToXML(const MemoryReportWriter& writer);
    void SaveMemoryUsageToConsole();
    void SaveMemoryUsageBottomUpToConsole();

    void PushAllocatorProxy(HeapAllocatorProxy* proxy) { m_proxyStack.Push(proxy); }
    void PopAllocatorProxy() { m_proxyStack.Pop(); }
    HeapAllocatorProxy* GetAllocatorProxy() const { return m_proxyStack.Get(); }
    // Replaces the proxy used when nothing is pushed.
    void SetGlobalAllocatorProxy(HeapAllocatorProxy* proxy) { m_proxyStack.SetGlobal(proxy); }

    void PushHeapState(HeapState state) { m_stateStack.Push(state); }
    void PopHeapState() { m_stateStack.Pop(); }
    HeapState GetHeapState() const { return m_stateStack.Get(); }
    // Pushes HIGH when the current state is LOW, else LOW.
    void PushToggleHeapState();

    // Kept for proxies that want it; nothing here reads it.
    void PushAlignment(unsigned long alignment) { m_alignmentStack.Push(alignment); }
    void PopAlignment() { m_alignmentStack.Pop(); }
    unsigned long GetAlignment() const { return m_alignmentStack.Get(); }

    void PushWarnings(unsigned mask) { m_warningStack.Push(mask); }
    void PopWarnings() { m_warningStack.Pop(); }
    unsigned GetWarnings() const { return m_warningStack.Get(); }

    // Checks for proxies that want them; the system proxy does not call them.
    void CheckAllocWarnings();
    void CheckFreeWarnings();
    void AssertOnMemoryLeaks();

    static HeapInterface* g_pHeapInterface;
    static StaticInitTest g_staticInitTest;

private:
    ThreadLocalStateStack<HeapState, STACK_DEPTH, STACK_DEPTH, false> m_stateStack;
    ThreadLocalStateStack<unsigned long, STACK_DEPTH, STACK_DEPTH, false> m_alignmentStack;
    ThreadLocalStateStack<HeapAllocatorProxy*, STACK_DEPTH, STACK_DEPTH, false> m_proxyStack;
    ThreadLocalStateStack<unsigned, STACK_DEPTH, STACK_DEPTH, false> m_warningStack;
};

// Aligned blocks from the installed heap (posix_memalign before installation).
// A null block is a fatal error. aligned_dealloc(nullptr) does nothing.
void* aligned_alloc(size_t size, size_t alignment);
void aligned_dealloc(void* p);
// A zero-filled block at the default alignment (16), freed with
// aligned_dealloc; calloc before installation. A null block is a fatal error.
void* zeroed_alloc(size_t size);

void print_physical_memory(const char* label);

}  // namespace tvk
