#include "systemheap/crt_heap.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <new>

#include "assert_capture.h"
#include "core/sanitizers.h"
#include "heap/heap_interface.h"
#include "heap/out_of_memory_handler.h"
#include "systemheap/tests/early_allocation_library.h"

#if TVK_ADDRESS_SANITIZER
// The out-of-memory tests need malloc to return null, not to report.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }
#endif

namespace tvk {
namespace {

// A static constructor of default priority: the heap must already be there.
struct SeenAtStaticInit {
    SeenAtStaticInit() : installed(HeapInterface::g_pHeapInterface != nullptr) {
        int* p = new int(7);
        allocatedThroughHeap = HeapInterface::g_pHeapInterface != nullptr && *p == 7;
        delete p;
    }
    bool installed;
    bool allocatedThroughHeap;
} g_seenAtStaticInit;

TEST(SystemHeapTest, InstalledBeforeOtherStaticConstructors) {
    EXPECT_TRUE(g_seenAtStaticInit.installed);
    EXPECT_TRUE(g_seenAtStaticInit.allocatedThroughHeap);
    ASSERT_NE(systemheap::passThroughProxy, nullptr);
    EXPECT_EQ(HeapInterface::Instance()->GetAllocatorProxy(), systemheap::passThroughProxy);
    EXPECT_EQ(systemheap::passThroughProxy->GetCallStackGrabDepth(), 24u);
    EXPECT_TRUE(systemheap::passThroughProxy->IsCallStackGrabEnabled());
}

// The linked test library allocated from its constructor, which the loader ran
// before any of this program's: the program still started (that block is no
// fault, the heap cannot exist yet), and the block goes back through the
// installed heap.
TEST(SystemHeapTest, SharedLibraryAllocatingBeforeTheHeapDoesNotStopTheProgram) {
    int* block = test::TakeEarlyAllocation();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(*block, test::EARLY_ALLOCATION_VALUE);
    const uint64_t frees = HeapAllocatorMonitorProxy::GetFreeCount();
    delete block;
    EXPECT_GE(HeapAllocatorMonitorProxy::GetFreeCount() - frees, 1u);
}

TEST(SystemHeapTest, ProxyCountsAllocationsAndFrees) {
    systemheap::CrtHeapAllocatorProxy proxy(0);
    const uint64_t allocs = HeapAllocatorMonitorProxy::GetAllocationCount();
    const uint64_t frees = HeapAllocatorMonitorProxy::GetFreeCount();
    void* a = proxy.Alloc(10, HEAP_STATE_LOW, 0);
    void* b = proxy.AlignedAlloc(10, HEAP_STATE_HIGH, 4096, 0);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % 4096, 0u);
    proxy.Free(a, 0);
    proxy.AlignedFree(b, 0);
    // Other threads of the test program may allocate too: at least ours.
    EXPECT_GE(HeapAllocatorMonitorProxy::GetAllocationCount() - allocs, 2u);
    EXPECT_GE(HeapAllocatorMonitorProxy::GetFreeCount() - frees, 2u);
    EXPECT_EQ(proxy.GetUsed(), 0u);
    EXPECT_FALSE(proxy.AreItemsAllocated());
    EXPECT_EQ(proxy.GetZone(), nullptr);
}

// The system proxy's zeroed blocks come from calloc, counted like any other;
// a large one is zero from fresh pages, not cleared by hand.
TEST(SystemHeapTest, ZeroedBlocksAreCountedAndFreedLikeAlignedOnes) {
    systemheap::CrtHeapAllocatorProxy proxy(0);
    const uint64_t allocs = HeapAllocatorMonitorProxy::GetAllocationCount();
    const uint64_t frees = HeapAllocatorMonitorProxy::GetFreeCount();
    constexpr size_t kLarge = size_t(128) << 20;
    for (size_t size : {size_t(24), kLarge}) {
        auto* p = static_cast<unsigned char*>(proxy.ZeroedAlloc(size, HEAP_STATE_LOW, 0));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
        for (size_t i : {size_t(0), size / 2, size - 1}) EXPECT_EQ(p[i], 0) << size << " at " << i;
        proxy.AlignedFree(p, 0);
    }
    EXPECT_GE(HeapAllocatorMonitorProxy::GetAllocationCount() - allocs, 2u);
    EXPECT_GE(HeapAllocatorMonitorProxy::GetFreeCount() - frees, 2u);
}

TEST(SystemHeapTest, GrabDepthSwitchesCapture) {
    systemheap::CrtHeapAllocatorProxy proxy(8);
    EXPECT_TRUE(proxy.IsCallStackGrabEnabled());
    uint64_t frames[8] = {};
    proxy.GrabCallStack(frames, 0);
    EXPECT_NE(frames[0], 0u);
    EXPECT_EQ(proxy.SetCallStackGrabDepth(4), 8u);
    uint64_t marked[8];
    for (uint64_t& f : marked) f = 0xABCD;
    proxy.GrabCallStack(marked, 0);
    EXPECT_NE(marked[0], 0u);
    EXPECT_EQ(marked[4], 0xABCDu);  // only depth entries are written
    EXPECT_EQ(proxy.SetCallStackGrabDepth(0), 4u);
    EXPECT_FALSE(proxy.IsCallStackGrabEnabled());
    test::AssertCapture capture;
    proxy.GrabCallStack(nullptr, 0);
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Asserts()[0].expression, "pFirstFrame");
}

