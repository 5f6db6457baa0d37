/*
 * Checks that HeapInterface passes requests to the allocator proxy on top of its stack, together
 * with the current heap state and warning mask, and that it reports misuse. Most tests build a
 * private HeapInterface on a CountingProxy and read back what the proxy recorded. Those for
 * aligned_alloc, aligned_dealloc and zeroed_alloc, which work on the installed instance, push a
 * proxy onto it and pop it again before the proxy goes out of scope. Faults that stop the process
 * run as death tests, in a child process, so they leave the installed heap untouched.
 */
#include "heap/heap_interface.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "assert_capture.h"
#include "heap/tests/counting_proxy.h"
#include "log_capture.h"

namespace tvk {
namespace {

using test::CountingProxy;

TEST(HeapInterfaceTest, IsInstalledForTheWholeProgram) {
    ASSERT_TRUE(HeapInterface::IsInitialised());
    EXPECT_NE(HeapInterface::Instance(), nullptr);
    EXPECT_EQ(HeapInterface::Instance()->GetHeapState(), HEAP_STATE_LOW);
    EXPECT_EQ(HeapInterface::Instance()->GetAlignment(), 16u);
    EXPECT_EQ(HeapInterface::Instance()->GetWarnings(), 0u);
}

// Once start-up has gone past the installer, an allocation that finds no heap
// is a fault: it is reported and stops the process.
TEST(HeapInterfaceDeathTest, AllocationWithoutTheHeapAfterStartUpIsReported) {
    EXPECT_TRUE(HeapInterface::g_staticInitTest.m_initialised);
    // The statement runs in a child process, so clearing the instance there does not take the heap
    // away from the tests that follow.
    EXPECT_DEATH(
        {
            HeapInterface::ClearInstance();
            aligned_dealloc(aligned_alloc(32, 16));
        },
        "HeapInterface \\(0\\) not initialised before static constructors");
}

TEST(HeapInterfaceTest, ToggleHeapStateAlternates) {
    CountingProxy proxy;
    HeapInterface heap(&proxy, 16);
    EXPECT_EQ(heap.GetHeapState(), HEAP_STATE_LOW);
    // Each toggle pushes the opposite of the current state, LOW to HIGH and back to LOW, so it
    // takes two pops to return to the start.
    heap.PushToggleHeapState();
    EXPECT_EQ(heap.GetHeapState(), HEAP_STATE_HIGH);
    heap.PushToggleHeapState();
    EXPECT_EQ(heap.GetHeapState(), HEAP_STATE_LOW);
    heap.PopHeapState();
    heap.PopHeapState();
    EXPECT_EQ(heap.GetHeapState(), HEAP_STATE_LOW);
}

TEST(HeapInterfaceTest, RequestsCarryStateAndWarningsToTheTopProxy) {
    CountingProxy base, pushed;
    HeapInterface heap(&base, 16);
    // State, warnings and proxies are separate stacks: the proxy pushed last still receives the
    // state and mask pushed before it.
    heap.PushHeapState(HEAP_STATE_HIGH);
    heap.PushWarnings(0x08);
    heap.PushAllocatorProxy(&pushed);

    void* a = heap.Alloc(24);
    EXPECT_EQ(pushed.allocs, 1);
    EXPECT_EQ(pushed.lastSize, 24u);
    EXPECT_EQ(pushed.lastState, HEAP_STATE_HIGH);
    EXPECT_EQ(pushed.lastWarnings, 0x08u);
    void* b = heap.AlignedAlloc(40, 128);
    EXPECT_EQ(pushed.lastAlignment, 128u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % 128, 0u);
    // Both blocks are freed while the proxy that supplied them is still on top, since a free also
    // goes to the top proxy and not to the block's origin.
    heap.Free(a);
    heap.AlignedFree(b);
    EXPECT_EQ(pushed.frees, 1);
    EXPECT_EQ(pushed.alignedFrees, 1);
    EXPECT_EQ(base.allocs + base.alignedAllocs, 0);

    heap.PopAllocatorProxy();
    EXPECT_EQ(heap.GetAllocatorProxy(), &base);
    CountingProxy global;
    // Replaces the proxy at the bottom of the stack, which serves requests when no other is
    // pushed.
    heap.SetGlobalAllocatorProxy(&global);
    heap.Free(heap.Alloc(8));
    EXPECT_EQ(global.allocs, 1);
    EXPECT_EQ(global.frees, 1);
}

TEST(HeapInterfaceTest, OptionalOperationsReachTheProxy) {
    CountingProxy proxy;
    proxy.used = 1234;
    HeapInterface heap(&proxy, 16);
    EXPECT_EQ(heap.GetUsed(), 1234u);
    // CountingProxy defines neither a free count nor a zone, so 0 and null are the answers for a
    // proxy without them.
    EXPECT_EQ(heap.GetFree(), 0u);
    EXPECT_EQ(heap.GetZone(), nullptr);
    std::string report;
    // The writer receives bytes with a length, so the text is appended by count: 7 for "<heap/>".
    heap.SaveMemoryUsageToXML([&report](const char* bytes, size_t n) { report.append(bytes, n); });
    EXPECT_EQ(report, "<heap/>");
}

TEST(HeapInterfaceTest, StackPushesPastTheDepthAreRefused) {
    CountingProxy proxy;
    HeapInterface heap(&proxy, 16);
    test::AssertCapture capture;
    // Pushes 0 to STACK_DEPTH - 1, which just fills the stack. Because the values differ, the last
    // check can tell that the refused 99 did not overwrite the top entry.
    for (unsigned i = 0; i < HeapInterface::STACK_DEPTH; ++i) heap.PushWarnings(i);
    EXPECT_EQ(capture.Count(), 0u);
    heap.PushWarnings(99);
    EXPECT_EQ(capture.Count(), 1u);
    EXPECT_EQ(heap.GetWarnings(), HeapInterface::STACK_DEPTH - 1);
}

struct AllocWarningCase {
    unsigned mask;
    HeapState state;
    int low, high, plain;  // lines expected of each kind
};

TEST(HeapInterfaceTest, AllocWarningsFollowMaskAndState) {
    // 0x01 warns in either state, 0x02 only in the low state and 0x04 only in the high one. Mask
    // 0x07 in the high state thus gives one plain and one high line. 0x20 makes a warning fatal
    // but gives none itself: 0x22 in the high state stays silent, because 0x02 does not apply
    // there.
    const AllocWarningCase cases[] = {
        {0x00, HEAP_STATE_LOW, 0, 0, 0},  {0x01, HEAP_STATE_LOW, 0, 0, 1},  {0x02, HEAP_STATE_LOW, 1, 0, 0},
        {0x02, HEAP_STATE_HIGH, 0, 0, 0}, {0x04, HEAP_STATE_HIGH, 0, 1, 0}, {0x04, HEAP_STATE_LOW, 0, 0, 0},
        {0x07, HEAP_STATE_HIGH, 0, 1, 1}, {0x20, HEAP_STATE_LOW, 0, 0, 0},  {0x22, HEAP_STATE_HIGH, 0, 0, 0},
    };
    for (const AllocWarningCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "mask " << c.mask << " state " << c.state);
        CountingProxy proxy;
        HeapInterface heap(&proxy, 16);
        heap.PushHeapState(c.state);
        heap.PushWarnings(c.mask);
        test::LogCapture log;
        heap.CheckAllocWarnings();
        const int low = static_cast<int>(log.Count("Warn on alloc low"));
        const int high = static_cast<int>(log.Count("Warn on alloc high"));
        EXPECT_EQ(low, c.low);
        EXPECT_EQ(high, c.high);
        // The plain text is also the beginning of the other two, so their lines are taken off. For
        // mask 0x07 in the high state, 2 matches - 0 low - 1 high leaves 1.
        EXPECT_EQ(static_cast<int>(log.Count("Warn on alloc")) - low - high, c.plain);
    }
}

TEST(HeapInterfaceDeathTest, FatalAllocWarningStopsTheProcess) {
    CountingProxy proxy;
    HeapInterface heap(&proxy, 16);
    // 0x21 joins the plain warning 0x01 with the fatal bit 0x20, so the warning stops the process.
    heap.PushWarnings(0x21);
    EXPECT_DEATH(heap.CheckAllocWarnings(), "WARN_FATAL on alloc!!");
}

TEST(HeapInterfaceTest, FreeWarningLogsAndFatalBitAsserts) {
    CountingProxy proxy;
    HeapInterface heap(&proxy, 16);
    test::AssertCapture capture;
    test::LogCapture log;
    // Each push hides the mask below it, so the three stages need no pops: 0x08 only logs, 0x28
    // logs and asserts, and 0x20 alone does nothing, which leaves the assert count at 1.
    heap.PushWarnings(0x08);
    heap.CheckFreeWarnings();
    EXPECT_EQ(log.Count("Warn on free"), 1u);
    EXPECT_EQ(capture.Count(), 0u);
    heap.PushWarnings(0x28);
    heap.CheckFreeWarnings();
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Asserts()[0].expression, "!\"WARN_FATAL on free!!\"");
    heap.PushWarnings(0x20);
    heap.CheckFreeWarnings();
    EXPECT_EQ(capture.Count(), 1u);
}

TEST(HeapInterfaceTest, NoLeakReportWhenTheProxyHasNothing) {
    CountingProxy proxy;
    HeapInterface heap(&proxy, 16);
    test::LogCapture log;
    heap.AssertOnMemoryLeaks();
    EXPECT_FALSE(log.Contains("DETECTED MEMORY LEAKS"));
}

TEST(HeapInterfaceDeathTest, LeakReportIsFatal) {
    CountingProxy proxy;
    // The proxy's answer alone decides whether leaks are reported; no block is really allocated
    // here.
    proxy.itemsAllocated = true;
    HeapInterface heap(&proxy, 16);
    EXPECT_DEATH(heap.AssertOnMemoryLeaks(), "Memory leak\\(s\\) detected - see above for details");
}

TEST(HeapInterfaceTest, SecondInstallationIsRefused) {
    HeapInterface* installed = HeapInterface::Instance();
    CountingProxy proxy;
    HeapInterface other(&proxy, 16);
    {
        test::AssertCapture capture;
        HeapInterface::SetInstance(&other);
        ASSERT_EQ(capture.Count(), 1u);
        EXPECT_EQ(capture.LastMessage(), "g_pHeapInterface should only be initialized once!");
    }
    // The refused call must leave the old instance in place: the other one lives on this test's
    // stack and would dangle after the return.
    EXPECT_EQ(HeapInterface::Instance(), installed);
}