TEST(SystemHeapTest, CrashSignalHandlersAreInstalledAtStart) {
    for (int sig : {SIGFPE, SIGILL, SIGSEGV, SIGBUS, SIGHUP, SIGSYS}) {
        struct sigaction action {};
        ASSERT_EQ(sigaction(sig, nullptr, &action), 0);
        EXPECT_NE(action.sa_handler, SIG_DFL) << sig;
        EXPECT_NE(action.sa_handler, SIG_IGN) << sig;
        EXPECT_EQ(action.sa_flags & (SA_ONSTACK | SA_NODEFER), SA_ONSTACK | SA_NODEFER) << sig;
    }
}

volatile uintptr_t g_unmapped = 0x10;

TEST(SystemHeapDeathTest, CrashWithoutAnySetUpIsRecordedByTheHandler) {
    EXPECT_EXIT(*reinterpret_cast<volatile int*>(g_unmapped) = 1, testing::KilledBySignal(SIGSEGV),
                "TVK-CRASH-RECORD 1\nsignal 11\n");
}

class RecordingHandler final : public callstack::OutOfMemoryHandlerInterface {
public:
    void AllocationFailed(size_t size) const override {
        fprintf(stderr, "AllocationFailed(%zu) call %d\n", size, ++calls);
        fflush(stderr);
    }
    mutable int calls = 0;
};

TEST(SystemHeapDeathTest, FailedMallocTellsTheHandlerOnceThenStops) {
    EXPECT_DEATH(
        {
            RecordingHandler handler;
            callstack::OutOfMemoryHandler::Set(&handler);
            systemheap::CrtHeapAllocatorProxy proxy(0);
            proxy.Alloc(SIZE_MAX / 2, HEAP_STATE_LOW, 0);
        },
        // Told once, then the trap goes straight to the crash handler.
        "AllocationFailed\\(9223372036854775807\\) call 1\nTVK-CRASH-RECORD 1\nsignal 4\n");
}

TEST(SystemHeapDeathTest, RefusedAlignmentCountsAsOutOfMemory) {
    EXPECT_DEATH(
        {
            RecordingHandler handler;
            callstack::OutOfMemoryHandler::Set(&handler);
            systemheap::CrtHeapAllocatorProxy proxy(0);
            proxy.AlignedAlloc(100, HEAP_STATE_LOW, 24, 0);
        },
        "AllocationFailed\\(100\\) call 1");
}

TEST(SystemHeapDeathTest, OutOfMemoryWithoutHandlerStillStops) {
    EXPECT_DEATH(
        {
            callstack::OutOfMemoryHandler::Set(nullptr);
            systemheap::CrtHeapAllocatorProxy proxy(0);
            proxy.Alloc(SIZE_MAX / 2, HEAP_STATE_LOW, 0);
        },
        "");
}

}  // namespace
}  // namespace tvk