TEST(AlignedAllocTest, ReturnsAlignedBlocksThroughTheInterface) {
    CountingProxy proxy;
    HeapInterface::Instance()->PushAllocatorProxy(&proxy);
    void* p = aligned_alloc(100, 64);
    aligned_dealloc(nullptr);
    // Copied before the real free, so the checks can show that a null pointer never reached the
    // proxy.
    const int freesAfterNull = proxy.alignedFrees;
    aligned_dealloc(p);
    // Popped before the checks, which need only the values recorded in the proxy and the address
    // as a number.
    HeapInterface::Instance()->PopAllocatorProxy();
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 64, 0u);
    EXPECT_EQ(proxy.alignedAllocs, 1);
    EXPECT_EQ(proxy.lastSize, 100u);
    EXPECT_EQ(freesAfterNull, 0);
    EXPECT_EQ(proxy.alignedFrees, 1);
}

// A proxy without a zeroed allocation of its own clears an aligned block,
// which goes back like any aligned one.
TEST(ZeroedAllocTest, AProxyWithoutItsOwnClearsAnAlignedBlock) {
    CountingProxy proxy;
    HeapInterface::Instance()->PushAllocatorProxy(&proxy);
    auto* p = static_cast<unsigned char*>(zeroed_alloc(300));
    const int allocs = proxy.alignedAllocs;
    const size_t alignment = proxy.lastAlignment;
    bool zero = true;
    // CountingProxy fills aligned blocks with 0xAB, so zeros here prove that the block was
    // cleared. They have to be read before the block is freed.
    for (size_t i = 0; i < 300; ++i) zero = zero && p[i] == 0;
    aligned_dealloc(p);
    HeapInterface::Instance()->PopAllocatorProxy();
    EXPECT_TRUE(zero);
    EXPECT_EQ(allocs, 1);
    EXPECT_EQ(alignment, 16u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
    EXPECT_EQ(proxy.alignedFrees, 1);
}

TEST(ZeroedAllocDeathTest, NullFromTheProxyIsFatal) {
    // The pushed proxy needs no pop, because the child process ends inside zeroed_alloc.
    EXPECT_DEATH(
        {
            CountingProxy proxy;
            proxy.nullForSize = 100;
            HeapInterface::Instance()->PushAllocatorProxy(&proxy);
            zeroed_alloc(100);
        },
        "Failed to allocate 100 zeroed bytes");
}

TEST(AlignedAllocDeathTest, NullFromTheProxyIsFatal) {
    // nullForSize makes the proxy fail just this size; the caller gets no null back, as the
    // process stops with the size and alignment in the message.
    EXPECT_DEATH(
        {
            CountingProxy proxy;
            proxy.nullForSize = 100;
            HeapInterface::Instance()->PushAllocatorProxy(&proxy);
            aligned_alloc(100, 64);
        },
        "Failed to allocate 100 bytes with alignment 64");
}

}  // namespace
}  // namespace tvk
